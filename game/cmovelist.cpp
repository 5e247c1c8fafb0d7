// The move list of a game line: its cells, the grid it writes and its counts.
#include "game/cmovelist.h"

#include <algorithm>
#include <array>

#include "board/colors.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist_parts.h"
#include "game/gamemsg.h"
#include "game/grid_walk.h"
#include "game/igridview.h"
#include "game/itable.h"
#include "shared/road.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"

namespace tav {

using namespace cmovelist_parts;

// ---------------------------------------------------------------------------------------------
// Structure and life cycle

cmovelist::cmovelist() {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [&] {
    Let_GridRows(1);
    mvarSelectedRow = 0;
    mvarSelectedCol = 0;
    const char* header[3] = {"[Home]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      cmovecell* cell = Get_MoveCell(0, c);
      if (!cell) continue;
      cell->Let_Text(header[c]);
      cell->Let_CellType(kCellHeader);
    }
  });
}

cmovelist::~cmovelist() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void cmovelist::SetTrace() { trace_ = trace_flag(); }

void cmovelist::Initialize(cgameline* gameline) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    mvarGameline = gameline;
    mvarGame = Need(gameline).Get_Game();
    cell_at(0, 0)->Let_Text(is_main_line() ? "[Home]" : "[Back]");
    mvarMoveGrid = Need(Need(mvarGame).table()).move_grid();
    UpdateGrid();
    mvarFirstRowSet = false;
  });
}

void cmovelist::bind_table() {
  Frame(trace_, kClass, "bind_table", {}, [&] {
    mvarGame = Need(mvarGameline).Get_Game();
    mvarMoveGrid = Need(Need(mvarGame).table()).move_grid();
  });
}

void cmovelist::FreeObjects() {
  Frame(trace_, kClass, "FreeObjects", {}, [&] {
    mvarGameline = nullptr;
    for (int32_t r = 0; r <= highest_row(); ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        if (cmovecell* cell = Get_MoveCell(r, c)) {
          cell->FreeObjects();
          cell_destroy(r, c);
        }
      }
    }
  });
}

void cmovelist::Let_GridRows(int32_t n) {
  Frame(trace_, kClass, "Let_GridRows", {n}, [&] {
    if (n < 0) throw Error(errSubscript, "Subscript out of range");
    int32_t old_highest = highest_row();
    if (n != old_highest) {
      for (int32_t r = n + 1; r <= old_highest; ++r)
        for (int32_t c = 0; c < 3; ++c) cell_destroy(r, c);
      plat::ReserveBig(mvarCells, static_cast<size_t>(n) + 1);
      mvarCells.resize(static_cast<size_t>(n) + 1);
      if (n > old_highest) {
        // Every row above n gets its missing cells; the rows below full_rows_ hold all theirs
        // already, so a list that grows one row at a time does not look at every row again.
        for (int32_t r = full_rows_; r < n; ++r)
          for (int32_t c = 0; c < 3; ++c)
            if (!mvarCells[r][c]) cell_create(r, c);
        full_rows_ = n;
      } else {
        full_rows_ = std::min(full_rows_, n + 1);
      }
    }
    // The last move cell found stays the last unless it left the grid or a row that came into the
    // grid holds a move.
    if (last_move_row_ >= 0) {
      if (last_move_row_ > n - 1) {
        last_move_row_ = -1;
      } else {
        for (int32_t r = std::max(mvarGridRows, 1); r <= n - 1 && last_move_row_ >= 0; ++r)
          for (int32_t c = 1; c <= 2; ++c) {
            const cmovecell* cell = Get_MoveCell(r, c);
            if (cell && cell->Get_CellType() == kCellMove) last_move_row_ = -1;
          }
      }
    }
    mvarGridRows = n;
  });
}

int32_t cmovelist::Get_LastGridCol() const {
  if (mvarGridRows < 1) return 0;
  const cmovecell* cell = Get_MoveCell(Get_LastGridRow(), 2);
  if (cell) {
    int32_t type = cell->Get_CellType();
    if (type == kCellMove || type == kCellVariation || type == kCellResult) return 2;
  }
  return 1;
}

