// The rules on letters: the king's status (check, checkmate, stalemate) with its fast paths and
// its full search, the check tests on what a move writes, and the state of a set-up position.
#include "board/letterrules.h"

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/colors.h"
#include "board/letterrules_parts.h"
#include "platform/sys/text.h"
#include "shared/bstatic.h"

namespace tav {

using namespace rules_parts;

namespace {

// The direction that leads from one square to another along a file, rank or diagonal; -1 when
// the two are not in line (or are the same square).
int32_t direction_between(int32_t from, int32_t to) {
  const int32_t df = to % 8 - from % 8, dr = to / 8 - from / 8;
  if (df == 0 && dr == 0) return -1;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return -1;
  const int32_t sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int32_t d = 0; d < 8; ++d)
    if (kDirections[d][0] == sf && kDirections[d][1] == sr) return d;
  return -1;
}

// Whether the man on `from` has a candidate square (eligible_on_letters) without a man of its own
// colour: a bishop, rook, queen or king the neighbour square along one of its lines, a knight a
// jump, a pawn its push onto an empty square or a capture of an enemy man.
bool has_square_off_own(const board_letters& letters, int32_t from) {
  const char letter = letters[static_cast<size_t>(from)];
  const int32_t color = color_of_letter(letter);
  auto off_own = [&](int32_t square) {
    return square >= 0 && color_of_letter(letters[static_cast<size_t>(square)]) != color;
  };
  auto any_next = [&](size_t first, size_t last) {
    for (size_t d = first; d <= last; ++d)
      if (off_own(kGeometry.next[from][d])) return true;
    return false;
  };
  switch (piece_of(letter)) {
    case 'R': return any_next(0, 3);
    case 'B': return any_next(4, 7);
    case 'Q':
    case 'K': return any_next(0, 7);
    case 'N':
      for (int8_t square : kGeometry.jump[from])
        if (off_own(square)) return true;
      return false;
    case 'P': {
      const pawn_way& way = way_of(color);
      if (from / 8 == way.last_rank) return false;
      const int32_t forward = from + way.step, file = from % 8;
      const int32_t enemy = other_color(color);
      return letters[static_cast<size_t>(forward)] == ' ' ||
             (file > 0 && color_of_letter(letters[static_cast<size_t>(forward - 1)]) == enemy) ||
             (file < 7 && color_of_letter(letters[static_cast<size_t>(forward + 1)]) == enemy);
    }
    default: return false;
  }
}

// The first place in [from, end) that holds the letter; nullptr when none does.
const char* find_letter(const char* from, const char* end, char letter) {
  return from < end
             ? static_cast<const char*>(std::memchr(from, letter, static_cast<size_t>(end - from)))
             : nullptr;
}

}  // namespace

namespace rules_parts {

// The squares of the men of a colour (color_of_letter), one bit a square.
uint64_t side_squares(const board_letters& at, int32_t color) {
  uint64_t blanks = 0, black = 0;
#if defined(__SSE2__)
  const __m128i blank_key = _mm_set1_epi8(' '), below_a = _mm_set1_epi8('a' - 1);
  for (int32_t i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.data() + 16 * i));
    blanks |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank_key)))}
              << (16 * i);
    black |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, below_a)))}
             << (16 * i);
  }
#else
  for (size_t i = 0; i < 64; ++i) {
    if (at[i] == ' ') blanks |= uint64_t{1} << i;
    if (at[i] != ' ' && color_of_letter(at[i]) == kColorBlack) black |= uint64_t{1} << i;
  }
#endif
  return color == kColorWhite ? ~blanks & ~black : black;
}

// Whether the side of `color`, its only king on `king` out of check, has a man off every line
// through the king (neither on its file, rank nor diagonals) with a square to go to. Such a man
// shields the king from nothing and its move gives no enemy man a path to it, so that move is a
// reply the full search would find too; without one, the full search decides.
// `side` holds the squares of the side's men.
bool free_move_off_king_lines(const board_letters& at, int32_t color, int32_t king, uint64_t side) {
  // From the side's own first rank on, where its men mostly stand (the answer is the same in
  // any order).
  const bool white = color == kColorWhite;
  // The side's men off the king's lines, taken one bit at a time from a1 upwards for White and
  // from h8 downwards for Black.
  for (uint64_t off = side & ~kGeometry.lines[king]; off != 0;) {
    const int32_t i = white ? std::countr_zero(off) : 63 - std::countl_zero(off);
    off &= ~(uint64_t{1} << i);
    if (has_square_off_own(at, i)) return true;
  }
  return false;
}

