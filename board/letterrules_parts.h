// The parts that the files of the rules on letters (board/letterrules.h) share: the squares'
// geometry, the small helpers on man letters and colours, the way a pawn goes, the check test of a
// lone king and of the squares a move writes, and the entries of the king status search and of the
// man's judgement. Only board/letterrules*.cpp include it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/colors.h"
#include "board/letterrules.h"

namespace tav::rules_parts {

// The eight directions, first the straight ones (north, east, south, west), then the diagonal ones
// (north-east, south-east, south-west, north-west), and the eight knight's jumps, in files and
// ranks.
inline constexpr int32_t kDirections[8][2] = {{0, 1}, {1, 0},  {0, -1},  {-1, 0},
                                              {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
inline constexpr int32_t kJumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
inline constexpr size_t kNorthEast = 4, kSouthEast = 5, kSouthWest = 6, kNorthWest = 7;

// The square a step of files and ranks leads to from a square; -1 off the board (no wrap-around
// from the h-file to the a-file or from rank 8 to rank 1).
inline int32_t offset(int32_t from, int32_t file_step, int32_t rank_step) {
  const int32_t file = from % 8 + file_step, rank = from / 8 + rank_step;
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? rank * 8 + file : -1;
}

// The neighbour of each square in each direction and its knight's jumps; -1 off the board.
// The squares on a line through each square (its file, rank and diagonals, the square itself
// among them), the squares of each ray out of it (the square itself left out), its knight's jumps
// and its neighbours, one bit a square.
struct geometry {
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
  geometry() {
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
extern const geometry kGeometry;

inline int32_t other_color(int32_t color) {
  return color == kColorWhite ? kColorBlack : kColorWhite;
}

inline char piece_of(char letter) {
  return letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

inline char king_letter(int32_t color) { return color == kColorWhite ? 'K' : 'k'; }

// A man letter of the colour: 'Q' for White, 'q' for Black.
inline char letter_of(char piece, int32_t color) {
  return color == kColorWhite ? piece : static_cast<char>(piece - 'A' + 'a');
}

// The way a pawn of one colour goes: White up the board from rank 2, promoted on rank 8, taking en
// passant from rank 5; Black (and a pawn of any other colour) down from rank 7 to rank 1, taking
// en passant from rank 4. Ranks from 0.
struct pawn_way {
  int32_t step;        // in squares: +8 up, -8 down
  int32_t start_rank;  // where the double step starts
  int32_t ep_rank;     // where it takes en passant from
  int32_t last_rank;   // where it is promoted
};
inline constexpr pawn_way kUp{8, 1, 4, 7};
inline constexpr pawn_way kDown{-8, 6, 3, 0};
inline const pawn_way& way_of(int32_t color) { return color == kColorWhite ? kUp : kDown; }

// The squares of the men of a colour (color_of_letter), one bit a square.
uint64_t side_squares(const board_letters& at, int32_t color);

// The king of one colour as the check test finds it: the square of the side's only king, -1
// without a king, -2 with more than one (whose test is the full search's); and whether an enemy man
// has a path to an only king.
struct found_king {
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
inline found_king lone_king(const board_letters& at, int32_t color) {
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
// through the king with a square to go to; `side` holds the squares of the side's men.
bool free_move_off_king_lines(const board_letters& at, int32_t color, int32_t king, uint64_t side);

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

// The king status search's answers, kept out of the callers' quick tests that mostly decide
// without it (king_status_on_letters, king_in_check_on_letters).
int32_t searched_king_status(const board_letters& letters, int32_t king_color, int32_t mover_color,
                             std::string_view ep_square);
bool searched_in_check(const board_letters& letters, int32_t color);

// judge_on_letters, the men of the letter reaching `to` given when known (kReachUnknown else).
judged_move judge_reaching(const board_letters& letters, int32_t from, int32_t to,
                           uint64_t reaching);

}  // namespace tav::rules_parts
