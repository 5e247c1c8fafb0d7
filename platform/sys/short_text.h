// A text held in 16 bytes: up to 15 characters inside, a longer one on the heap. Move records and
// grid cells keep many short texts (squares, castling rights, move texts, move numbers, mostly
// empty comments); a std::string takes twice the room for each.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace plat {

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
    if (is_long()) delete long_text();
  }

  std::string_view view() const {
    return is_long() ? std::string_view(*long_text())
                     : std::string_view(bytes_, static_cast<uint8_t>(bytes_[kInside]));
  }
  std::string str() const { return std::string(view()); }

 private:
  static constexpr uint8_t kLong = 255;
  static constexpr size_t kInside = 15;

  bool is_long() const { return static_cast<uint8_t>(bytes_[kInside]) == kLong; }
  std::string* long_text() const {
    std::string* text;
    std::memcpy(&text, bytes_, sizeof text);
    return text;
  }

  void assign(std::string_view value) {
    const size_t n = value.size();
    if (n > kInside) {
      // The new text is made before the old one goes: the value may be a view of it.
      std::string* fresh = new std::string(value);
      if (is_long()) delete long_text();
      std::memcpy(bytes_, &fresh, sizeof fresh);
      bytes_[kInside] = static_cast<char>(kLong);
      return;
    }
    // A text inside is read whole before anything is written (the value may be a view of this
    // text, or of the long one that goes), in a few moves of fixed size: a library call to copy
    // so few bytes costs more than the copy.
    const char* from = value.data();
    if (n >= 8) {
      assign_ends<uint64_t>(from, n);
    } else if (n >= 4) {
      assign_ends<uint32_t>(from, n);
    } else if (n > 0) {
      const char first = from[0], middle = from[n / 2], last = from[n - 1];
      drop_long();
      bytes_[0] = first;
      bytes_[n / 2] = middle;
      bytes_[n - 1] = last;
    } else {
      drop_long();
    }
    bytes_[kInside] = static_cast<char>(n);
  }

  void drop_long() {
    if (is_long()) delete long_text();
  }

  // A text of sizeof(Word) to 2 * sizeof(Word) letters, as its first and last Word (they may
  // overlap), both read before the old text goes.
  template <class Word>
  void assign_ends(const char* from, size_t n) {
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    drop_long();
    std::memcpy(bytes_, &head, sizeof head);
    std::memcpy(bytes_ + n - sizeof tail, &tail, sizeof tail);
  }

  // Bytes 0 to 14 hold the text inside, byte 15 its length; for a longer text byte 15 is kLong and
  // the first bytes hold the pointer to it (copied out, so the text needs no alignment and packs
  // beside smaller members).
  char bytes_[kInside + 1] = {};
};

static_assert(sizeof(short_text) == 16);

}  // namespace plat