bool free_move_off_king_lines(const board_letters& at, int32_t color, int32_t king) {
  uint64_t side = 0;
  for (size_t i = 0; i < 64; ++i)
    if (at[i] != ' ' && color_of_letter(at[i]) == color) side |= uint64_t{1} << i;
  return free_move_off_king_lines(at, color, king, side);
}

}  // namespace rules_parts

namespace {

// The squares of one path to a king, as the position checker cuts them from the path text: the
// attacker's square and the squares of its line before the line's last square (only a rook,
// bishop or queen further than one square away has any).
struct check_path {
  int32_t from = -1;
  int32_t between[7] = {};
  int32_t between_count = 0;
};

// The king status search: the tests of the position checker (board/cposition.h) on a copy of the
// letters, each trial made and taken back on the copy. Every test asks about the king of one
// colour (any colour but White is Black), the one the search is made for.
class king_search {
 public:
  king_search(const board_letters& letters, int32_t king_color) : at_(letters) {
    // The side's first king from a1, and whether it has a second one (the searches ask only
    // whether a king is the side's only one).
    const int32_t color = king_color == kColorWhite ? kColorWhite : kColorBlack;
    const size_t side = king_search::side(color);
    const char king = king_letter(color);
    const char* first = find_letter(at_.data(), at_.data() + 64, king);
    if (!first) return;
    first_king_[side] = static_cast<int32_t>(first - at_.data());
    kings_[side] = find_letter(first + 1, at_.data() + 64, king) ? 2 : 1;
  }

  int32_t king_status(int32_t king_color, int32_t mover_color, std::string_view ep_square) {
    const int32_t color = king_color == kColorWhite ? kColorWhite : kColorBlack;
    const int32_t king = first_king_[side(color)];
    if (king < 0) return ksNone;
    check_path first;
    const int32_t checks = count_checks(color, king, first);
    if (checks > 0) {
      if (is_checkmate(color, king, checks, first) &&
          !can_capture_en_passant(color, king, ep_square))
        return ksCheckmate;
      return ksCheck;
    }
    if (color != mover_color && is_stalemate(color, king) &&
        !can_capture_en_passant(color, king, ep_square))
      return ksStalemate;
    return ksNone;
  }

  bool in_check(int32_t king_color) {
    const int32_t color = king_color == kColorWhite ? kColorWhite : kColorBlack;
    const int32_t king = first_king_[side(color)];
    return king >= 0 && checked(color, king);
  }

 private:
  static size_t side(int32_t color) { return color == kColorWhite ? 0 : 1; }
  char& at(int32_t square) { return at_[static_cast<size_t>(square)]; }
  char at(int32_t square) const { return at_[static_cast<size_t>(square)]; }

  // Whether the king on `target` is the only king of its colour. The tests move the side's own
  // men only onto squares without its men, so the number of its kings stays as it was.
  bool lone_king_on(int32_t color, int32_t target) const {
    return kings_[side(color)] == 1 && at(target) == king_letter(color);
  }

  // The first occupied square along a direction from `from`, -1 for none; the empty squares
  // passed on the way are written to `passed` when it is given.
  int32_t first_man(int32_t from, size_t direction, check_path* passed = nullptr) const {
    int32_t square = kGeometry.next[from][direction];
    while (square >= 0 && at(square) == ' ') {
      if (passed) passed->between[passed->between_count++] = square;
      square = kGeometry.next[square][direction];
    }
    return square;
  }

