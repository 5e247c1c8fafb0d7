// The "Diagram Options" dialog: its controls as designed, each control's effect on the control,
// the colour dialogs, "Save as Defaults", its placement, and both windows on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include "host/foptions.h"
#include "host_fixture.h"
#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "support/form_check.h"
#include "support/man_shape.h"

namespace {

using host_test::HostTest;

class OptionsTest : public HostTest {
 protected:
  brevalt::fOptions& Open() {
    if (!main) Start();
    Pick(main->mnuO);
    return *main->options();
  }
  brevalt::tavrel_site& Kel() { return main->control(); }
};

std::vector<std::string> entries(const plat::ComboBox& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}

// The dialog as drawn: no caption, check box, button or list cut, no control over the caption
// and border of its frame. Setting BREVALT_SNAPSHOT_DIR writes it as a PNG there, to look at.
TEST_F(OptionsTest, NoControlIsCutOrOverItsFrame) {
  brevalt::fOptions& o = Open();
  std::vector<std::string> faults;
  form_check::check_form(o, faults);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  if (const char* folder = std::getenv("BREVALT_SNAPSHOT_DIR"))
    o.Widget()->grab().toImage().save(QString::fromLocal8Bit(folder) + "/diagram_options.png");
}

TEST_F(OptionsTest, TheDialogStandsAsDesigned) {
  brevalt::fOptions& o = Open();
  EXPECT_EQ(o.Caption(), "Diagram Options");
  EXPECT_EQ(o.BorderStyle(), plat::vbFixedDialog);
  EXPECT_FALSE(o.MinButton());
  EXPECT_FALSE(o.MaxButton());
  EXPECT_TRUE(o.Visible());
  EXPECT_FALSE(o.Modal());
  EXPECT_FLOAT_EQ(o.Width(), 5625);
  EXPECT_FLOAT_EQ(o.Height(), 3645);
  EXPECT_EQ(o.kSizeFrame.Caption(), "Man Sizes");
  EXPECT_EQ(o.kAppearanceFrame.Caption(), "Appearance");
  EXPECT_EQ(o.kCommentsFrame.Caption(), "Comments");
  EXPECT_EQ(o.kColorsFrame.Caption(), "Colors");
  EXPECT_EQ(o.kBoardSizeLabel.Caption(), "Board");
  EXPECT_EQ(o.kCapturedSizeLabel.Caption(), "Captured");
  EXPECT_EQ(o.kBoardSizeLabel.BorderStyle(), plat::vbBSNone);
  EXPECT_EQ(o.kShowBoardLabels.Caption(), "Show Board Labels");
  EXPECT_EQ(o.kShowCapturedMen.Caption(), "Show Captured Men");
  EXPECT_EQ(o.kHighlightMoves.Caption(), "Highlight Moves");
  EXPECT_EQ(o.kComments[0].Caption(), "None");
  EXPECT_EQ(o.kComments[1].Caption(), "Normal");
  EXPECT_EQ(o.kComments[2].Caption(), "Wide");
  EXPECT_EQ(o.kTableColorButton.Caption(), "Table");
  EXPECT_EQ(o.kBoardColorButton.Caption(), "Board");
  EXPECT_EQ(o.kLabelColorButton.Caption(), "Labels");
  EXPECT_EQ(o.kHighlightColorButton.Caption(), "Highlight");
  EXPECT_EQ(o.kDoneButton.Caption(), "Done");
  EXPECT_EQ(o.kSaveSettingsButton.Caption(), "Save as Defaults");
  EXPECT_FALSE(o.kBoxSizeLabel.Visible());
  EXPECT_FALSE(o.kBoxSize.Visible());
  EXPECT_FALSE(o.kChessFontButton.Visible());
  EXPECT_EQ(entries(o.kBoardSize), (std::vector<std::string>{"6", "7", "8", "9", "10", "11", "12",
                                                             "14", "16", "18", "20", "24", "28"}));
  const std::vector<std::string> small{"6", "7", "8", "9", "10", "11", "12", "14", "16", "18"};
  EXPECT_EQ(entries(o.kCapturedSize), small);
  EXPECT_EQ(entries(o.kBoxSize), small);
  // The first opening centres the dialog on the screen.
  EXPECT_NEAR(o.Left(), (plat::Screen::Width() - o.Width()) / 2, 15);
  EXPECT_NEAR(o.Top(), (plat::Screen::Height() - o.Height()) / 2, 15);
}

TEST_F(OptionsTest, OpeningSelectsTheNextLargerSizeOrNoneAndMirrorsTheControl) {
  Start();
  Kel().set_board_man_size(13);
  Kel().set_captured_man_size(30);
  Kel().set_chessbox_man_size(6);
  Kel().set_board_show_labels(false);
  Kel().set_captured_visible(true);
  Kel().set_board_highlight_moves(true);
  Kel().set_comments_style(0);
  brevalt::fOptions& o = Open();
  EXPECT_EQ(o.kBoardSize.Text(), "14");
  EXPECT_EQ(Kel().board_man_size(), 14);  // the selection applied its size
  EXPECT_EQ(o.kCapturedSize.ListIndex(), -1);
  EXPECT_EQ(Kel().captured_man_size(), 30);
  EXPECT_EQ(o.kBoxSize.Text(), "6");
  EXPECT_EQ(o.kShowBoardLabels.Value(), plat::vbUnchecked);
  EXPECT_EQ(o.kShowCapturedMen.Value(), plat::vbChecked);
  EXPECT_EQ(o.kHighlightMoves.Value(), plat::vbChecked);
  EXPECT_TRUE(o.kComments[0].Value());
  EXPECT_EQ(o.CommentIndex(), 0);
  // Labels hidden at opening: the box stayed unchecked, so its button keeps its state.
  EXPECT_TRUE(o.kLabelColorButton.Enabled());
  // The control ends at the window's full inner area.
  EXPECT_FLOAT_EQ(Kel().width(), main->ScaleWidth());
  EXPECT_FLOAT_EQ(Kel().height(), main->ScaleHeight());
}

TEST_F(OptionsTest, EachControlSetsItsSettingOnTheControl) {
  brevalt::fOptions& o = Open();
  o.kBoardSize.SetListIndex(11);
  EXPECT_EQ(Kel().board_man_size(), 24);
  o.kCapturedSize.SetListIndex(0);
  EXPECT_EQ(Kel().captured_man_size(), 6);
  EXPECT_FLOAT_EQ(Kel().width(), main->ScaleWidth());

  o.kShowCapturedMen.SetValue(plat::vbUnchecked);
  EXPECT_FALSE(Kel().captured_visible());
  EXPECT_FALSE(o.kCapturedSize.Enabled());
  o.kShowCapturedMen.SetValue(plat::vbChecked);
  EXPECT_TRUE(Kel().captured_visible());
  EXPECT_TRUE(o.kCapturedSize.Enabled());

  o.kShowBoardLabels.SetValue(plat::vbUnchecked);
  EXPECT_FALSE(Kel().board_show_labels());
  EXPECT_FALSE(o.kLabelColorButton.Enabled());
  EXPECT_TRUE(o.kHighlightColorButton.Enabled());
  o.kHighlightMoves.SetValue(plat::vbUnchecked);
  EXPECT_FALSE(Kel().board_highlight_moves());
  EXPECT_FALSE(o.kHighlightColorButton.Enabled());
  o.kShowBoardLabels.SetValue(plat::vbChecked);
  EXPECT_TRUE(o.kLabelColorButton.Enabled());

  for (int16_t i : {2, 0, 1}) {
    o.kComments[i].SetValue(true);
    EXPECT_EQ(Kel().comments_style(), i);
    EXPECT_EQ(o.CommentIndex(), i);
  }
}

TEST_F(OptionsTest, ColourButtonsAskWithTheirTitlesAndACancelChangesNothing) {
  brevalt::fOptions& o = Open();
  struct {
    plat::CommandButton* button;
    const char* title;
    plat::OleColor (brevalt::tavrel_site::*get)() const;
  } buttons[] = {
      {&o.kTableColorButton, "Table Color", &brevalt::tavrel_site::back_color},
      {&o.kBoardColorButton, "Board Color", &brevalt::tavrel_site::board_color},
      {&o.kLabelColorButton, "Label Color", &brevalt::tavrel_site::label_color},
      {&o.kHighlightColorButton, "Highlight Color", &brevalt::tavrel_site::highlight_color},
  };
  plat::OleColor colour = 0x102030;
  for (const auto& b : buttons) {
    const plat::OleColor before = (Kel().*b.get)();
    script.CancelColor();
    b.button->SetValue(true);
    EXPECT_EQ((Kel().*b.get)(), before) << b.title;
    script.AnswerColor(colour);
    b.button->SetValue(true);
    EXPECT_EQ((Kel().*b.get)(), colour) << b.title;
    ++colour;
  }
  ASSERT_EQ(script.ColorDialogs().size(), 8u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(script.ColorDialogs()[2 * i], buttons[i].title);
    EXPECT_EQ(script.ColorDialogs()[2 * i + 1], buttons[i].title);
  }
}

TEST_F(OptionsTest, SaveAsDefaultsWritesTheDisplaySettingsThatTheNextStartReads) {
  brevalt::fOptions& o = Open();
  o.kBoardSize.SetListIndex(12);    // 28
  o.kCapturedSize.SetListIndex(2);  // 8
  o.kShowBoardLabels.SetValue(plat::vbUnchecked);
  o.kShowCapturedMen.SetValue(plat::vbUnchecked);
  o.kComments[2].SetValue(true);
  script.AnswerColor(65280);
  o.kBoardColorButton.SetValue(true);
  o.kSaveSettingsButton.SetValue(true);
  EXPECT_TRUE(o.Visible());  // the dialog stays open
  EXPECT_EQ(Key("Board", "Labels"), "False");
  EXPECT_EQ(Key("Board", "Highlight"), "True");
  EXPECT_EQ(Key("ManSizes", "Board"), "28");
  EXPECT_EQ(Key("ManSizes", "Captured"), "8");
  EXPECT_EQ(Key("Colors", "Table"), "12632256");
  EXPECT_EQ(Key("Colors", "Board"), "65280");
  EXPECT_EQ(Key("Colors", "Labels"), "16777215");
  EXPECT_EQ(Key("Colors", "Highlight"), "240");
  EXPECT_EQ(Key("Options", "ShowCaptured"), "0");
  EXPECT_EQ(Key("Options", "CommentStyle"), "2");
  EXPECT_EQ(Key("ManSizes", "Box"), "<none>");
  EXPECT_EQ(Key("ChessFont", "FontName"), "<none>");

  main.reset();
  Start();
  EXPECT_EQ(Kel().board_man_size(), 28);
  EXPECT_EQ(Kel().captured_man_size(), 8);
  EXPECT_FALSE(Kel().board_show_labels());
  EXPECT_TRUE(Kel().board_highlight_moves());
  EXPECT_FALSE(Kel().captured_visible());
  EXPECT_EQ(Kel().comments_style(), 2);
  EXPECT_EQ(Kel().board_color(), 65280u);
  EXPECT_EQ(Kel().back_color(), 12632256u);
}

TEST_F(OptionsTest, DoneSavesThePlacementAndTheNextOpeningStandsThere) {
  brevalt::fOptions& o = Open();
  o.Move(1500, 1200);
  o.kDoneButton.SetValue(true);
  EXPECT_FALSE(o.Loaded());
  EXPECT_FALSE(o.Visible());
  const std::string placement = Key("OptionsWindow", "WindowState");
  EXPECT_EQ(placement.substr(0, 2), "0,") << placement;
  EXPECT_NE(Key("OptionsWindow", "ScreenWidth"), "<none>");
  brevalt::fOptions& again = Open();
  EXPECT_NE(&again, &o);
  EXPECT_NEAR(again.Left(), 1500, 15);
  EXPECT_NEAR(again.Top(), 1200, 15);
  EXPECT_FLOAT_EQ(again.Width(), 5625);  // its size stays as designed
}

// Brevalt ends, by Game > Exit or the window's close box, while the dialog stands open where the
// user moved it: the program ends as it does for a person, its event loop left, and the dialog
// closes without writing its placement. The file keeps what "Done" wrote before, or no placement
// at all; the main window's own settings are written.
TEST_F(OptionsTest, AnOpenDialogClosesWithoutSavingItsPlacementWhenBrevaltEnds) {
  for (const bool done_before : {false, true}) {
    for (const bool by_close_box : {false, true}) {
      SCOPED_TRACE(std::string(done_before ? "placed by Done before, " : "never placed, ") +
                   (by_close_box ? "close box" : "Exit"));
      std::remove(brevalt::paths().IniFile.c_str());
      main = std::make_unique<brevalt::fMain>();  // the program's own end
      main->Show();
      if (done_before) {
        brevalt::fOptions& first = Open();
        first.Move(1500, 1200);
        first.kDoneButton.SetValue(true);
      }
      const std::string saved = Key("OptionsWindow", "WindowState");
      EXPECT_EQ(saved == "<none>", !done_before) << saved;
      brevalt::fOptions& o = Open();
      ASSERT_TRUE(o.Loaded());
      QWidget* dialog = o.Widget();
      ASSERT_TRUE(dialog && dialog->windowHandle());
      dialog->windowHandle()->setPosition(dialog->pos() + QPoint(150, 90));
      QApplication::processEvents();
      QTimer::singleShot(0, [&] {
        if (by_close_box)
          main->Widget()->close();
        else
          Pick(main->mnuGX);
      });
      // Never waits for ever: a program that does not end is stopped here and said so.
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
      guard.start(20000);
      EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
      EXPECT_EQ(Key("OptionsWindow", "WindowState"), saved);
      EXPECT_NE(Key("MainWindow", "WindowState"), "<none>");
      main.reset();
    }
  }
}

TEST_F(OptionsTest, AStyleWithoutAButtonSelectsNone) {
  Start();
  Kel().set_comments_style(5);
  brevalt::fOptions& o = Open();
  for (int16_t i = 0; i < 3; ++i) EXPECT_FALSE(o.kComments[i].Value()) << i;
  EXPECT_EQ(Kel().comments_style(), 5);
}

// Every caption fits its control: what the text needs is no wider or taller than the control.
void expect_captions_fit(const plat::Container& container) {
  for (const plat::Control* c : container.Children()) {
    if (auto* inner = dynamic_cast<const plat::Container*>(c)) expect_captions_fit(*inner);
    if (!c->Visible() || !c->Widget()) continue;
    if (auto* b =
            qobject_cast<const QAbstractButton*>(c->Widget()->findChild<QAbstractButton*>())) {
      const QSize need = b->sizeHint();
      EXPECT_LE(need.width(), b->width()) << c->Name() << " '" << b->text().toStdString() << "'";
      EXPECT_LE(b->fontMetrics().height(), b->height()) << c->Name();
    }
  }
}

// Brevalt as it starts, at its default man sizes: each White man on a dark square has the shape of
// his Black counterpart on another dark square and is white over at least 15% of it. The position
// sets each pair on squares of one colour: rank 8 "QqRrBbNn" puts Black's queen, rook, bishop and
// knight on b8, d8, f8 and h8, rank 7 the same letters White's on a7, c7, e7 and g7; the pawns
// stand on a5 and c5, the kings on a1 and c1.
TEST_F(OptionsTest, EachWhiteManInTheWindowIsWhiteInsideHisBlackCounterpartsShape) {
  const std::string game =
      GameFile("men.pgn",
               "[Event \"Men\"]\n[SetUp \"1\"]\n"
               "[FEN \"QqRrBbNn/QqRrBbNn/8/PppP4/8/8/8/K1k5 w - - 0 1\"]\n\n*\n");
  brevalt::fMain& w = Start();
  script.AnswerOpen(game);
  Pick(w.mnuGL);
  ASSERT_EQ(w.Caption(), "men.pgn");
  plat::DoEvents();
  const QImage inner = w.ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The board's frame, and within it the dark squares: each a region of the dark squares' grey
  // around its man, taken row by row from the top (rank 8) and left to right.
  const QRgb frame = qRgb(128, 0, 0), dark = qRgb(192, 192, 192);
  QRect board;
  for (int y = 0; y < inner.height(); ++y)
    for (int x = 0; x < inner.width(); ++x)
      if (inner.pixel(x, y) == frame) board |= QRect(x, y, 1, 1);
  ASSERT_FALSE(board.isEmpty()) << "no board frame";
  std::vector<char> seen(static_cast<size_t>(inner.width() * inner.height()), 0);
  std::vector<QRect> squares;
  for (int y = board.top(); y <= board.bottom(); ++y)
    for (int x = board.left(); x <= board.right(); ++x) {
      if (seen[static_cast<size_t>(y * inner.width() + x)] || inner.pixel(x, y) != dark) continue;
      QRect region;
      std::vector<QPoint> todo{{x, y}};
      while (!todo.empty()) {
        const QPoint q = todo.back();
        todo.pop_back();
        if (!board.contains(q)) continue;
        char& done = seen[static_cast<size_t>(q.y() * inner.width() + q.x())];
        if (done || inner.pixel(q) != dark) continue;
        done = 1;
        region |= QRect(q, QSize(1, 1));
        todo.insert(todo.end(),
                    {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
      }
      if (region.width() >= 16 && region.height() >= 16) squares.push_back(region);
    }
  ASSERT_EQ(squares.size(), 32u);
  std::sort(squares.begin(), squares.end(), [](const QRect& a, const QRect& b) {
    return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
  });
  // Rank 8 is the first row of four; its dark squares are b, d, f and h, rank 7's a, c, e and g.
  const auto square = [&](int file, int rank) {
    return inner.copy(squares[static_cast<size_t>((8 - rank) * 4 + file / 2)]);
  };
  struct Pair {
    const char* man;
    int white_file, white_rank, black_file, black_rank;
  } pairs[] = {{"queen", 0, 7, 1, 8},  {"rook", 2, 7, 3, 8}, {"bishop", 4, 7, 5, 8},
               {"knight", 6, 7, 7, 8}, {"pawn", 0, 5, 2, 5}, {"king", 0, 1, 2, 1}};
  for (const Pair& p : pairs) {
    const QImage white = square(p.white_file, p.white_rank);
    const QImage black = square(p.black_file, p.black_rank);
    ASSERT_EQ(white.size(), black.size()) << p.man;
    testing_support::ExpectSameShape(white, black, p.man);
    const testing_support::ManShape s = testing_support::CompareMen(white, black);
    EXPECT_GE(100 * s.white, 15 * s.black) << p.man << ": " << s.Text();
  }
}

TEST_F(OptionsTest, BothWindowsOnScreen) {
  const std::string game = GameFile("zukertort.pgn");
  {
    std::string text;
    ASSERT_TRUE(plat::sys::ReadWholeFile(BREVALT_CORPUS_GAME, text));
    ASSERT_TRUE(plat::sys::WriteWholeFile(game, text));
  }
  brevalt::fMain& w = Start();
  script.AnswerOpen(game);
  Pick(w.mnuGL);
  EXPECT_EQ(w.Caption(), "zukertort.pgn");
  EXPECT_EQ(w.Widget()->windowTitle().toStdString(), "zukertort.pgn");
  plat::DoEvents();
  QImage shot = w.Widget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(BREVALT_SCREENSHOT_DIR "/brevalt-main.png"));
  // The board below the menu bar: its frame in the board colour stands whole in the inner area,
  // and within it lie light and dark squares and the men's dark glyphs.
  const QImage inner = w.ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(inner.isNull());
  const QRgb frame = qRgb(128, 0, 0);  // BoardColor 128: red 128
  int left = inner.width(), top = inner.height(), right = -1, bottom = -1;
  for (int y = 0; y < inner.height(); ++y)
    for (int x = 0; x < inner.width(); ++x)
      if (inner.pixel(x, y) == frame) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no board frame";
  std::map<QRgb, int> colours;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ++colours[inner.pixel(x, y)];
  // A square frame, whole: not cut at an edge of the inner area.
  EXPECT_EQ(right - left, bottom - top);
  EXPECT_LT(right, inner.width() - 1);
  EXPECT_LT(bottom, inner.height() - 1);
  const double area = double(right - left + 1) * (bottom - top + 1);
  EXPECT_GT(colours[qRgb(255, 255, 255)] / area, 0.15) << "light squares";
  EXPECT_GT(colours[qRgb(192, 192, 192)] / area, 0.15) << "dark squares";
  EXPECT_GT(colours[qRgb(0, 0, 0)] / area, 0.02) << "the men";

  brevalt::fOptions& o = Open();
  plat::DoEvents();
  QImage dialog = o.Widget()->grab().toImage();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog.save(BREVALT_SCREENSHOT_DIR "/brevalt-options.png"));
  expect_captions_fit(o);
}

}  // namespace
