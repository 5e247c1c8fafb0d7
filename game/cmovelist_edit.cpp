// The move list: inserting and deleting variations and moves.
#include "game/cmovelist.h"

#include <algorithm>
#include <array>
#include <memory>

#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist_parts.h"
#include "game/cpgntags.h"
#include "game/grid_walk.h"
#include "game/igamefile.h"
#include "shared/road.h"
#include "game/igridview.h"
#include "game/line_position.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"

namespace tav {

using namespace cmovelist_parts;

// ---------------------------------------------------------------------------------------------
// Inserting variations

void cmovelist::InsertVariation() {
  Frame(trace_, kClass, "InsertVariation", {}, [&] {
    Need(mvarGame).store_comment();
    const int32_t r = mvarSelectedRow;
    const int32_t c = mvarSelectedCol;
    if (r <= 0 || c <= 0) return;
    select_building(r, c);
    const int32_t type = cell_at(r, c)->Get_CellType();
    if (type == kCellMove && c == 1)
      insert_variation_white_ct3();
    else if (type == kCellMove && c == 2)
      insert_variation_black_ct3();
    else if (type == kCellVariation && c == 1)
      insert_variation_white_ct5();
    else if (type == kCellVariation && c == 2)
      insert_variation_black_ct5();
    else
      return;
    cmovedetail& replaced = Need(cell_at(r, c)->Get_MoveDetail());
    auto placeholder = cmovedetail::make();
    placeholder->Let_CastlingFlags(0, replaced.Get_CastlingFlags(0));
    placeholder->Let_CastlingFlags(1, replaced.Get_CastlingFlags(0));
    placeholder->Let_BeforeImage(0, replaced.Get_BeforeImage(0));
    placeholder->Let_BeforeImage(1, replaced.Get_BeforeImage(0));
    placeholder->Let_EPSquare(0, replaced.Get_EPSquare(0));
    placeholder->Let_EPSquare(1, replaced.Get_EPSquare(0));
    cell_at(mvarVaryRow, mvarVaryCol)->Let_MoveDetail(placeholder);
    RestoreGrid();
    select_building(mvarVaryRow, mvarVaryCol);
  });
}

void cmovelist::insert_variation_white_ct3() {
  Frame(trace_, kClass, "insert_variation_white_ct3", {}, [&] {
    const int32_t r = mvarSelectedRow;
    int32_t rows;
    if (r == Get_LastGridRow() && Get_LastGridCol() == 1) {
      rows = 1;
    } else if (r >= Get_LastGridRow()) {
      rows = 2;
    } else {
      const cmovecell* below = Get_MoveCell(r + 1, 1);
      rows = below && below->Get_CellType() == kCellVariation ? 1 : 2;
    }
    if (rows == 1) {
      open_grid_rows(r, 1);
    } else {
      open_grid_rows(r, 2);
      cell_at(r, 0)->Copy(*cell_at(r + 2, 0));
      cell_at(r, 2)->Copy(*cell_at(r + 2, 2));
    }
    set_gap_or_type(r, 2, kCellGap, kGap);
    if (rows == 2) set_gap_or_type(r + 2, 1, kCellGap, kGap);
    open_variation_row(r, 1);
  });
}

void cmovelist::insert_variation_white_ct5() {
  Frame(trace_, kClass, "insert_variation_white_ct5", {}, [&] {
    const int32_t r = mvarSelectedRow;
    open_grid_rows(r, 1);
    set_gap_or_type(r, 2, kCellGap, kGap);
    open_variation_row(r, 1);
  });
}

void cmovelist::insert_variation_black_ct3() {
  Frame(trace_, kClass, "insert_variation_black_ct3", {}, [&] {
    const int32_t r = mvarSelectedRow;
    open_grid_rows(r, 1);
    open_variation_row(r, 2);
  });
}

void cmovelist::insert_variation_black_ct5() { insert_variation_black_ct3(); }

void cmovelist::open_variation_row(int32_t row, int32_t col) {
  const int32_t v = row + 1;
  set_gap_or_type(v, 0, kCellNumber, "");
  set_gap_or_type(v, col, kCellVariation, kEmptyVariation);
  set_gap_or_type(v, 3 - col, kCellGap, kGap);
  let_row_move_number(v, get_row_move_number(row));
  mvarVaryRow = v;
  mvarVaryCol = col;
}

void cmovelist::set_gap_or_type(int32_t row, int32_t col, int32_t type, const char* text) {
  cell_create(row, col);
  cmovecell* cell = cell_at(row, col);
  cell->Let_CellType(type);
  cell->Let_Text(text);
}

void cmovelist::open_grid_rows(int32_t row, int32_t count) {
  Frame(trace_, kClass, "open_grid_rows", {row, count}, [&] {
    int32_t m = mvarGridRows - row - 1;
    Let_GridRows(Get_GridRows() + count);
    int32_t t = mvarGridRows - 1;
    while (m > 0) {
      move_grid_row(t - count, t);
      --t;
      --m;
    }
  });
}

void cmovelist::move_grid_row(int32_t source, int32_t target) {
  Frame(trace_, kClass, "move_grid_row", {source, target}, [&] {
    for (int32_t c = 0; c < 3; ++c) {
      cell_destroy(target, c);
      cell_create(target, c);
      cell_at(source, c)->Copy(*cell_at(target, c));
      set_cell_empty(source, c);
    }
  });
}

void cmovelist::set_cell_empty(int32_t row, int32_t col) {
  Frame(trace_, kClass, "set_cell_empty", {row, col},
        [&] { set_gap_or_type(row, col, kCellHeader, "empty"); });
}

// ---------------------------------------------------------------------------------------------
// Deleting moves and variations

void cmovelist::delete_cell_line(int32_t row, int32_t col) {
  const cmovecell* cell = Get_MoveCell(row, col);
  if (!cell || cell->Get_CellType() != kCellVariation) return;
  auto record = cell->Get_MoveDetail();
  if (!record) return;
  if (auto line = record->Get_VaryLine()) {
    Need(mvarGame).DeleteGameLine(line.get());
    record->Let_VaryLine(nullptr);
  }
}

void cmovelist::DeleteVariation(int32_t row, int32_t col) {
  Frame(trace_, kClass, "DeleteVariation", {row, col}, [&] {
    Need(mvarGame).store_comment();
    // Only a variation cell of a variation row names a variation to delete.
    if (row < 1 || (col != 1 && col != 2) || cell_at(row, col)->Get_CellType() != kCellVariation)
      return;
    auto record = cell_at(row, col)->Get_MoveDetail();
    cmovedetail& rec = Need(record);
    if (auto line = rec.Get_VaryLine()) {
      Need(mvarGame).DeleteGameLine(line.get());
      rec.Let_VaryLine(nullptr);
    }
    if (col == 1)
      delete_variation_white(row, col);
    else if (col == 2)
      delete_variation_black(row, col);
    // The result can stand in the removed row, in place of its "...": it goes where it stands
    // without that variation, so that the list keeps showing the line's result.
    if (!mvarResult.empty() && !has_result_cell()) {
      int32_t result_row = 0, result_col = 0;
      place_result_cell(result_row, result_col);
    }
    RestoreGrid();
    if (row < mvarGridRows - 1)
      SelectCell(row, col);
    else
      SelectCell(mvarGridRows - 1, col);
    // A selection left on a place where nothing shows (the deleted variation itself, with no
    // cell or only a blank one moved into its place) falls back to the last move left. A cell
    // that shows something there ("..." of a continuation row) keeps the selection.
    const cmovecell* selected = Get_SelectedCell();
    if (!(mvarSelectedRow == 0 && mvarSelectedCol == 0) &&
        (!selected || selected->Get_CellType() == kCellEmpty)) {
      int32_t last_row = 0, last_col = 0;
      get_last_move_rc(last_row, last_col);
      SelectCell(last_row, last_col);
    }
    Need(mvarGame).Let_Changed(true);
  });
}

void cmovelist::move_rows_up(int32_t row, int32_t k) {
  Frame(trace_, kClass, "move_rows_up", {row, k}, [&] {
    const int32_t g = mvarGridRows;
    if (row < 1 || row + k > g) throw Error(errSubscript, "Subscript out of range");
    last_move_row_ = -1;  // cells change places below
    for (int32_t i = row; i <= g - 1 - k; ++i) {
      for (int32_t c = 0; c < 3; ++c) {
        cell_destroy(i, c);
        mvarCells[i][c] = std::move(mvarCells[i + k][c]);
        full_rows_ = std::min(full_rows_, i);
        if (cmovecell* cell = mvarCells[i][c].get()) {
          cell->Let_Row(i);
          cell->Let_Col(c);
        }
      }
    }
    for (int32_t i = g - k; i <= g - 1; ++i)
      for (int32_t c = 0; c < 3; ++c) cell_destroy(i, c);
    Let_GridRows(g - k);
  });
}

void cmovelist::delete_variation_black(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_variation_black", {row, col}, [&] { move_rows_up(row, 1); });
}

void cmovelist::delete_variation_white(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_variation_white", {row, col}, [&] {
    const int32_t g = mvarGridRows;
    auto is_variation = [&](int32_t r) {
      const cmovecell* cell = Get_MoveCell(r, 1);
      return cell && cell->Get_CellType() == kCellVariation;
    };
    bool one = row == g - 1 || (row >= 2 && is_variation(row - 1)) ||
               (row + 1 < g && is_variation(row + 1));
    if (one) {
      move_rows_up(row, 1);
      return;
    }
    // The only White variation of its move: Black's move (or the result) of the continuation row
    // goes back into the split move row, and both rows below it leave the list.
    if (!mvarCells[row + 1][2]) throw Error(errObjectMissing, "Object variable not set");
    last_move_row_ = -1;  // a cell changes places below
    cell_destroy(row - 1, 2);
    mvarCells[row - 1][2] = std::move(mvarCells[row + 1][2]);
    full_rows_ = std::min(full_rows_, row + 1);
    mvarCells[row - 1][2]->Let_Row(row - 1);
    mvarCells[row - 1][2]->Let_Col(2);
    cell_create(row + 1, 2);
    move_rows_up(row, 2);
  });
}