  // Whether the man on `from` has a path to the king of `color` on `target`. A rook, bishop,
  // queen or knight is asked about that square: a line runs to the board's edge or its first
  // occupied square, whoever's man stands there. A pawn or a king is asked about the enemy king
  // on the squares it attacks (attacks_enemy_king), any king of that colour.
  bool attacks(int32_t from, int32_t target, check_path* path) const {
    const char letter = at(from);
    const int32_t d = direction_between(from, target);
    bool found = false;
    switch (piece_of(letter)) {
      case 'R':
      case 'B':
      case 'Q': {
        const bool fits =
            d >= 0 && (piece_of(letter) == 'Q' || (d < 4) == (piece_of(letter) == 'R'));
        if (!fits) break;
        check_path line;
        const int32_t stop = first_man(from, static_cast<size_t>(d), &line);
        // The target is on the line when it is its last square or one of the empty ones.
        found = stop == target;
        for (int32_t i = 0; i < line.between_count && !found; ++i)
          found = line.between[i] == target;
        if (found && path) {
          // The line's last square is left out: the first occupied one, or the edge's.
          *path = line;
          if (stop < 0) --path->between_count;
        }
        break;
      }
      case 'N':
        for (int8_t square : kGeometry.jump[from]) found = found || square == target;
        break;
      case 'P':
      case 'K': found = attacks_enemy_king(at_, from); break;
      default: break;
    }
    if (found && path) path->from = from;
    return found;
  }

  // Whether an enemy man has a path to the king of `color` on `target`. A rook, bishop or queen is
  // looked for at the first occupied square of each line out of that square, a knight a jump
  // away, a pawn or a king beside the king (beside any king of that colour when it has several).
  bool checked(int32_t color, int32_t target) const {
    const int32_t enemy = other_color(color);
    const char rook = letter_of('R', enemy), bishop = letter_of('B', enemy),
               queen = letter_of('Q', enemy), knight = letter_of('N', enemy);
    for (size_t d = 0; d < 8; ++d) {
      const int32_t square = first_man(target, d);
      if (square >= 0 && (at(square) == queen || at(square) == (d < 4 ? rook : bishop)))
        return true;
    }
    for (int8_t square : kGeometry.jump[target])
      if (square >= 0 && at(square) == knight) return true;
    if (lone_king_on(color, target)) return near_king(color, target, nullptr) > 0;
    for (int32_t k = 0; k < 64; ++k)
      if (at(k) == king_letter(color) && near_king(color, k, nullptr) > 0) return true;
    return false;
  }

  // The enemy pawns and king that attack a king of `color` on `square` (counted up to two); the
  // first is written to `path`.
  int32_t near_king(int32_t color, int32_t square, check_path* path) const {
    const bool white = color == kColorWhite;
    const int32_t enemy = other_color(color);
    const char pawn = letter_of('P', enemy), king = letter_of('K', enemy);
    int32_t count = 0;
    auto found = [&](int32_t from) {
      if (path && count == 0) path->from = from;
      ++count;
    };
    // A White pawn takes upwards, so it attacks a Black king from below, and the other way round.
    for (size_t d : {white ? kNorthEast : kSouthEast, white ? kNorthWest : kSouthWest}) {
      const int32_t from = kGeometry.next[square][d];
      if (from >= 0 && at(from) == pawn) found(from);
    }
    for (int8_t from : kGeometry.next[square])
      if (from >= 0 && at(from) == king) found(from);
    return count;
  }

  // The number of enemy men with a path to the king on `target` (counted up to two) and the
  // first of those paths.
  int32_t count_checks(int32_t color, int32_t target, check_path& first) const {
    const int32_t enemy = other_color(color);
    int32_t count = 0;
    if (!lone_king_on(color, target)) {
      for (int32_t i = 0; i < 64 && count < 2; ++i)
        if (color_of_letter(at(i)) == enemy && attacks(i, target, count == 0 ? &first : nullptr))
          ++count;
      return count;
    }
    const char rook = letter_of('R', enemy), bishop = letter_of('B', enemy),
               queen = letter_of('Q', enemy), knight = letter_of('N', enemy);
    for (size_t d = 0; d < 8 && count < 2; ++d) {
      const int32_t square = first_man(target, d);
      if (square < 0 || (at(square) != queen && at(square) != (d < 4 ? rook : bishop))) continue;
      if (count++ == 0) {
        // The first check's path, the squares passed on the way to its man.
        first = check_path{};
        first_man(target, d, &first);
        first.from = square;
      }
    }
    for (int8_t square : kGeometry.jump[target])
      if (square >= 0 && at(square) == knight && count++ == 0) first = check_path{square};
    if (count < 2) count += near_king(color, target, count == 0 ? &first : nullptr);
    return count;
  }

