/*
 * Runs the game start dialog on a FEN object by way of the mvar members, which stand between that
 * object and the controls. Edit copies the object into the members and shows the form; loading it
 * runs m2k, which puts the members into the controls. While the form is open, the click and focus
 * handlers keep members and controls in step. Done runs k2m to read the controls back and then
 * writes the object, while Cancel leaves the object untouched. Both buttons hide the form, which
 * lets Edit continue and unload it.
 */
#include "dialogs/feditfen.h"

#include <QWidget>

#include <vector>

#include "board/colors.h"
#include "game/cfen.h"
#include "game/fennumber.h"
#include "platform/forms/fixeddialog.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {

constexpr const char* kClass = "feditfen";

// The option button of that index; an error when the value names none.
plat::OptionButton& option(const plat::ControlArray<plat::OptionButton>& buttons, int32_t index) {
  // The range is checked before the cast to 16 bits; otherwise 65537 would wrap to 1 and silently
  // select a real button.
  if (index < 0 || index > 32767 || !buttons.Exists(static_cast<int16_t>(index)))
    throw Error(errSubscript,
                "Control array element '" + std::to_string(index) + "' doesn't exist");
  return buttons.at(static_cast<int16_t>(index));
}

}  // namespace

// Members are built in the order the header declares them, so each frame must stay declared ahead
// of the controls that take it as their parent.
feditfen::feditfen()
    : plat::Form("feditfen"),
      kBoardSetupFrame(*this, "kBoardSetupFrame"),
      kBoardSetup(kBoardSetupFrame, "kBoardSetup"),
      kColorToMoveFrame(*this, "kColorToMoveFrame"),
      kColorToMove(kColorToMoveFrame, "kColorToMove"),
      kEPSquareFrame(*this, "kEPSquareFrame"),
      kEPSquare(kEPSquareFrame, "kEPSquare"),
      kCastlingFrame(*this, "kCastlingFrame"),
      kWhiteCanOO(kCastlingFrame, "kWhiteCanOO"),
      kWhiteCanOOO(kCastlingFrame, "kWhiteCanOOO"),
      kBlackCanOO(kCastlingFrame, "kBlackCanOO"),
      kBlackCanOOO(kCastlingFrame, "kBlackCanOOO"),
      kFullMovesLabel(*this, "kFullMovesLabel"),
      kFullMoves(*this, "kFullMoves"),
      kFiftyMoveClockLabel(*this, "kFiftyMoveClockLabel"),
      kFiftyMoveClock(*this, "kFiftyMoveClock"),
      kDoneButton(*this, "kDoneButton"),
      kCancelButton(*this, "kCancelButton") {
  // The window: fixed border, no minimise, maximise or control box. Neither button is the default
  // or the cancel button, so Enter and Esc do not close the dialog.
  plat::SetFixedDialog(*this, "Game Startup");
  Move(Left(), Top(), 4635, 3360);

  kBoardSetupFrame.SetCaption("Initial Board Setup");
  kBoardSetupFrame.Move(120, 120, 2295, 855);
  // The indexes 0 and 1 are the values of mvarBoardSetup, because m2k picks the button by that
  // value.
  plat::OptionButton& startup = kBoardSetup.Add(0);
  startup.SetCaption("Startup position");
  startup.Move(120, 240, 1935, 255);
  plat::OptionButton& manual = kBoardSetup.Add(1);
  manual.SetCaption("Manual setup");
  manual.Move(120, 480, 1935, 255);

  kColorToMoveFrame.SetCaption("Color to Move");
  kColorToMoveFrame.Move(120, 1080, 2295, 855);
  // The indexes are the colour values themselves, which is why they start at 1; a colour of 0
  // finds no button and raises an error in m2k.
  plat::OptionButton& white = kColorToMove.Add(1);
  white.SetCaption("White");
  white.Move(120, 240, 1935, 255);
  plat::OptionButton& black = kColorToMove.Add(2);
  black.SetCaption("Black");
  black.Move(120, 480, 1935, 255);

  kEPSquareFrame.SetCaption("En Passant Square");
  kEPSquareFrame.Move(120, 2040, 2295, 735);
  kEPSquare.Move(840, 240, 615, 315);

  kCastlingFrame.SetCaption("Castling");
  kCastlingFrame.Move(2520, 120, 1935, 1695);
  kWhiteCanOO.SetCaption("White Can O-O");
  kWhiteCanOO.Move(120, 240, 1575, 255);
  kWhiteCanOOO.SetCaption("White Can O-O-O");
  kWhiteCanOOO.Move(120, 600, 1575, 255);
  kBlackCanOO.SetCaption("Black Can O-O");
  kBlackCanOO.Move(120, 960, 1575, 255);
  kBlackCanOOO.SetCaption("Black Can O-O-O");
  kBlackCanOOO.Move(120, 1320, 1575, 255);

  for (plat::Label* label : {&kFullMovesLabel, &kFiftyMoveClockLabel}) {
    label->SetAlignment(plat::vbRightJustify);
    label->SetBackStyle(plat::vbTransparent);
    label->SetBorderStyle(plat::vbBSNone);
  }
  kFullMovesLabel.SetCaption("Full moves");
  kFullMovesLabel.Move(2520, 2160, 1335, 255);
  kFullMoves.SetText("1");
  // Three characters at most, so the largest number that can be typed is 999.
  kFullMoves.SetMaxLength(3);
  kFullMoves.Move(3960, 2160, 495, 285);
  kFiftyMoveClockLabel.SetCaption("50-move clock");
  kFiftyMoveClockLabel.Move(2520, 2520, 1335, 255);
  kFiftyMoveClock.SetText("0");
  kFiftyMoveClock.SetMaxLength(3);
  kFiftyMoveClock.Move(3960, 2520, 495, 285);

  kDoneButton.SetCaption("Done");
  kDoneButton.Move(120, 2880, 1215, 375);
  kCancelButton.SetCaption("Cancel");
  kCancelButton.Move(1440, 2880, 1215, 375);

  // Order of focus; frames and labels take none.
  const std::vector<plat::Control*> tab_order = {
      &startup,         &manual,       &white,        &black,        &kEPSquare,
      &kWhiteCanOO,     &kWhiteCanOOO, &kBlackCanOO,  &kBlackCanOOO, &kFullMoves,
      &kFiftyMoveClock, &kDoneButton,  &kCancelButton};
  // Links each control to the one before it, so the list above is the whole tab order and a new
  // control needs only its place in it.
  for (size_t i = 1; i < tab_order.size(); ++i)
    if (tab_order[i - 1]->Widget() && tab_order[i]->Widget())
      QWidget::setTabOrder(tab_order[i - 1]->Widget(), tab_order[i]->Widget());

  FormLoad = [this] { Form_Load(); };
  // These handlers also run when m2k selects a button from code, not only when the user clicks.
  kBoardSetup.Wire(
      [this](plat::OptionButton& b, int16_t) { b.Click = [this] { kBoardSetup_Click(); }; });
  kColorToMove.Wire(
      [this](plat::OptionButton& b, int16_t) { b.Click = [this] { kColorToMove_Click(); }; });
  kDoneButton.Click = [this] { kDoneButton_Click(); };
  kCancelButton.Click = [this] { kCancelButton_Click(); };
  kFullMoves.GotFocus = [this] { number_box_got_focus(kFullMoves); };
  kFullMoves.KeyPress = [this](int16_t& key) {
    number_box_key_press(kFullMoves, mvarFullMoves, key);
  };
  kFullMoves.LostFocus = [this] { kFullMoves_LostFocus(); };
  kFiftyMoveClock.GotFocus = [this] { number_box_got_focus(kFiftyMoveClock); };
  kFiftyMoveClock.KeyPress = [this](int16_t& key) {
    number_box_key_press(kFiftyMoveClock, mvarFiftyMoveClock, key);
  };
  kFiftyMoveClock.LostFocus = [this] { kFiftyMoveClock_LostFocus(); };
}

