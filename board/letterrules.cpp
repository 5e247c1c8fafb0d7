// The rules on letters: the whole judgement of a move (rule_move) and what a move played leaves
// (settle_move), with the castling and en passant conditions, the castling rights a move takes
// and the letters it writes.
#include "board/letterrules.h"

#include <string>
#include <string_view>

#include "board/colors.h"
#include "board/letterrules_parts.h"
#include "platform/sys/text.h"
#include "shared/bstatic.h"

namespace tav {

using namespace rules_parts;

namespace {

// The castlings: the king's colour, home and target squares, the square it passes, the rook's
// corner and the square it jumps to, and the castling right.
struct castling {
  int32_t color;
  int32_t home;
  int32_t target;
  int32_t passed;
  int32_t rook_from;
  int32_t rook_to;
  char right;
};
constexpr castling kCastlings[] = {
    {kColorWhite, 4, 6, 5, 7, 5, 'K'},
    {kColorWhite, 4, 2, 3, 0, 3, 'Q'},
    {kColorBlack, 60, 62, 61, 63, 61, 'k'},
    {kColorBlack, 60, 58, 59, 56, 59, 'q'},
};

}  // namespace

bool castling_allowed(const board_letters& letters, int32_t from, int32_t to,
                      std::string_view rights) {
  const int32_t color = color_of_letter(letters[static_cast<size_t>(from)]);
  for (const castling& c : kCastlings) {
    if (c.color != color || c.target != to) continue;
    if (rights.find(c.right) == std::string_view::npos) return false;
    if (king_in_check_on_letters(letters, color)) return false;
    for (int32_t square : {c.passed, c.target}) {
      board_letters trial = letters;
      trial[static_cast<size_t>(c.home)] = ' ';
      trial[static_cast<size_t>(square)] = king_letter(color);
      if (king_in_check_on_letters(trial, color)) return false;
    }
    return true;
  }
  return true;
}

int32_t en_passant_square_after(const board_letters& after, int32_t from, int32_t to) {
  const char moved = after[static_cast<size_t>(to)];
  if ((moved != 'P' && moved != 'p') || from % 8 != to % 8) return -1;
  const pawn_way& way = way_of(color_of_letter(moved));
  if (from / 8 != way.start_rank || to / 8 != way.start_rank + 2 * way.step / 8) return -1;
  return from + way.step;
}

// Whether a move from `from` to `to` (squares 0 to 63) leaves or reaches a corner or a king's
// home square: a1, e1, h1, a8, e8, h8. Mostly a move leaves them alone.
bool touches_castling_home(int32_t from, int32_t to) {
  constexpr uint64_t kHomes = 0x9100000000000091;
  return from >= 0 && from <= 63 && to >= 0 && to <= 63 &&
         (((kHomes >> from) | (kHomes >> to)) & 1) != 0;
}

std::string_view castling_rights_leaving(int32_t square) {
  switch (square) {
    case 0: return "Q";
    case 4: return "KQ";
    case 7: return "K";
    case 56: return "q";
    case 60: return "kq";
    case 63: return "k";
    default: return "";
  }
}

std::string_view castling_right_of_corner(int32_t square) {
  switch (square) {
    case 0: return "Q";
    case 7: return "K";
    case 56: return "q";
    case 63: return "k";
    default: return "";
  }
}

std::string castling_rights_taken(const board_letters& before, int32_t from, int32_t to) {
  // A man leaving a king's or rook's home square, then a rook taken on its corner square.
  std::string out;
  if (!touches_castling_home(from, to)) return out;
  out = castling_rights_leaving(from);
  const char taken = before[static_cast<size_t>(to)];
  if (taken == 'R' || taken == 'r') out += castling_right_of_corner(to);
  return out;
}

letter_writes move_writes_on_letters(const board_letters& letters, int32_t from, int32_t to,
                                     int32_t type) {
  letter_writes out;
  if (type < mtNormal || type > mtPromotion) return out;
  const char man = letters[static_cast<size_t>(from)];
  if (from != to && man != ' ') {
    out.add(to, man);
    out.add(from, ' ');
  }
  if (type == mtCastling) {
    for (const castling& c : kCastlings)
      if (c.home == from && c.target == to) {
        out.add(c.rook_to, letters[static_cast<size_t>(c.rook_from)]);
        out.add(c.rook_from, ' ');
        break;
      }
  } else if (type == mtEnPassant) {
    out.add(from / 8 * 8 + to % 8, ' ');
  }
  return out;
}

void apply_writes(board_letters& letters, const letter_writes& writes) {
  for (int32_t i = 0; i < writes.count; ++i)
    letters[static_cast<size_t>(writes.at[i].square)] = writes.at[i].letter;
}

bool king_safe_after_writes(const board_letters& letters, const letter_writes& writes,
                            int32_t color) {
  board_letters after = letters;
  apply_writes(after, writes);
  return !king_in_check_on_letters(after, color);
}

bool pawn_promotes_on(char letter, int32_t to) {
  if (letter != 'P' && letter != 'p') return false;
  return to / 8 == way_of(color_of_letter(letter)).last_rank;
}

ruled_move rule_move(const board_letters& before, int32_t from, int32_t to,
                     std::string_view promote, const move_terms& terms, uint64_t reaching) {
  ruled_move out;
  rule_move_into(out, before, from, to, promote, terms, reaching);
  return out;
}

void rule_move_into(ruled_move& out, const board_letters& before, int32_t from, int32_t to,
                    std::string_view promote, const move_terms& terms, uint64_t reaching) {
  out.type = mtRefused;
  out.writes = letter_writes();
  out.king_safe = false;
  out.king = out.other_king = -1;
  judged_move judged;
  if (from >= 0 && from <= 63 && to >= 0 && to <= 63)
    judged = judge_reaching(before, from, to, reaching);
  out.text = std::move(judged.text);
  if (out.text.empty()) {
    out.after.fill('\0');
    return;
  }
  const int32_t mover = color_of_letter(before[static_cast<size_t>(from)]);
  // A king is never taken, also not in a set-up whose side not to move stands in check.
  const char taken = before[static_cast<size_t>(to)];
  bool allowed = taken != 'K' && taken != 'k';
  switch (judged.type) {
    case mtNormal: break;
    case mtCastling: allowed = allowed && castling_allowed(before, from, to, terms.rights); break;
    case mtEnPassant: {
      // Only onto the square the enemy pawn's double step passed, on the move right after it.
      allowed = allowed && square_index_of(plat::sys::TrimView(terms.ep_square), true) == to;
      break;
    }
    case mtPromotion: {
      // The new man: a queen, rook, bishop or knight written in either case, or one to be asked.
      const char written = promote.size() == 1 ? promote[0] : '\0';
      const char man =
          written >= 'a' && written <= 'z' ? static_cast<char>(written - 'a' + 'A') : written;
      const bool named = man == 'Q' || man == 'R' || man == 'B' || man == 'N';
      allowed = allowed && (promote.empty() ? terms.may_ask_promotion : named);
      break;
    }
    default: allowed = false; break;
  }
  // The mover's king is tested on the squares the judgement names, also for a move refused
  // otherwise; a promotion is tested before its new man is chosen.
  out.writes = move_writes_on_letters(before, from, to, judged.type);
  out.after = before;
  apply_writes(out.after, out.writes);
  // Whether a king of the colour stands on the square and the move leaves it there.
  const auto kept = [&](int32_t king, int32_t color) {
    return king >= 0 && king <= 63 && before[static_cast<size_t>(king)] == king_letter(color) &&
           !writes_square(out.writes, king);
  };
  // A king known to stand out of check, which the move leaves where it stands, can only be checked
  // by what the move writes; a plain move writes its man onto the target, where it only stands in
  // the way of its own king, and empties its origin.
  const bool plain = judged.type == mtNormal;
  const bool white = mover == kColorWhite;
  int32_t king = terms.safe_king;
  if (kept(king, mover)) {
    out.king_safe = plain ? !line_ends_in_slider(out.after, king, from, white)
                          : !king_checked_by_writes(out.after, king, out.writes);
  } else {
    // As king_in_check_on_letters, keeping the square of an only king.
    const found_king lone = lone_king(out.after, mover);
    king = lone.square;
    out.king_safe = lone.square == -1  ? true
                    : lone.square >= 0 ? !lone.attacked
                                       : !searched_in_check(out.after, mover);
  }
  if (!allowed || !out.king_safe) return;
  out.type = judged.type;
  out.king = king >= 0 ? king : -1;
  const int32_t other = terms.other_king;
  if (judged.type == mtPromotion || !kept(other, other_color(mover))) return;
  const bool checked = plain ? checks_through(out.after, other, to, !white) ||
                                   line_ends_in_slider(out.after, other, from, !white)
                             : king_checked_by_writes(out.after, other, out.writes);
  if (!checked) out.other_king = other;
}

move_outcome settle_move(const board_letters& before, const board_letters& after, int32_t from,
                         int32_t to, int32_t safe_king) {
  move_outcome out;
  const int32_t mover = color_of_letter(after[static_cast<size_t>(to)]);
  const int32_t other = mover == kColorWhite   ? kColorBlack
                        : mover == kColorBlack ? kColorWhite
                                               : kColorNone;
  out.ep_square = en_passant_square_after(after, from, to);
  const std::string_view ep =
      out.ep_square < 0 ? std::string_view("-") : square_name_of(out.ep_square);
  // The other side's only king known out of check: mostly a man of its side off the king's lines
  // is free to move, and no stalemate need be searched for.
  if (other != kColorNone && safe_king >= 0 && safe_king <= 63 &&
      after[static_cast<size_t>(safe_king)] == king_letter(other))
    out.king_status = free_move_off_king_lines(after, other, safe_king, side_squares(after, other))
                          ? ksNone
                          : searched_king_status(after, other, mover, ep);
  else
    out.king_status = king_status_on_letters(after, other, mover, ep);
  if (out.king_status == ksCheck)
    out.sign = "+";
  else if (out.king_status == ksCheckmate)
    out.sign = "#";
  if (touches_castling_home(from, to)) out.rights_taken = castling_rights_taken(before, from, to);
  return out;
}

}  // namespace tav
