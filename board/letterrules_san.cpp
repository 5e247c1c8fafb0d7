// The rules on letters: the man's judgement of a move as its class makes it, with the short text
// it writes ("Nbd2", "Kxe2", "O-O", "exd6 e.p."), and the qualifier that sets a man apart.
#include "board/letterrules.h"

#include <cstdlib>
#include <string>

#include "board/colors.h"
#include "board/letterrules_parts.h"
#include "shared/text.h"

namespace tav {

using namespace rules_parts;

namespace {

// A rook's, bishop's, queen's or knight's move: onto a candidate square without a man of its own
// colour, the qualifier naming it apart from the other men of its letter that could make it.
judged_move judge_line_man(const board_letters& letters, int32_t from, int32_t to,
                           uint64_t reaching) {
  judged_move out;
  // The men of the letter that could make the move, the man on `from` among them or refused.
  const char letter = letters[static_cast<size_t>(from)];
  if (reaching == kReachUnknown) reaching = men_reaching(letters, letter, to);
  const uint64_t own = uint64_t{1} << from;
  if ((reaching & own) == 0) return out;
  const int32_t target = color_of_letter(letters[static_cast<size_t>(to)]);
  if (target == color_of_letter(letter)) return out;
  // The other men of the letter that could make the move, as move_qualifier_of reads their
  // squares: whether any of them stands on the origin's file, and on its rank.
  constexpr uint64_t kFileA = 0x0101010101010101, kRank1 = 0xff;
  const uint64_t men = reaching & ~own;
  const bool others = men != 0;
  const bool same_file = (men & (kFileA << (from % 8))) != 0;
  const bool same_rank = (men & (kRank1 << (from / 8 * 8))) != 0;
  const std::string_view origin = square_name_of(from), square = square_name_of(to);
  char text[7];
  size_t n = 0;
  text[n++] = piece_of(letter);
  if (others && !same_file) {
    text[n++] = origin[0];
  } else if (others && !same_rank) {
    text[n++] = origin[1];
  } else if (others) {
    text[n++] = origin[0];
    text[n++] = origin[1];
  }
  if (target != kColorNone) text[n++] = 'x';
  text[n++] = square[0];
  text[n++] = square[1];
  out.text.assign(text, n);
  out.type = mtNormal;
  return out;
}

// A king's step to a neighbour square, else its castling by the picture on its first rank: the
// king on e1 (White) or e8 (Black), the rook in the corner and the squares between empty.
judged_move judge_king(const board_letters& letters, int32_t from, int32_t to) {
  judged_move out;
  const int32_t color = color_of_letter(letters[static_cast<size_t>(from)]);
  if (std::abs(from / 8 - to / 8) <= 1 && std::abs(from % 8 - to % 8) <= 1) {
    const int32_t target = color_of_letter(letters[static_cast<size_t>(to)]);
    if (target == color) return out;
    out.text = target == kColorNone ? "K" : "Kx";
    out.text += square_name_of(to);
    out.type = mtNormal;
    return out;
  }
  const int32_t home = color == kColorWhite ? 4 : color == kColorBlack ? 60 : -1;
  if (from != home) return out;
  const char rook = letter_of('R', color);
  auto empty = [&](int32_t file) { return letters[static_cast<size_t>(home - 4 + file)] == ' '; };
  if (to == home + 2 && letters[static_cast<size_t>(home + 3)] == rook && empty(5) && empty(6)) {
    out.text = "O-O";
    out.type = mtCastling;
  } else if (to == home - 2 && letters[static_cast<size_t>(home - 4)] == rook && empty(1) &&
             empty(2) && empty(3)) {
    out.text = "O-O-O";
    out.type = mtCastling;
  }
  return out;
}

// A pawn's push of one square, or of two from the start rank over an empty square; a diagonal
// step forward onto an enemy man, or en passant past an enemy pawn beside it on its en passant
// rank. A move onto the last rank is a promotion, except the double step.
judged_move judge_pawn(const board_letters& letters, int32_t from, int32_t to) {
  judged_move out;
  const int32_t color = color_of_letter(letters[static_cast<size_t>(from)]);
  const pawn_way& way = way_of(color);
  const int32_t step = way.step / 8;
  const int32_t fr = from / 8, ff = from % 8, tr = to / 8, tf = to % 8;
  auto letter_at = [&](int32_t file, int32_t rank) {
    return letters[static_cast<size_t>(rank * 8 + file)];
  };
  const bool target_empty = letters[static_cast<size_t>(to)] == ' ';
  if (tf == ff && target_empty &&
      (tr == fr + step ||
       (tr == fr + 2 * step && fr == way.start_rank && letter_at(ff, fr + step) == ' '))) {
    out.text = square_name_of(to);
    out.type = tr == way.last_rank ? mtPromotion : mtNormal;
    return out;
  }
  const bool diagonal = tr == fr + step && std::abs(tf - ff) == 1;
  if (!diagonal) return out;
  const int32_t enemy = other_color(color);
  const bool takes = color_of_letter(letters[static_cast<size_t>(to)]) == enemy;
  const bool en_passant =
      fr == way.ep_rank && target_empty && letter_at(tf, fr) == letter_of('P', enemy);
  if (!takes && !en_passant) return out;
  // "exd5", or "exd6 e.p." for a capture en passant.
  char text[9] = {square_name_of(from)[0],
                  'x',
                  square_name_of(to)[0],
                  square_name_of(to)[1],
                  ' ',
                  'e',
                  '.',
                  'p',
                  '.'};
  out.text.assign(text, takes ? 4 : 9);
  out.type = takes ? (tr == way.last_rank ? mtPromotion : mtNormal) : mtEnPassant;
  return out;
}

}  // namespace

std::string move_qualifier_of(const std::string& from_square, const std::string& other_squares) {
  const std::string from = lower_case(from_square);
  const std::string others = lower_case(other_squares);
  if (from.empty()) return std::string();
  std::string files, ranks;
  for (size_t i = 0; i < others.size(); ++i) (i % 2 == 0 ? files : ranks) += others[i];
  if (files.find(from.front()) == std::string::npos) return std::string(1, from.front());
  if (ranks.find(from.back()) == std::string::npos) return std::string(1, from.back());
  return from;
}

judged_move judge_on_letters(const board_letters& letters, int32_t from, int32_t to) {
  return judge_reaching(letters, from, to, kReachUnknown);
}

namespace rules_parts {

// judge_on_letters, the men of the letter reaching `to` given when known (kReachUnknown else).
judged_move judge_reaching(const board_letters& letters, int32_t from, int32_t to,
                           uint64_t reaching) {
  if (from == to) return {};
  switch (piece_of(letters[static_cast<size_t>(from)])) {
    case 'B':
    case 'R':
    case 'Q':
    case 'N': return judge_line_man(letters, from, to, reaching);
    case 'K': return judge_king(letters, from, to);
    case 'P': return judge_pawn(letters, from, to);
    default: return {};
  }
}

}  // namespace rules_parts

}  // namespace tav