feditfen::~feditfen() {
  // No handler may run while the controls go.
  FormLoad = nullptr;
  // A box that holds the focus can lose it while the window is torn down, and its handler would
  // then write to controls that are going away.
  kFullMoves.LostFocus = nullptr;
  kFullMoves.GotFocus = nullptr;
  kFiftyMoveClock.LostFocus = nullptr;
  kFiftyMoveClock.GotFocus = nullptr;
}

void feditfen::Edit(cfen* objFen) {
  Frame(trace_, kClass, "Edit", {}, [&] {
    mvarFen = objFen;
    cfen& fen = Need(mvarFen);
    // The members must be filled before Show, because loading the form displays them. Nothing is
    // copied back after Show: by then Done has already written the FEN object.
    Let_BoardSetup(fen.Get_BoardSetup());
    Let_ColorToMove(fen.Get_ColorToMove());
    Let_EPSquare(fen.Get_EPSquare());
    Let_CastlingFlags(fen.Get_CastlingFlags());
    Let_FullMoves(fen.Get_FullMoves());
    Let_FiftyMoveClock(fen.Get_FiftyMoveClock());
    Show(plat::vbModal);  // loads the form first (Form_Load)
    Unload();
  });
}

std::string feditfen::Get_CastlingFlags() {
  // Rebuilt on each read, because kBoardSetup_Click changes the four castling members without
  // touching the text.
  set_castling_flags();
  return mvarCastlingFlags;
}

