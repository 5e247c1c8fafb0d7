// The "PGN Tags" and "Add PGN Tag" dialogs driven by script as a user drives them: what they show,
// how their buttons follow a pending edit, and what Save, Cancel, Add Tag and Delete Tag leave in
// the tag set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/faddtag.h"
#include "dialogs/fedittags.h"
#include "game/cpgntags.h"
#include "platform/forms/controls.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"

using tav::cpgntags;

namespace {

// A shown dialog reached by its control names. Buttons are pressed only as a user could press
// them: shown and enabled.
struct Dialog {
  plat::Form& form;

  plat::ComboBox& List() { return *form.Find<plat::ComboBox>("kTagList"); }
  plat::TextBox& Box(const char* name = "kTagValue") { return *form.Find<plat::TextBox>(name); }
  plat::CommandButton& Button(const char* name) { return *form.Find<plat::CommandButton>(name); }
  plat::Label& Label(const char* name) { return *form.Find<plat::Label>(name); }
  void Press(const char* name) {
    plat::CommandButton& b = Button(name);
    ASSERT_TRUE(b.Visible() && b.EffectivelyEnabled()) << name << " cannot be pressed";
    b.SetValue(true);
  }
  void Select(int32_t index) { List().SetListIndex(index); }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < List().ListCount(); ++i) out.push_back(List().List(i));
    return out;
  }
  // "S" Save, "C" Cancel, "D" Done: the enabled ones of the three.
  std::string Offered() {
    std::string s;
    if (Button("kSaveButton").Enabled()) s += 'S';
    if (Button("kCancelButton").Enabled()) s += 'C';
    if (Button("kDoneButton").Enabled()) s += 'D';
    return s;
  }
};

class TagDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    tags.Let_TagValue(std::string("Event"), "Open");
    tags.Let_TagValue(std::string("Result"), "1-0");
    tags.Let_TagValue(std::string("ECO"), "C20");
    tags.Let_TagValue(std::string("Opening"), "King's pawn");
  }

  // Queues the next modal dialog's handling.
  void Next(std::function<void(Dialog&)> body) {
    script.OnModal([body = std::move(body)](plat::Form& f) {
      Dialog d{f};
      body(d);
    });
  }
  // Runs the "PGN Tags" dialog in edit mode; `body` gets it shown and closes it.
  bool Edit(std::function<void(Dialog&)> body) {
    Next(std::move(body));
    tav::fedittags dialog;
    dialog.Edit(&tags);
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_TRUE(script.AllUsed());
    return dialog.Get_Changed();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < tags.Get_Tags(); ++i) out.push_back(tags.Get_TagName(i));
    return out;
  }
  // Answers the "Add PGN Tag" dialog with a typed name and OK.
  void AddAnswer(const std::string& name) {
    Next([name](Dialog& a) {
      plat::test::TypeText(a.Box("kTagName"), name);
      a.Press("kOKButton");
    });
  }

  plat::test::Script script;
  cpgntags tags;
};

