// Every caption of the system's forms fits its control in the stand-in fonts, no control is cut
// at top or bottom or stands over its frame's caption and border, and a disabled control looks
// disabled. Setting BREVALT_SNAPSHOT_DIR writes each form as a PNG there, to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/faddtag.h"
#include "dialogs/feditfen.h"
#include "dialogs/fedittags.h"
#include "dialogs/fpromote.h"
#include "game/cpgntags.h"
#include "game/cfen.h"
#include "platform/forms/controls.h"
#include "platform/testing/script.h"
#include "support/form_check.h"

using namespace tav;

namespace {

// Every fault the form check finds in the form.
void check_captions(const plat::Container& form, std::vector<std::string>& faults) {
  form_check::check_form(form, faults);
}

// Does nothing unless the variable is set, so a normal run writes no files. Pending events are
// handled first, so that the picture shows the form after its latest changes. The result of the
// save is not checked: a folder that does not exist costs the picture, not the test.
void snapshot(plat::Form& form, const char* file) {
  const char* dir = std::getenv("BREVALT_SNAPSHOT_DIR");
  if (!dir) return;
  QApplication::processEvents();
  QImage image = form.Widget()->grab().toImage();
  image.save(QString::fromLocal8Bit(dir) + "/" + file);
}

TEST(FormCaptions, GameStartupCaptionsFitInBothSetupKinds) {
  for (int32_t setup : {0, 1}) {
    cfen fen;
    fen.Let_BoardSetup(setup);
    plat::test::Script script;
    std::vector<std::string> clipped;
    // The handler is given before Edit because it runs while Edit holds the form open; its press
    // of Cancel at the end is what lets Edit return.
    script.OnModal([&](plat::Form& f) {
      check_captions(f, clipped);
      snapshot(f, setup ? "game_startup_manual.png" : "game_startup.png");
      f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
    });
    feditfen dialog;
    dialog.Edit(&fen);
    // An empty list of faults proves something only if the handler ran, so the test first makes
    // sure that this one form was shown.
    ASSERT_EQ(script.ModalForms(), std::vector<std::string>{"feditfen"});
    EXPECT_TRUE(clipped.empty()) << "setup " << setup << ": " << ::testing::PrintToString(clipped);
  }
}

TEST(FormCaptions, PromotionDialogGlyphsFit) {
  plat::test::Script script;
  std::vector<std::string> clipped;
  script.OnModal([&](plat::Form& f) {
    check_captions(f, clipped);
    snapshot(f, "promotion.png");
    // The click chooses the first man offered and so answers the dialog; without an answer
    // AskWhitePiece would go on waiting.
    plat::test::MouseClick(*f.Find<plat::Label>("kBoxSquare", 0), 30, 30);
  });
  fpromote dialog;
  dialog.AskWhitePiece();
  EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

TEST(FormCaptions, TagDialogsCaptionsFit) {
  tav::cpgntags tags;
  plat::test::Script script;
  std::vector<std::string> clipped;
  script.OnModal([&](plat::Form& f) {
    check_captions(f, clipped);
    snapshot(f, "pgn_tags.png");
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  tav::fedittags edit;
  edit.Edit(&tags);
  // Given only after the first dialog has closed, so that each of the two forms has its own
  // handler: this one leaves by Cancel, for which the name returned is empty. Both add to the same
  // list of faults, looked at once at the end.
  script.OnModal([&](plat::Form& f) {
    check_captions(f, clipped);
    snapshot(f, "add_tag.png");
    f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
  });
  EXPECT_EQ(tav::faddtag().GetTagname(&tags), "");
  EXPECT_EQ(script.ModalForms(), (std::vector<std::string>{"fedittags", "faddtag"}));
  EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

// The controls that "Startup position" disables draw their texts grey; the same controls enabled
// draw them in their fore colour.
TEST(FormCaptions, DisabledControlsLookDisabled) {
  // Setup 0 is "Startup position", where the controls are disabled, and setup 1 is "Manual setup",
  // where they are enabled.
  for (int32_t setup : {0, 1}) {
    cfen fen;
    fen.Let_BoardSetup(setup);
    plat::test::Script script;
    script.OnModal([&](plat::Form& f) {
      for (const char* name : {"kWhiteCanOOO", "kBlackCanOO"}) {
        auto* box = f.Find<plat::CheckBox>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Enabled(), setup == 1) << name;
        // Current follows the widget's state and gives the disabled colours for a disabled box,
        // while Active gives the normal fore colour whatever the state. Comparing the two shows
        // whether the box is drawn as its state demands.
        const QColor text = box->Widget()->palette().color(QPalette::Current, QPalette::WindowText);
        const QColor fore = box->Widget()->palette().color(QPalette::Active, QPalette::WindowText);
        if (setup == 1)
          EXPECT_EQ(text, fore) << name;
        else
          EXPECT_EQ(text, QColor(128, 128, 128)) << name;
      }
      auto* white = f.Find<plat::OptionButton>("kColorToMove", 1);
      const QColor text = white->Widget()->palette().color(
          white->Widget()->isEnabled() ? QPalette::Active : QPalette::Disabled,
          QPalette::WindowText);
      // One check for both kinds: the text must be grey with setup 0 and must not be grey with
      // setup 1.
      EXPECT_EQ(text == QColor(128, 128, 128), setup == 0);
      f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
    });
    feditfen dialog;
    dialog.Edit(&fen);
  }
}

}  // namespace
