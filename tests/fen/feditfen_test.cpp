// The "Game Startup" dialog driven by script: what it shows for a FEN object, what its controls do,
// and what "Done" and "Cancel" leave in the FEN object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/feditfen.h"
#include "game/cfen.h"
#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"

using namespace tav;

namespace {

// The shown dialog, reached by its control names.
struct Dialog {
  // Refers to the form handed to the modal handler, so a Dialog is of use only inside that
  // handler, while the form is loaded.
  plat::Form& form;

  // Name and index must belong to a control of the form, since the pointer found is used directly.
  // The same holds for the other accessors here.
  plat::OptionButton& Option(const char* name, int16_t index) {
    return *form.Find<plat::OptionButton>(name, index);
  }
  plat::OptionButton& Startup() { return Option("kBoardSetup", 0); }
  plat::OptionButton& Manual() { return Option("kBoardSetup", 1); }
  plat::OptionButton& White() { return Option("kColorToMove", 1); }
  plat::OptionButton& Black() { return Option("kColorToMove", 2); }
  plat::ComboBox& EP() { return *form.Find<plat::ComboBox>("kEPSquare"); }
  plat::CheckBox& Check(const char* name) { return *form.Find<plat::CheckBox>(name); }
  plat::TextBox& Box(const char* name) { return *form.Find<plat::TextBox>(name); }
  plat::TextBox& FullMoves() { return Box("kFullMoves"); }
  plat::TextBox& Clock() { return Box("kFiftyMoveClock"); }
  plat::CommandButton& Button(const char* name) { return *form.Find<plat::CommandButton>(name); }
  // Setting a command button's value to true presses it, so the dialog's own code for the button
  // runs, as it would for a click. Each test body has to end with Done, Cancel or a closed window,
  // or Edit does not return.
  void Done() { Button("kDoneButton").SetValue(true); }
  void Cancel() { Button("kCancelButton").SetValue(true); }

  std::vector<std::string> EPList() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < EP().ListCount(); ++i) out.push_back(EP().List(i));
    return out;
  }
  // One digit a right in the order K, Q, k, q, with 1 for ticked: "1001" is White's O-O and
  // Black's O-O-O.
  std::string Ticks() {
    std::string s;
    for (const char* n : {"kWhiteCanOO", "kWhiteCanOOO", "kBlackCanOO", "kBlackCanOOO"})
      s += Check(n).Value() == plat::vbChecked ? '1' : '0';
    return s;
  }
  // The names of the enabled controls that the setup kind switches.
  std::vector<std::string> Enabled() {
    std::vector<std::string> out;
    // The two colour options share a name and are told apart by their index, giving
    // "kColorToMove1" and "kColorToMove2"; a negative index marks a control that stands alone and
    // adds nothing.
    for (plat::Control* c : Switched())
      if (c->Enabled())
        out.push_back(c->Name() + (c->Index() >= 0 ? std::to_string(c->Index()) : ""));
    return out;
  }
  // The frames and labels belong here as well as the input controls, since they are switched
  // together. The setup options with their frame and the two buttons are left out because they
  // stay enabled in both kinds. Tests compare the size of this list with that of Enabled, so a
  // control added here is checked without changing a number.
  std::vector<plat::Control*> Switched() {
    return {form.Find("kColorToMoveFrame"),
            &White(),
            &Black(),
            form.Find("kEPSquareFrame"),
            &EP(),
            form.Find("kCastlingFrame"),
            &Check("kWhiteCanOO"),
            &Check("kWhiteCanOOO"),
            &Check("kBlackCanOO"),
            &Check("kBlackCanOOO"),
            form.Find("kFullMovesLabel"),
            &FullMoves(),
            form.Find("kFiftyMoveClockLabel"),
            &Clock()};
  }
  // Gives a control the focus as a user's click or Tab would.
  void Focus(plat::Control& c) {
    // The events are handled at once, so that what the dialog does when one box is left and
    // another entered, such as committing a number or selecting the text, is done before the test
    // looks.
    c.SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(c.HasFocus()) << c.Name();
  }
};

