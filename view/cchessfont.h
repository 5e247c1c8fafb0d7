// The chess font: the font the men are drawn in, and the glyph string that maps the twelve man
// letters "KQRBNPkqrbnp" to the characters of that font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/font.h"

namespace tav {

class cchessfont {
 public:
  cchessfont();

  // The font object itself, shared by reference: a change of its name changes the chess font.
  plat::FontPtr Get_Font();

  // The glyph string, decoded.
  std::string Get_FontString();
  // Stores a glyph string, taken character by character (UTF-8); "((code))" names a character by
  // its code (0 to 255; 128 to 159 the characters of the Western code page, Windows-1252).
  void Let_FontString(const std::string& text);
  // The glyph of a man letter; "" for an empty text, a non-man letter or a short glyph string.
  std::string Get_FontCharacter(const std::string& man);
  // The same for one man letter (' ' for an empty square), without a frame or a copy, for the
  // untraced painting of many squares.
  std::string_view glyph_of(char letter) const {
    const size_t p = letter == ' ' ? std::string::npos : ManString.find(letter);
    if (p == std::string::npos || p + 1 >= starts_.size()) return {};
    return std::string_view(FontString).substr(starts_[p], starts_[p + 1] - starts_[p]);
  }
  std::string Get_ManString();
  // The glyph string as stored, without a frame or a copy, and the number of times it was set.
  const std::string& glyph_string() const { return FontString; }
  uint64_t glyph_writes() const { return glyph_writes_; }
  // The font takes its table's flag: it is made with the table and told with it (ctbl::SetTrace).
  void SetTrace();

 private:
  plat::FontPtr Font;
  std::string ManString = "KQRBNPkqrbnp";
  std::string FontString = "KQRBNPkqrbnp";
  // Where the glyph string's first characters start, and where the twelfth ends: a character is
  // a UTF-8 sequence, a byte that is none, or the character a "((code))" names.
  std::vector<size_t> starts_ = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  uint64_t glyph_writes_ = 0;
  bool trace_ = false;
};

}  // namespace tav
