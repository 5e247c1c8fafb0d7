#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QImage>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/dragrouter.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;

TEST(Twips, ToPixelsRoundsHalvesToEven) {
  const float tpp = Screen::TwipsPerPixelX();
  struct Case {
    float pixels;
    int expected;
  } cases[] = {{22.5f, 22}, {23.5f, 24}, {0.5f, 0},  {1.5f, 2},
               {22.4f, 22}, {22.6f, 23}, {-2.5f, -2}};
  for (const Case& c : cases) EXPECT_EQ(TwipsToPixelsX(c.pixels * tpp), c.expected) << c.pixels;
  EXPECT_EQ(TwipsToPixelsY(22.5f * Screen::TwipsPerPixelY()), 22);
}

TEST(Twips, GeometryIsStoredAsWrittenAndShownInPixels) {
  Form form("fTest");
  PictureBox box(form, "kBox");
  box.SetBorderStyle(vbBSNone);
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  box.Move(22.5f * tx, 23.5f * ty, 100.5f * tx, 7.5f * ty);
  EXPECT_FLOAT_EQ(box.Left(), 22.5f * tx);
  EXPECT_FLOAT_EQ(box.Height(), 7.5f * ty);
  EXPECT_EQ(box.Widget()->geometry(), QRect(22, 24, 100, 8));
  // Inside a bordered picture box the client area starts after the 2-pixel border.
  PictureBox outer(form, "kOuter");
  outer.Move(0, 0, 3000, 3000);
  Label label(outer, "kLabel");
  label.Move(10 * tx, 5 * ty, 20 * tx, 20 * ty);
  EXPECT_EQ(label.Widget()->geometry().topLeft(), QPoint(12, 7));
  EXPECT_FLOAT_EQ(outer.ScaleWidth(), outer.Width() - 4 * tx);
}

// A place written again leaves the widget where it stands; a widget the toolkit moved meanwhile,
// in any one of its four numbers, is put back where the control's twips say.
TEST(Twips, APlaceWrittenAgainPutsAMovedWidgetBack) {
  Form form("fTest");
  PictureBox box(form, "kBox");
  box.SetBorderStyle(vbBSNone);
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  const QRect place(10, 20, 30, 40);
  box.Move(10 * tx, 20 * ty, 30 * tx, 40 * ty);
  ASSERT_EQ(box.Widget()->geometry(), place);
  for (const QRect& moved : {QRect(11, 20, 30, 40), QRect(10, 19, 30, 40), QRect(10, 20, 31, 40),
                             QRect(10, 20, 30, 39)}) {
    box.Widget()->setGeometry(moved);
    box.Move(10 * tx, 20 * ty, 30 * tx, 40 * ty);
    EXPECT_EQ(box.Widget()->geometry(), place)
        << moved.x() << "," << moved.y() << " " << moved.width() << "x" << moved.height();
  }
  // Each of the setters that apply the geometry, too.
  box.Widget()->setGeometry(0, 0, 1, 1);
  box.SetLeft(10 * tx);
  EXPECT_EQ(box.Widget()->geometry(), place);
}

TEST(LabelAutoSize, FitsTheCaptionInTwips) {
  Form form("fTest");
  Label label(form, "kLabel");
  label.Font()->SetName("Courier New");
  label.Font()->SetSize(12);
  label.SetCaption("1");
  label.SetAutoSize(true);
  QFontMetrics fm(label.Font()->ToQFont());
  EXPECT_FLOAT_EQ(label.Width(), fm.horizontalAdvance("1") * Screen::TwipsPerPixelX());
  EXPECT_FLOAT_EQ(label.Height(), fm.height() * Screen::TwipsPerPixelY());
  // Two lines are twice as high; a longer caption is wider; a border adds 2 pixels a side.
  float one_line = label.Height();
  label.SetCaption("kqrrbbnn\r\npppppppp");
  EXPECT_FLOAT_EQ(label.Height(), 2 * one_line);
  EXPECT_FLOAT_EQ(label.Width(), fm.horizontalAdvance("kqrrbbnn") * Screen::TwipsPerPixelX());
  label.SetCaption("1");
  label.SetBorderStyle(vbFixedSingle);
  EXPECT_FLOAT_EQ(label.Height(), one_line + 4 * Screen::TwipsPerPixelY());
  // Auto-size off: the size stays whatever the caption.
  label.SetAutoSize(false);
  label.SetCaption("a much longer caption");
  EXPECT_FLOAT_EQ(label.Height(), one_line + 4 * Screen::TwipsPerPixelY());
}