TEST_F(TagDialogs, WindowsCaptionsAndPlaces) {
  struct Place {
    const char* name;
    std::string caption;
    float left, top, width, height;
  };
  tav::fedittags edit;
  EXPECT_EQ(edit.Caption(), "PGN Tags");
  EXPECT_EQ(edit.BorderStyle(), plat::vbFixedDialog);
  EXPECT_FALSE(edit.ControlBox());
  EXPECT_FALSE(edit.MinButton());
  EXPECT_FALSE(edit.MaxButton());
  EXPECT_FALSE(edit.ShowInTaskbar());
  EXPECT_FLOAT_EQ(edit.Width(), 4845);
  EXPECT_FLOAT_EQ(edit.Height(), 1590);
  EXPECT_EQ(edit.Get_Module(), "fedittags");
  const Place edit_places[] = {{"kTagList", "", 120, 120, 3255, 315},
                               {"kValueLabel", "", 120, 480, 3255, 255},
                               {"kTagValue", "", 120, 720, 3255, 285},
                               {"kSaveButton", "Save", 120, 1080, 1215, 375},
                               {"kCancelButton", "Cancel", 1440, 1080, 1335, 375},
                               {"kViewOnlyLabel", "Tags are View-Only", 120, 1080, 3255, 375},
                               {"kDeleteButton", "Delete Tag", 3480, 120, 1215, 375},
                               {"kAddButton", "Add Tag", 3480, 600, 1215, 375},
                               {"kDoneButton", "Done", 3480, 1080, 1215, 375}};
  tav::faddtag add;
  EXPECT_EQ(add.Caption(), "Add PGN Tag");
  EXPECT_EQ(add.BorderStyle(), plat::vbFixedDialog);
  EXPECT_FALSE(add.ControlBox());
  EXPECT_FLOAT_EQ(add.Width(), 3000);
  EXPECT_FLOAT_EQ(add.Height(), 1260);
  const Place add_places[] = {{"kTagLabel", "", 120, 120, 2655, 255},
                              {"kTagName", "", 120, 360, 2655, 285},
                              {"kOKButton", "OK", 120, 720, 1215, 375},
                              {"kCancelButton", "Cancel", 1560, 720, 1215, 375}};
  EXPECT_EQ(add.DefaultButton(), add.Find<plat::CommandButton>("kOKButton"));
  EXPECT_EQ(add.CancelButton(), add.Find<plat::CommandButton>("kCancelButton"));

  for (auto [form, places] : {std::pair<plat::Form*, std::vector<Place>>{
                                  &edit, {std::begin(edit_places), std::end(edit_places)}},
                              std::pair<plat::Form*, std::vector<Place>>{
                                  &add, {std::begin(add_places), std::end(add_places)}}}) {
    for (const Place& p : places) {
      plat::Control* c = form->Find(p.name);
      ASSERT_NE(c, nullptr) << p.name;
      EXPECT_FLOAT_EQ(c->Left(), p.left) << p.name;
      EXPECT_FLOAT_EQ(c->Top(), p.top) << p.name;
      EXPECT_FLOAT_EQ(c->Width(), p.width) << p.name;
      EXPECT_FLOAT_EQ(c->Height(), p.height) << p.name;
      if (auto* b = dynamic_cast<plat::CommandButton*>(c)) {
        EXPECT_EQ(b->Caption(), p.caption) << p.name;
      }
      if (auto* l = dynamic_cast<plat::Label*>(c)) {
        EXPECT_EQ(l->Alignment(), plat::vbCenter) << p.name;
        EXPECT_EQ(l->BackStyle(), plat::vbTransparent) << p.name;
      }
    }
  }
  auto& notice = *edit.Find<plat::Label>("kViewOnlyLabel");
  EXPECT_EQ(notice.Font()->Name(), "Arial");
  EXPECT_FLOAT_EQ(notice.Font()->Size(), 9.75f);
}

TEST_F(TagDialogs, OpensOnTheFirstTagWithNothingPending) {
  Edit([&](Dialog& d) {
    EXPECT_EQ(d.Entries(), Names());
    EXPECT_EQ(d.List().ListIndex(), 0);
    EXPECT_EQ(d.Box().Text(), "Open");
    EXPECT_EQ(d.Label("kValueLabel").Caption(), "Tag value (without the quotes)");
    EXPECT_EQ(d.Label("kValueLabel").BorderStyle(), plat::vbBSNone);
    EXPECT_EQ(d.Label("kViewOnlyLabel").BorderStyle(), plat::vbBSNone);
    EXPECT_FALSE(d.Label("kViewOnlyLabel").Visible());
    for (const char* b :
         {"kSaveButton", "kCancelButton", "kDeleteButton", "kAddButton", "kDoneButton"})
      EXPECT_TRUE(d.Button(b).Visible()) << b;
    EXPECT_FALSE(d.Box().Locked());
    EXPECT_EQ(d.Offered(), "D");
    // Centred on the screen.
    EXPECT_NEAR(d.form.Left(), (plat::Screen::Width() - d.form.Width()) / 2, 1);
    EXPECT_NEAR(d.form.Top(), (plat::Screen::Height() - d.form.Height()) / 2, 1);
    d.Press("kDoneButton");
  });
}