cmovecell* cmovelist::Get_SelectedCell() const {
  return Get_MoveCell(mvarSelectedRow, mvarSelectedCol);
}

cmovecell* cmovelist::cell_at(int32_t row, int32_t col) const {
  if (row < 0 || row > highest_row() || col < 0 || col > 2)
    throw Error(errSubscript, "Subscript out of range");
  cmovecell* cell = mvarCells[row][col].get();
  if (!cell) throw Error(errObjectMissing, "Object variable not set");
  return cell;
}

cmovecell* cmovelist::Get_LastMoveCell() const {
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  return Get_MoveCell(r, c);
}

void cmovelist::cell_create(int32_t row, int32_t col) {
  if (row < 0 || row > highest_row() || col < 0 || col > 2) return;
  if (mvarCells[row][col]) cell_destroy(row, col);
  mvarCells[row][col] = std::make_unique<cmovecell>(this, row, col);
}

void cmovelist::cell_destroy(int32_t row, int32_t col) {
  if (row < 0 || row > highest_row() || col < 0 || col > 2) return;
  auto& slot = mvarCells[row][col];
  if (!slot) return;
  full_rows_ = std::min(full_rows_, row);
  if (row == last_move_row_ && col == last_move_col_) last_move_row_ = -1;
  slot->Let_MoveList(nullptr);
  slot->Let_MoveDetail(nullptr);
  slot.reset();
}

void cmovelist::cell_type_changed(int32_t row, int32_t col, int32_t type) {
  if (last_move_row_ < 0 || col < 1 || col > 2) return;
  if (row == last_move_row_ && col == last_move_col_) {
    if (type != kCellMove) last_move_row_ = -1;
  } else if (type == kCellMove &&
             (row > last_move_row_ || (row == last_move_row_ && col > last_move_col_))) {
    last_move_row_ = -1;
  }
}

void cmovelist::get_last_move_rc(int32_t& row, int32_t& col) const {
  if (last_move_row_ >= 0) {
    row = last_move_row_;
    col = last_move_col_;
    return;
  }
  int32_t r = Get_LastGridRow();
  int32_t c = 2;
  while (true) {
    if (r <= 0) {
      row = 0;
      col = 0;
      last_move_row_ = 0;
      last_move_col_ = 0;
      return;
    }
    const cmovecell* cell = Get_MoveCell(r, c);
    if (cell && cell->Get_CellType() == kCellMove) {
      row = r;
      col = c;
      last_move_row_ = r;
      last_move_col_ = c;
      return;
    }
    step_back_over_moves(r, c);
  }
}

void cmovelist::InitFirstRow() {
  Frame(trace_, kClass, "InitFirstRow", {}, [&] {
    cgameline& line = Need(mvarGameline);
    mvarFirstMoveNumber = line.Get_FirstMoveNumber();
    mvarFirstMoveColor = line.Get_FirstMoveColor();
    cmovecell* number = cell_at(1, 0);
    number->Let_Row(1);
    number->Let_Col(0);
    number->Let_CellType(kCellNumber);
    number->Let_Text(number_text(mvarFirstMoveNumber));
    if (mvarFirstMoveColor == kColorBlack) {
      cmovecell* gap = cell_at(1, 1);
      gap->Let_Row(1);
      gap->Let_Col(1);
      gap->Let_CellType(kCellGap);
      gap->Let_Text(kGap);
    }
    mvarFirstRowSet = true;
  });
}

// No frame: the steps it takes write their own trace lines, and a start left as it was writes none.
void cmovelist::lay_first_row_again() {
  const cgameline& line = Need(mvarGameline);
  if (!mvarFirstRowSet || was_played()) return;
  if (mvarFirstMoveColor == line.Get_FirstMoveColor() &&
      mvarFirstMoveNumber == line.Get_FirstMoveNumber())
    return;
  ClearMovelist();
  InitFirstRow();
  RestoreGrid();
}