TEST(LabelAutoSize, FollowsTheSharedChessFont) {
  Form form("fTest");
  auto chess = Font::New("Chess Cases", 14);
  Label a(form, "kSquare"), b(form, "kSquare");
  a.SetFont(chess);
  b.SetFont(chess);
  a.SetCaption("K");
  a.SetAutoSize(true);
  float small = a.Height();
  // A size set through the other label's font reaches this one: it is the same object.
  b.Font()->SetSize(28);
  EXPECT_EQ(a.Font().get(), chess.get());
  EXPECT_FLOAT_EQ(a.Font()->Size(), 28);
  EXPECT_GT(a.Height(), small);
  QFontMetrics fm(chess->ToQFont());
  EXPECT_FLOAT_EQ(a.Width(), fm.horizontalAdvance(QChar(0x2654)) * Screen::TwipsPerPixelX());
}

TEST(ControlArrayTest, LoadClonesElementZeroHidden) {
  Form form("fTest");
  PictureBox box(form, "kBox");
  ControlArray<Label> squares(box, "kBoxSquare");
  Label& zero = squares.Add(0);
  zero.Font()->SetName("Chess Cases");
  zero.Font()->SetSize(24);
  zero.SetBorderStyle(vbFixedSingle);
  zero.SetCaption("q");
  zero.SetTag("WQ");
  zero.Move(120, 120, 510, 510);
  std::vector<int16_t> clicked;
  squares.Wire([&](Label& l, int16_t i) { l.Click = [&clicked, i] { clicked.push_back(i); }; });

  Label& three = squares.Load(3);
  EXPECT_FALSE(three.Visible());
  EXPECT_EQ(three.Index(), 3);
  EXPECT_EQ(three.Name(), "kBoxSquare");
  EXPECT_EQ(three.Parent(), &box);
  EXPECT_EQ(three.Caption(), "q");
  EXPECT_EQ(three.Tag(), "WQ");
  EXPECT_EQ(three.BorderStyle(), vbFixedSingle);
  EXPECT_FLOAT_EQ(three.Width(), 510);
  EXPECT_EQ(three.Font()->Name(), "Chess Cases");
  EXPECT_FLOAT_EQ(three.Font()->Size(), 24);
  // A copy of the font, not the same object.
  EXPECT_NE(three.Font().get(), zero.Font().get());
  EXPECT_EQ(box.Find("kBoxSquare", 3), &three);

  three.SetVisible(true);
  test::MouseClick(three, 30, 30);
  test::MouseClick(zero, 30, 30);
  EXPECT_EQ(clicked, (std::vector<int16_t>{3, 0}));

  try {
    squares.Load(3);
    FAIL() << "loaded twice";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 360);
  }
  try {
    squares[7];
    FAIL() << "missing element given";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 340);
  }
  squares.Unload(3);
  EXPECT_FALSE(squares.Exists(3));
  EXPECT_EQ(box.Find("kBoxSquare", 3), nullptr);
}

TEST(ClickFromCode, OptionButtonOnlyWhenItsValueChanges) {
  Form form("fTest");
  Frame frame(form, "kFrame");
  ControlArray<OptionButton> colour(frame, "kColorToMove");
  colour.Add(1).SetCaption("White");
  colour.Add(2).SetCaption("Black");
  std::vector<int16_t> clicks;
  colour.Wire([&](OptionButton& b, int16_t i) { b.Click = [&clicks, i] { clicks.push_back(i); }; });

  colour[1].SetValue(true);
  colour[1].SetValue(true);  // already selected: nothing
  colour[2].SetValue(true);  // the other one: its Click, and the first is cleared without one
  EXPECT_EQ(clicks, (std::vector<int16_t>{1, 2}));
  EXPECT_FALSE(colour[1].Value());
  EXPECT_TRUE(colour[2].Value());
  colour[2].SetValue(false);
  EXPECT_FALSE(colour[2].Value());
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(ClickFromCode, CheckBoxAndListOnlyOnAChange) {
  Form form("fTest");
  CheckBox check(form, "kCheck");
  ComboBox list(form, "kList");
  int check_clicks = 0, list_clicks = 0;
  check.Click = [&] { ++check_clicks; };
  list.Click = [&] { ++list_clicks; };
  check.SetValue(vbChecked);
  check.SetValue(vbChecked);
  check.SetValue(vbUnchecked);
  EXPECT_EQ(check_clicks, 2);
  EXPECT_THROW(check.SetValue(3), Error);

  list.AddItem("--");
  list.AddItem("a6");
  list.AddItem("b6");
  EXPECT_EQ(list.ListIndex(), -1);  // adding selects nothing
  list.SetListIndex(0);
  list.SetListIndex(0);
  list.SetListIndex(2);
  EXPECT_EQ(list_clicks, 2);
  EXPECT_EQ(list.Text(), "b6");
  EXPECT_EQ(list.List(1), "a6");
  EXPECT_EQ(list.List(9), "");
  EXPECT_THROW(list.SetListIndex(3), Error);
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "");
}

