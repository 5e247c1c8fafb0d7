// Square, man and colour helpers used all over the control library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tav {

// An argument given as a text or a number, or as nothing: a square by its name or its index, a
// tag by its name or its number (cpgntags). It keeps its own copy of a text (a square name fits
// the string's inner buffer, so that copy allocates nothing).
class square_arg {
 public:
  square_arg() = default;
  square_arg(const std::string& name) : kind_(kText), text_(name) {}
  square_arg(std::string&& name) : kind_(kText), text_(std::move(name)) {}
  square_arg(std::string_view name) : kind_(kText), text_(name) {}
  square_arg(const char* name) : kind_(kText), text_(name ? name : "") {}
  square_arg(int32_t index) : kind_(kNumber), number_(index) {}
  square_arg(int64_t index) : kind_(kNumber), number_(static_cast<double>(index)) {}
  square_arg(double number) : kind_(kNumber), number_(number) {}

  bool is_text() const { return kind_ == kText; }
  bool is_number() const { return kind_ == kNumber; }
  const std::string& text() const { return text_; }
  std::string_view text_view() const { return text_; }
  double number() const { return number_; }

 private:
  enum held_kind : uint8_t { kNothing, kText, kNumber };
  held_kind kind_ = kNothing;
  std::string text_;
  double number_ = 0;
};

// A square's name and its index 0 (a1) to 63 (h8), each read into the other by the two below:
// square_index_of is the one reading of a name. BStatic's readings of a square argument
// (GetSquareIndexAndAN, square_index_of_arg, ANSquareIndex) read a text through it. A text is read
// by hand elsewhere only where it is not read as a whole square's name: the file and rank of any
// text (BStatic::ANToFileRank) and a file or a rank alone in a move (files/cpgnmove.cpp).

// The name of the square of an index 0 to 63 ("a1" to "h8"); the index is taken modulo 64.
inline std::string_view square_name_of(int32_t index) {
  static constexpr char kNames[] =
      "a1b1c1d1e1f1g1h1a2b2c2d2e2f2g2h2a3b3c3d3e3f3g3h3a4b4c4d4e4f4g4h4"
      "a5b5c5d5e5f5g5h5a6b6c6d6e6f6g6h6a7b7c7d7e7f7g7h7a8b8c8d8e8f8g8h8";
  return std::string_view(kNames + 2 * (index & 63), 2);
}
// The index of a square named by its file letter "a" to "h" (also "A" to "H" with `either_case`)
// and its rank "1" to "8", as "e4"; -1 for any other text (blanks, another length).
constexpr int32_t square_index_of(std::string_view name, bool either_case = false) {
  if (name.size() != 2) return -1;
  const char file = either_case ? static_cast<char>(name[0] | 0x20) : name[0];
  if (file < 'a' || file > 'h' || name[1] < '1' || name[1] > '8') return -1;
  return (name[1] - '1') * 8 + (file - 'a');
}

namespace BStatic {
void GetSquareIndexAndAN(const square_arg& square, int32_t& index, std::string& name);
bool ValidSquare(const square_arg& square);
bool IsValidMan(std::string_view man);
int32_t ANSquareIndex(std::string_view name);
// No frame: errors (an empty name) pass to the caller.
int32_t ANRank(std::string_view name);
void ANFileRank(std::string_view name, int32_t& file, int32_t& rank);
// The file and rank of any text, not only of a square's name, so it cannot read through
// square_index_of: blanks around it aside, its first letter counted from "a" ("A" gives 1, "z"
// 26) and the digit its last character is (0 when that is no digit). An empty text is an error.
void ANToFileRank(std::string_view name, int32_t& file, int32_t& rank);
std::string SquareAN(int32_t index);
// The index 0 to 63 of a square argument, -1 when it names no square: GetSquareIndexAndAN without
// the name, and without building any text.
int32_t square_index_of_arg(const square_arg& square);
}  // namespace BStatic

namespace BGenUtil {
// Folder and name, both trimmed of blanks, joined as plat::sys::JoinPath does: "/" between them
// unless the folder is empty or ends in "/" or "\".
std::string JoinPath(std::string_view folder, std::string_view name);
// Module state: the screen's twips per pixel (as the caller measured them: the screen belongs to
// the window system, above this library), the quote character and the line break.
void InitGlobals(float twips_per_pixel_x, float twips_per_pixel_y);
int32_t OtherColor(int32_t color);
std::string SquareName(int32_t file, int32_t rank);
int32_t ANFile(std::string_view name);
}  // namespace BGenUtil

}  // namespace tav
