#include "view/CTblBoard.h"

#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "board/cboard.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"
#include "platform/forms/controls.h"

namespace tavrel {

namespace {
constexpr const char* kCls = "CTblBoard";
}

CTblBoard::CTblBoard() { SetTrace(); }

CTblBoard::~CTblBoard() = default;

void CTblBoard::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    table_ = table;
    for (auto& square : TblSquare) {
      square = std::make_unique<ctblsquare>();
      square->Setup(table);
    }
  });
}

ctblsquare* CTblBoard::Get_TblSquare(int32_t index) {
  return Frame(trace_, kCls, "Get_TblSquare", {index}, static_cast<ctblsquare*>(nullptr),
               [&](ctblsquare*& r) {
                 if (index < 0 || index > 63) return;
                 r = TblSquare[index].get();
               });
}

uint32_t CTblBoard::Get_HighlightColor() { return HighlightColor; }

void CTblBoard::Let_HighlightMoves(bool value) {
  Frame(trace_, kCls, "Let_HighlightMoves", {value}, [&] {
    HighlightMoves = value;
    auto line = Need(Need(table_).Get_Game()).Get_CurrentGameLine();
    if (!line) return;
    if (value) Need(line->Get_MoveList()).HighlightCurrentMove();
    else Need(line->Get_Board()).ResetHighlight();
  });
}

void CTblBoard::Let_LineLocked(bool value) {
  Frame(trace_, kCls, "Let_LineLocked", {value}, [&] {
    LineLocked = value;
    if (GameLocked) return;
    Need(kBoard).SetEnabled(!LineLocked);
  });
}

void CTblBoard::Let_GameLocked(bool value) {
  Frame(trace_, kCls, "Let_GameLocked", {value}, [&] {
    GameLocked = value;
    if (kBoard) kBoard->SetEnabled(!GameLocked && !LineLocked);
  });
}

plat::PictureBox* CTblBoard::Get_kBoard() { return kBoard; }

void CTblBoard::Let_kBoard(plat::PictureBox* box) { kBoard = box; }

void CTblBoard::SetTrace() { trace_ = TraceFlag(); }

}  // namespace tavrel