void cmovelist::DeleteToEnd(int32_t row, int32_t col) {
  Frame(trace_, kClass, "DeleteToEnd", {row, col}, [&] {
    CGame& game = Need(mvarGame);
    game.store_comment();
    // Only a cell of the moves' columns in a row in use marks where the end starts.
    if (row < 1 || row > Get_LastGridRow() || (col != 1 && col != 2)) return;
    MovePrevious();
    if (mvarMoveGrid) mvarMoveGrid->do_events();
    // The line's start, kept by its first move, for a deletion that leaves no move.
    const std::shared_ptr<cmovedetail> first = first_move_record(*this);
    const cmovecell* chosen = Get_MoveCell(row, col);
    if (chosen && chosen->Get_CellType() == kCellResult &&
        (row < Get_LastGridRow() || is_vary_row(row))) {
      // A result that stands in a split move row or in a variation row took the place of a "...":
      // only the result goes, and the gap comes back, so no move or variation is lost with it.
      set_gap_or_type(row, col, kCellGap, kGap);
    } else if (col == 1) {
      delete_move_white(row, col);
    } else if (col == 2) {
      delete_move_black(row, col);
    }
    mvarResult.clear();
    if (is_main_line()) {
      // The deleted result leaves the game unfinished.
      Need(Need(game.Get_PGNFile()).Get_PGNTags()).Let_TagValue("Result", "*");
    }
    int32_t last_row = 0, last_col = 0;
    get_last_move_rc(last_row, last_col);
    if (last_row == 0) {
      // No move is left: the list starts again as a new one, ready for the line's first move.
      ClearMovelist();
      InitFirstRow();
      // Whatever was selected before, the line goes back to its start.
      if (first) put_line_at(Need(mvarGameline), *first, 0);
    }
    // A selection that the removal took with it falls back to the last move left.
    if (!(mvarSelectedRow == 0 && mvarSelectedCol == 0) &&
        !is_move_or_variation(Get_SelectedCell())) {
      get_last_move_rc(last_row, last_col);
      mvarSelectedRow = last_row;
      mvarSelectedCol = last_col;
    }
    RestoreGrid();
    SelectCell(mvarSelectedRow, mvarSelectedCol);
    // The counter continues from the last move left: the number of its row, one more after Black.
    get_last_move_rc(last_row, last_col);
    if (last_row == 0)
      mvarMoveNumber = 0;
    else
      mvarMoveNumber = last_col == 2 ? next_move_number(get_row_move_number(last_row))
                                     : get_row_move_number(last_row);
    game.Let_Changed(true);
  });
}