// Runs the dialog on the FEN object; `body` gets the shown dialog and closes it.
bool RunDialog(cfen& fen, const std::function<void(Dialog&)>& body, feditfen* keep = nullptr) {
  // Edit stays inside the modal form until the body has closed it, so all that the body checks
  // happens during that call. Afterwards the form must be unloaded, but the dialog object still
  // holds its answers: a caller that wants to read them passes its own dialog in `keep`, otherwise
  // a local one is used. The result is true unless the dialog was left with Done.
  plat::test::Script script;
  script.OnModal([&](plat::Form& f) {
    Dialog d{f};
    body(d);
  });
  feditfen own;
  feditfen& dialog = keep ? *keep : own;
  dialog.Edit(&fen);
  EXPECT_EQ(script.ModalForms(), std::vector<std::string>{"feditfen"});
  EXPECT_FALSE(dialog.Loaded());
  return dialog.Get_Cancelled();
}

cfen Fen(int32_t setup, int32_t color, const std::string& castling, const std::string& ep,
         int32_t full, int32_t clock) {
  // Setup is 0 for the startup position and 1 for manual; color is 1 for White and 2 for Black.
  // The texts are handed over as given, so a test can start from an odd order or case such as "qK"
  // or "E3".
  cfen f;
  f.Let_BoardSetup(setup);
  f.Let_ColorToMove(color);
  f.Let_CastlingFlags(castling);
  f.Let_EPSquare(ep);
  f.Let_FullMoves(full);
  f.Let_FiftyMoveClock(clock);
  return f;
}

