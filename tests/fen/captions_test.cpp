// Every caption of the system's forms fits its control in the stand-in fonts, and a disabled
// control looks disabled. Setting BREVALT_SNAPSHOT_DIR writes each form as a PNG there, to look at.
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

#include "files/cpgntags.h"
#include "files/faddtag.h"
#include "files/fedittags.h"
#include "game/cfen.h"
#include "game/feditfen.h"
#include "game/fpromote.h"
#include "platform/forms/controls.h"
#include "platform/testing/script.h"

using namespace tavrel;

namespace {

// The caption without its access-key marks, as it is drawn.
QString drawn(const std::string& caption) {
  QString s = QString::fromLatin1(caption.c_str());
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove('&');
  s.replace(QChar(1), QChar('&'));
  return s;
}

// Appends "name: needs n px, has m px" for each control whose caption does not fit.
void check_captions(const plat::Container& container, std::vector<std::string>& clipped) {
  for (plat::Control* c : container.Children()) {
    QWidget* w = c->Widget();
    const std::string name =
        c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "");
    if (!w) continue;
    w->ensurePolished();
    const QFontMetrics fm(w->font());
    int need = 0;
    std::string caption;
    if (auto* k = dynamic_cast<plat::CheckBox*>(c)) {
      caption = k->Caption();
      need = w->sizeHint().width();
    } else if (auto* o = dynamic_cast<plat::OptionButton*>(c)) {
      caption = o->Caption();
      need = w->sizeHint().width();
    } else if (auto* b = dynamic_cast<plat::CommandButton*>(c)) {
      caption = b->Caption();
      need = fm.horizontalAdvance(drawn(caption)) + 8;  // the button's frame and a margin
    } else if (auto* f = dynamic_cast<plat::Frame*>(c)) {
      caption = f->Caption();
      need = fm.horizontalAdvance(drawn(caption)) + 16;  // the caption stands inside the border
    } else if (auto* l = dynamic_cast<plat::Label*>(c)) {
      // A label wraps its caption: each word must fit the width and all lines the height.
      caption = l->Caption();
      const QString text = l->Font()->DisplayText(caption);
      const QRect r = fm.boundingRect(QRect(0, 0, w->width(), 100000), Qt::TextWordWrap, text);
      for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        need = std::max(need, fm.horizontalAdvance(word));
      if (r.height() > w->height())
        clipped.push_back(name + " \"" + caption + "\": needs " + std::to_string(r.height()) +
                          " px high, has " + std::to_string(w->height()));
    }
    if (need > w->width())
      clipped.push_back(name + " \"" + caption + "\": needs " + std::to_string(need) + " px, has " +
                        std::to_string(w->width()));
    if (auto* inner = dynamic_cast<plat::Container*>(c)) check_captions(*inner, clipped);
  }
}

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
    script.OnModal([&](plat::Form& f) {
      check_captions(f, clipped);
      snapshot(f, setup ? "game_startup_manual.png" : "game_startup.png");
      f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
    });
    feditfen dialog;
    dialog.Edit(&fen);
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
    plat::test::MouseClick(*f.Find<plat::Label>("kBoxSquare", 0), 30, 30);
  });
  fpromote dialog;
  dialog.AskWhitePiece();
  EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

TEST(FormCaptions, TagDialogsCaptionsFit) {
  tavrel::cpgntags tags;
  plat::test::Script script;
  std::vector<std::string> clipped;
  script.OnModal([&](plat::Form& f) {
    check_captions(f, clipped);
    snapshot(f, "pgn_tags.png");
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  tavrel::fedittags edit;
  edit.Edit(&tags);
  script.OnModal([&](plat::Form& f) {
    check_captions(f, clipped);
    snapshot(f, "add_tag.png");
    f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
  });
  EXPECT_EQ(tavrel::faddtag().GetTagname(&tags), "");
  EXPECT_EQ(script.ModalForms(), (std::vector<std::string>{"fedittags", "faddtag"}));
  EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

// The controls that "Startup position" disables draw their texts grey; the same controls enabled
// draw them in their fore colour.
TEST(FormCaptions, DisabledControlsLookDisabled) {
  for (int32_t setup : {0, 1}) {
    cfen fen;
    fen.Let_BoardSetup(setup);
    plat::test::Script script;
    script.OnModal([&](plat::Form& f) {
      for (const char* name : {"kWhiteCanOOO", "kBlackCanOO"}) {
        auto* box = f.Find<plat::CheckBox>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Enabled(), setup == 1) << name;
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
      EXPECT_EQ(text == QColor(128, 128, 128), setup == 0);
      f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
    });
    feditfen dialog;
    dialog.Edit(&fen);
  }
}

}  // namespace