void cmovelist::delete_move_white(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_move_white", {row, col}, [&] {
    if (row >= mvarGridRows) return;
    delete_walk(row, 0);
    Let_GridRows(row);
  });
}

void cmovelist::delete_move_black(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_move_black", {row, col}, [&] {
    if (row >= mvarGridRows) return;
    const cmovecell* white = Get_MoveCell(row, 1);
    if (white && white->Get_CellType() == kCellGap) {
      delete_walk(row, 0);
      Let_GridRows(row);
    } else {
      delete_walk(row, 2);
      Let_GridRows(row + 1);
      // Every place of the rows in use keeps a cell: an empty one until the next Black move.
      if (!Get_MoveCell(row, 2)) cell_create(row, 2);
    }
  });
}

void cmovelist::delete_walk(int32_t row, int32_t first_col) {
  walk_grid(row, first_col, Get_LastGridRow(), Get_LastGridCol(), [&](int32_t r, int32_t c) {
    if (!Get_MoveCell(r, c)) return;
    delete_cell_line(r, c);
    if (r == 1) {
      // The cells of the first move row keep their places, blanked.
      cmovecell* cell = cell_at(r, c);
      cell->Let_Text("");
      cell->Let_CellType(kCellEmpty);
    } else {
      cell_destroy(r, c);
    }
  });
}

