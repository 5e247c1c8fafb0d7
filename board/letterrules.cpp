#include "board/letterrules.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/colors.h"
#include "platform/sys/text.h"
#include "shared/bstatic.h"
#include "shared/text.h"

namespace tav {

namespace {

// The eight directions, first the straight ones (north, east, south, west), then the diagonal ones
// (north-east, south-east, south-west, north-west), and the eight knight's jumps, in files and
// ranks.
constexpr int32_t kDirections[8][2] = {{0, 1}, {1, 0},  {0, -1},  {-1, 0},
                                       {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int32_t kJumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                  {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr size_t kNorthEast = 4, kSouthEast = 5, kSouthWest = 6, kNorthWest = 7;

// The rays of each man that moves along directions, in the order its class draws them.
constexpr int32_t kBishopRays[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int32_t kRookRays[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr int32_t kQueenRays[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                      {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// The square a step of files and ranks leads to from a square; -1 off the board (no wrap-around
// from the h-file to the a-file or from rank 8 to rank 1).
int32_t offset(int32_t from, int32_t fileStep, int32_t rankStep) {
  const int32_t file = from % 8 + fileStep, rank = from / 8 + rankStep;
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? rank * 8 + file : -1;
}

// The neighbour of each square in each direction and its knight's jumps; -1 off the board.
// The squares on a line through each square (its file, rank and diagonals, the square itself
// among them), the squares of each ray out of it (the square itself left out), its knight's jumps
// and its neighbours, one bit a square.
struct Geometry {
  int8_t next[64][8];
  int8_t jump[64][8];
  uint64_t lines[64];
  uint64_t rays[64][8];
  uint64_t jumps[64];
  uint64_t near[64];
  // The squares a man could go to from each square by its kind of move, whatever stands between
  // (may_reach): a rook's, a bishop's, a queen's, and a White and a Black pawn's.
  uint64_t straight[64];
  uint64_t diagonal[64];
  uint64_t queen[64];
  uint64_t pawn_up[64];
  uint64_t pawn_down[64];
  // The other way round: the squares from which a White or a Black pawn could go to each square.
  uint64_t pawn_up_to[64];
  uint64_t pawn_down_to[64];
  // The direction that leads from one square to another along a line; -1 out of line.
  int8_t toward[64][64];
  // The squares a White and a Black pawn on each square takes on (diagonally ahead of it).
  uint64_t takes_up[64];
  uint64_t takes_down[64];
  Geometry() {
    for (int32_t i = 0; i < 64; ++i) {
      jumps[i] = near[i] = straight[i] = diagonal[i] = pawn_up[i] = pawn_down[i] = 0;
      for (size_t d = 0; d < 8; ++d) {
        next[i][d] = static_cast<int8_t>(offset(i, kDirections[d][0], kDirections[d][1]));
        jump[i][d] = static_cast<int8_t>(offset(i, kJumps[d][0], kJumps[d][1]));
        if (next[i][d] >= 0) near[i] |= uint64_t{1} << next[i][d];
        if (jump[i][d] >= 0) jumps[i] |= uint64_t{1} << jump[i][d];
        rays[i][d] = 0;
        for (int32_t s = offset(i, kDirections[d][0], kDirections[d][1]); s >= 0;
             s = offset(s, kDirections[d][0], kDirections[d][1]))
          rays[i][d] |= uint64_t{1} << s;
        (d < 4 ? straight[i] : diagonal[i]) |= rays[i][d];
      }
      for (int32_t j = 0; j < 64; ++j) toward[i][j] = -1;
      for (size_t d = 0; d < 8; ++d)
        for (uint64_t ray = rays[i][d]; ray != 0; ray &= ray - 1)
          toward[i][std::countr_zero(ray)] = static_cast<int8_t>(d);
      queen[i] = straight[i] | diagonal[i];
      // A pawn one square ahead, straight or diagonally, or two straight ahead.
      for (const int32_t df : {-1, 0, 1}) {
        for (const int32_t ahead : {1, -1}) {
          uint64_t& way = ahead > 0 ? pawn_up[i] : pawn_down[i];
          if (const int32_t s = offset(i, df, ahead); s >= 0) way |= uint64_t{1} << s;
          if (const int32_t s = offset(i, 0, 2 * ahead); df == 0 && s >= 0) way |= uint64_t{1} << s;
        }
      }
      takes_up[i] = takes_down[i] = 0;
      for (const int32_t df : {-1, 1}) {
        if (const int32_t s = offset(i, df, 1); s >= 0) takes_up[i] |= uint64_t{1} << s;
        if (const int32_t s = offset(i, df, -1); s >= 0) takes_down[i] |= uint64_t{1} << s;
      }
      pawn_up_to[i] = pawn_down_to[i] = 0;
      lines[i] = 0;
      for (int32_t j = 0; j < 64; ++j) {
        const int32_t df = std::abs(i % 8 - j % 8), dr = std::abs(i / 8 - j / 8);
        if (df == 0 || dr == 0 || df == dr) lines[i] |= uint64_t{1} << j;
      }
    }
    for (int32_t i = 0; i < 64; ++i)
      for (int32_t j = 0; j < 64; ++j) {
        if ((pawn_up[i] >> j) & 1) pawn_up_to[j] |= uint64_t{1} << i;
        if ((pawn_down[i] >> j) & 1) pawn_down_to[j] |= uint64_t{1} << i;
      }
  }
};
const Geometry kGeometry;

// The squares a man of `letter` reaches from each square by its kind of move, whatever stands
// between (`towards`: the squares from which it reaches each square; a pawn's differ); null for a
// letter of no man.
const uint64_t* reach_table(char letter, bool towards) {
  switch (letter) {
    case 'N':
    case 'n': return kGeometry.jumps;
    case 'K':
    case 'k': return kGeometry.near;
    case 'R':
    case 'r': return kGeometry.straight;
    case 'B':
    case 'b': return kGeometry.diagonal;
    case 'Q':
    case 'q': return kGeometry.queen;
    case 'P': return towards ? kGeometry.pawn_up_to : kGeometry.pawn_up;
    case 'p': return towards ? kGeometry.pawn_down_to : kGeometry.pawn_down;
    default: return nullptr;
  }
}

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

int32_t other_color(int32_t color) { return color == kColorWhite ? kColorBlack : kColorWhite; }

char piece_of(char letter) {
  return letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

char king_letter(int32_t color) { return color == kColorWhite ? 'K' : 'k'; }

// A man letter of the colour: 'Q' for White, 'q' for Black.
char letter_of(char piece, int32_t color) {
  return color == kColorWhite ? piece : static_cast<char>(piece - 'A' + 'a');
}

// Whether every square strictly between two squares in line with each other is empty.
bool line_open(const board_letters& at, int32_t from, int32_t to) {
  const int32_t df = to % 8 - from % 8, dr = to / 8 - from / 8;
  const int32_t step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
  for (int32_t square = from + step; square != to; square += step)
    if (at[static_cast<size_t>(square)] != ' ') return false;
  return true;
}

// The way a pawn of one colour goes: White up the board from rank 2, promoted on rank 8, taking en
// passant from rank 5; Black (and a pawn of any other colour) down from rank 7 to rank 1, taking
// en passant from rank 4. Ranks from 0.
struct PawnWay {
  int32_t step;        // in squares: +8 up, -8 down
  int32_t start_rank;  // where the double step starts
  int32_t ep_rank;     // where it takes en passant from
  int32_t last_rank;   // where it is promoted
};
constexpr PawnWay kUp{8, 1, 4, 7};
constexpr PawnWay kDown{-8, 6, 3, 0};
const PawnWay& way_of(int32_t color) { return color == kColorWhite ? kUp : kDown; }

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
      const PawnWay& way = way_of(color);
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

// The king of one colour as the check test finds it: the square of the side's only king, -1
// without a king, -2 with more than one (whose test is the full search's); and whether an enemy man
// has a path to an only king.
struct LoneKing {
  int32_t square = -1;
  bool attacked = false;
  uint64_t side = 0;  // the squares of the side's men, when asked for
};

// The position checker's check test for a side with one king: a rook, bishop or queen at the first
// occupied square of a line out of the king's square, a knight a jump away, a pawn or the enemy
// king beside it. The occupied squares, the side's kings and the enemy's knights and king are read
// off the letters in one pass, sixteen at a time where the processor compares them so, one bit a
// square.
// With `kSide`, the side's men (color_of_letter) are read in the same pass.
template <bool kSide = false>
inline LoneKing lone_king(const board_letters& at, int32_t color) {
  const int32_t enemy = other_color(color);
  const char king = king_letter(color), knight = letter_of('N', enemy),
             enemy_king = king_letter(enemy);
  uint64_t blanks = 0, kings = 0, knights = 0, enemy_kings = 0, black = 0;
#if defined(__SSE2__)
  const __m128i blank_key = _mm_set1_epi8(' '), king_key = _mm_set1_epi8(king),
                knight_key = _mm_set1_epi8(knight), enemy_key = _mm_set1_epi8(enemy_king),
                below_a = _mm_set1_epi8('a' - 1);
  const auto bits = [](__m128i equal, int32_t shift) {
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(equal))} << shift;
  };
  for (int32_t i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.data() + 16 * i));
    blanks |= bits(_mm_cmpeq_epi8(v, blank_key), 16 * i);
    kings |= bits(_mm_cmpeq_epi8(v, king_key), 16 * i);
    knights |= bits(_mm_cmpeq_epi8(v, knight_key), 16 * i);
    enemy_kings |= bits(_mm_cmpeq_epi8(v, enemy_key), 16 * i);
    // Black's letters, as color_of_letter reads them: from 'a' on, the characters compared signed.
    if constexpr (kSide) black |= bits(_mm_cmpgt_epi8(v, below_a), 16 * i);
  }
#else
  for (size_t i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (at[i] == ' ') blanks |= bit;
    if (at[i] == king) kings |= bit;
    if (at[i] == knight) knights |= bit;
    if (at[i] == enemy_king) enemy_kings |= bit;
    if (kSide && at[i] != ' ' && color_of_letter(at[i]) == kColorBlack) black |= bit;
  }
#endif
  uint64_t side = 0;
  if constexpr (kSide) side = color == kColorWhite ? ~blanks & ~black : black;
  if (kings == 0) return {-1, false, side};
  if ((kings & (kings - 1)) != 0) return {-2, false, side};
  const int32_t square = std::countr_zero(kings);
  const uint64_t occupied = ~blanks;
  const char rook = letter_of('R', enemy), bishop = letter_of('B', enemy),
             queen = letter_of('Q', enemy), pawn = letter_of('P', enemy);
  const uint64_t* rays = kGeometry.rays[square];
  // The first man of a ray: its lowest square where the square index rises along the ray (north,
  // east, north-east, north-west), else its highest.
  const auto first_is = [&](size_t d, bool rising, char slider) {
    const uint64_t men = rays[d] & occupied;
    if (men == 0) return false;
    const char man =
        at[static_cast<size_t>(rising ? std::countr_zero(men) : 63 - std::countl_zero(men))];
    return man == queen || man == slider;
  };
  // A White pawn takes upwards, so it attacks a Black king from below, and the other way round.
  const bool white = color == kColorWhite;
  const int32_t pawn_left = kGeometry.next[square][white ? kNorthWest : kSouthWest];
  const int32_t pawn_right = kGeometry.next[square][white ? kNorthEast : kSouthEast];
  const bool attacked =
      first_is(0, true, rook) || first_is(1, true, rook) || first_is(2, false, rook) ||
      first_is(3, false, rook) || first_is(4, true, bishop) || first_is(5, false, bishop) ||
      first_is(6, false, bishop) || first_is(7, true, bishop) ||
      (kGeometry.jumps[square] & knights) != 0 || (kGeometry.near[square] & enemy_kings) != 0 ||
      (pawn_left >= 0 && at[static_cast<size_t>(pawn_left)] == pawn) ||
      (pawn_right >= 0 && at[static_cast<size_t>(pawn_right)] == pawn);
  return {square, attacked, side};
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

// Whether the first man along the line from the king on `king` through `square` (the king's
// colour White or not) is an enemy rook, bishop or queen that moves along it; false when the two
// are not in line.
[[gnu::always_inline]] inline bool line_ends_in_slider(const board_letters& at, int32_t king,
                                                       int32_t square, bool white) {
  const int32_t d = kGeometry.toward[king][square];
  if (d < 0) return false;
  int32_t s = kGeometry.next[king][d];
  while (s >= 0 && at[static_cast<size_t>(s)] == ' ') s = kGeometry.next[s][d];
  if (s < 0) return false;
  const char first = at[static_cast<size_t>(s)];
  return first == (white ? 'q' : 'Q') ||
         first == (d < 4 ? (white ? 'r' : 'R') : (white ? 'b' : 'B'));
}

// Whether a square a move wrote checks the king on `king` (White or not), which stood out of check
// before: left empty, when it opens a line from the king to an enemy rook, bishop or queen;
// holding an enemy man, when that man takes on the king's square. A man of the king's own colour
// written only stands in the way.
[[gnu::always_inline]] inline bool checks_through(const board_letters& at, int32_t king,
                                                  int32_t square, bool white) {
  const char letter = at[static_cast<size_t>(square)];
  switch (white ? letter : static_cast<char>(letter ^ 0x20)) {
    case ' ':  // an empty square (the case of a Black king swapped it to '\0')
    case '\0': return letter == ' ' && line_ends_in_slider(at, king, square, white);
    case 'r':
    case 'b':
    case 'q': return line_ends_in_slider(at, king, square, white);
    case 'n': return ((kGeometry.jumps[king] >> square) & 1) != 0;
    case 'p':
      // A pawn takes diagonally ahead: a Black one on the squares below it, a White one above.
      return (((white ? kGeometry.takes_down[square] : kGeometry.takes_up[square]) >> king) & 1) !=
             0;
    case 'k': return ((kGeometry.near[king] >> square) & 1) != 0;
    default: return false;
  }
}

// The squares of one path to a king, as the position checker cuts them from the path text: the
// attacker's square and the squares of its line before the line's last square (only a rook,
// bishop or queen further than one square away has any).
struct CheckPath {
  int32_t from = -1;
  int32_t between[7] = {};
  int32_t between_count = 0;
};

// The king status search: the tests of the position checker (board/cposition.h) on a copy of the
// letters, each trial made and taken back on the copy. Every test asks about the king of one
// colour (any colour but White is Black), the one the search is made for.
class Search {
 public:
  Search(const board_letters& letters, int32_t kingColor) : at_(letters) {
    // The side's first king from a1, and whether it has a second one (the searches ask only
    // whether a king is the side's only one).
    const int32_t color = kingColor == kColorWhite ? kColorWhite : kColorBlack;
    const size_t side = Search::side(color);
    const char king = king_letter(color);
    const char* first = find_letter(at_.data(), at_.data() + 64, king);
    if (!first) return;
    first_king_[side] = static_cast<int32_t>(first - at_.data());
    kings_[side] = find_letter(first + 1, at_.data() + 64, king) ? 2 : 1;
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
  char& at(int32_t square) { return at_[static_cast<size_t>(square)]; }
  char at(int32_t square) const { return at_[static_cast<size_t>(square)]; }

  // Whether the king on `target` is the only king of its colour. The tests move the side's own
  // men only onto squares without its men, so the number of its kings stays as it was.
  bool lone_king_on(int32_t color, int32_t target) const {
    return kings_[side(color)] == 1 && at(target) == king_letter(color);
  }

  // The first occupied square along a direction from `from`, -1 for none; the empty squares
  // passed on the way are written to `passed` when it is given.
  int32_t first_man(int32_t from, size_t direction, CheckPath* passed = nullptr) const {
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
  bool attacks(int32_t from, int32_t target, CheckPath* path) const {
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
      if (from >= 0 && at(from) == pawn) found(from);
    }
    for (int8_t from : kGeometry.next[square])
      if (from >= 0 && at(from) == king) found(from);
    return count;
  }

  // The number of enemy men with a path to the king on `target` (counted up to two) and the
  // first of those paths.
  int32_t count_checks(int32_t color, int32_t target, CheckPath& first) const {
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
        first = CheckPath{};
        first_man(target, d, &first);
        first.from = square;
      }
    }
    for (int8_t square : kGeometry.jump[target])
      if (square >= 0 && at(square) == knight && count++ == 0) first = CheckPath{square};
    if (count < 2) count += near_king(color, target, count == 0 ? &first : nullptr);
    return count;
  }

  // Moves the man on `from` to `to` for a moment: whether the king of `color` on `checkSquare` is
  // then out of every path.
  bool trial_escapes(int32_t color, int32_t from, int32_t to, int32_t checkSquare) {
    const char was_from = at(from);
    const char was_to = at(to);
    at(to) = was_from;
    at(from) = ' ';
    const bool escapes = !checked(color, checkSquare);
    at(to) = was_to;
    at(from) = was_from;
    return escapes;
  }

  bool is_checkmate(int32_t color, int32_t king, int32_t checks, const CheckPath& path) {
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

  bool can_block_checker(int32_t color, int32_t king, const CheckPath& path) {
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
  bool can_capture_en_passant(int32_t color, int32_t king, std::string_view epSquare) {
    const int32_t target = square_index_of(plat::sys::TrimView(epSquare), true);
    if (target < 0) return false;
    const int32_t file = target % 8;
    const int32_t rank = target / 8;
    // White takes onto rank 6 from rank 5, Black onto rank 3 from rank 4.
    const PawnWay& way = way_of(color);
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

// The search's answers, kept out of the callers' quick tests that mostly decide without it.
[[gnu::noinline]] int32_t searched_king_status(const board_letters& letters, int32_t kingColor,
                                               int32_t moverColor, std::string_view epSquare) {
  return Search(letters, kingColor).king_status(kingColor, moverColor, epSquare);
}

[[gnu::noinline]] bool searched_in_check(const board_letters& letters, int32_t color) {
  return Search(letters, color).in_check(color);
}

void add_rays(square_list& out, const board_letters& letters, int32_t from,
              const int32_t (*rays)[2], size_t count, bool slides) {
  for (size_t r = 0; r < count; ++r) {
    for (int32_t square = offset(from, rays[r][0], rays[r][1]); square >= 0;
         square = offset(square, rays[r][0], rays[r][1])) {
      out.add(square);
      if (!slides || letters[static_cast<size_t>(square)] != ' ') break;
    }
  }
}

// A rook's, bishop's, queen's or knight's move: onto a candidate square without a man of its own
// colour, the qualifier naming it apart from the other men of its letter that could make it.
judged_move judge_reaching(const board_letters& letters, int32_t from, int32_t to,
                           uint64_t reaching);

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
  const PawnWay& way = way_of(color);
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

// The castlings: the king's colour, home and target squares, the square it passes, the rook's
// corner and the square it jumps to, and the castling right.
struct Castling {
  int32_t color;
  int32_t home;
  int32_t target;
  int32_t passed;
  int32_t rook_from;
  int32_t rook_to;
  char right;
};
constexpr Castling kCastlings[] = {
    {kColorWhite, 4, 6, 5, 7, 5, 'K'},
    {kColorWhite, 4, 2, 3, 0, 3, 'Q'},
    {kColorBlack, 60, 62, 61, 63, 61, 'k'},
    {kColorBlack, 60, 58, 59, 56, 59, 'q'},
};

}  // namespace

uint64_t squares_holding(const board_letters& letters, char letter) {
  uint64_t out = 0;
#if defined(__SSE2__)
  const __m128i key = _mm_set1_epi8(letter);
  for (int32_t i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(letters.data() + 16 * i));
    out |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, key)))} << (16 * i);
  }
#else
  for (size_t i = 0; i < 64; ++i)
    if (letters[i] == letter) out |= uint64_t{1} << i;
#endif
  return out;
}

bool square_list::has(int32_t square) const {
  for (int32_t i = 0; i < count; ++i)
    if (at[i] == square) return true;
  return false;
}

std::string square_list::names() const {
  std::string out;
  out.reserve(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) out += square_name_of(at[i]);
  return out;
}

bool may_reach(char letter, int32_t from, int32_t to) {
  if (static_cast<uint32_t>(from) < 64 && static_cast<uint32_t>(to) < 64) {
    const uint64_t* reach = reach_table(letter, false);
    if (!reach) return true;
    return ((reach[from] >> to) & 1) != 0;
  }
  // Square indexes 0 to 63: the file is the low three bits, the rank the next three.
  const int32_t files = (to & 7) - (from & 7);
  const int32_t ranks = (to >> 3) - (from >> 3);
  const int32_t across = std::abs(files);
  const int32_t along = std::abs(ranks);
  const bool straight = (across == 0) != (along == 0);
  const bool diagonal = across == along && across != 0;
  switch (piece_of(letter)) {
    case 'N': return (across == 1 && along == 2) || (across == 2 && along == 1);
    case 'K': return across <= 1 && along <= 1 && (across | along) != 0;
    case 'R': return straight;
    case 'B': return diagonal;
    case 'Q': return straight || diagonal;
    case 'P': {
      const int32_t ahead = letter == 'P' ? ranks : -ranks;
      return (ahead == 1 && across <= 1) || (ahead == 2 && across == 0);
    }
    default: return true;
  }
}

square_list eligible_on_letters(const board_letters& letters, int32_t from) {
  square_list out;
  const char letter = letters[static_cast<size_t>(from)];
  const int32_t color = color_of_letter(letter);
  switch (piece_of(letter)) {
    case 'B': add_rays(out, letters, from, kBishopRays, 4, true); break;
    case 'R': add_rays(out, letters, from, kRookRays, 4, true); break;
    case 'Q': add_rays(out, letters, from, kQueenRays, 8, true); break;
    case 'N': add_rays(out, letters, from, kJumps, 8, false); break;
    case 'K':
      // By file from the a-side, each file by rank from below.
      for (int32_t df = -1; df <= 1; ++df)
        for (int32_t dr = -1; dr <= 1; ++dr) {
          const int32_t square = (df | dr) != 0 ? offset(from, df, dr) : -1;
          if (square >= 0 && color_of_letter(letters[static_cast<size_t>(square)]) != color)
            out.add(square);
        }
      break;
    case 'P': {
      const PawnWay& way = way_of(color);
      const int32_t rank = from / 8, file = from % 8;
      const int32_t forward = from + way.step;
      const int32_t enemy = other_color(color);
      if (rank != way.last_rank) {
        if (letters[static_cast<size_t>(forward)] == ' ') out.add(forward);
        if (file > 0 && color_of_letter(letters[static_cast<size_t>(forward - 1)]) == enemy)
          out.add(forward - 1);
        if (file < 7 && color_of_letter(letters[static_cast<size_t>(forward + 1)]) == enemy)
          out.add(forward + 1);
      }
      const int32_t reached = forward + way.step;
      if (rank == way.start_rank && letters[static_cast<size_t>(forward)] == ' ' &&
          letters[static_cast<size_t>(reached)] == ' ')
        out.add(reached);
      break;
    }
    default: break;
  }
  return out;
}

bool is_eligible(const board_letters& letters, int32_t from, int32_t to) {
  const char letter = letters[static_cast<size_t>(from)];
  switch (piece_of(letter)) {
    case 'N': return may_reach(letter, from, to);
    case 'B':
    case 'R':
    case 'Q': return may_reach(letter, from, to) && line_open(letters, from, to);
    case 'K':
      return may_reach(letter, from, to) &&
             color_of_letter(letters[static_cast<size_t>(to)]) != color_of_letter(letter);
    case 'P': {
      // The squares eligible_on_letters names for a pawn, asked one by one.
      const int32_t color = color_of_letter(letter);
      const PawnWay& way = way_of(color);
      const int32_t rank = from / 8, file = from % 8;
      if (rank == way.last_rank) return false;
      const int32_t forward = from + way.step;
      const auto holds_enemy = [&](int32_t square) {
        return color_of_letter(letters[static_cast<size_t>(square)]) == other_color(color);
      };
      if (to == forward) return letters[static_cast<size_t>(forward)] == ' ';
      if (to == forward - 1) return file > 0 && holds_enemy(to);
      if (to == forward + 1) return file < 7 && holds_enemy(to);
      return to == forward + way.step && rank == way.start_rank &&
             letters[static_cast<size_t>(forward)] == ' ' &&
             letters[static_cast<size_t>(to)] == ' ';
    }
    default: return false;
  }
}

uint64_t men_reaching(const board_letters& letters, char letter, int32_t to) {
  if (static_cast<uint32_t>(to) >= 64) return 0;
  // The squares from which the man could go to `to` by its kind of move, whatever stands between
  // (may_reach the other way round), then the ones whose path is free.
  const uint64_t* reach = reach_table(letter, true);
  if (!reach) return 0;
  const uint64_t men = squares_holding(letters, letter) & reach[to];
  switch (piece_of(letter)) {
    case 'N': return men;
    case 'K':
      return color_of_letter(letters[static_cast<size_t>(to)]) != color_of_letter(letter) ? men : 0;
    case 'P': break;
    default:
      // A rook, bishop or queen: the squares strictly between it and the target are empty.
      if ((men & (men - 1)) == 0)
        return men != 0 && line_open(letters, std::countr_zero(men), to) ? men : 0;
      break;
  }
  uint64_t out = 0;
  for (uint64_t left = men; left != 0; left &= left - 1) {
    const int32_t i = std::countr_zero(left);
    if (piece_of(letter) == 'P' ? is_eligible(letters, i, to) : line_open(letters, i, to))
      out |= uint64_t{1} << i;
  }
  return out;
}

bool attacks_enemy_king(const board_letters& letters, int32_t from) {
  const char letter = letters[static_cast<size_t>(from)];
  const int32_t color = color_of_letter(letter);
  const char enemy_king = king_letter(other_color(color));
  auto holds = [&](int32_t square) {
    return square >= 0 && letters[static_cast<size_t>(square)] == enemy_king;
  };
  switch (piece_of(letter)) {
    case 'P': {
      const int32_t rank_step = way_of(color).step / 8;
      return holds(offset(from, -1, rank_step)) || holds(offset(from, 1, rank_step));
    }
    case 'K':
      for (int8_t square : kGeometry.next[from])
        if (holds(square)) return true;
      return false;
    default: return false;
  }
}

std::string move_qualifier_of(const std::string& fromSquare, const std::string& otherSquares) {
  const std::string from = LCase(fromSquare);
  const std::string others = LCase(otherSquares);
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

namespace {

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

}  // namespace

int32_t king_status_on_letters(const board_letters& letters, int32_t kingColor, int32_t moverColor,
                               std::string_view epSquare) {
  // Mostly the side has one king, out of check, and a man free to move off the king's lines: the
  // status is then none, read off the letters without the search's copy of them.
  const int32_t color = kingColor == kColorWhite ? kColorWhite : kColorBlack;
  const LoneKing king = lone_king<true>(letters, color);
  if (king.square == -1) return ksNone;
  if (king.square >= 0 && !king.attacked &&
      (color == moverColor || free_move_off_king_lines(letters, color, king.square, king.side)))
    return ksNone;
  return searched_king_status(letters, kingColor, moverColor, epSquare);
}

bool king_in_check_on_letters(const board_letters& letters, int32_t color) {
  const LoneKing king = lone_king(letters, color == kColorWhite ? kColorWhite : kColorBlack);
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

int32_t position_state_on_letters(const board_letters& letters, int32_t firstMoveColor,
                                  std::string_view epSquare) {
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
  const int32_t last_mover = BGenUtil::OtherColor(firstMoveColor);
  const int32_t white = king_status_on_letters(letters, kColorWhite, last_mover,
                                               last_mover == kColorWhite ? "" : epSquare);
  if (white == ksCheckmate) return psWhiteCheckmated;
  if (white == ksStalemate) return psWhiteStalemated;
  const int32_t black = king_status_on_letters(letters, kColorBlack, last_mover,
                                               last_mover == kColorBlack ? "" : epSquare);
  if (black == ksCheckmate) return psBlackCheckmated;
  if (black == ksStalemate) return psBlackStalemated;
  // The side that does not move first may not stand in check: its king could be taken.
  if (last_mover != 0 && king_status_on_letters(letters, last_mover, last_mover, "") != ksNone)
    return last_mover == kColorBlack ? psBlackInCheckWhiteToMove : psWhiteInCheckBlackToMove;
  return psValid;
}

bool castling_allowed(const board_letters& letters, int32_t from, int32_t to,
                      std::string_view rights) {
  const int32_t color = color_of_letter(letters[static_cast<size_t>(from)]);
  for (const Castling& c : kCastlings) {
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
  const PawnWay& way = way_of(color_of_letter(moved));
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
    for (const Castling& c : kCastlings)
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
    const LoneKing lone = lone_king(out.after, mover);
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