// Entry 0 stands for no square and entries 1 to 8 for files a to h, so index 4 is the d-file. With
// White to move the square lies on rank 6, behind a black pawn that has just made its double step;
// with Black to move it lies on rank 3.
const std::vector<std::string> kWhiteList = {"--", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6"};
const std::vector<std::string> kBlackList = {"--", "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3"};
TEST(GameStartupDialog, WindowControlsAndTabOrder) {
  feditfen dialog;
  EXPECT_EQ(dialog.Caption(), "Game Startup");
  EXPECT_EQ(dialog.BorderStyle(), plat::vbFixedDialog);
  EXPECT_FALSE(dialog.ControlBox());
  EXPECT_FALSE(dialog.MinButton());
  EXPECT_FALSE(dialog.MaxButton());
  EXPECT_FLOAT_EQ(dialog.Width(), 4635);
  EXPECT_FLOAT_EQ(dialog.Height(), 3360);
  // With neither a default nor a cancel button on the form, Enter and Esc have no button to press,
  // which EnterAndEscDoNotCloseIt relies on.
  EXPECT_EQ(dialog.DefaultButton(), nullptr);
  EXPECT_EQ(dialog.CancelButton(), nullptr);

  struct Caption {
    const char* name;
    int16_t index;
    std::string caption;
  };
  const Caption captions[] = {{"kBoardSetupFrame", -1, "Initial Board Setup"},
                              {"kBoardSetup", 0, "Startup position"},
                              {"kBoardSetup", 1, "Manual setup"},
                              {"kColorToMoveFrame", -1, "Color to Move"},
                              {"kColorToMove", 1, "White"},
                              {"kColorToMove", 2, "Black"},
                              {"kEPSquareFrame", -1, "En Passant Square"},
                              {"kCastlingFrame", -1, "Castling"},
                              {"kWhiteCanOO", -1, "White Can O-O"},
                              {"kWhiteCanOOO", -1, "White Can O-O-O"},
                              {"kBlackCanOO", -1, "Black Can O-O"},
                              {"kBlackCanOOO", -1, "Black Can O-O-O"},
                              {"kFullMovesLabel", -1, "Full moves"},
                              {"kFiftyMoveClockLabel", -1, "50-move clock"},
                              {"kDoneButton", -1, "Done"},
                              {"kCancelButton", -1, "Cancel"}};
  for (const auto& c : captions) {
    plat::Control* control = dialog.Find(c.name, c.index);
    ASSERT_NE(control, nullptr) << c.name;
    std::string caption;
    // The caption is read through the concrete class, so each kind is tried in turn and the one
    // that fits fills the text. A control of some other kind would leave it empty and fail the
    // comparison below.
    if (auto* f = dynamic_cast<plat::Frame*>(control)) caption = f->Caption();
    if (auto* o = dynamic_cast<plat::OptionButton*>(control)) caption = o->Caption();
    if (auto* k = dynamic_cast<plat::CheckBox*>(control)) caption = k->Caption();
    if (auto* l = dynamic_cast<plat::Label*>(control)) {
      caption = l->Caption();
      EXPECT_EQ(l->Alignment(), plat::vbRightJustify);
      EXPECT_EQ(l->BackStyle(), plat::vbTransparent);
      EXPECT_EQ(l->BorderStyle(), plat::vbBSNone);
    }
    if (auto* b = dynamic_cast<plat::CommandButton*>(control)) caption = b->Caption();
    EXPECT_EQ(caption, c.caption) << c.name;
  }
  for (const char* box : {"kFullMoves", "kFiftyMoveClock"})
    EXPECT_EQ(dialog.Find<plat::TextBox>(box)->MaxLength(), 3) << box;
  EXPECT_FLOAT_EQ(dialog.Find("kCastlingFrame")->Left(), 2520);
  EXPECT_FLOAT_EQ(dialog.Find("kBlackCanOOO")->Top(), 1320);

  // The focus chain from "Startup position" visits the controls in this order.
  const std::vector<std::string> order = {
      "kBoardSetup0",    "kBoardSetup1", "kColorToMove1", "kColorToMove2", "kEPSquare",
      "kWhiteCanOO",     "kWhiteCanOOO", "kBlackCanOO",   "kBlackCanOOO",  "kFullMoves",
      "kFiftyMoveClock", "kDoneButton",  "kCancelButton"};
  // Gives the control's name for a widget of the focus chain, or "" for one that is not in the
  // lists. The option arrays are tried with indexes 0 to 2, and an index that does not exist is
  // passed over. A widget inside a control counts as that control, as a combo box may have inner
  // widgets of its own in the chain.
  auto name_of = [&](QWidget* w) -> std::string {
    for (const char* n : {"kBoardSetup", "kColorToMove"})
      for (int16_t i = 0; i <= 2; ++i)
        if (auto* c = dialog.Find(n, i); c && c->Widget() == w) return n + std::to_string(i);
    for (const char* n : {"kEPSquare", "kWhiteCanOO", "kWhiteCanOOO", "kBlackCanOO", "kBlackCanOOO",
                          "kFullMoves", "kFiftyMoveClock", "kDoneButton", "kCancelButton"})
      if (auto* c = dialog.Find(n); c && (c->Widget() == w || c->Widget()->isAncestorOf(w)))
        return n;
    return "";
  };
  std::vector<std::string> seen;
  QWidget* first = dialog.Find("kBoardSetup", 0)->Widget();
  QWidget* w = first;
  // The chain is a ring, so the walk ends when it is back at its first widget, and the test comes
  // last so that the first one is recorded too. Widgets that Tab does not reach are skipped, and
  // neighbours that belong to one control are recorded once.
  do {
    std::string n = name_of(w);
    if (!n.empty() && (w->focusPolicy() & Qt::TabFocus) && (seen.empty() || seen.back() != n))
      seen.push_back(n);
    w = w->nextInFocusChain();
  } while (w && w != first);
  EXPECT_EQ(seen, order);
}

TEST(GameStartupDialog, StartupPositionShowsTheStandardStartWhateverTheObjectHeld) {
  // Every value differs from the standard start, so a control that showed the object's value
  // instead of the standard one would be noticed. After Cancel the object must still hold them
  // all.
  cfen fen = Fen(0, 2, "k", "e3", 30, 7);
  const std::string before = fen.Get_FENString();
  const bool cancelled = RunDialog(fen, [](Dialog& d) {
    EXPECT_TRUE(d.Startup().Value());
    EXPECT_FALSE(d.Manual().Value());
    EXPECT_TRUE(d.White().Value());
    EXPECT_EQ(d.EPList(), kWhiteList);
    EXPECT_EQ(d.EP().ListIndex(), 0);
    EXPECT_EQ(d.Ticks(), "1111");
    EXPECT_EQ(d.FullMoves().Text(), "1");
    EXPECT_EQ(d.Clock().Text(), "0");
    EXPECT_TRUE(d.Enabled().empty());
    EXPECT_TRUE(d.form.Find("kBoardSetupFrame")->Enabled());
    EXPECT_TRUE(d.Startup().Enabled() && d.Manual().Enabled());
    EXPECT_TRUE(d.Button("kDoneButton").Enabled() && d.Button("kCancelButton").Enabled());
    d.Cancel();
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(fen.Get_FENString(), before);
  EXPECT_EQ(fen.Get_BoardSetup(), 0);
}

TEST(GameStartupDialog, ManualSetupShowsTheObjectsValuesAndDoneWritesThem) {
  // "qK" ticks the first and last boxes, hence "1001" below, and "E3" is found in the list as
  // "e3".
  cfen fen = Fen(1, 2, "qK", "E3", 12, 4);
  feditfen dialog;
  const bool cancelled = RunDialog(
      fen,
      [](Dialog& d) {
        EXPECT_TRUE(d.Manual().Value());
        EXPECT_TRUE(d.Black().Value());
        EXPECT_EQ(d.EPList(), kBlackList);
        EXPECT_EQ(d.EP().Text(), "e3");
        EXPECT_EQ(d.Ticks(), "1001");
        EXPECT_EQ(d.FullMoves().Text(), "12");
        EXPECT_EQ(d.Clock().Text(), "4");
        EXPECT_EQ(d.Enabled().size(), d.Switched().size());
        // The ticks go from K and q to K and k, so Done must write "Kk": the flags are put
        // together from the boxes, not patched into the old "qK".
        d.Check("kBlackCanOOO").SetValue(plat::vbUnchecked);
        d.Check("kBlackCanOO").SetValue(plat::vbChecked);
        d.EP().SetListIndex(4);  // d3
        d.FullMoves().SetText("7");
        d.Clock().SetText("1.5");  // read as 2
        d.Done();
      },
      &dialog);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(fen.Get_BoardSetup(), 1);
  EXPECT_EQ(fen.Get_ColorToMove(), 2);
  EXPECT_EQ(fen.Get_CastlingFlags(), "Kk");
  EXPECT_EQ(fen.Get_EPSquare(), "d3");
  EXPECT_EQ(fen.Get_FullMoves(), 7);
  EXPECT_EQ(fen.Get_FiftyMoveClock(), 2);
  // The dialog's own answers equal what Done wrote.
  EXPECT_EQ(dialog.Get_CastlingFlags(), "Kk");
  // The form is unloaded by now, yet its properties still answer, which callers need if they read
  // the dialog after Edit.
  EXPECT_EQ(dialog.Get_EPSquare(), "d3");
  EXPECT_EQ(dialog.Get_FiftyMoveClock(), 2);
}

TEST(GameStartupDialog, EnPassantSquaresFollowTheSideToMove) {
  struct Case {
    int32_t color;
    std::string ep;
    std::vector<std::string> list;
    int32_t selected;
  };
  const Case cases[] = {
      {1, "E6 ", kWhiteList, 5},  // found whatever its case and trailing blank
      {1, "e3", kWhiteList, 0},   // a rank-3 square with White to move is not offered
      {2, "h3", kBlackList, 8},
      {2, "-", kBlackList, 0},
  };
  for (const auto& c : cases) {
    cfen fen = Fen(1, c.color, "-", c.ep, 1, 0);
    RunDialog(fen, [&](Dialog& d) {
      EXPECT_EQ(d.EPList(), c.list) << c.ep;
      EXPECT_EQ(d.EP().ListIndex(), c.selected) << c.ep;
      d.Done();
    });
    // Entry 0 is written as an empty text, not as "--". So "e3" with White to move is dropped by
    // Done, while "E6 " comes back as "e6", in the list's own spelling.
    EXPECT_EQ(fen.Get_EPSquare(), c.selected == 0 ? "" : c.list[static_cast<size_t>(c.selected)])
        << c.ep;
  }
  // Changing the side to move reloads the list with "--" selected.
  cfen fen = Fen(1, 1, "-", "d6", 1, 0);
  // Choosing White again does not bring d6 back: each change of side starts over at "--", so a
  // square of the other side can never stay selected.
  RunDialog(fen, [](Dialog& d) {
    EXPECT_EQ(d.EP().Text(), "d6");
    d.Black().SetValue(true);
    EXPECT_EQ(d.EPList(), kBlackList);
    EXPECT_EQ(d.EP().ListIndex(), 0);
    d.White().SetValue(true);
    EXPECT_EQ(d.EPList(), kWhiteList);
    EXPECT_EQ(d.EP().ListIndex(), 0);
    d.Black().SetValue(true);
    d.Done();
  });
  EXPECT_EQ(fen.Get_ColorToMove(), 2);
  EXPECT_EQ(fen.Get_EPSquare(), "");
}

TEST(GameStartupDialog, StartupPositionResetsAndDisablesManualSetupKeeps) {
  cfen fen = Fen(1, 2, "Q", "c3", 40, 9);
  RunDialog(fen, [](Dialog& d) {
    // These choices, b3, Black's O-O and move 55, are made only to be lost: "Startup position"
    // overwrites them, and going back to "Manual setup" enables the controls but leaves the
    // standard values in them. Done therefore writes the standard values with setup 1.
    d.EP().SetListIndex(2);
    d.Check("kBlackCanOO").SetValue(plat::vbChecked);
    d.FullMoves().SetText("55");
    d.Startup().SetValue(true);
    EXPECT_TRUE(d.White().Value());
    EXPECT_EQ(d.EPList(), kWhiteList);
    EXPECT_EQ(d.EP().ListIndex(), 0);
    EXPECT_EQ(d.Ticks(), "1111");
    EXPECT_EQ(d.FullMoves().Text(), "1");
    EXPECT_EQ(d.Clock().Text(), "0");
    EXPECT_TRUE(d.Enabled().empty());
    d.Manual().SetValue(true);
    EXPECT_EQ(d.Enabled().size(), d.Switched().size());
    EXPECT_TRUE(d.White().Value());
    EXPECT_EQ(d.Ticks(), "1111");
    EXPECT_EQ(d.FullMoves().Text(), "1");
    d.Done();
  });
  EXPECT_EQ(fen.Get_BoardSetup(), 1);
  EXPECT_EQ(fen.Get_ColorToMove(), 1);
  EXPECT_EQ(fen.Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(fen.Get_EPSquare(), "");
  EXPECT_EQ(fen.Get_FullMoves(), 1);
  EXPECT_EQ(fen.Get_FiftyMoveClock(), 0);
}

TEST(GameStartupDialog, NumberBoxesFilterKeysAndClampOnLeaving) {
  cfen fen = Fen(1, 1, "KQkq", "", 12, 4);
  RunDialog(fen, [](Dialog& d) {
    plat::TextBox& full = d.FullMoves();
    plat::TextBox& clock = d.Clock();
    d.Focus(full);
    EXPECT_EQ(full.SelText(), "12");  // the whole text is selected
    // Refused keys leave the selection alone too, which is why the "9" typed next replaces the
    // whole "12" and is not added to it.
    plat::test::TypeText(full, "a-x");
    EXPECT_EQ(full.Text(), "12");  // letters and "-" do nothing
    plat::test::TypeText(full, "9.53");
    EXPECT_EQ(full.Text(), "9.5");  // replaces the selection; a fourth character is refused
    plat::test::SendKey(full, Qt::Key_Backspace, "\b");
    EXPECT_EQ(full.Text(), "9.");
    // The box has not been left since the dialog opened, so the last committed value is still the
    // 12 it opened with.
    plat::test::SendKey(full, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(full.Text(), "12");  // the value last committed

    // Leaving a box commits it: below 1 becomes 1 (full moves) or 0 (clock); other values stay as
    // typed.
    full.SetText("0");
    d.Focus(clock);
    EXPECT_EQ(full.Text(), "1");
    EXPECT_EQ(clock.SelText(), "4");
    clock.SetText("");
    d.Focus(full);
    EXPECT_EQ(clock.Text(), "0");
    full.SetText("");
    d.Focus(clock);
    EXPECT_EQ(full.Text(), "1");
    // The text stays "1.5", but the value committed behind it is a whole number, 2, as Esc shows
    // further down.
    clock.SetText("1.5");
    d.Focus(full);
    EXPECT_EQ(clock.Text(), "1.5");
    // A half goes to the even neighbour: 2.5 is committed as 2, not 3, just as 1.5 became 2.
    full.SetText("2.5");
    d.Focus(clock);
    EXPECT_EQ(full.Text(), "2.5");
    // Esc now brings back the values committed on leaving.
    plat::test::SendKey(clock, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(clock.Text(), "2");
    d.Focus(full);
    plat::test::SendKey(full, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(full.Text(), "2");
    // Tab still moves the focus on.
    plat::test::SendKey(full, Qt::Key_Tab, "\t");
    QApplication::processEvents();
    EXPECT_TRUE(clock.HasFocus());
    d.Done();
  });
  // Both boxes were brought back to "2" by Esc, so these are the committed values and not a fresh
  // reading of "2.5" and "1.5".
  EXPECT_EQ(fen.Get_FullMoves(), 2);
  EXPECT_EQ(fen.Get_FiftyMoveClock(), 2);
}

TEST(GameStartupDialog, EnterAndEscDoNotCloseIt) {
  cfen fen = Fen(1, 1, "KQkq", "", 3, 0);
  const bool cancelled = RunDialog(fen, [](Dialog& d) {
    // A number box, the list and a button are tried, since each kind handles keys in its own way;
    // even Enter on "Done" must not press it. The move number is then changed to 8, so that the 3
    // found at the end shows that Cancel was what closed the dialog.
    for (plat::Control* c :
         std::vector<plat::Control*>{&d.FullMoves(), &d.EP(), &d.Button("kDoneButton")}) {
      plat::test::SendKey(*c, Qt::Key_Return, "\r");
      plat::test::SendKey(*c, Qt::Key_Escape, "\x1b");
      EXPECT_TRUE(d.form.Visible()) << c->Name();
    }
    d.FullMoves().SetText("8");
    d.Cancel();
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(fen.Get_FullMoves(), 3);
}

TEST(GameStartupDialog, CancelLeavesTheObjectAsItWas) {
  cfen fen = Fen(1, 2, "Kq", "e3", 12, 4);
  const std::string before = fen.Get_FENString();
  feditfen dialog;
  const bool cancelled = RunDialog(
      fen,
      [](Dialog& d) {
        d.White().SetValue(true);
        d.Check("kWhiteCanOOO").SetValue(plat::vbChecked);
        d.FullMoves().SetText("99");
        // Done last, so that the dialog itself ends with setup 0 while the object must keep its 1;
        // the two checks at the end tell them apart.
        d.Startup().SetValue(true);
        d.Cancel();
      },
      &dialog);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(fen.Get_FENString(), before);
  EXPECT_EQ(fen.Get_BoardSetup(), 1);
  EXPECT_EQ(dialog.Get_BoardSetup(), 0);  // the dialog's own values are what it showed last
}

TEST(GameStartupDialog, ClosingTheWindowCountsAsCancel) {
  cfen fen = Fen(1, 2, "Kq", "e3", 12, 4);
  EXPECT_TRUE(RunDialog(fen, [](Dialog& d) {
    d.Manual().SetValue(true);
    // Closes the window itself without pressing either button. The form must be gone at once, and
    // the result must be the same as for Cancel.
    d.form.Widget()->close();
    EXPECT_FALSE(d.form.Visible());
  }));
  EXPECT_EQ(fen.Get_FullMoves(), 12);
}

TEST(GameStartupDialog, PropertiesClampAndRebuildCastling) {
  feditfen d;
  // This dialog is never shown. Cancelled is true from the beginning, so a dialog that ends in any
  // way but Done needs no code of its own to count as cancelled.
  EXPECT_TRUE(d.Get_Cancelled());
  EXPECT_EQ(d.Get_ColorToMove(), 1);
  EXPECT_EQ(d.Get_CastlingFlags(), "KQkq");
  // The lower limits differ, 1 for full moves and 0 for the clock; a value below is raised to the
  // limit, and one above, such as 17, is kept.
  d.Let_FullMoves(0);
  EXPECT_EQ(d.Get_FullMoves(), 1);
  d.Let_FullMoves(-5);
  EXPECT_EQ(d.Get_FullMoves(), 1);
  d.Let_FiftyMoveClock(-3);
  EXPECT_EQ(d.Get_FiftyMoveClock(), 0);
  d.Let_FiftyMoveClock(17);
  EXPECT_EQ(d.Get_FiftyMoveClock(), 17);
  // The flags are rebuilt in the order K, Q, k, q from the letters found, so "qK" becomes "Kq".
  // Other characters are ignored, and if no right is left the text is "-", also for an empty
  // input.
  const std::pair<const char*, const char*> castling[] = {
      {"qK", "Kq"}, {"", "-"}, {"-", "-"}, {"xyz", "-"}, {"kq", "kq"}, {"KQkq", "KQkq"}};
  for (const auto& [in, out] : castling) {
    d.Let_CastlingFlags(in);
    EXPECT_EQ(d.Get_CastlingFlags(), out) << in;
  }
}

TEST(GameStartupDialog, OpensCentredOnTheScreen) {
  cfen fen = Fen(0, 1, "KQkq", "", 1, 0);
  RunDialog(fen, [](Dialog& d) {
    // 4635 and 3360 are the form's width and height in twips, so they must change here if the form
    // is resized. On a screen 15360 wide the left edge is (15360 - 4635) / 2 = 5362.5; dividing by
    // 2.0f keeps the half.
    EXPECT_FLOAT_EQ(d.form.Left(), (plat::Screen::Width() - 4635) / 2.0f);
    EXPECT_FLOAT_EQ(d.form.Top(), (plat::Screen::Height() - 3360) / 2.0f);
    d.Cancel();
  });
}

}  // namespace