void feditfen::Let_CastlingFlags(const std::string& value) {
  mvarCastlingFlags = value;
  // Upper case stands for White and lower case for Black, so the search must respect case. The
  // order of the letters does not matter: "qK" sets two rights and is stored as "Kq", while "-"
  // sets none and stays "-".
  mvarWhiteCanOO = value.find('K') != std::string::npos;
  mvarWhiteCanOOO = value.find('Q') != std::string::npos;
  mvarBlackCanOO = value.find('k') != std::string::npos;
  mvarBlackCanOOO = value.find('q') != std::string::npos;
  set_castling_flags();
}

// A game starts at move 1, so 0 and negative numbers become 1.
void feditfen::Let_FullMoves(int32_t value) { mvarFullMoves = value < 1 ? 1 : value; }

void feditfen::Let_FiftyMoveClock(int32_t value) { mvarFiftyMoveClock = value < 0 ? 0 : value; }

// Writes the rights in the fixed FEN order K, Q, k, q, with "-" when there are none.
void feditfen::set_castling_flags() {
  std::string flags;
  if (mvarWhiteCanOO) flags += 'K';
  if (mvarWhiteCanOOO) flags += 'Q';
  if (mvarBlackCanOO) flags += 'k';
  if (mvarBlackCanOOO) flags += 'q';
  mvarCastlingFlags = flags.empty() ? std::string("-") : flags;
}

void feditfen::Form_Load() {
  Frame(trace_, kClass, "Form_Load", {}, [&] {
    // Centres the form: at a width of 4635 on a screen 19200 wide, the left edge goes to 7282.5.
    const float left = (plat::Screen::Width() - Width()) / 2.0f;
    const float top = (plat::Screen::Height() - Height()) / 2.0f;
    Move(left, top);
    kFiftyMoveClockLabel.SetBorderStyle(plat::vbBSNone);
    kFullMovesLabel.SetBorderStyle(plat::vbBSNone);
    m2k();
  });
}

// Selecting an option button from code runs its handler only when the selection changes; the
// handlers below run nested in here while the dialog loads, and "Startup position" runs m2k again.
// A value that names no button ends this at that step.
void feditfen::m2k() {
  Frame(trace_, kClass, "m2k", {}, [&] {
    // If this newly selects button 0, kBoardSetup_Click resets the other members to the start
    // position and calls m2k again. That inner call finds the button already selected, so the
    // recursion ends there. The outer call then carries on with the reset members, not with those
    // Edit copied in.
    option(kBoardSetup, mvarBoardSetup).SetValue(true);
    option(kColorToMove, mvarColorToMove).SetValue(true);
    // Needed even though kColorToMove_Click loads the list too, because a colour that was already
    // selected runs no handler. The squares must match the colour before the search below.
    load_ep_list();
    mvarEPSquare = Trim(mvarEPSquare);
    if (!mvarEPSquare.empty()) {
      const std::string wanted = lower_case(mvarEPSquare);
      // Item 0 is the "--" entry, so the squares are items 1 to 8. With White to move, "E6"
      // matches "e6" at item 5. A square on the other side's rank, such as "e3", matches nothing
      // and leaves "--" selected.
      for (int32_t i = 1; i <= 8 && i < kEPSquare.ListCount(); ++i) {
        if (lower_case(kEPSquare.List(i)) == wanted) {
          kEPSquare.SetListIndex(i);
          break;
        }
      }
    }
    kWhiteCanOO.SetValue(mvarWhiteCanOO ? plat::vbChecked : plat::vbUnchecked);
    kWhiteCanOOO.SetValue(mvarWhiteCanOOO ? plat::vbChecked : plat::vbUnchecked);
    kBlackCanOO.SetValue(mvarBlackCanOO ? plat::vbChecked : plat::vbUnchecked);
    kBlackCanOOO.SetValue(mvarBlackCanOOO ? plat::vbChecked : plat::vbUnchecked);
    kFullMoves.SetText(std::to_string(mvarFullMoves));
    kFiftyMoveClock.SetText(std::to_string(mvarFiftyMoveClock));
  });
}

