// A text held in 16 bytes: up to 15 characters inside, a longer one on the heap. Move records and
// grid cells keep many short texts (squares, castling rights, move texts, move numbers, mostly
// empty comments); a std::string takes twice the room for each.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace plat {

class ShortText {
 public:
  ShortText() = default;
  ShortText(const ShortText& other) { Assign(other.View()); }
  ShortText& operator=(const ShortText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  ShortText& operator=(std::string_view value) {
    Assign(value);
    return *this;
  }
  ~ShortText() {
    if (IsLong()) delete LongText();
  }

  std::string_view View() const {
    return IsLong() ? std::string_view(*LongText())
                    : std::string_view(bytes_, static_cast<uint8_t>(bytes_[kInside]));
  }
  std::string Str() const { return std::string(View()); }

 private:
  static constexpr uint8_t kLong = 255;
  static constexpr size_t kInside = 15;

  bool IsLong() const { return static_cast<uint8_t>(bytes_[kInside]) == kLong; }
  std::string* LongText() const {
    std::string* text;
    std::memcpy(&text, bytes_, sizeof text);
    return text;
  }

  void Assign(std::string_view value) {
    const size_t n = value.size();
    if (n > kInside) {
      // The new text is made before the old one goes: the value may be a view of it.
      std::string* fresh = new std::string(value);
      if (IsLong()) delete LongText();
      std::memcpy(bytes_, &fresh, sizeof fresh);
      bytes_[kInside] = static_cast<char>(kLong);
      return;
    }
    // A text inside is read whole before anything is written (the value may be a view of this
    // text, or of the long one that goes), in a few moves of fixed size: a library call to copy
    // so few bytes costs more than the copy.
    const char* from = value.data();
    if (n >= 8) {
      AssignEnds<uint64_t>(from, n);
    } else if (n >= 4) {
      AssignEnds<uint32_t>(from, n);
    } else if (n > 0) {
      const char first = from[0], middle = from[n / 2], last = from[n - 1];
      DropLong();
      bytes_[0] = first;
      bytes_[n / 2] = middle;
      bytes_[n - 1] = last;
    } else {
      DropLong();
    }
    bytes_[kInside] = static_cast<char>(n);
  }

  void DropLong() {
    if (IsLong()) delete LongText();
  }

  // A text of sizeof(Word) to 2 * sizeof(Word) letters, as its first and last Word (they may
  // overlap), both read before the old text goes.
  template <class Word>
  void AssignEnds(const char* from, size_t n) {
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    DropLong();
    std::memcpy(bytes_, &head, sizeof head);
    std::memcpy(bytes_ + n - sizeof tail, &tail, sizeof tail);
  }

  // Bytes 0 to 14 hold the text inside, byte 15 its length; for a longer text byte 15 is kLong and
  // the first bytes hold the pointer to it (copied out, so the text needs no alignment and packs
  // beside smaller members).
  char bytes_[kInside + 1] = {};
};

static_assert(sizeof(ShortText) == 16);

}  // namespace plat
