/*
 * Places the board, the captured-men labels, the chess box and the comment box around one another,
 * has the move grid drawn, and records the size the table comes to. Initialize has to come first,
 * because a layout needs the game and the views it makes, and an owner must be bound before a
 * layout can finish. The flag setters store a value and then go through DrawControl, which runs
 * the private layout inside a trace frame. Positions flow from top to bottom and left to right:
 * each part is placed from the edges of parts already laid out.
 */
#include "view/ctbl.h"

#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/cchessfont.h"
#include "view/ctblowner.h"

namespace tav {

namespace {
constexpr const char* kCls = "ctbl";
}

ctbl::ctbl() {
  // Runs before the font exists, so only the table's own flag is read here; the null test on
  // ChessFont in SetTrace allows for that.
  SetTrace();
  ChessFont = std::make_unique<cchessfont>();
}

// Defaulted here because the header only forward-declares the font and the views, and unique_ptr
// needs their full types to delete them.
ctbl::~ctbl() = default;

void ctbl::Initialize(CGame* game) {
  Frame(trace_, kCls, "Initialize", {}, [&] {
    Game = game;
    TblBoard = std::make_unique<CTblBoard>();
    TblBoard->Setup(this);
    TblTaken = std::make_unique<CTblCaptured>();
    TblTaken->Setup(this);
    TblBox = std::make_unique<CTblBox>();
    TblBox->Setup(this);
    TblComments = std::make_unique<CTblComments>();
    TblComments->Setup(this);
    TblGrid = std::make_unique<CTblGrid>();
    TblGrid->Setup(this);
    // Set only after every view is made and set up; until then SetTrace stops after the font and
    // leaves the views alone.
    initialised_ = true;
  });
}

CGame* ctbl::Get_Game() { return Game; }

cchessfont* ctbl::Get_ChessFont() { return ChessFont.get(); }

CTblBoard* ctbl::Get_TblBoard() { return TblBoard.get(); }

CTblCaptured* ctbl::Get_TblTaken() { return TblTaken.get(); }

CTblBox* ctbl::Get_TblBox() { return TblBox.get(); }

CTblComments* ctbl::Get_TblComments() { return TblComments.get(); }

CTblGrid* ctbl::Get_TblGrid() { return TblGrid.get(); }

trace_road ctbl::road() const { return road_of({trace_}); }

void ctbl::SetTrace() {
  trace_ = trace_flag();
  if (ChessFont) ChessFont->SetTrace();
  if (!initialised_) return;
  if (TblBoard) TblBoard->SetTrace();
  if (TblComments) TblComments->SetTrace();
  if (TblTaken) TblTaken->SetTrace();
  if (TblBox) TblBox->SetTrace();
}

void ctbl::Let_ShowBoardLabels(bool value) {
  Frame(trace_, kCls, "Let_ShowBoardLabels", {value}, [&] {
    ShowBoardLabels = value;
    DrawControl();
  });
}

void ctbl::Let_ShowCapturedMen(bool value) {
  Frame(trace_, kCls, "Let_ShowCapturedMen", {value}, [&] {
    ShowCapturedMen = value;
    DrawControl();
  });
}

void ctbl::Let_ShowMoveGrid(bool value) {
  Frame(trace_, kCls, "Let_ShowMoveGrid", {value}, [&] {
    ShowMoveGrid = value;
    DrawControl();
  });
}

void ctbl::Let_ShowChessBox(bool value) {
  Frame(trace_, kCls, "Let_ShowChessBox", {value}, [&] {
    ShowChessBox = value;
    DrawControl();
  });
}

void ctbl::show_parts(bool move_grid, bool chess_box) {
  // Both flags are stored before the single layout, so no layout ever runs with one new and one
  // old value.
  ShowMoveGrid = move_grid;
  ShowChessBox = chess_box;
  DrawControl();
}

void ctbl::Let_CommentFormat(int32_t value) {
  Frame(trace_, kCls, "Let_CommentFormat", {value}, [&] {
    CommentFormat = value;
    DrawControl();
  });
}

void ctbl::Let_Orientation(int32_t value) {
  Frame(trace_, kCls, "Let_Orientation", {value}, [&] {
    if (value == Orientation) return;
    Orientation = value;
    DrawControl();
  });
}

void ctbl::DrawControl() {
  // Counted before the work starts, so a layout that fails partway is counted too.
  ++draw_count_;
  Frame(trace_, kCls, "DrawControl", {}, [&] { draw_control(road()); });
}

// A failing step ends the layout there: the table's width and height are stored, and the owner
// asked to fit the table, only when every step before has run.
void ctbl::draw_control(trace_road road) {
  // These are asked for before any control is moved, so a table that was not initialised fails
  // with its controls untouched.
  CGame& game = Need(Game);
  CTblBoard& board = Need(TblBoard);
  CTblCaptured& taken = Need(TblTaken);
  const float tppx = current_module().TwipsPerPixelX;

  // Set-up mode hides the comment box whatever the format is. CommentFormat itself is not changed,
  // so the first layout after that mode shows the box again.
  const int32_t style = game.Get_GameMode() == kelgmSetup ? 0 : CommentFormat;

  for (int32_t i = 0; i < 8; ++i) {
    Need(board.Get_kRankLabel(i)).SetVisible(ShowBoardLabels);
    Need(board.Get_kFileLabel(i)).SetVisible(ShowBoardLabels);
  }

  // White at the bottom: White's losses (label 0) above the board, Black's below.
  plat::Label& upper = Need(taken.Get_kTakenLabel(Orientation == kColorWhite ? 0 : 1));
  plat::Label& lower = Need(taken.Get_kTakenLabel(Orientation == kColorWhite ? 1 : 0));
  // y is the board's top edge. With captured rows 600 high and a board 4800 high, the board goes
  // to 600, its bottom is 5400, the lower row starts there and the table height is 6000; without
  // the rows it is 4800.
  float y = 0;
  if (ShowCapturedMen) {
    upper.Move(0, 0.0f);
    upper.SetVisible(true);
    y = upper.Height();
  } else {
    upper.SetVisible(false);
  }

  plat::PictureBox& kBoard = Need(board.Get_kBoard());
  kBoard.Move(0, y);
  // The board lays itself out before its height and width are read, since a size read earlier
  // could be that of the previous layout.
  board.DrawControls(road);
  const float board_bottom = kBoard.Top() + kBoard.Height();

  float table_height;
  if (ShowCapturedMen) {
    lower.Move(0, board_bottom);
    lower.SetVisible(true);
    table_height = lower.Top() + lower.Height();
  } else {
    lower.SetVisible(false);
    table_height = board_bottom;
  }

  // The chess box right of the board, centred on it vertically.
  plat::PictureBox& box = Need(Need(TblBox).Get_kBox());
  float x = kBoard.Left() + kBoard.Width();
  // With a board 4800 high at top 600 and a box 1200 high, y is (4800 - 1200) / 2 + 600 = 2400. A
  // box taller than the board starts above the board's top.
  y = (kBoard.Height() - box.Height()) / 2 + kBoard.Top();
  float table_width;
  if (ShowChessBox) {
    box.Move(x, y);
    box.SetVisible(true);
    table_width = box.Left() + box.Width();
  } else {
    box.SetVisible(false);
    table_width = kBoard.Width();
  }

  CTblGrid& grid_view = Need(TblGrid);
  // Drawn before its edges are read: they give the table width when the grid is shown, and the
  // left edge bounds the normal comment box whatever ShowMoveGrid says.
  grid_view.DrawGrid();
  plat::FlexGrid& grid = Need(grid_view.Get_kMoveGrid());
  if (ShowMoveGrid) table_width = grid.Left() + grid.Width();

  // The comment box: from the left edge to the grid (normal) or across the control (wide), from
  // three pixels below the table down to the control's bottom.
  plat::TextBox& comment = Need(Need(TblComments).Get_kComment());
  x = 0;
  // Stays 0 for a style above 2, so the box is then shown but not moved; a negative style hides
  // it.
  float width = 0;
  if (style == 1)
    width = grid.Left() - x;
  else if (style == 2)
    width = static_cast<float>(Need(owner_).Get_ctlWidth());
  if (style > 0) {
    if (!ShowCapturedMen) {
      y = board_bottom;
    } else {
      plat::Label& below =
          Need(taken.Get_kTakenLabel(game.Get_Orientation() == kColorWhite ? 1 : 0));
      y = below.Top() + below.Height();
    }
    // Pixels become twips here: at 15 twips per pixel the gap is 45.
    y += 3 * tppx;
    // Negative when the control ends above y; the size test below then skips the move.
    const float height = static_cast<float>(Need(owner_).Get_ctlHeight()) - y;
    // A box too small to use keeps its last place and size.
    if (width > 5 && height > 5) comment.Move(x, y, width, height);
    comment.SetVisible(true);
  } else {
    comment.SetVisible(false);
  }

  ctblowner& owner = Need(owner_);
  // The sizes are stored before ShrinkTable because the owner fits the picture box to them.
  TableWidth = table_width;
  TableHeight = table_height;
  owner.ShrinkTable();
}

}  // namespace tav