// A check box and an option button show their caption on the toolkit's button, beside its mark,
// and an element loaded into a control array of either takes the lowest element's caption (a
// check box its value too), as every control loaded takes the properties of the one it copies.
TEST(CaptionButtons, ShowTheirCaptionsAndLoadedElementsCopyThem) {
  Form form("fTest");
  Frame frame(form, "kFrame");
  ControlArray<CheckBox> checks(form, "kCheck");
  ControlArray<OptionButton> options(frame, "kOption");
  const auto shown = [](const Control& c) {
    return qobject_cast<QAbstractButton*>(c.Widget())->text().toStdString();
  };
  CheckBox& check = checks.Add(0);
  check.SetCaption("Flip board");
  check.SetValue(vbChecked);
  OptionButton& option = options.Add(0);
  option.SetCaption("White");
  EXPECT_EQ(shown(check), "Flip board");
  EXPECT_EQ(shown(option), "White");

  CheckBox& loaded_check = checks.Load(1);
  EXPECT_EQ(loaded_check.Caption(), "Flip board");
  EXPECT_EQ(shown(loaded_check), "Flip board");
  EXPECT_EQ(loaded_check.Value(), vbChecked);
  OptionButton& loaded_option = options.Load(1);
  EXPECT_EQ(loaded_option.Caption(), "White");
  EXPECT_EQ(shown(loaded_option), "White");
}

// A check box or an option button grows to the height its caption needs in its font, the
// toolkit's own size hint, whether the font grew before it was placed or after: it keeps its width
// and grows evenly above and below the rectangle it was given. A font made small again takes it
// back to that rectangle.
TEST(CaptionButtons, GrowToTheirCaptionWhenTheFontGrowsBeforeOrAfterPlacing) {
  Form form("fTest");
  const int left = TwipsToPixelsX(600), top = TwipsToPixelsY(900);
  const int width = TwipsToPixelsX(3000), height = TwipsToPixelsY(200);
  for (const bool option : {false, true}) {
    for (const bool font_first : {true, false}) {
      SCOPED_TRACE(std::string(option ? "option button" : "check box") +
                   (font_first ? ", font first" : ", placed first"));
      std::unique_ptr<CaptionButton> button;
      if (option)
        button = std::make_unique<OptionButton>(form, "kOption");
      else
        button = std::make_unique<CheckBox>(form, "kCheck");
      button->SetCaption("Flip board");
      if (font_first) button->Font()->SetSize(28);
      button->Move(600, 900, 3000, 200);
      if (!font_first) button->Font()->SetSize(28);
      const QWidget* w = button->Widget();
      EXPECT_EQ(w->font().pointSizeF(), 28);
      const int need = w->sizeHint().height();
      ASSERT_GT(need, QFontMetrics(w->font()).height());
      EXPECT_EQ(w->geometry(), QRect(left, top - (need - height) / 2, width, need));
      button->Font()->SetSize(1);
      const int small = std::max(height, w->sizeHint().height());
      EXPECT_EQ(w->geometry(), QRect(left, top - (small - height) / 2, width, small));
    }
  }
}

// A form on screen with two labels and a text box in a picture box, for the drag router.
struct DragBoard : ::testing::Test {
  Form form{"fDrag"};
  PictureBox board{form, "kBoard"};
  ControlArray<Label> squares{board, "kSquareLabel"};
  TextBox comment{form, "kComment", true};
  struct Drop {
    std::string target;
    std::string source;
    int16_t source_index;
    float x, y;
  };
  std::vector<Drop> drops;