  // Moves the man on `from` to `to` for a moment: whether the king of `color` on `check_square` is
  // then out of every path.
  bool trial_escapes(int32_t color, int32_t from, int32_t to, int32_t check_square) {
    const char was_from = at(from);
    const char was_to = at(to);
    at(to) = was_from;
    at(from) = ' ';
    const bool escapes = !checked(color, check_square);
    at(to) = was_to;
    at(from) = was_from;
    return escapes;
  }

  bool is_checkmate(int32_t color, int32_t king, int32_t checks, const check_path& path) {
    if (can_move_king(color, king)) return false;
    // Against two or more attackers only a king move helps.
    if (checks > 1) return true;
    return !can_capture_checker(color, king, path.from) && !can_block_checker(color, king, path);
  }

  bool can_move_king(int32_t color, int32_t king) {
    const square_list squares = eligible_on_letters(at_, king);
    const char letter = at(king);
    at(king) = ' ';
    bool safe = false;
    for (int32_t i = 0; i < squares.count && !safe; ++i) {
      const int32_t square = squares.at[i];
      const char was = at(square);
      at(square) = king_letter(color);
      safe = !checked(color, square);
      at(square) = was;
    }
    at(king) = letter;
    return safe;
  }

  bool can_capture_checker(int32_t color, int32_t king, int32_t attacker) {
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of_letter(at(i)) != color || !is_eligible(at_, i, attacker)) continue;
      const bool is_king = piece_of(at(i)) == 'K';
      if (trial_escapes(color, i, attacker, is_king ? attacker : king)) return true;
    }
    return false;
  }

  bool can_block_checker(int32_t color, int32_t king, const check_path& path) {
    if (path.between_count == 0) return false;
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of_letter(at(i)) != color || piece_of(at(i)) == 'K') continue;
      for (int32_t j = 0; j < path.between_count; ++j)
        if (is_eligible(at_, i, path.between[j]) && trial_escapes(color, i, path.between[j], king))
          return true;
    }
    return false;
  }

  bool is_stalemate(int32_t color, int32_t king) {
    if (has_free_move(color, king)) return false;
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of_letter(at(i)) != color) continue;
      const bool is_king = piece_of(at(i)) == 'K';
      const square_list squares = eligible_on_letters(at_, i);
      for (int32_t j = 0; j < squares.count; ++j) {
        const int32_t to = squares.at[j];
        if (color_of_letter(at(to)) == color) continue;
        if (trial_escapes(color, i, to, is_king ? to : king)) return false;
      }
    }
    return true;
  }

  // free_move_off_king_lines, for a lone king.
  bool has_free_move(int32_t color, int32_t king) const {
    return lone_king_on(color, king) && free_move_off_king_lines(at_, color, king);
  }

  // An en passant capture onto the square named (blanks around it aside, either case), tried like
  // any other reply: the pawn moves diagonally onto the empty square and the enemy pawn beside it
  // is taken.
  bool can_capture_en_passant(int32_t color, int32_t king, std::string_view ep_square) {
    const int32_t target = square_index_of(plat::sys::TrimView(ep_square), true);
    if (target < 0) return false;
    const int32_t file = target % 8;
    const int32_t rank = target / 8;
    // White takes onto rank 6 from rank 5, Black onto rank 3 from rank 4.
    const pawn_way& way = way_of(color);
    if (at(target) != ' ' || rank != way.ep_rank + way.step / 8) return false;
    const char own_pawn = letter_of('P', color), enemy_pawn = letter_of('P', other_color(color));
    const int32_t victim = way.ep_rank * 8 + file;
    if (at(victim) != enemy_pawn) return false;
    for (int32_t from_file : {file - 1, file + 1}) {
      if (from_file < 0 || from_file > 7) continue;
      const int32_t from = way.ep_rank * 8 + from_file;
      if (at(from) != own_pawn) continue;
      at(target) = own_pawn;
      at(from) = ' ';
      at(victim) = ' ';
      const bool safe = !checked(color, king);
      at(target) = ' ';
      at(from) = own_pawn;
      at(victim) = enemy_pawn;
      if (safe) return true;
    }
    return false;
  }

  board_letters at_;
  int32_t first_king_[2] = {-1, -1};  // White's and Black's first king from a1
  int32_t kings_[2] = {0, 0};         // and their numbers (2 for more than one)
};

}  // namespace

