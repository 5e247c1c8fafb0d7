// The product's own error type: a number and a description. The layer raises it for its own
// failures, the control library for its checks; the procedure frame catches it and keeps the
// number.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace plat {

class Error : public std::runtime_error {
 public:
  Error(int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int32_t Number() const { return number_; }
  std::string Description() const { return what(); }

 private:
  int32_t number_;
};

}  // namespace plat
