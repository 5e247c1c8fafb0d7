/*
 * Builds a new dialog for each question, runs it and destroys it on return; message boxes go
 * straight to the platform.
 */
#include "dialogs/cdialogs.h"

#include <memory>

#include "board/colors.h"
#include "dialogs/feditfen.h"
#include "dialogs/fedittags.h"
#include "dialogs/fpromote.h"
#include "platform/services/msgbox.h"

namespace tav {

std::string cdialogs::ask_promotion(int32_t color) {
  auto dialog = std::make_unique<fpromote>();
  return color == kColorWhite ? dialog->AskWhitePiece() : dialog->AskBlackPiece();
}

bool cdialogs::edit_fen(cfen& fen) {
  auto dialog = std::make_unique<feditfen>();
  dialog->Edit(&fen);
  // The flag starts out true and only the Done button clears it, so any other way out of the
  // dialog returns false.
  return !dialog->Get_Cancelled();
}

bool cdialogs::EditTags(cpgntags& tags) {
  fedittags dialog;
  dialog.Edit(&tags);
  return dialog.Get_Changed();
}

void cdialogs::ViewTags(cpgntags& tags) {
  fedittags dialog;
  dialog.View(&tags);
}

int32_t cdialogs::message_box(const std::string& text, int32_t buttons,
                              const std::optional<std::string>& title) {
  return plat::MsgBox(text, buttons, title);
}

}  // namespace tav
