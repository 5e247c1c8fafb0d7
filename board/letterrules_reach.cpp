// The rules on letters: the reach of each kind of man, its candidate squares and its attacks on a
// king, read off the squares' geometry.
#include "board/letterrules.h"

#include <bit>
#include <cstdlib>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/colors.h"
#include "board/letterrules_parts.h"

namespace tav {

using namespace rules_parts;

namespace rules_parts {

const geometry kGeometry;

}  // namespace rules_parts

namespace {

// The rays of each man that moves along directions, in the order its class draws them.
constexpr int32_t kBishopRays[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int32_t kRookRays[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr int32_t kQueenRays[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                      {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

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

// Whether every square strictly between two squares in line with each other is empty.
bool line_open(const board_letters& at, int32_t from, int32_t to) {
  const int32_t df = to % 8 - from % 8, dr = to / 8 - from / 8;
  const int32_t step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
  for (int32_t square = from + step; square != to; square += step)
    if (at[static_cast<size_t>(square)] != ' ') return false;
  return true;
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
      const pawn_way& way = way_of(color);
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
      const pawn_way& way = way_of(color);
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

}  // namespace tav