  void SetUp() override {
    form.Move(0, 0, 6000, 4000);
    board.Move(0, 0, 3000, 3000);
    comment.Move(3200, 0, 2000, 1000);
    squares.Add(0).Move(0, 0, 600, 600);
    squares[0].SetDragMode(vbAutomatic);
    squares.Wire([this](Label& l, int16_t i) {
      l.DragDrop = [this, i](Control& src, float x, float y) {
        drops.push_back({"square " + std::to_string(i), src.Name(), src.Index(), x, y});
      };
    });
    for (int16_t i = 1; i < 3; ++i) {
      squares.Load(i).Move(600.0f * i, 0);
      squares[i].SetVisible(true);
    }
    board.DragDrop = [this](Control& src, float x, float y) {
      drops.push_back({"board", src.Name(), src.Index(), x, y});
    };
    comment.DragDrop = [this](Control& src, float x, float y) {
      drops.push_back({"comment", src.Name(), src.Index(), x, y});
    };
    comment.SetText("note");
    form.Show();
  }
};

TEST_F(DragBoard, DeliversTheDropToTheControlUnderTheRelease) {
  test::DragTo(squares[0], squares[2], 150, 300);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].target, "square 2");
  EXPECT_EQ(drops[0].source, "kSquareLabel");
  EXPECT_EQ(drops[0].source_index, 0);
  EXPECT_FLOAT_EQ(drops[0].x, 150);
  EXPECT_FLOAT_EQ(drops[0].y, 300);
  // Off the squares, on the board's own surface.
  test::DragTo(squares[1], board, 1500, 2000);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[1].target, "board");
  EXPECT_EQ(drops[1].source_index, 1);
  // The text box gets the event but takes no text.
  test::DragTo(squares[2], comment, 300, 300);
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[2].target, "comment");
  EXPECT_EQ(comment.Text(), "note");
}

TEST_F(DragBoard, NothingForADisabledTargetOrContainer) {
  squares[2].SetEnabled(false);
  test::DragTo(squares[0], squares[2], 150, 150);
  EXPECT_TRUE(drops.empty());
  squares[2].SetEnabled(true);
  board.SetEnabled(false);
  // Nothing inside a disabled container drags or takes a drop.
  EXPECT_FALSE(DragRouter::Drop(comment, squares[2], 0, 0));
  test::DragTo(squares[0], squares[2], 150, 150);
  EXPECT_TRUE(drops.empty());
  board.SetEnabled(true);
  EXPECT_TRUE(DragRouter::Drop(comment, squares[2], 10, 20));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].source, "kComment");
}

TEST_F(DragBoard, APressWithoutAMoveDropsNothingAndClicksNothing) {
  int clicks = 0;
  squares[0].Click = [&] { ++clicks; };
  test::MouseClick(squares[0], 100, 100);
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(DragRouter::Instance().Active());
}

TEST(KeyPreview, TheFormSeesKeysFirstWithoutConsumingThem) {
  Form form("fKeys");
  form.SetKeyPreview(true);
  TextBox box(form, "kFullMoves");
  box.SetMaxLength(3);
  std::vector<std::string> seen;
  form.KeyDown = [&](int16_t& code, int16_t) { seen.push_back("form " + std::to_string(code)); };
  box.KeyDown = [&](int16_t& code, int16_t) { seen.push_back("box " + std::to_string(code)); };
  // Only digits pass the box's own filter.
  box.KeyPress = [&](int16_t& ascii) {
    if (ascii < '0' || ascii > '9') ascii = 0;
  };
  test::SendKey(box, Qt::Key_Home);
  EXPECT_EQ(seen, (std::vector<std::string>{"form 36", "box 36"}));
  test::TypeText(box, "1a2-34");
  EXPECT_EQ(box.Text(), "123");  // letters dropped, a fourth character refused
  // The preview may drop a key.
  form.KeyPress = [](int16_t& ascii) {
    if (ascii == '1') ascii = 0;
  };
  box.SetText("");
  test::TypeText(box, "12");
  EXPECT_EQ(box.Text(), "2");
}