// Escape closes "PGN Tags" as the window system's close does, from the value box or the list, in
// edit mode or view-only; an edit still pending is not stored.
TEST_F(TagDialogs, EscapeClosesTheDialogAndLeavesAPendingEditUnsaved) {
  struct Case {
    const char* name;
    bool view_only;
    const char* typed;  // typed into Site first; "" for nothing
    bool from_list;     // Escape pressed in the list, else in the value box
  } const cases[] = {
      {"nothing pending", false, "", false},
      {"an edit pending", false, "Riga", false},
      {"from the list, an edit pending", false, "Riga", true},
      {"view-only", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Next([&](Dialog& d) {
      d.Select(1);  // Site, empty
      if (*c.typed) {
        plat::test::TypeText(d.Box(), c.typed);
        ASSERT_EQ(d.Offered(), "SC");
      }
      plat::test::SendKey(c.from_list ? static_cast<plat::Control&>(d.List()) : d.Box(),
                          Qt::Key_Escape);
      EXPECT_FALSE(d.form.Loaded());
      EXPECT_FALSE(d.form.Visible());
    });
    tav::fedittags dialog;
    if (c.view_only)
      dialog.View(&tags);
    else
      dialog.Edit(&tags);
    EXPECT_TRUE(script.AllUsed());
    EXPECT_FALSE(dialog.Get_Changed());
    EXPECT_EQ(tags.Get_TagValue(std::string("Site")), "");
  }
}

// Opened on a tag whose value is empty, the dialog offers Save and Cancel only once the value is
// edited, as on any other tag.
TEST_F(TagDialogs, OpensOnAnEmptyValueWithNothingPending) {
  tags.Let_TagValue(std::string("Event"), "");
  Edit([&](Dialog& d) {
    ASSERT_EQ(d.List().ListIndex(), 0);
    EXPECT_EQ(d.Box().Text(), "");
    EXPECT_EQ(d.Offered(), "D");
    plat::test::TypeText(d.Box(), "x");
    EXPECT_EQ(d.Offered(), "SC");
    plat::test::SendKey(d.Box(), Qt::Key_Backspace);
    EXPECT_EQ(d.Offered(), "D");
    d.Press("kDoneButton");
  });
}

// The value box is closed on Result (index 6); Delete Tag is offered only beyond the roster.
TEST_F(TagDialogs, SelectionGovernsTheBoxAndDelete) {
  Edit([&](Dialog& d) {
    for (int32_t i = 0; i < 9; ++i) {
      d.Select(i);
      EXPECT_EQ(d.Box().Text(), tags.Get_TagValue(i)) << i;
      EXPECT_EQ(d.Box().Enabled(), i != 6) << i;
      EXPECT_EQ(d.Button("kDeleteButton").Enabled(), i > 6) << i;
      EXPECT_EQ(d.Offered(), "D") << i;
    }
    d.Press("kDoneButton");
  });
}

TEST_F(TagDialogs, TypingMakesAnEditPendingUntilSavedOrCancelled) {
  const bool changed = Edit([&](Dialog& d) {
    d.Select(1);  // Site, empty
    plat::test::TypeText(d.Box(), "R");
    EXPECT_EQ(d.Box().Text(), "R");
    EXPECT_EQ(d.Offered(), "SC");
    plat::test::SendKey(d.Box(), Qt::Key_Backspace);
    EXPECT_EQ(d.Box().Text(), "");
    EXPECT_EQ(d.Offered(), "D");

    plat::test::TypeText(d.Box(), "Riga");
    d.Press("kCancelButton");
    EXPECT_EQ(d.Box().Text(), "");
    EXPECT_EQ(d.Offered(), "D");
    EXPECT_EQ(tags.Get_TagValue(std::string("Site")), "");
    d.Press("kDoneButton");
  });
  EXPECT_FALSE(changed);
}

// Save stores the value as it was typed, blanks at its ends trimmed: a quote typed at either end
// is part of it (a value read from a file loses its enclosing quotes; one typed keeps them).
TEST_F(TagDialogs, SaveStoresTheValueAsTyped) {
  const bool changed = Edit([&](Dialog& d) {
    d.Select(4);  // White
    d.Box().SetText("  \"Tal, M.\"  ");
    d.Press("kSaveButton");
    EXPECT_EQ(tags.Get_TagValue(std::string("White")), "\"Tal, M.\"");
    EXPECT_EQ(d.Box().Text(), "\"Tal, M.\"");
    EXPECT_EQ(d.Offered(), "D");
    // A closing quote alone, and a quote at the front alone.
    d.Select(0);
    d.Box().SetText("Open \"A\"");
    d.Press("kSaveButton");
    EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "Open \"A\"");
    d.Select(1);
    plat::test::TypeText(d.Box(), "\"Riga");
    d.Press("kSaveButton");
    EXPECT_EQ(tags.Get_TagValue(std::string("Site")), "\"Riga");
    EXPECT_EQ(d.Offered(), "D");
    // Bytes of any script survive: the box gives back what was typed.
    d.Select(5);
    plat::test::TypeText(d.Box(), "Ca\xc3\xa9 \xe5\xa4\xa7");
    d.Press("kSaveButton");
    d.Press("kDoneButton");
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(tags.Get_TagValue(std::string("Black")), "Ca\xc3\xa9 \xe5\xa4\xa7");
  EXPECT_EQ(tags.Get_TagValue(std::string("Round")), "");
}

// Two long texts compared by length first, and where they first differ: no page of digits.
::testing::AssertionResult Same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << got.size() << " characters where " << want.size()
                                       << " were expected, differing from character " << i;
}

// A value of any length the set holds goes through the box whole: shown with no edit pending (Done
// closes), a letter added and cancelled or saved, and a value of that length set in the box and
// saved. Around the box's old limit of 32,767 characters and far beyond it.
TEST_F(TagDialogs, ValuesOfAnyLengthPassThroughTheBoxWhole) {
  for (const size_t n : {size_t{32766}, size_t{32767}, size_t{32768}, size_t{100000}}) {
    SCOPED_TRACE(n);
    // Digits in turn, ended by a mark, so that a cut anywhere shows.
    std::string value;
    for (size_t i = 0; value.size() + 1 < n; ++i) value += static_cast<char>('0' + i % 10);
    value += 'Z';
    ASSERT_EQ(value.size(), n);
    tags.StoreFormattedRecord("[Annotator \"" + value + "\"]");  // as a file gives it
    const int32_t at = tags.Get_TagIndex("Annotator");
    EXPECT_FALSE(Edit([&](Dialog& d) {
      d.Select(at);
      EXPECT_TRUE(Same(d.Box().Text(), value));
      EXPECT_EQ(d.Offered(), "D");
      d.Press("kDoneButton");
    }));
    EXPECT_TRUE(Same(tags.Get_TagValue(at), value));
    EXPECT_TRUE(Edit([&](Dialog& d) {
      d.Select(at);
      d.Box().SetSelStart(static_cast<int32_t>(n));
      plat::test::TypeText(d.Box(), "!");
      EXPECT_TRUE(Same(d.Box().Text(), value + "!"));
      EXPECT_EQ(d.Offered(), "SC");
      d.Press("kCancelButton");
      EXPECT_TRUE(Same(d.Box().Text(), value));
      EXPECT_EQ(d.Offered(), "D");
      d.Box().SetSelStart(static_cast<int32_t>(n));
      plat::test::TypeText(d.Box(), "!");
      d.Press("kSaveButton");
      EXPECT_TRUE(Same(d.Box().Text(), value + "!"));
      EXPECT_EQ(d.Offered(), "D");
      d.Select(1);  // Site
      d.Box().SetText(value);
      EXPECT_EQ(d.Offered(), "SC");
      d.Press("kSaveButton");
      EXPECT_EQ(d.Offered(), "D");
      d.Press("kDoneButton");
    }));
    EXPECT_TRUE(Same(tags.Get_TagValue(at), value + "!"));
    EXPECT_TRUE(Same(tags.Get_TagValue(std::string("Site")), value));
  }
}

// A value in bytes that are not UTF-8 shows without a pending edit and stays as it was.
TEST_F(TagDialogs, Latin1ValueIsShownWithoutAPendingEdit) {
  tags.Let_TagValue(std::string("Site"),
                    "K\xf8"
                    "benhavn");
  Edit([&](Dialog& d) {
    d.Select(1);
    EXPECT_EQ(d.Box().Text(),
              "K\xf8"
              "benhavn");
    EXPECT_EQ(d.Offered(), "D");
    d.Press("kDoneButton");
  });
  EXPECT_EQ(tags.Get_TagValue(std::string("Site")),
            "K\xf8"
            "benhavn");
}

TEST_F(TagDialogs, DeleteAsksAndHonoursTheAnswer) {
  const bool changed = Edit([&](Dialog& d) {
    d.Select(7);  // ECO
    script.AnswerMsgBox(plat::vbNo);
    d.Press("kDeleteButton");
    EXPECT_EQ(tags.Get_TagIndex("ECO"), 7);
    EXPECT_EQ(d.List().ListIndex(), 7);

    script.AnswerMsgBox(plat::vbYes);
    d.Press("kDeleteButton");
    EXPECT_EQ(tags.Get_TagIndex("ECO"), -1);
    EXPECT_EQ(d.Entries(), Names());
    EXPECT_EQ(d.List().ListIndex(), 7);  // the same place, now Opening
    EXPECT_EQ(d.Box().Text(), "King's pawn");

    // The last tag gone: the new last one is selected.
    script.AnswerMsgBox(plat::vbYes);
    d.Press("kDeleteButton");
    EXPECT_EQ(tags.Get_Tags(), 7);
    EXPECT_EQ(d.List().ListIndex(), 6);
    EXPECT_EQ(d.Box().Text(), "1-0");
    EXPECT_FALSE(d.Button("kDeleteButton").Enabled());
    d.Press("kDoneButton");
  });
  EXPECT_TRUE(changed);  // a tag deleted is a change
  ASSERT_EQ(script.MsgBoxes().size(), 3u);
  const auto& ask = script.MsgBoxes()[0];
  EXPECT_EQ(ask.text, "Delete the 'ECO' tag?\r\nAre you sure?");
  EXPECT_EQ(ask.title, "Delete Tag?");
  EXPECT_EQ(ask.buttons, plat::vbYesNo);
  EXPECT_EQ(script.MsgBoxes()[2].text, "Delete the 'Opening' tag?\r\nAre you sure?");
}

TEST_F(TagDialogs, AddTagLandsBehindTheSelectionAndIsSelected) {
  const bool changed = Edit([&](Dialog& d) {
    d.Select(2);  // Date
    AddAnswer("Annotator");
    d.Press("kAddButton");
    EXPECT_EQ(tags.Get_TagIndex("Annotator"), 7);
    EXPECT_EQ(d.Entries(), Names());
    EXPECT_EQ(d.List().ListIndex(), 7);
    EXPECT_EQ(d.Box().Text(), "");
    EXPECT_TRUE(d.Button("kDeleteButton").Enabled());

    d.Select(tags.Get_Tags() - 1);
    AddAnswer("  PlyCount ");
    d.Press("kAddButton");
    EXPECT_EQ(tags.Get_TagName(tags.Get_Tags() - 1), "PlyCount");
    EXPECT_EQ(d.List().ListIndex(), tags.Get_Tags() - 1);
    d.Press("kDoneButton");
  });
  EXPECT_TRUE(changed);  // a tag added is a change
  EXPECT_EQ(script.ModalForms(), (std::vector<std::string>{"fedittags", "faddtag", "faddtag"}));
}

// Only what changes the set is a change: a delete answered No, an add given up or refused, and a
// value typed and cancelled leave the dialog's flag False; one tag added, or one deleted, sets it.
TEST_F(TagDialogs, AddingOrDeletingATagIsAChange) {
  EXPECT_FALSE(Edit([&](Dialog& d) {
    d.Select(7);
    script.AnswerMsgBox(plat::vbNo);
    d.Press("kDeleteButton");
    Next([](Dialog& a) { a.Press("kCancelButton"); });
    d.Press("kAddButton");
    Next([](Dialog& a) {
      plat::test::TypeText(a.Box("kTagName"), "eco");  // taken
      a.Press("kOKButton");
      a.Press("kCancelButton");
    });
    d.Press("kAddButton");
    plat::test::TypeText(d.Box(), "x");
    d.Press("kCancelButton");
    d.Press("kDoneButton");
  }));
  EXPECT_TRUE(Edit([&](Dialog& d) {
    AddAnswer("Annotator");
    d.Press("kAddButton");
    d.Press("kDoneButton");
  }));
  EXPECT_EQ(tags.Get_TagIndex("Annotator"), 7);
  EXPECT_TRUE(Edit([&](Dialog& d) {
    d.Select(7);
    script.AnswerMsgBox(plat::vbYes);
    d.Press("kDeleteButton");
    d.Press("kDoneButton");
  }));
  EXPECT_EQ(tags.Get_TagIndex("Annotator"), -1);
}

// A name the set holds (in any case), a name that is not a PGN symbol, or a name that a file's
// reader takes as the start position is refused with a message; the dialog stays open with an
// empty box, and Cancel then adds nothing.
TEST_F(TagDialogs, AddRefusesTakenAndMalformedNames) {
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"event", "Tag name 'event' already exists."},
      {" OPENING ", "Tag name 'OPENING' already exists."},
      {"White Elo", "Tag name 'White Elo' is not valid: use only letters, digits and '_'."},
      {"Say\"", "Tag name 'Say\"' is not valid: use only letters, digits and '_'."},
      {"a]b", "Tag name 'a]b' is not valid: use only letters, digits and '_'."},
      {"Caf\xc3\xa9", "Tag name 'Caf\xc3\xa9' is not valid: use only letters, digits and '_'."},
      // The names a file's reader takes as the start position, in any letter case.
      {"FEN", "Tag name 'FEN' is not available: the start position is set up on the board."},
      {" fen ", "Tag name 'fen' is not available: the start position is set up on the board."},
      {"SetUp", "Tag name 'SetUp' is not available: the start position is set up on the board."},
      {"setup", "Tag name 'setup' is not available: the start position is set up on the board."},
  };
  for (const Case& c : cases) {
    const auto before = Names();
    const size_t messages = script.MsgBoxes().size();
    Edit([&](Dialog& d) {
      Next([&](Dialog& a) {
        EXPECT_EQ(a.form.Caption(), "Add PGN Tag");
        EXPECT_EQ(a.Label("kTagLabel").Caption(), "Enter new tag name below.");
        EXPECT_FALSE(a.Button("kOKButton").Enabled());
        plat::test::TypeText(a.Box("kTagName"), c.typed);
        a.Press("kOKButton");
        EXPECT_EQ(a.Box("kTagName").Text(), "");
        EXPECT_FALSE(a.Button("kOKButton").Enabled());
        a.Press("kCancelButton");
      });
      d.Press("kAddButton");
      d.Press("kDoneButton");
    });
    EXPECT_EQ(Names(), before) << c.typed;
    ASSERT_EQ(script.MsgBoxes().size(), messages + 1) << c.typed;
    const auto& m = script.MsgBoxes().back();
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.buttons, plat::vbOKOnly);
    EXPECT_EQ(m.title, plat::AppTitle());
  }
}