bool cmovelist::is_current_line() const {
  auto current = Need(mvarGame).Get_CurrentGameLine();
  if (!current) throw Error(errObjectMissing, "Object variable not set");
  return current->Get_Index() == Need(mvarGameline).Get_Index();
}

bool cmovelist::is_main_line() const { return Need(mvarGameline).Get_Index() == 1; }

// ---------------------------------------------------------------------------------------------
// Grid output

void cmovelist::RestoreGrid() {
  Frame(trace_, kClass, "RestoreGrid", {}, [&] {
    if (!is_current_line()) return;
    if (!mvarMoveGrid) {
      // No grid to write: the same error as a missing object, reported without raising it; not
      // for a game being built while a file loads, which has no grid by design.
      if (!(mvarGame && mvarGame->Get_PGNLoading()))
        frame_detail::report_error(kClass, "RestoreGrid", errObjectMissing,
                                   "Object variable not set");
      return;
    }
    igridview& g = *mvarMoveGrid;
    // The road of the restore, chosen once: the line's (the line is the current one here).
    // Untraced, the grid's rows are renewed in one step.
    const trace_road road = Need(mvarGameline).road();
    if (road.untraced()) {
      g.renew_rows(mvarGridRows);
      Let_GridRows(Get_GridRows());
    } else {
      g.Let_Rows(1);
      Let_GridRows(Get_GridRows());
      if (g.Get_Rows() != mvarGridRows) g.Let_Rows(mvarGridRows);
    }
    if (mvarGridRows < 2) return;
    int32_t last_row = Get_LastGridRow();
    int32_t last_col = Get_LastGridCol();
    if (road.untraced())
      restore_by_blocks(last_row, last_col);
    else
      walk_grid(0, 0, last_row, last_col,
                [&](int32_t r, int32_t c) { cell_at(r, c)->Restore(mvarMoveGrid); });
    // The rows were blanked: a cell the walk left out shows nothing now, and is written when an
    // update first reaches it.
    if (last_col < 2) {
      if (cmovecell* left_out = Get_MoveCell(last_row, 2)) left_out->blanked();
    }
    // While a file loads the grid is not drawn: the load shows every line it fills, and the
    // grid is drawn once, when the load shows the main line at its end.
    if (!Need(mvarGame).Get_PGNLoading()) g.Refresh();
    reselect();
  });
}

void cmovelist::restore_by_blocks(int32_t last_row, int32_t last_col) {
  // The places of the walk: every row to last_row, the last one to last_col. Outside the list
  // the walk itself meets the place and raises its error.
  if (last_row < 0 || last_row > highest_row() || last_col < 0 || last_col > 2) {
    walk_grid(0, 0, last_row, last_col,
              [&](int32_t r, int32_t c) { cell_at(r, c)->Restore(mvarMoveGrid); });
    return;
  }
  const size_t count = static_cast<size_t>(last_row) * 3 + static_cast<size_t>(last_col) + 1;
  // A block of cells (80 rows) at a time, in the frame: the room it takes does not grow with the
  // game.
  constexpr size_t kBlock = 240;
  std::array<igridview::cell_values, kBlock> block;
  igridview& grid = Need(mvarMoveGrid);
  for (size_t first = 0; first < count; first += kBlock) {
    const size_t end = std::min(count, first + kBlock);
    bool whole = true;
    for (size_t i = first; i < end; ++i) {
      const cmovecell* cell = mvarCells[i / 3][i % 3].get();
      if (!cell) {
        whole = false;
        break;
      }
      igridview::cell_values& values = block[i - first];
      values.row = cell->Get_Row();
      values.col = cell->Get_Col();
      cell->grid_values(values.alignment, values.bold, values.text);
    }
    if (whole && grid.write_cells(std::span(block.data(), end - first))) {
      for (size_t i = first; i < end; ++i) mvarCells[i / 3][i % 3]->restored();
      continue;
    }
    // The grid wrote none of this block: its cells one by one, as the walk restores them.
    for (size_t i = first; i < end; ++i)
      cell_at(static_cast<int32_t>(i / 3), static_cast<int32_t>(i % 3))->Restore(mvarMoveGrid);
  }
}

