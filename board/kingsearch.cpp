#include "board/kingsearch.h"

#include <cstdlib>

#include "board/cboard.h"
#include "board/colors.h"
#include "board/cposition.h"
#include "board/csquare.h"
#include "platform/sys/text.h"

namespace tav {

namespace {

// The eight directions, first the straight ones (north, east, south, west), then the diagonal ones
// (north-east, south-east, south-west, north-west), and the eight knight's jumps, in files and
// ranks.
constexpr int32_t kDirections[8][2] = {{0, 1}, {1, 0},  {0, -1},  {-1, 0},
                                       {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int32_t kJumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                  {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr size_t kNorth = 0, kSouth = 2, kNorthEast = 4, kSouthEast = 5, kSouthWest = 6,
                 kNorthWest = 7;

// The neighbour of each square in each direction and its knight's jumps; -1 off the board.
struct Geometry {
  int8_t next[64][8];
  int8_t jump[64][8];
  Geometry() {
    auto offset = [](int32_t from, const int32_t(&step)[2]) {
      const int32_t file = from % 8 + step[0], rank = from / 8 + step[1];
      return static_cast<int8_t>(file >= 0 && file < 8 && rank >= 0 && rank < 8 ? rank * 8 + file
                                                                                : -1);
    };
    for (int32_t i = 0; i < 64; ++i)
      for (size_t d = 0; d < 8; ++d) {
        next[i][d] = offset(i, kDirections[d]);
        jump[i][d] = offset(i, kJumps[d]);
      }
  }
};
const Geometry kGeometry;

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

int32_t color_of(char letter) {
  if (letter == ' ') return kColorNone;
  return letter >= 'a' ? kColorBlack : kColorWhite;
}

int32_t other_color(int32_t color) { return color == kColorWhite ? kColorBlack : kColorWhite; }

char piece_of(char letter) {
  return letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

char king_letter(int32_t color) { return color == kColorWhite ? 'K' : 'k'; }

// A man letter of the colour: 'Q' for White, 'q' for Black.
char letter_of(char piece, int32_t color) {
  return color == kColorWhite ? piece : static_cast<char>(piece - 'A' + 'a');
}

// The squares of one path to a king, as the position checker cuts them from the path text: the
// attacker's square and the squares of its line before the line's last square (only a rook,
// bishop or queen further than one square away has any).
struct CheckPath {
  int32_t from = -1;
  int32_t between[7] = {};
  int32_t between_count = 0;
};

// A man's candidate squares (at most a queen's 27).
struct Squares {
  int32_t at[28] = {};
  int32_t count = 0;
  void add(int32_t square) { at[count++] = square; }
  bool has(int32_t square) const {
    for (int32_t i = 0; i < count; ++i)
      if (at[i] == square) return true;
    return false;
  }
};

class Search {
 public:
  // The letters are man letters and ' ' (LettersOf gives nothing else).
  explicit Search(const board_letters& letters) : at_(letters) {
    for (int32_t i = 63; i >= 0; --i)
      if (at_[i] == 'K' || at_[i] == 'k') {
        const size_t side = at_[i] == 'K' ? 0 : 1;
        first_king_[side] = i;
        ++kings_[side];
      }
  }

  int32_t king_status(int32_t kingColor, int32_t moverColor, std::string_view epSquare) {
    const int32_t color = kingColor == kColorWhite ? kColorWhite : kColorBlack;
    const int32_t king = first_king_[side(color)];
    if (king < 0) return ksNone;
    CheckPath first;
    const int32_t checks = count_checks(color, king, first);
    if (checks > 0) {
      if (is_checkmate(color, king, checks, first) &&
          !can_capture_en_passant(color, king, epSquare))
        return ksCheckmate;
      return ksCheck;
    }
    if (color != moverColor && is_stalemate(color, king) &&
        !can_capture_en_passant(color, king, epSquare))
      return ksStalemate;
    return ksNone;
  }

  bool in_check(int32_t kingColor) {
    const int32_t color = kingColor == kColorWhite ? kColorWhite : kColorBlack;
    const int32_t king = first_king_[side(color)];
    return king >= 0 && checked(color, king);
  }

 private:
  static size_t side(int32_t color) { return color == kColorWhite ? 0 : 1; }

  // Whether the king on `target` is the only king of its colour. The tests move the side's own
  // men only onto squares without its men, so the number of its kings stays as it was.
  bool lone_king_on(int32_t color, int32_t target) const {
    return kings_[side(color)] == 1 && at_[target] == king_letter(color);
  }

  // The first occupied square along a direction from `from`, -1 for none; the empty squares
  // passed on the way are written to `passed` when it is given.
  int32_t first_man(int32_t from, size_t direction, CheckPath* passed = nullptr) const {
    int32_t square = kGeometry.next[from][direction];
    while (square >= 0 && at_[square] == ' ') {
      if (passed) passed->between[passed->between_count++] = square;
      square = kGeometry.next[square][direction];
    }
    return square;
  }

  // Whether the man on `from` has a path to the king of `color` on `target`. A rook, bishop,
  // queen or knight is asked about that square: a line runs to the board's edge or its first
  // occupied square, whoever's man stands there. A pawn is asked about the two squares diagonally
  // ahead and a king about its neighbours, each for any king of that colour.
  bool attacks(int32_t from, int32_t color, int32_t target, CheckPath* path) const {
    const char letter = at_[from];
    const char king = king_letter(color);
    const int32_t d = direction_between(from, target);
    bool found = false;
    switch (piece_of(letter)) {
      case 'R':
      case 'B':
      case 'Q': {
        const bool fits =
            d >= 0 && (piece_of(letter) == 'Q' || (d < 4) == (piece_of(letter) == 'R'));
        if (!fits) break;
        CheckPath line;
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
      case 'P': {
        const bool white = color_of(letter) == kColorWhite;
        for (size_t dir : {white ? kNorthEast : kSouthEast, white ? kNorthWest : kSouthWest}) {
          const int32_t square = kGeometry.next[from][dir];
          found = found || (square >= 0 && at_[square] == king);
        }
        break;
      }
      case 'K':
        for (int8_t square : kGeometry.next[from])
          found = found || (square >= 0 && at_[square] == king);
        break;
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
      if (square >= 0 && (at_[square] == queen || at_[square] == (d < 4 ? rook : bishop)))
        return true;
    }
    for (int8_t square : kGeometry.jump[target])
      if (square >= 0 && at_[square] == knight) return true;
    if (lone_king_on(color, target)) return near_king(color, target, nullptr) > 0;
    for (int32_t k = 0; k < 64; ++k)
      if (at_[k] == king_letter(color) && near_king(color, k, nullptr) > 0) return true;
    return false;
  }

  // The enemy pawns and king that attack a king of `color` on `square` (counted up to two); the
  // first is written to `path`.
  int32_t near_king(int32_t color, int32_t square, CheckPath* path) const {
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
      if (from >= 0 && at_[from] == pawn) found(from);
    }
    for (int8_t from : kGeometry.next[square])
      if (from >= 0 && at_[from] == king) found(from);
    return count;
  }

  // The number of enemy men with a path to the king on `target` (counted up to two) and the
  // first of those paths.
  int32_t count_checks(int32_t color, int32_t target, CheckPath& first) const {
    const int32_t enemy = other_color(color);
    int32_t count = 0;
    if (!lone_king_on(color, target)) {
      for (int32_t i = 0; i < 64 && count < 2; ++i)
        if (color_of(at_[i]) == enemy && attacks(i, color, target, count == 0 ? &first : nullptr))
          ++count;
      return count;
    }
    const char rook = letter_of('R', enemy), bishop = letter_of('B', enemy),
               queen = letter_of('Q', enemy), knight = letter_of('N', enemy);
    for (size_t d = 0; d < 8 && count < 2; ++d) {
      CheckPath line;
      const int32_t square = first_man(target, d, &line);
      if (square < 0 || (at_[square] != queen && at_[square] != (d < 4 ? rook : bishop))) continue;
      if (count++ == 0) {
        first = line;
        first.from = square;
      }
    }
    for (int8_t square : kGeometry.jump[target])
      if (square >= 0 && at_[square] == knight && count++ == 0) first = CheckPath{square};
    if (count < 2) count += near_king(color, target, count == 0 ? &first : nullptr);
    return count;
  }

  // The candidate squares of the man on `from`, as the man's own class names them: a rook's,
  // bishop's or queen's lines up to their first occupied square, the knight's jumps, the king's
  // neighbours without its own men, and a pawn's push, captures and double step.
  Squares eligible(int32_t from) const {
    Squares out;
    const char letter = at_[from];
    const int32_t color = color_of(letter);
    auto lines = [&](size_t first, size_t last) {
      for (size_t d = first; d <= last; ++d) {
        for (int32_t square = kGeometry.next[from][d]; square >= 0;
             square = kGeometry.next[square][d]) {
          out.add(square);
          if (at_[square] != ' ') break;
        }
      }
    };
    switch (piece_of(letter)) {
      case 'R': lines(0, 3); break;
      case 'B': lines(4, 7); break;
      case 'Q': lines(0, 7); break;
      case 'N':
        for (int8_t square : kGeometry.jump[from])
          if (square >= 0) out.add(square);
        break;
      case 'K':
        for (int8_t square : kGeometry.next[from])
          if (square >= 0 && color_of(at_[square]) != color) out.add(square);
        break;
      case 'P': {
        // White goes up the board from rank 2, promoted on rank 8; Black down from rank 7.
        const bool white = color == kColorWhite;
        const int32_t rank = from / 8;
        const int32_t push = kGeometry.next[from][white ? kNorth : kSouth];
        if (white ? rank < 7 : rank > 0) {
          if (at_[push] == ' ') out.add(push);
          for (size_t d : {white ? kNorthWest : kSouthWest, white ? kNorthEast : kSouthEast}) {
            const int32_t square = kGeometry.next[from][d];
            if (square >= 0 && color_of(at_[square]) == other_color(color)) out.add(square);
          }
        }
        if (rank == (white ? 1 : 6) && at_[push] == ' ') {
          const int32_t reached = kGeometry.next[push][white ? kNorth : kSouth];
          if (at_[reached] == ' ') out.add(reached);
        }
        break;
      }
      default: break;
    }
    return out;
  }

  // Moves the man on `from` to `to` for a moment: whether the king of `color` on `checkSquare` is
  // then out of every path.
  bool trial_escapes(int32_t color, int32_t from, int32_t to, int32_t checkSquare) {
    const char was_from = at_[from];
    const char was_to = at_[to];
    at_[to] = was_from;
    at_[from] = ' ';
    const bool escapes = !checked(color, checkSquare);
    at_[to] = was_to;
    at_[from] = was_from;
    return escapes;
  }

  bool is_checkmate(int32_t color, int32_t king, int32_t checks, const CheckPath& path) {
    if (can_move_king(color, king)) return false;
    // Against two or more attackers only a king move helps.
    if (checks > 1) return true;
    return !can_capture_checker(color, king, path.from) && !can_block_checker(color, king, path);
  }

  bool can_move_king(int32_t color, int32_t king) {
    const Squares squares = eligible(king);
    const char letter = at_[king];
    at_[king] = ' ';
    bool safe = false;
    for (int32_t i = 0; i < squares.count && !safe; ++i) {
      const int32_t square = squares.at[i];
      const char was = at_[square];
      at_[square] = king_letter(color);
      safe = !checked(color, square);
      at_[square] = was;
    }
    at_[king] = letter;
    return safe;
  }

  bool can_capture_checker(int32_t color, int32_t king, int32_t attacker) {
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of(at_[i]) != color || !eligible(i).has(attacker)) continue;
      const bool is_king = piece_of(at_[i]) == 'K';
      if (trial_escapes(color, i, attacker, is_king ? attacker : king)) return true;
    }
    return false;
  }

  bool can_block_checker(int32_t color, int32_t king, const CheckPath& path) {
    if (path.between_count == 0) return false;
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of(at_[i]) != color || piece_of(at_[i]) == 'K') continue;
      const Squares squares = eligible(i);
      for (int32_t j = 0; j < path.between_count; ++j)
        if (squares.has(path.between[j]) && trial_escapes(color, i, path.between[j], king))
          return true;
    }
    return false;
  }

  bool is_stalemate(int32_t color, int32_t king) {
    for (int32_t i = 0; i < 64; ++i) {
      if (color_of(at_[i]) != color) continue;
      const bool is_king = piece_of(at_[i]) == 'K';
      const Squares squares = eligible(i);
      for (int32_t j = 0; j < squares.count; ++j) {
        const int32_t to = squares.at[j];
        if (color_of(at_[to]) == color) continue;
        if (trial_escapes(color, i, to, is_king ? to : king)) return false;
      }
    }
    return true;
  }

  // An en passant capture onto the square named (blanks around it aside, either case), tried like
  // any other reply: the pawn moves diagonally onto the empty square and the enemy pawn beside it
  // is taken.
  bool can_capture_en_passant(int32_t color, int32_t king, std::string_view epSquare) {
    const std::string_view name = plat::sys::TrimView(epSquare);
    if (name.size() != 2) return false;
    const char file_letter = static_cast<char>(name[0] | 0x20);
    if (file_letter < 'a' || file_letter > 'h' || name[1] < '1' || name[1] > '8') return false;
    const int32_t file = file_letter - 'a';
    const int32_t rank = name[1] - '1';
    const int32_t target = rank * 8 + file;
    // White takes onto rank 6 from rank 5, Black onto rank 3 from rank 4.
    const bool white = color == kColorWhite;
    if (at_[target] != ' ' || rank != (white ? 5 : 2)) return false;
    const int32_t from_rank = white ? 4 : 3;
    const char own_pawn = letter_of('P', color), enemy_pawn = letter_of('P', other_color(color));
    const int32_t victim = from_rank * 8 + file;
    if (at_[victim] != enemy_pawn) return false;
    for (int32_t from_file : {file - 1, file + 1}) {
      if (from_file < 0 || from_file > 7) continue;
      const int32_t from = from_rank * 8 + from_file;
      if (at_[from] != own_pawn) continue;
      at_[target] = own_pawn;
      at_[from] = ' ';
      at_[victim] = ' ';
      const bool safe = !checked(color, king);
      at_[target] = ' ';
      at_[from] = own_pawn;
      at_[victim] = enemy_pawn;
      if (safe) return true;
    }
    return false;
  }

  board_letters at_;
  int32_t first_king_[2] = {-1, -1};  // White's and Black's first king from a1
  int32_t kings_[2] = {0, 0};         // and their numbers
};

}  // namespace

board_letters LettersOf(const cboard& board) {
  board_letters letters;
  for (int32_t i = 0; i < 64; ++i) letters[static_cast<size_t>(i)] = board.LetterAt(i);
  return letters;
}

int32_t KingStatusOfLetters(const board_letters& letters, int32_t kingColor, int32_t moverColor,
                            std::string_view epSquare) {
  return Search(letters).king_status(kingColor, moverColor, epSquare);
}

bool KingInCheckOfLetters(const board_letters& letters, int32_t color) {
  return Search(letters).in_check(color);
}

}  // namespace tav