void cmovelist::clear_variations() {
  Frame(trace_, kClass, "clear_variations", {}, [&] {
    const int32_t rows = mvarGridRows;
    for (int32_t r = 1; r < rows; ++r)
      for (int32_t c = 1; c <= 2; ++c) delete_cell_line(r, c);
  });
}

void cmovelist::ClearMovelist() {
  Frame(trace_, kClass, "ClearMovelist", {}, [&] {
    clear_variations();
    // The list starts again as new: fresh cells for the header row and the first move row. A
    // cell keeps the flag it was made with: its end writes when it traces.
    for (int32_t r = 0; r <= highest_row(); ++r)
      for (int32_t c = 0; c < 3; ++c) cell_destroy(r, c);
    mvarCells.clear();
    full_rows_ = 0;
    last_move_row_ = -1;
    Let_GridRows(2);
    mvarSelectedRow = 0;
    mvarSelectedCol = 0;
    const char* header[3] = {is_main_line() ? "[Home]" : "[Back]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      cmovecell* cell = cell_at(0, c);
      cell->Let_Text(header[c]);
      cell->Let_CellType(kCellHeader);
    }
    mvarBackRow = 0;
    mvarBackCol = 0;
    mvarFirstMoveAdded = false;
    mvarFirstRowSet = false;
    mvarMoveNumber = 0;
    mvarResult.clear();
    mvarVaryRow = 0;
    mvarVaryCol = 0;
    mvarMoveDetail.reset();
  });
}

}  // namespace tav
