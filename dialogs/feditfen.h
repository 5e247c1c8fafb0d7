// The "Game Startup" dialog: how a game line starts, from the standard start position or from a
// position set up by hand, and for a set-up position the colour to move, the castling rights, the
// en passant square, the full-move number and the 50-move clock. Modal, one edit per object; run
// for the line's FEN object (cfen::Edit asks the user), whose values it shows and, on "Done",
// writes back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace tav {

class cfen;

class feditfen : public plat::Form {
 public:
  feditfen();  // the form's Initialize: controls and the member defaults
  ~feditfen() override;

  // True unless the dialog was closed with "Done".
  bool Get_Cancelled() const { return mvarCancelled; }
  // Shows the dialog modally on the FEN object; returns when it has been closed and unloaded.
  void Edit(cfen* objFen);

  int32_t Get_BoardSetup() const { return mvarBoardSetup; }
  void Let_BoardSetup(int32_t value) { mvarBoardSetup = value; }
  int32_t Get_ColorToMove() const { return mvarColorToMove; }
  void Let_ColorToMove(int32_t value) { mvarColorToMove = value; }
  std::string Get_CastlingFlags();
  void Let_CastlingFlags(const std::string& value);
  std::string Get_EPSquare() const { return mvarEPSquare; }
  void Let_EPSquare(const std::string& value) { mvarEPSquare = value; }
  int32_t Get_FullMoves() const { return mvarFullMoves; }
  void Let_FullMoves(int32_t value);  // at least 1
  int32_t Get_FiftyMoveClock() const { return mvarFiftyMoveClock; }
  void Let_FiftyMoveClock(int32_t value);  // at least 0

 private:
  void do_enable();
  void load_ep_list();
  void k2m();
  void m2k();
  void set_castling_flags();
  void Form_Load();
  void kBoardSetup_Click();
  void kCancelButton_Click();
  void kColorToMove_Click();
  void kDoneButton_Click();
  void number_box_got_focus(plat::TextBox& box);
  void number_box_key_press(plat::TextBox& box, const int32_t& member, int16_t& key_ascii);
  void kFullMoves_LostFocus();
  void kFiftyMoveClock_LostFocus();

  bool trace_ = false;  // never set

  cfen* mvarFen = nullptr;  // not owned: the FEN object makes and releases the dialog
  bool mvarCancelled = true;
  int32_t mvarBoardSetup = 0;
  int32_t mvarColorToMove = 1;
  std::string mvarEPSquare;
  std::string mvarCastlingFlags = "KQkq";
  int32_t mvarFullMoves = 1;
  int32_t mvarFiftyMoveClock = 0;
  bool mvarWhiteCanOO = true;
  bool mvarWhiteCanOOO = true;
  bool mvarBlackCanOO = true;
  bool mvarBlackCanOOO = true;

  plat::Frame kBoardSetupFrame;
  plat::ControlArray<plat::OptionButton> kBoardSetup;
  plat::Frame kColorToMoveFrame;
  plat::ControlArray<plat::OptionButton> kColorToMove;
  plat::Frame kEPSquareFrame;
  plat::ComboBox kEPSquare;
  plat::Frame kCastlingFrame;
  plat::CheckBox kWhiteCanOO;
  plat::CheckBox kWhiteCanOOO;
  plat::CheckBox kBlackCanOO;
  plat::CheckBox kBlackCanOOO;
  plat::Label kFullMovesLabel;
  plat::TextBox kFullMoves;
  plat::Label kFiftyMoveClockLabel;
  plat::TextBox kFiftyMoveClock;
  plat::CommandButton kDoneButton;
  plat::CommandButton kCancelButton;
};

}  // namespace tav