void feditfen::load_ep_list() {
  Frame(trace_, kClass, "load_ep_list", {}, [&] {
    kEPSquare.Clear();
    kEPSquare.AddItem("--");
    // The square lies behind the pawn that has just moved two steps. With White to move that pawn
    // is Black's, so the rank is 6; with Black to move it is 3.
    const char rank = mvarColorToMove == kColorWhite ? '6' : '3';
    // The braces make a text of two characters, such as "a6"; with round brackets the first
    // character would be taken as a repeat count.
    for (char file = 'a'; file <= 'h'; ++file) kEPSquare.AddItem(std::string{file, rank});
    // Reloading always falls back to "--", so a change of colour drops the square chosen before,
    // which would be on the wrong rank.
    kEPSquare.SetListIndex(0);
  });
}

void feditfen::do_enable() {
  Frame(trace_, kClass, "do_enable", {}, [&] {
    // Only a manual setup can be edited. The two setup buttons, Done and Cancel are left out of
    // the list below, so the user can always switch back or leave.
    const bool on = mvarBoardSetup != 0;
    for (plat::Control* c : std::vector<plat::Control*>{
             &kColorToMoveFrame, &kColorToMove.at(1), &kColorToMove.at(2), &kEPSquareFrame,
             &kEPSquare, &kCastlingFrame, &kWhiteCanOO, &kWhiteCanOOO, &kBlackCanOO, &kBlackCanOOO,
             &kFullMovesLabel, &kFullMoves, &kFiftyMoveClockLabel, &kFiftyMoveClock})
      c->SetEnabled(on);
  });
}

void feditfen::kBoardSetup_Click() {
  Frame(trace_, kClass, "kBoardSetup_Click", {}, [&] {
    // Both setup buttons share this handler, so it asks button 0 which of them is now selected.
    mvarBoardSetup = kBoardSetup.at(0).Value() ? 0 : 1;
    if (mvarBoardSetup == 0) {
      // The standard start position has fixed values, so whatever was entered by hand is dropped.
      // Choosing "Manual setup" skips this and keeps the values shown as the starting point.
      mvarColorToMove = kColorWhite;
      mvarEPSquare.clear();
      mvarWhiteCanOO = mvarWhiteCanOOO = mvarBlackCanOO = mvarBlackCanOOO = true;
      mvarFullMoves = 1;
      mvarFiftyMoveClock = 0;
      m2k();
    }
    do_enable();
  });
}

void feditfen::kColorToMove_Click() {
  Frame(trace_, kClass, "kColorToMove_Click", {}, [&] {
    // Black must be selected explicitly; anything else counts as White.
    mvarColorToMove = kColorToMove.at(2).Value() ? kColorBlack : kColorWhite;
    load_ep_list();
  });
}

