// The PGN loader's check of a FEN tag, made before the game shown is touched: a board of eight
// ranks of eight squares and the colour to move.
#include "files/cpgnload.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/colors.h"

namespace tav {

namespace {

// A FEN board of eight ranks of eight squares each, of man letters and the digits 1 to 8.
bool fen_board_ok(std::string_view board) {
  int ranks = 1, squares = 0;
  for (char c : board) {
    if (c == '/') {
      if (squares != 8) return false;
      ++ranks;
      squares = 0;
    } else if (c >= '1' && c <= '8') {
      squares += c - '0';
    } else if (std::string_view("KQRBNPkqrbnp").find(c) != std::string_view::npos) {
      ++squares;
    } else {
      return false;
    }
    if (squares > 8) return false;
  }
  return ranks == 8 && squares == 8;
}

std::vector<std::string> fen_fields(std::string_view value) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ' ') ++i;
    size_t j = i;
    while (j < value.size() && value[j] != ' ') ++j;
    if (j > i) fields.emplace_back(value.substr(i, j - i));
    i = j;
  }
  return fields;
}

}  // namespace

int32_t cpgnload::fen_field_count(std::string_view value) {
  return static_cast<int32_t>(fen_fields(value).size());
}

bool cpgnload::check_fen(const prepared_text& text, int32_t& first_color) {
  first_color = kColorWhite;
  for (const tag_pair& tag : text.tags) {
    if (tag.name != "FEN") continue;
    const std::vector<std::string> fields = fen_fields(tag.value);
    if (fields.size() < 2 || !fen_board_ok(fields[0])) return false;
    if (fields[1] != "w" && fields[1] != "b") return false;
    first_color = fields[1] == "b" ? kColorBlack : kColorWhite;
  }
  return true;
}

}  // namespace tav