TEST_F(TagDialogs, AddAcceptsSymbolNamesAndGivesUpQuietly) {
  tav::faddtag dialog;
  Next([](Dialog& a) {
    plat::test::TypeText(a.Box("kTagName"), "   ");
    EXPECT_TRUE(a.Button("kOKButton").Enabled());  // blanks count for the button
    a.Press("kOKButton");
  });
  EXPECT_EQ(dialog.GetTagname(&tags), "");
  Next([](Dialog& a) {
    plat::test::TypeText(a.Box("kTagName"), "Black_Elo2");
    a.Press("kCancelButton");
  });
  EXPECT_EQ(tav::faddtag().GetTagname(&tags), "");
  Next([](Dialog& a) {
    plat::test::TypeText(a.Box("kTagName"), " Black_Elo2 ");
    a.Press("kOKButton");
  });
  EXPECT_EQ(tav::faddtag().GetTagname(&tags), "Black_Elo2");
  // Names that only begin or end like the start position's are names like any other.
  for (const char* name : {"Fen2", "SetUpDate", "XFEN"}) {
    Next([name](Dialog& a) {
      plat::test::TypeText(a.Box("kTagName"), name);
      a.Press("kOKButton");
    });
    EXPECT_EQ(tav::faddtag().GetTagname(&tags), name);
  }
  // Enter answers OK, Esc Cancel.
  Next([](Dialog& a) {
    plat::test::TypeText(a.Box("kTagName"), "Remark");
    plat::test::SendKey(a.Box("kTagName"), Qt::Key_Return);
  });
  EXPECT_EQ(tav::faddtag().GetTagname(&tags), "Remark");
  Next([](Dialog& a) {
    plat::test::TypeText(a.Box("kTagName"), "Remark");
    plat::test::SendKey(a.Box("kTagName"), Qt::Key_Escape);
  });
  EXPECT_EQ(tav::faddtag().GetTagname(&tags), "");
  EXPECT_TRUE(script.MsgBoxes().empty());
  EXPECT_EQ(tags.Get_Tags(), 9);  // asking adds nothing by itself
}

