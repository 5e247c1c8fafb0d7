#include "game/iuser.h"

#include "board/colors.h"

namespace tav {

std::string quietuser::AskPromotion(int32_t color) { return color == kColorWhite ? "Q" : "q"; }

bool quietuser::EditFen(cfen&) { return false; }

bool quietuser::EditTags(cpgntags&) { return false; }

void quietuser::ViewTags(cpgntags&) {}

int32_t quietuser::MsgBox(const std::string&, int32_t buttons, const std::optional<std::string>&) {
  // Only the button set counts; the default-button bits do not.
  switch (buttons & 0xF) {
    case plat::vbOKOnly: return plat::vbOK;
    case plat::vbYesNo: return plat::vbNo;
    default: return plat::vbCancel;
  }
}

}  // namespace tav