TEST(TextBoxTest, ChangeOnlyForANewTextAndReplacedKeys) {
  Form form("fText");
  TextBox box(form, "kOpinion");
  int changes = 0;
  box.Change = [&] { ++changes; };
  box.SetText("!?");
  box.SetText("!?");
  EXPECT_EQ(changes, 1);
  box.KeyPress = [](int16_t& ascii) {
    if (ascii == 'x') ascii = '=';
  };
  box.SetSelStart(2);
  test::TypeText(box, "x");
  EXPECT_EQ(box.Text(), "!?=");
  box.SetSelStart(0);
  box.SetSelLength(99);
  EXPECT_EQ(box.SelText(), "!?=");
  TextBox lines(form, "kComment", true);
  lines.SetText("one\r\ntwo");
  EXPECT_EQ(lines.Text(), "one\r\ntwo");
}

// Set again after an edit, a box shows the text set, in a one-line box and in a box of lines, also
// when the one-line box shows it otherwise than given.
TEST(TextBoxTest, TheSameTextSetAfterAnEditIsShownAgain) {
  Form form("fText");
  for (const bool lines : {false, true}) {
    TextBox box(form, lines ? "kComment" : "kOpinion", lines);
    box.SetText("note");
    box.SetText("note");
    box.SetSelStart(4);
    test::TypeText(box, "s");
    EXPECT_EQ(box.Text(), "notes") << lines;
    box.SetText("note");
    EXPECT_EQ(box.Text(), "note") << lines;
  }
  TextBox value(form, "kTagValue");
  value.SetText("a\r\nb");
  value.SetSelStart(3);
  test::TypeText(value, "c");
  EXPECT_EQ(value.Text(), "a bc");
  value.SetText("a\r\nb");
  EXPECT_EQ(value.Text(), "a\r\nb");
}

TEST(DefaultAndCancel, EnterAndEscPressTheButtons) {
  Form form("fAdd");
  TextBox name(form, "kTagName");
  CommandButton ok(form, "kOKButton"), cancel(form, "kCancelButton");
  ok.SetDefault(true);
  cancel.SetCancel(true);
  std::vector<std::string> pressed;
  ok.Click = [&] { pressed.push_back("ok"); };
  cancel.Click = [&] { pressed.push_back("cancel"); };
  test::SendKey(name, Qt::Key_Return, "\r");
  test::SendKey(name, Qt::Key_Escape, "\x1b");
  ok.SetEnabled(false);
  test::SendKey(name, Qt::Key_Return, "\r");
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel"}));
  // A button that is not the default or the cancel one, told it is not, leaves the form's as they
  // are; the default or cancel button told so lets its part go.
  ok.SetEnabled(true);
  pressed.clear();
  cancel.SetDefault(false);
  ok.SetCancel(false);
  test::SendKey(name, Qt::Key_Return, "\r");
  test::SendKey(name, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel"}));
  ok.SetDefault(false);
  cancel.SetCancel(false);
  test::SendKey(name, Qt::Key_Return, "\r");
  test::SendKey(name, Qt::Key_Escape, "\x1b");
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel"}));
}

}  // namespace

