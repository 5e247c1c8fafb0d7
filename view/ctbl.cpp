#include "view/ctbl.h"

#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/cchessfont.h"

namespace tavrel {

namespace {
constexpr const char* kCls = "ctbl";
}

ctbl::ctbl() {
  SetTrace();
  ChessFont = std::make_unique<cchessfont>();
}

ctbl::~ctbl() = default;

void ctbl::Initialize(CGame* game) {
  Frame(trace_, kCls, "Initialize", {}, [&] {
    Game = game;
    TblBoard = std::make_unique<CTblBoard>();
    TblBoard->Setup(this);
    TblTaken = std::make_unique<CTblCaptured>();
    TblTaken->Setup(this);
    TblComments = std::make_unique<CTblComments>();
    TblComments->Setup(this);
    TblGrid = std::make_unique<CTblGrid>();
    TblGrid->Setup(this);
    initialised_ = true;
  });
}

CGame* ctbl::Get_Game() { return Game; }

cchessfont* ctbl::Get_ChessFont() { return ChessFont.get(); }

CTblBoard* ctbl::Get_TblBoard() { return TblBoard.get(); }

CTblCaptured* ctbl::Get_TblTaken() { return TblTaken.get(); }

CTblComments* ctbl::Get_TblComments() { return TblComments.get(); }

CTblGrid* ctbl::Get_TblGrid() { return TblGrid.get(); }

void ctbl::SetTrace() {
  trace_ = TraceFlag();
  if (initialised_ && TblBoard) TblBoard->SetTrace();
  if (initialised_ && TblTaken) TblTaken->SetTrace();
  if (initialised_ && TblComments) TblComments->SetTrace();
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

void ctbl::Let_Orientation(int32_t value) {
  Frame(trace_, kCls, "Let_Orientation", {value}, [&] {
    if (value == Orientation) return;
    Orientation = value;
    DrawControl();
  });
}

void ctbl::DrawControl() {
  // The layout of the table's parts comes with the table view.
  Frame(trace_, kCls, "DrawControl", {}, [&] { ++draw_count_; });
}

}  // namespace tavrel
