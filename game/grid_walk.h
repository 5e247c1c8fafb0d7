// The one walk over a move list's cells: reading order, row by row, columns 0 to 2.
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

}  // namespace tav
