/*
 * Answers a game's questions at once from the arguments alone: the new man follows the colour, a
 * message box's reply follows its buttons, and the start and tag objects passed in stay untouched.
 */
#include "game/iuser.h"

#include "board/colors.h"

namespace tav {

std::string quietuser::ask_promotion(int32_t color) { return color == kColorWhite ? "Q" : "q"; }

bool quietuser::edit_fen(cfen&) { return false; }

bool quietuser::EditTags(cpgntags&) { return false; }

void quietuser::ViewTags(cpgntags&) {}

int32_t quietuser::message_box(const std::string&, int32_t buttons,
                               const std::optional<std::string>&) {
  // Only the button set counts; the default-button bits do not.
  switch (buttons & 0xF) {
    case plat::vbOKOnly: return plat::vbOK;
    case plat::vbYesNo: return plat::vbNo;
    default: return plat::vbCancel;
  }
}

}  // namespace tav
