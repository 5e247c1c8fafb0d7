// A trace object that counts the entries into one procedure of one class: the frames of that
// procedure that write, which is how a test tells which road a call took.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "shared/cdebug.h"

namespace testing_support {

class EntryCount : public tav::cdebug {
 public:
  EntryCount(std::string cls, std::string proc) : cls_(std::move(cls)), proc_(std::move(proc)) {}
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<tav::trace_value>) override {
    if (cls == cls_ && proc == proc_) ++count;
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::trace_value>) override {}
  size_t count = 0;

 private:
  std::string cls_;
  std::string proc_;
};

}  // namespace testing_support