namespace {

using namespace plat;

TEST(MouseEvents, StayWithTheControlUnderTheMouse) {
  Form form("fMouse");
  PictureBox table(form, "kTable");
  table.Move(0, 0, 3000, 3000);
  Label square(table, "kSquareLabel");
  square.Move(300, 300, 600, 600);
  square.SetDragMode(vbAutomatic);
  std::vector<std::string> events;
  square.MouseUp = [&](int16_t button, int16_t, float x, float y) {
    events.push_back("square up " + std::to_string(button) + " " + std::to_string(int(x)) + "," +
                     std::to_string(int(y)));
  };
  table.MouseUp = [&](int16_t button, int16_t, float, float) {
    events.push_back("table up " + std::to_string(button));
  };
  table.Click = [&] { events.push_back("table click"); };
  form.Show();
  // A right-button release on a draggable label is its own MouseUp; the table never hears of it.
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  test::MouseClick(square, 10 * tx, 20 * ty, Qt::RightButton);
  test::MouseClick(table, 30 * tx, 30 * ty);
  EXPECT_EQ(events, (std::vector<std::string>{"square up 2 " + std::to_string(int(10 * tx)) + "," +
                                                  std::to_string(int(20 * ty)),
                                              "table up 1", "table click"}));
}

// A disabled control takes no mouse input: the click goes to the nearest enabled container around
// it, at the same place. A locked board (disabled, with its squares) still lets the table hear the
// right button that opens the board menu.
TEST(MouseEvents, ClickOverADisabledControlGoesToTheNearestEnabledContainer) {
  Form form("fMouse");
  PictureBox table(form, "kTable");
  table.Move(0, 0, 3000, 3000);
  PictureBox board(table, "kBoard");
  board.Move(600, 600, 1800, 1800);
  Label square(board, "kSquareLabel");
  square.Move(300, 300, 600, 600);
  square.SetDragMode(vbAutomatic);
  Label loose(table, "kLabel");
  loose.Move(2400, 0, 600, 300);
  std::vector<std::string> events;
  auto record = [&](const std::string& who) {
    return [&events, who](int16_t button, int16_t, float x, float y) {
      events.push_back(who + " " + std::to_string(button) + " " + std::to_string(int(x)) + "," +
                       std::to_string(int(y)));
    };
  };
  square.MouseDown = record("square down");
  square.MouseUp = record("square up");
  board.MouseUp = record("board up");
  table.MouseUp = record("table up");
  loose.MouseUp = record("loose up");
  table.Click = [&] { events.push_back("table click"); };
  form.Show();
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  // What a container reports for a click at the place of pixel (x, y) of a control inside it.
  const auto seen_by = [&](Control& inner, Control& outer, const std::string& who, int x, int y) {
    QPoint p = inner.Widget()->mapTo(outer.Widget(), QPoint(x, y));
    return who + " " + std::to_string(int(p.x() * tx)) + "," + std::to_string(int(p.y() * ty));
  };
  const auto at = [](float x, float y) {
    return std::to_string(int(x)) + "," + std::to_string(int(y));
  };

  board.SetEnabled(false);  // the square inside is disabled with it
  test::MouseClick(square, 10 * tx, 20 * ty, Qt::RightButton);
  EXPECT_EQ(events, (std::vector<std::string>{seen_by(square, table, "table up 2", 10, 20)}));

  events.clear();
  board.SetEnabled(true);
  square.SetEnabled(false);
  test::MouseClick(square, 10 * tx, 20 * ty, Qt::RightButton);
  EXPECT_EQ(events, (std::vector<std::string>{seen_by(square, board, "board up 2", 10, 20)}));

  events.clear();
  loose.SetEnabled(false);
  test::MouseClick(loose, 5 * tx, 5 * ty);
  EXPECT_EQ(events,
            (std::vector<std::string>{seen_by(loose, table, "table up 1", 5, 5), "table click"}));

  // Enabled again, each control hears its own clicks.
  events.clear();
  square.SetEnabled(true);
  loose.SetEnabled(true);
  test::MouseClick(square, 10 * tx, 20 * ty, Qt::RightButton);
  test::MouseClick(loose, 5 * tx, 5 * ty);
  EXPECT_EQ(events, (std::vector<std::string>{"square down 2 " + at(10 * tx, 20 * ty),
                                              "square up 2 " + at(10 * tx, 20 * ty),
                                              "loose up 1 " + at(5 * tx, 5 * ty)}));
}

// A label writes grey text when it is disabled itself; inside a disabled container it looks as
// always. Each step shows on screen what the window drawn anew shows, and a container disabled or
// enabled paints neither itself nor the label again.
TEST(EnabledLook, ALabelGreysOnlyByItsOwnFlagAndAContainerChangeRepaintsNothing) {
  Form form("fLook");
  form.Move(0, 0, 3000, 3000);
  PictureBox board(form, "kBoard");
  board.Move(0, 0, 2400, 2400);
  board.SetBackColor(0xFFFFFF);
  Label square(board, "kSquareLabel");
  square.Move(300, 300, 1500, 1500);
  square.SetBackStyle(vbOpaque);
  square.SetBackColor(0xFFFFFF);
  square.SetForeColor(0x000000);
  square.Font()->SetName("DejaVu Sans");
  square.Font()->SetSize(40);
  square.Font()->SetBold(true);
  square.SetCaption("M");
  // The focus stays outside the board: a board that loses it is painted for that.
  TextBox note(form, "kNote");
  note.Move(2400, 0, 600, 300);
  form.Show();
  note.SetFocus();
  QWidget& window = *form.Widget()->window();
  const auto on_screen = [&] {
    QApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
  };
  struct Paints : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      return false;
    }
    int count = 0;
  } label_paints, board_paints;
  on_screen();
  square.Widget()->installEventFilter(&label_paints);
  board.Widget()->installEventFilter(&board_paints);

  enum class Text { Black, Grey };
  struct Step {
    const char* what;
    Control* control;
    bool enable;
    Text text;
    bool label_painted;
  } steps[] = {
      {"board disabled", &board, false, Text::Black, false},
      {"label disabled in the disabled board", &square, false, Text::Grey, true},
      {"label enabled in the disabled board", &square, true, Text::Black, true},
      {"board enabled", &board, true, Text::Black, false},
      {"label disabled", &square, false, Text::Grey, true},
      {"board disabled around the grey label", &board, false, Text::Grey, false},
      {"board enabled around the grey label", &board, true, Text::Grey, false},
      {"label enabled", &square, true, Text::Black, true},
  };
  for (const Step& step : steps) {
    label_paints.count = board_paints.count = 0;
    step.control->SetEnabled(step.enable);
    const QImage shown = on_screen();
    EXPECT_EQ(label_paints.count > 0, step.label_painted) << step.what;
    EXPECT_EQ(board_paints.count, 0) << step.what;
    const QRect place(square.Widget()->mapTo(&window, QPoint(0, 0)), square.Widget()->size());
    int black = 0, grey = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x) {
        const QRgb c = shown.pixel(x, y) & 0xFFFFFF;
        black += c == 0x000000;
        grey += c == 0x808080;
      }
    EXPECT_EQ(black > 0, step.text == Text::Black) << step.what;
    EXPECT_EQ(grey > 0, step.text == Text::Grey) << step.what;
    const QImage drawn = window.grab().toImage().convertToFormat(shown.format());
    EXPECT_TRUE(drawn == shown) << step.what;
  }
  square.Widget()->removeEventFilter(&label_paints);
  board.Widget()->removeEventFilter(&board_paints);
}

