#include "view/CTblCaptured.h"

#include "board/cboard.h"
#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"

namespace tavrel {

namespace {
constexpr const char* kCls = "CTblCaptured";
constexpr std::string_view kManLetters = "KQRBNPkqrbnp";
}  // namespace

CTblCaptured::CTblCaptured() { SetTrace(); }

void CTblCaptured::SetTrace() { trace_ = TraceFlag(); }

void CTblCaptured::Setup(ctbl* table) { table_ = table; }

plat::Label* CTblCaptured::Get_kTakenLabel(int32_t index) const {
  return index == 0 || index == 1 ? kTakenLabel[static_cast<size_t>(index)] : nullptr;
}

void CTblCaptured::Let_kTakenLabel(int32_t index, plat::Label* label) {
  Frame(trace_, kCls, "Let_kTakenLabel", {index}, [&] {
    if (index != 0 && index != 1) throw Error(errSubscript, "Subscript out of range");
    kTakenLabel[static_cast<size_t>(index)] = label;
    if (label) label->SetCaption("");
  });
}

std::string CTblCaptured::Get_CapturedText(int32_t color) const {
  return color == 1 || color == 2 ? text_[static_cast<size_t>(color - 1)] : std::string();
}

void CTblCaptured::DrawCapturedMen(cboard* board) {
  for (int32_t color = 1; color <= 2; ++color) {
    // Each colour on its own: a failure with one does not keep the other from being drawn.
    Frame(trace_, kCls, "DrawCapturedMen", {color}, [&] {
      std::string text;
      std::string men = Need(board).Get_CapturedManString(color);
      if (!men.empty()) {
        size_t pawn = men.find(color == 1 ? 'P' : 'p');
        std::string layout = pawn == std::string::npos ? men : men.substr(0, pawn) + "\r\n" + men.substr(pawn);
        cchessfont& font = Need(Need(table_).Get_ChessFont());
        for (char c : layout)
          text += kManLetters.find(c) != std::string_view::npos ? font.Get_FontCharacter(std::string(1, c))
                                                                 : std::string(1, c);
      }
      CGame* game = table_->Get_Game();
      if (game && game->Get_PGNLoading()) return;
      text_[static_cast<size_t>(color - 1)] = text;
      plat::Label* label = kTakenLabel[static_cast<size_t>(color - 1)];
      if (label && label->Caption() != text) {
        label->SetCaption(text);
        label->Refresh();
      }
    });
  }
}

}  // namespace tavrel
