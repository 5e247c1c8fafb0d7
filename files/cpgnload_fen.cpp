// The PGN loader's check of a FEN tag, made before the game shown is touched: a board of eight
// ranks of eight squares and the colour to move; and the FEN's en passant square as the game takes
// it.
#include "files/cpgnload.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/colors.h"
#include "shared/bstatic.h"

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

// The blank-separated fields of a FEN, each where it stands in the text.
std::vector<std::string_view> fen_field_views(std::string_view value) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ' ') ++i;
    size_t j = i;
    while (j < value.size() && value[j] != ' ') ++j;
    if (j > i) fields.push_back(value.substr(i, j - i));
    i = j;
  }
  return fields;
}

std::vector<std::string> fen_fields(std::string_view value) {
  const std::vector<std::string_view> views = fen_field_views(value);
  return std::vector<std::string>(views.begin(), views.end());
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

std::string cpgnload::takable_ep_square(std::string_view image, int32_t color,
                                        std::string_view ep) {
  // A square written in capitals ("D6") is read as the square.
  const int32_t square = square_index_of(ep, true);
  const bool white = color == kColorWhite;
  if (square < 0 || image.size() != 64 || (!white && color != kColorBlack)) return "-";
  // White takes on rank 6 past a Black pawn that stepped to rank 5; Black on rank 3 past a White
  // pawn on rank 4.
  if (square / 8 != (white ? 5 : 2)) return "-";
  const auto at = [&](int32_t index) { return image[static_cast<size_t>(index)]; };
  const int32_t passed = white ? square - 8 : square + 8;
  if (at(square) != ' ' || at(passed) != (white ? 'p' : 'P')) return "-";
  const char taker = white ? 'P' : 'p';
  const int32_t file = square % 8;
  if ((file > 0 && at(passed - 1) == taker) || (file < 7 && at(passed + 1) == taker))
    return std::string(square_name_of(square));
  return "-";
}

std::string cpgnload::with_ep_field(const std::string& tag, std::string_view ep) {
  // The fields stand blank-separated between the tag's first quote and the next one.
  const size_t open = tag.find('"');
  if (open == std::string::npos) return tag;
  const size_t end = std::min(tag.find('"', open + 1), tag.size());
  const std::string_view inside = std::string_view(tag).substr(open + 1, end - open - 1);
  const std::vector<std::string_view> fields = fen_field_views(inside);
  if (fields.size() < 4) return tag;
  const size_t at = open + 1 + static_cast<size_t>(fields[3].data() - inside.data());
  return tag.substr(0, at) + std::string(ep) + tag.substr(at + fields[3].size());
}

}  // namespace tav
