// The promotion dialog: shows the queen, rook, bishop and knight of one colour as chess-font glyphs
// side by side; a click on one of them is the choice and closes the dialog. It has no title bar,
// close box or cancel button: the window system's close is refused, so a choice is always made.
#pragma once

#include <string>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace tav {

class fpromote : public plat::Form {
 public:
  fpromote();
  ~fpromote() override;
  // "Q", "R", "B" or "N".
  std::string AskWhitePiece();
  // "q", "r", "b" or "n".
  std::string AskBlackPiece();
  void SetTrace();
  std::string Get_Module() const { return "fPromote"; }

 private:
  std::string ask(bool white);
  void show_white_pieces();
  void show_black_pieces();
  void form_load();
  void kBoxSquare_Click(int16_t index);

  plat::PictureBox kBox{*this, "kBox"};
  plat::ControlArray<plat::Label> kBoxSquare{kBox, "kBoxSquare"};
  std::string choice_;
  bool trace_ = false;
};

}  // namespace tav
