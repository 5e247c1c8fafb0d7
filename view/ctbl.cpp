#include "view/ctbl.h"

#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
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
    initialised_ = true;
  });
}

CGame* ctbl::Get_Game() { return Game; }

cchessfont* ctbl::Get_ChessFont() { return ChessFont.get(); }

CTblBoard* ctbl::Get_TblBoard() { return TblBoard.get(); }

void ctbl::SetTrace() {
  trace_ = TraceFlag();
  if (initialised_ && TblBoard) TblBoard->SetTrace();
}

}  // namespace tavrel
