// A text held in 16 bytes: up to 15 characters inside, a longer one on the heap. The move records
// keep many short texts (squares, castling rights, move texts, mostly empty comments); a
// std::string takes twice the room for each.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tav {

class short_text {
 public:
  short_text() = default;
  short_text(const short_text& other) { assign(other.view()); }
  short_text& operator=(const short_text& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  short_text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  ~short_text() {
    if (size_ == kLong) delete long_;
  }

  std::string_view view() const {
    return size_ == kLong ? std::string_view(*long_) : std::string_view(inside_, size_);
  }
  std::string str() const { return std::string(view()); }

 private:
  static constexpr uint8_t kLong = 255;
  static constexpr size_t kInside = 15;

  void assign(std::string_view value) {
    // The new text is made before the old one goes: the value may be a view of it.
    std::string* fresh = value.size() > kInside ? new std::string(value) : nullptr;
    char copy[kInside];
    if (!fresh && !value.empty()) std::memcpy(copy, value.data(), value.size());
    if (size_ == kLong) delete long_;
    if (fresh) {
      long_ = fresh;
      size_ = kLong;
    } else {
      if (!value.empty()) std::memcpy(inside_, copy, value.size());
      size_ = static_cast<uint8_t>(value.size());
    }
  }

  union {
    char inside_[kInside];
    std::string* long_;
  };
  uint8_t size_ = 0;
};

}  // namespace tav