void feditfen::k2m() {
  Frame(trace_, kClass, "k2m", {}, [&] {
    mvarBoardSetup = kBoardSetup.at(1).Value() ? 1 : 0;
    mvarColorToMove = kColorToMove.at(2).Value() ? kColorBlack : kColorWhite;
    // The "--" entry is stored as an empty text, not as the two dashes; any other choice is stored
    // as shown, for example "e6".
    mvarEPSquare = kEPSquare.ListIndex() == 0 ? std::string() : kEPSquare.Text();
    mvarWhiteCanOO = kWhiteCanOO.Value() != plat::vbUnchecked;
    mvarWhiteCanOOO = kWhiteCanOOO.Value() != plat::vbUnchecked;
    mvarBlackCanOO = kBlackCanOO.Value() != plat::vbUnchecked;
    mvarBlackCanOOO = kBlackCanOOO.Value() != plat::vbUnchecked;
    // Must follow the four check boxes, since kDoneButton_Click passes on the text built here.
    set_castling_flags();
    // Reads the boxes themselves, so a number just typed counts even if its box has not lost the
    // focus.
    mvarFullMoves = fen_number(kFullMoves.Text());
    mvarFiftyMoveClock = fen_number(kFiftyMoveClock.Text());
  });
}

void feditfen::kDoneButton_Click() {
  Frame(trace_, kClass, "kDoneButton_Click", {}, [&] {
    // The controls are read first, because the writes below take their values from the members.
    k2m();
    cfen& fen = Need(mvarFen);
    fen.Let_BoardSetup(mvarBoardSetup);
    fen.Let_ColorToMove(mvarColorToMove);
    fen.Let_EPSquare(mvarEPSquare);
    fen.Let_CastlingFlags(mvarCastlingFlags);
    fen.Let_FullMoves(mvarFullMoves);
    fen.Let_FiftyMoveClock(mvarFiftyMoveClock);
    // Cleared after the writes, so if one of them raises an error the edit still counts as
    // cancelled.
    mvarCancelled = false;
    Hide();
  });
}

void feditfen::kCancelButton_Click() {
  Frame(trace_, kClass, "kCancelButton_Click", {}, [&] {
    mvarCancelled = true;
    // Hiding ends the modal Show in Edit, which then unloads the form.
    Hide();
  });
}

void feditfen::number_box_got_focus(plat::TextBox& box) {
  Frame(trace_, kClass, "GotFocus", {box.Name()}, [&] {
    // Selects the whole number, so that the first digit typed replaces it.
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int32_t>(box.Text().size()));
  });
}

// Digits, Backspace and the full stop pass; Esc puts the box's committed value back; every other
// key is dropped. Tab passes as well, so that it moves the focus on as it does from every control.
void feditfen::number_box_key_press(plat::TextBox& box, const int32_t& member, int16_t& key_ascii) {
  Frame(trace_, kClass, "KeyPress", {box.Name(), key_ascii}, [&] {
    if ((key_ascii >= '0' && key_ascii <= '9') || key_ascii == plat::vbKeyBack ||
        key_ascii == '.' || key_ascii == plat::vbKeyTab)
      return;
    // With 12 committed and "125" in the box, Esc shows "12" again. The committed value is the one
    // from Edit or from the last time the box lost the focus.
    if (key_ascii == plat::vbKeyEscape) box.SetText(std::to_string(member));
    // A key code of 0 cancels the key. Esc gets here as well, so it is used up after the text is
    // restored.
    key_ascii = 0;
  });
}

void feditfen::kFullMoves_LostFocus() {
  Frame(trace_, kClass, "kFullMoves_LostFocus", {}, [&] {
    const int32_t value = fen_number(kFullMoves.Text());
    // The number is committed on leaving the box. Below 1, both the member and the box go to 1, so
    // that they agree; otherwise the text stays as typed.
    if (value < 1) {
      mvarFullMoves = 1;
      kFullMoves.SetText("1");
    } else {
      mvarFullMoves = value;
    }
  });
}

void feditfen::kFiftyMoveClock_LostFocus() {
  Frame(trace_, kClass, "kFiftyMoveClock_LostFocus", {}, [&] {
    const int32_t value = fen_number(kFiftyMoveClock.Text());
    // A typed 0 takes this branch too, which also rewrites entries such as "00" as a plain "0".
    if (value < 1) {
      mvarFiftyMoveClock = 0;
      kFiftyMoveClock.SetText("0");
    } else {
      mvarFiftyMoveClock = value;
    }
  });
}

}  // namespace tav
