#include "view/CTblBoard.h"

#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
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

void CTblBoard::Let_LineLocked(bool value) {
  Frame(trace_, kCls, "Let_LineLocked", {value}, [&] {
    LineLocked = value;
    if (GameLocked) return;
    Need(kBoard).SetEnabled(!LineLocked);
  });
}

plat::PictureBox* CTblBoard::Get_kBoard() { return kBoard; }

void CTblBoard::Let_kBoard(plat::PictureBox* box) { kBoard = box; }

void CTblBoard::SetTrace() { trace_ = TraceFlag(); }

}  // namespace tavrel