void cmovelist::UpdateGrid() {
  Frame(trace_, kClass, "UpdateGrid", {}, [&] {
    if (Need(mvarGame).Get_PGNLoading()) return;
    if (!is_current_line()) return;
    if (!mvarMoveGrid) {
      // No grid to write: the same error as a missing object, reported without raising it.
      frame_detail::report_error(kClass, "UpdateGrid", errObjectMissing, "Object variable not set");
      return;
    }
    igridview& g = *mvarMoveGrid;
    Let_GridRows(Get_GridRows());
    if (g.Get_Rows() != mvarGridRows) g.Let_Rows(mvarGridRows);
    if (mvarGridRows < 2) return;
    int32_t last_row = Get_LastGridRow();
    int32_t last_col = Get_LastGridCol();
    // Only the rows from the first changed one on can hold a changed cell; a cell left changed
    // (a failed write, a cell past the grid's last one) is walked again next time.
    int32_t still_changed = last_col < 2 ? last_row : last_row + 1;
    walk_grid(std::min(changed_from_, last_row + 1), 0, last_row, last_col,
              [&](int32_t r, int32_t c) {
                cmovecell* cell = Get_MoveCell(r, c);
                if (cell && cell->Get_Changed()) {
                  cell->Update(mvarMoveGrid);
                  if (cell->Get_Changed()) still_changed = std::min(still_changed, r);
                }
              });
    changed_from_ = std::min(still_changed, std::max(changed_from_, last_row + 1));
    if (select_once_) {
      refresh_deferred_ = true;
      defer_selection();
      return;
    }
    g.Refresh();
    reselect();
  });
}

// Selects the kept selection again. A variation line kept at its start shows its start through a
// header cell other than "[Back]": showing a line is not a click on its "[Back]" cell, and taken
// as one it would hand the grid straight back to the parent line, so a line being filled while a
// file loads, or any line shown at its start, could never become the current line.
void cmovelist::reselect() {
  if (mvarSelectedRow == 0 && mvarSelectedCol == 0 && !is_main_line())
    SelectCell(0, 1);
  else
    SelectCell(mvarSelectedRow, mvarSelectedCol);
}

// ---------------------------------------------------------------------------------------------
// Checks and counts

void cmovelist::TestTheGrid() {
  Frame(trace_, kClass, "TestTheGrid", {}, [&] {
    const int32_t n = Need(mvarMoveGrid).Get_Rows();
    std::string answer = "Checked OK";
    for (int32_t r = 0; r < n && answer == "Checked OK"; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        const cmovecell* cell = cell_at(r, c);
        if (cell->Get_Row() != r || cell->Get_Col() != c) {
          answer = "OOPS" + std::to_string(r) + std::to_string(c);
          break;
        }
      }
    }
    show_message(mvarGame, answer);
  });
}

int32_t cmovelist::Get_PlyCount() const {
  int32_t count = 0;
  for (int32_t r = 1; r < mvarGridRows; ++r)
    for (int32_t c = 1; c <= 2; ++c) {
      const cmovecell* cell = Get_MoveCell(r, c);
      if (cell && cell->Get_CellType() == kCellMove) ++count;
    }
  return count;
}

bool cmovelist::holds_move() const {
  const cmovecell* last = Get_LastMoveCell();
  return last && last->Get_CellType() == kCellMove;
}

bool cmovelist::is_empty_variation(int32_t row, int32_t col) const {
  const cmovecell* cell = Get_MoveCell(row, col);
  return cell && cell->Get_CellType() == kCellVariation && cell->text_view() == kEmptyVariation;
}

}  // namespace tav