// Opaque labels are shown from kept pictures of their looks. The screen holds the pixels of the
// form drawn anew; a caption written after the label was shown shows at once, as a label showing
// it from the start; a
// right-to-left caption aligned right ends at the label's right edge, one aligned left starts at
// its left edge.
TEST(LabelPaint, ANewCaptionShowsAtOnceAndRightToLeftTextKeepsItsAlignment) {
  Form form("fCaptions");
  form.Move(0, 0, 4500, 3000);
  std::vector<std::unique_ptr<Label>> labels;
  const auto add = [&](const std::string& caption, int16_t alignment) -> Label& {
    auto label = std::make_unique<Label>(form, "kLabel" + std::to_string(labels.size()));
    label->Move(150, 150.0f + 450.0f * static_cast<float>(labels.size()), 3600, 390);
    label->SetBackColor(0xFFFFFF);
    label->SetForeColor(0x000000);
    label->Font()->SetName("DejaVu Sans");
    label->Font()->SetSize(12);
    label->SetAlignment(alignment);
    label->SetCaption(caption);
    labels.push_back(std::move(label));
    return *labels.back();
  };
  Label& changed = add("e4", vbLeftJustify);
  add("Nf3", vbLeftJustify);
  // Hebrew: the first letter shows rightmost.
  const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
  add(hebrew, vbRightJustify);
  add(hebrew, vbLeftJustify);
  form.Show();
  QWidget& window = *form.Widget()->window();
  const auto on_screen = [&] {
    QApplication::processEvents();
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto drawn = [&] { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const auto of = [&](const QImage& image, const Label& label) {
    return image.copy(QRect(label.Widget()->mapTo(&window, QPoint(0, 0)), label.Widget()->size()));
  };
  // The columns of a label's picture holding ink: the first and the last.
  const auto ink = [](const QImage& image) {
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) first = std::min(first, x), last = std::max(last, x);
    return std::pair<int, int>(first, last);
  };
  QImage shown = on_screen();
  EXPECT_TRUE(shown == drawn());
  EXPECT_FALSE(of(shown, *labels[0]) == of(shown, *labels[1]));
  const auto [right_first, right_last] = ink(of(shown, *labels[2]));
  const auto [left_first, left_last] = ink(of(shown, *labels[3]));
  const int width = labels[2]->Widget()->width();
  ASSERT_GE(right_last, 0) << "the right-to-left text shows";
  EXPECT_GT(right_first, width / 2);
  EXPECT_GE(right_last, width - 4);
  EXPECT_LE(left_first, 3);
  EXPECT_LT(left_last, width / 2);

  changed.SetCaption("Nf3");
  shown = on_screen();
  EXPECT_TRUE(of(shown, changed) == of(shown, *labels[1])) << "the new caption";
  EXPECT_TRUE(shown == drawn());
}

}  // namespace