TEST_F(TagDialogs, ViewOnlyBrowsesButTakesNoEdit) {
  Next([&](Dialog& d) {
    EXPECT_TRUE(d.Label("kViewOnlyLabel").Visible());
    EXPECT_EQ(d.Label("kViewOnlyLabel").Caption(), "Tags are View-Only");
    for (const char* b : {"kSaveButton", "kCancelButton", "kDeleteButton", "kAddButton"})
      EXPECT_FALSE(d.Button(b).Visible()) << b;
    EXPECT_TRUE(d.Box().Locked());
    d.Select(7);
    EXPECT_EQ(d.Box().Text(), "C20");
    plat::test::TypeText(d.Box(), "X");
    EXPECT_EQ(d.Box().Text(), "C20");
    EXPECT_TRUE(d.Button("kDoneButton").Enabled());
    d.Press("kDoneButton");
  });
  tav::fedittags dialog;
  dialog.View(&tags);
  EXPECT_FALSE(dialog.Get_Changed());
  EXPECT_EQ(tags.Get_TagValue(std::string("ECO")), "C20");
  EXPECT_TRUE(script.AllUsed());
}

// A value longer than the box is shown from its start, when the dialog opens on it and when it is
// selected, in both modes: the caret stands at the front, at the box's left edge.
TEST_F(TagDialogs, ALongValueIsShownFromItsStart) {
  const std::string long_value =
      "Game with long & short comments, nested variations and a title much longer than the box";
  tags.Let_TagValue(std::string("Annotator"), long_value);
  const auto from_start = [&](Dialog& d, const char* when) {
    ASSERT_EQ(d.Box().Text(), long_value) << when;
    auto* line = qobject_cast<QLineEdit*>(d.Box().Widget());
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->fontMetrics().horizontalAdvance(line->text()), line->width()) << when;
    EXPECT_EQ(d.Box().SelStart(), 0) << when;
    EXPECT_LE(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 6) << when;
  };
  for (const bool view : {false, true}) {
    SCOPED_TRACE(view ? "View Tags" : "Add/Edit Tags");
    Next([&](Dialog& d) {
      const int32_t annotator = static_cast<int32_t>(d.Entries().size()) - 1;
      d.Select(annotator);
      from_start(d, "selected");
      d.Select(0);
      d.Select(annotator);
      from_start(d, "selected again");
      d.Press("kDoneButton");
    });
    tav::fedittags dialog;
    if (view)
      dialog.View(&tags);
    else
      dialog.Edit(&tags);
  }
  EXPECT_TRUE(script.AllUsed());
}

// A set emptied by code still opens view-only with nothing to edit.
TEST_F(TagDialogs, EmptySetOpensWithNothingToEdit) {
  while (tags.Get_Tags() > 0) tags.DeleteTag(0);
  Next([&](Dialog& d) {
    EXPECT_EQ(d.List().ListCount(), 0);
    EXPECT_TRUE(d.Box().Locked());
    EXPECT_FALSE(d.Button("kSaveButton").Visible());
    EXPECT_TRUE(d.Label("kViewOnlyLabel").Visible());
    d.Press("kDoneButton");
  });
  tav::fedittags dialog;
  dialog.View(&tags);
  EXPECT_EQ(tags.Get_Tags(), 0);
}

}  // namespace