namespace rules_parts {

// The search's answers, kept out of the callers' quick tests that mostly decide without it.
[[gnu::noinline]] int32_t searched_king_status(const board_letters& letters, int32_t king_color,
                                               int32_t mover_color, std::string_view ep_square) {
  return king_search(letters, king_color).king_status(king_color, mover_color, ep_square);
}

[[gnu::noinline]] bool searched_in_check(const board_letters& letters, int32_t color) {
  return king_search(letters, color).in_check(color);
}

}  // namespace rules_parts

int32_t king_status_on_letters(const board_letters& letters, int32_t king_color,
                               int32_t mover_color, std::string_view ep_square) {
  // Mostly the side has one king, out of check, and a man free to move off the king's lines: the
  // status is then none, read off the letters without the search's copy of them.
  const int32_t color = king_color == kColorWhite ? kColorWhite : kColorBlack;
  const found_king king = lone_king<true>(letters, color);
  if (king.square == -1) return ksNone;
  if (king.square >= 0 && !king.attacked &&
      (color == mover_color || free_move_off_king_lines(letters, color, king.square, king.side)))
    return ksNone;
  return searched_king_status(letters, king_color, mover_color, ep_square);
}

bool king_in_check_on_letters(const board_letters& letters, int32_t color) {
  const found_king king = lone_king(letters, color == kColorWhite ? kColorWhite : kColorBlack);
  if (king.square == -1) return false;
  if (king.square >= 0) return king.attacked;
  return searched_in_check(letters, color);
}

bool king_checked_by_writes(const board_letters& after, int32_t king, const letter_writes& writes) {
  const bool white = after[static_cast<size_t>(king)] == 'K';
  for (int32_t w = 0; w < writes.count; ++w)
    if (checks_through(after, king, writes.at[w].square, white)) return true;
  return false;
}

int32_t position_state_on_letters(const board_letters& letters, int32_t first_move_color,
                                  std::string_view ep_square) {
  int32_t kings[3] = {}, pawns[3] = {}, men[3] = {};
  for (const char letter : letters) {
    const int32_t color = color_of_letter(letter);
    if (color == kColorNone) continue;
    ++men[color];
    if (piece_of(letter) == 'K') ++kings[color];
    if (piece_of(letter) == 'P') ++pawns[color];
  }
  // As the position checker asks: the kings, the pawns, the men, the back ranks, in that order,
  // a later defect of one kind naming the one reported.
  if (men[kColorWhite] + men[kColorBlack] == 0) return psNoWhiteKing;
  if (kings[kColorBlack] == 0) return psNoBlackKing;
  if (kings[kColorWhite] == 0) return psNoWhiteKing;
  if (kings[kColorWhite] > 1 || kings[kColorBlack] > 1) return psTooManyKings;
  if (pawns[kColorWhite] > 8) return psTooManyWhitePawns;
  if (pawns[kColorBlack] > 8) return psTooManyBlackPawns;
  if (men[kColorWhite] > 16) return psTooManyWhiteMen;
  if (men[kColorBlack] > 16) return psTooManyBlackMen;
  for (int32_t i = 0; i < 8; ++i)
    if (piece_of(letters[static_cast<size_t>(i)]) == 'P' ||
        piece_of(letters[static_cast<size_t>(56 + i)]) == 'P')
      return psPawnOnBackRank;
  const int32_t last_mover = BGenUtil::OtherColor(first_move_color);
  const int32_t white = king_status_on_letters(letters, kColorWhite, last_mover,
                                               last_mover == kColorWhite ? "" : ep_square);
  if (white == ksCheckmate) return psWhiteCheckmated;
  if (white == ksStalemate) return psWhiteStalemated;
  const int32_t black = king_status_on_letters(letters, kColorBlack, last_mover,
                                               last_mover == kColorBlack ? "" : ep_square);
  if (black == ksCheckmate) return psBlackCheckmated;
  if (black == ksStalemate) return psBlackStalemated;
  // The side that does not move first may not stand in check: its king could be taken.
  if (last_mover != 0 && king_status_on_letters(letters, last_mover, last_mover, "") != ksNone)
    return last_mover == kColorBlack ? psBlackInCheckWhiteToMove : psWhiteInCheckBlackToMove;
  return psValid;
}

}  // namespace tav