namespace {

using namespace plat;

TEST(Bytes, TextsComeBackAsTheyWereSet) {
  Form form("fedittags");
  TextBox value(form, "kTagValue");
  ComboBox list(form, "kTagList");
  const std::string latin1 = "Ren\xe9 M\xfcller";  // not UTF-8
  const std::string utf8 = "Ren\xc3\xa9";
  value.SetText(latin1);
  EXPECT_EQ(value.Text(), latin1);
  // A typed character keeps the text's encoding.
  value.SetSelStart(99);
  test::TypeText(value, "!");
  EXPECT_EQ(value.Text(), latin1 + "!");
  value.SetText(utf8);
  EXPECT_EQ(value.Text(), utf8);
  list.AddItem(latin1);
  list.AddItem(utf8);
  EXPECT_EQ(list.List(0), latin1);
  list.SetListIndex(1);
  EXPECT_EQ(list.Text(), utf8);
  list.RemoveItem(0);
  EXPECT_EQ(list.List(0), utf8);
  EXPECT_EQ(list.ListIndex(), 0);
}

// A menu entry captioned "-" is a separator: a line with no text of its own, also after a
// caption change; its caption stays "-" for the program.
TEST(MenuSeparator, IsALineOnly) {
  Form form("fMenus");
  Menu top(form, "mnuG", "&Game");
  Menu load(top, "mnuGL", "&Load");
  Menu line(top, "mnuGSL", "-");
  Menu exit(top, "mnuGX", "E&xit");
  EXPECT_TRUE(line.Action()->isSeparator());
  EXPECT_TRUE(line.Action()->text().isEmpty());
  EXPECT_EQ(line.Caption(), "-");
  EXPECT_EQ(load.Action()->text(), QString("&Load"));
  exit.SetCaption("-");
  EXPECT_TRUE(exit.Action()->isSeparator());
  EXPECT_TRUE(exit.Action()->text().isEmpty());
  line.SetCaption("&Recent");
  EXPECT_FALSE(line.Action()->isSeparator());
  EXPECT_EQ(line.Action()->text(), QString("&Recent"));
}

}  // namespace

// A scroll bar shows in a direction where what the inner area holds does not fit, counting the room
// the other direction's bar takes: content that fits only without the other bar needs both.
TEST(FormScrollArea, ABarShowsWhereTheContentDoesNotFitBesideTheOtherBar) {
  Form form("fScroll");
  form.Move(0, 0, 4000, 3000);
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  form.SetScrollArea(tx, ty);  // makes the scrolling area; a pixel of content needs no bar
  auto* area = form.ClientWidget()->parentWidget()->parentWidget();
  auto* scroll = qobject_cast<QAbstractScrollArea*>(area);
  ASSERT_NE(scroll, nullptr);
  const int w = scroll->width(), h = scroll->height();
  const int bw = scroll->verticalScrollBar()->sizeHint().width();
  const int bh = scroll->horizontalScrollBar()->sizeHint().height();
  ASSERT_GT(w, 2 * bw);
  ASSERT_GT(h, 2 * bh);
  struct Case {
    int width, height;
    bool across, down;
  } cases[] = {
      {w, h, false, false},              // fits exactly
      {w + 40, h - bh, true, false},     // wider; as high as the room the bar leaves
      {w + 40, h - bh + 1, true, true},  // wider; one pixel too high beside the bar
      {w + 40, h, true, true},           // wider; as high as the area
      {w - bw, h + 40, false, true},     // higher; as wide as the room the bar leaves
      {w - bw + 1, h + 40, true, true},  // higher; one pixel too wide beside the bar
      {w, h + 40, true, true},           // higher; as wide as the area
      {w + 40, h + 40, true, true},
  };
  for (const Case& c : cases) {
    form.SetScrollArea(c.width * tx, c.height * ty);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.across)
        << c.width << "x" << c.height;
    EXPECT_EQ(scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.down)
        << c.width << "x" << c.height;
  }
}
