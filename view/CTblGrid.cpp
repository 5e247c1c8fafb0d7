#include "view/CTblGrid.h"

#include <algorithm>
#include <cstdint>

#include "platform/forms/flexgrid.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "view/CTblBoard.h"
#include "view/CTblCaptured.h"
#include "view/ctbl.h"
#include "view/ctblowner.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kCls = "CTblGrid";

// The right edge of the board as the layout has just placed it. The chess box is never shown with
// the grid, and the captured men are never wider than the board.
float board_right(ctbl& table) {
  const plat::PictureBox& board = Need(Need(table.Get_TblBoard()).Get_kBoard());
  return board.Left() + board.Width();
}

// A grid of a new size may leave its selected cell out of view: the rows move until it shows as
// the last row in view.
void keep_selected_row_in_view(plat::FlexGrid& grid) {
  const int32_t row = grid.Row();
  if (row < grid.FixedRows() || row >= grid.Rows() || grid.RowIsVisible(row)) return;
  grid.SetTopRow(row);
  for (int32_t top = row - 1; top >= grid.FixedRows(); --top) {
    grid.SetTopRow(top);
    if (!grid.RowIsVisible(row)) {
      grid.SetTopRow(top + 1);
      return;
    }
  }
}
}  // namespace

CTblGrid::CTblGrid() { trace_ = trace_flag(); }

CTblGrid::~CTblGrid() = default;

void CTblGrid::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    table_ = table;
    game_ = Need(table).Get_Game();
  });
}

void CTblGrid::Let_kMoveGrid(plat::FlexGrid* grid) {
  Frame(trace_, kCls, "Let_kMoveGrid", {}, [&] {
    kMoveGrid = grid;
    plat::FlexGrid& g = Need(grid);
    g.SetRows(1);
    g.SetCols(3);
    g.SetRow(0);
    const char* header[3] = {"[Home]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      g.SetCol(c);
      g.SetCellAlignment(4);
      g.SetCellFontBold(true);
      g.SetText(header[c]);
    }
  });
}

void CTblGrid::DrawGrid() {
  Frame(trace_, kCls, "DrawGrid", {}, [&] {
    ctbl& table = Need(table_);
    CGame& game = Need(game_);
    plat::FlexGrid& grid = Need(kMoveGrid);
    const int32_t style = game.Get_GameMode() == kelgmSetup ? 0 : table.Get_CommentFormat();

    // As wide as the three columns and 20 pixels for the scroll bar and the lines.
    const int64_t columns = int64_t{grid.ColWidth(0)} + grid.ColWidth(1) + grid.ColWidth(2);
    if (columns > INT32_MAX || columns < INT32_MIN) throw Error(errOverflow, "Overflow");
    grid.SetWidth(static_cast<float>(columns) + 20 * current_module().TwipsPerPixelX);

    if (!table.Get_ShowMoveGrid()) {
      grid.SetVisible(false);
      return;
    }
    grid.SetVisible(true);

    ctblowner& owner = Need(table.owner());
    const float width = grid.Width();
    // At the control's right edge, but never over the board: in a control narrower than the board
    // and the grid, the grid reaches beyond the control's right edge, and the table's width (the
    // control's minimum width) tells the container so.
    const float left =
        std::max(static_cast<float>(owner.Get_ctlWidth()) - width, board_right(table));
    const float top = 0;
    const bool to_bottom = style == 0 || style == 1;

    float height;
    if (table.Get_CommentFormat() <= 0) {
      height = static_cast<float>(owner.Get_ctlHeight());
    } else if (to_bottom) {
      height = static_cast<float>(owner.Get_ctlHeight()) - top;
    } else if (table.Get_ShowCapturedMen()) {
      // The table's lower edge: the captured-men label under the board.
      const plat::Label& lower =
          Need(Need(table.Get_TblTaken())
                   .Get_kTakenLabel(table.Get_Orientation() == kColorWhite ? 1 : 0));
      height = lower.Top() + lower.Height();
    } else {
      const plat::PictureBox& board = Need(Need(table.Get_TblBoard()).Get_kBoard());
      height = board.Top() + board.Height();
    }

    // Whole rows, each as high as the header row. A height that cannot be used (no rows, rows of
    // no height, a negative or oversized result) leaves the grid where it was.
    const int32_t row = grid.RowHeight(0);
    if (row <= 0) throw Error(errInvalidCall, "Invalid procedure call or argument");
    const int64_t rows = int64_t{plat::sys::WholeNumber(height)} / row;
    const int64_t whole = rows * row;
    if (whole < 0 || whole > INT32_MAX) throw Error(errOverflow, "Overflow");
    grid.Move(left, top, width, static_cast<float>(whole));
    keep_selected_row_in_view(grid);
  });
}

}  // namespace tav
