// The walks over a move list's cells: reading order, row by row, columns 0 to 2.
#pragma once

#include <cstdint>

namespace tav {

// Calls visit(row, col) for every place from (row, col) to (last_row, last_col), both included,
// in reading order. A start after the end visits nothing.
template <class Visit>
void walk_grid(int32_t row, int32_t col, int32_t last_row, int32_t last_col, Visit&& visit) {
  int32_t r = row;
  int32_t c = col;
  while (r < last_row || (r == last_row && c <= last_col)) {
    visit(r, c);
    if (++c > 2) {
      c = 0;
      ++r;
    }
  }
}

// The move place before (row, col), columns 1 and 2 read in reading order: column 1 of the same
// row after column 2, else column 2 of the row above (row 0 or less above the first).
inline void step_back_over_moves(int32_t& row, int32_t& col) {
  if (col == 2) {
    col = 1;
  } else {
    col = 2;
    --row;
  }
}

}  // namespace tav
