// The box of lines (a multi-line text box): how it wraps, how it edits, how the keys and the mouse
// move its caret.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/textarea.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;
using Starts = std::vector<qsizetype>;

// A shown form with a box of lines.
struct Lines : ::testing::Test {
  Form form{"fText"};
  TextBox box{form, "kComment", true};
  int changes = 0;

  void SetUp() override {
    form.Move(0, 0, 9000, 6000);
    box.Move(0, 0, 2400, 1500);
    form.Show();
    QApplication::processEvents();
    box.Change = [this] { ++changes; };
  }
  TextArea& area() { return *dynamic_cast<TextArea*>(box.Widget()); }
  // The box measures without kerning: each character as wide as it is alone.
  QFontMetricsF metrics() {
    QFont f = area().font();
    f.setKerning(false);
    return QFontMetricsF(f);
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const std::string& text = "") {
    test::SendKey(box, k, text, mods);
  }
  // A mouse event at x, y (pixels of the box's text area) as the toolkit delivers it.
  void mouse(QEvent::Type type, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* v = area().viewport();
    const QPointF at(x, y);
    QMouseEvent e(type, at, v->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(v, &e);
  }
};

// Where lines start when the words of `text` (single blanks, no tabs) are laid one after the other
// into `width` pixels, each candidate line measured whole by the font: a line takes a word while
// the line up to the end of the word fits; a word wider than a line starts a line and is cut where
// its next character would cross the edge; a line break starts a line.
Starts Expected(const QString& text, const QFontMetricsF& fm, qreal width) {
  Starts starts{0};
  qsizetype line = 0;  // where the present line starts
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    if (text[i] == '\n') {
      starts.push_back(i + 1);
      line = ++i;
      continue;
    }
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && text[end] != ' ' && text[end] != '\n') ++end;
    if (line < i && fm.horizontalAdvance(text.mid(line, end - line)) > width) {
      starts.push_back(i);
      line = i;
    }
    // A word wider than the line is cut into pieces that fit.
    while (fm.horizontalAdvance(text.mid(line, end - line)) > width) {
      qsizetype cut = line + 1;
      while (fm.horizontalAdvance(text.mid(line, cut + 1 - line)) <= width) ++cut;
      starts.push_back(cut);
      line = cut;
    }
    i = end;
  }
  return starts;
}

QString Words(int groups) {
  QString words;
  for (int i = 0; i < groups; ++i) words += QStringLiteral("alpha beta gamma ");
  return words + QStringLiteral("delta");
}

TEST_F(Lines, WrapsAfterBlanksAndCutsAWordWiderThanALine) {
  const QString words = Words(40);
  const QString cases[] = {
      words,
      "ab " + QString(256, 'x') + " " + words,
      "ab " + QString(2000, 'x'),
      QString(300, 'z') + " " + words,
      "one two\n\nthree four\n",
      "\n" + words + "\n" + words,
  };
  for (const QString& text : cases) {
    box.SetText(text.toStdString());
    const Starts starts = area().lineStarts();
    EXPECT_EQ(starts, Expected(text, metrics(), area().wrapWidth())) << text.left(40).toStdString();
    EXPECT_GT(starts.size(), 2u) << text.left(40).toStdString();
    EXPECT_EQ(box.Text(), text.toStdString());
  }
  // Read literally: the long word leaves "ab " alone on the first line; the text ending in a line
  // break has an empty last line.
  box.SetText("ab " + std::string(256, 'x'));
  EXPECT_EQ(area().lineStarts()[1], 3);
  box.SetText("one two\r\n\r\nthree four\r\n");
  EXPECT_EQ(area().lineStarts(), (Starts{0, 8, 9, 20}));
  // A tab is a blank too; blanks after a word stay on its line however many there are.
  box.SetText("ab\t" + std::string(300, 'y') + "\tcd");
  EXPECT_EQ(area().lineStarts()[1], 3);
  box.SetText("word" + std::string(200, ' ') + "next");
  EXPECT_EQ(area().lineStarts(), (Starts{0, 204}));
  EXPECT_EQ(changes, 10);
}

// A line holds exactly as many characters as fit the width, and not one more.
TEST_F(Lines, ALineFillsToTheEdgeExactly) {
  const qreal x = metrics().horizontalAdvance(QChar('x'));
  // The fewest x whose width is a whole number of pixels: the box is made exactly that wide.
  int k = 1;
  while (k < 256 && k * x != std::round(k * x)) ++k;
  ASSERT_LT(k, 256);
  const int grow = static_cast<int>(std::lround(k * x - area().wrapWidth()));
  area().resize(area().width() + grow, area().height());
  ASSERT_EQ(area().wrapWidth(), k * x);
  const auto xs = [](int n) { return std::string(static_cast<size_t>(n), 'x'); };
  box.SetText(xs(2 * k + 5));
  EXPECT_EQ(area().lineStarts(), (Starts{0, k, 2 * k}));
  box.SetText(xs(k) + " " + xs(k) + "  " + xs(k + 1));
  EXPECT_EQ(area().lineStarts(), (Starts{0, k + 1, 2 * k + 3, 3 * k + 3}));
  // One x less than the width: a word of one x does not fit after it and its blank.
  box.SetText(xs(k - 1) + " " + xs(1));
  EXPECT_EQ(area().lineStarts(), (Starts{0, k}));
}

// In a word wider than a line, the character that began a line becomes narrow enough to fit at
// the end of the line before: that line takes it.
TEST_F(Lines, ANarrowerCharacterGoesUpToTheLineBefore) {
  const qreal x = metrics().horizontalAdvance(QChar('x'));
  const qreal i = metrics().horizontalAdvance(QChar('i'));
  ASSERT_LT(i + 1, x);
  // Room for k x and an i, not for k + 1 x.
  const int k = 20;
  const int grow = static_cast<int>(std::ceil(k * x + i - area().wrapWidth()));
  area().resize(area().width() + grow, area().height());
  ASSERT_GE(area().wrapWidth(), k * x + i);
  ASSERT_LT(area().wrapWidth(), (k + 1) * x);
  box.SetText(std::string(3 * k, 'x'));
  ASSERT_EQ(area().lineStarts(), (Starts{0, k, 2 * k}));
  box.SetSelStart(2 * k);
  box.SetSelLength(1);
  test::TypeText(box, "i");
  EXPECT_EQ(area().lineStarts(), (Starts{0, k, 2 * k + 1}));
}

// Every edit leaves the lines a fresh box shows for the same text, at the edit and after it.
TEST_F(Lines, AnEditWrapsAsTheWholeTextWouldBe) {
  TextBox fresh{form, "kFresh", true};
  fresh.Move(0, 1600, 2400, 1500);
  QApplication::processEvents();
  const std::string words = Words(40).toStdString();
  const std::string ab = "ab " + std::string(256, 'x') + " " + words;
  struct Case {
    std::string text;
    int32_t start, length;
    std::vector<int> keys;  // Backspace, Delete, Return; or 0 for typing "w"
    std::string expected;
  };
  const std::vector<Case> cases = {
      // The blank between "beta" and "gamma" goes: the joined word moves on.
      {words, 10, 1, {Qt::Key_Backspace}, "alpha betagamma " + words.substr(17)},
      // The long word shrinks to fit beside "ab".
      {ab, 3, 250, {Qt::Key_Delete}, "ab xxxxxx " + words},
      {ab, 100, 0, {0, 0, Qt::Key_Return}, ab.substr(0, 100) + "ww\r\n" + ab.substr(100)},
      // At the end of a word wider than many lines, and at its start.
      {"ab " + std::string(2000, 'x'), 2003, 0, {0}, "ab " + std::string(2000, 'x') + "w"},
      {"ab " + std::string(2000, 'x'), 3, 0, {Qt::Key_Backspace}, "ab" + std::string(2000, 'x')},
      // A line break goes and two paragraphs join.
      {"one two\r\n" + words, 7, 0, {Qt::Key_Delete}, "one two" + words},
      {words + "\r\n" + words,
       static_cast<int32_t>(words.size()),
       0,
       {Qt::Key_Delete, 0},
       words + "w" + words},
  };
  for (const Case& c : cases) {
    box.SetText(c.text);
    (void)area().lineStarts();
    box.SetSelStart(c.start);
    box.SetSelLength(c.length);
    for (int k : c.keys) {
      if (k == 0)
        test::TypeText(box, "w");
      else
        key(k);
    }
    EXPECT_EQ(box.Text(), c.expected);
    fresh.SetText(box.Text());
    EXPECT_EQ(area().lineStarts(), dynamic_cast<TextArea*>(fresh.Widget())->lineStarts())
        << c.expected.substr(0, 30);
  }
  // Most of the first word of a line goes: what is left of it may go up to the line before.
  box.SetText(words);
  const Starts before = area().lineStarts();
  for (size_t line = 1; line < 6; ++line) {
    box.SetText(words);
    box.SetSelStart(static_cast<int32_t>(before[line]));
    box.SetSelLength(4);
    key(Qt::Key_Delete);
    fresh.SetText(box.Text());
    EXPECT_EQ(area().lineStarts(), dynamic_cast<TextArea*>(fresh.Widget())->lineStarts())
        << "line " << line;
  }
  // Pasting one more group of the words before them: the lines after the paste start where lines
  // started before, at places whose text has moved.
  box.SetText(words);
  QGuiApplication::clipboard()->setText("alpha beta gamma ");
  box.SetSelStart(0);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "alpha beta gamma " + words);
  fresh.SetText(box.Text());
  EXPECT_EQ(area().lineStarts(), dynamic_cast<TextArea*>(fresh.Widget())->lineStarts());
  // A multi-line paste.
  box.SetText(words);
  QGuiApplication::clipboard()->setText("new\r\nlines and words");
  box.SetSelStart(20);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), words.substr(0, 20) + "new\r\nlines and words" + words.substr(20));
  fresh.SetText(box.Text());
  EXPECT_EQ(area().lineStarts(), dynamic_cast<TextArea*>(fresh.Widget())->lineStarts());
}

// A word wider than a line loses its end: what is left goes back beside the word before it, though
// the edit was on a later line.
TEST_F(Lines, AShortenedWordGoesBackBesideTheWordBeforeIt) {
  const QFontMetricsF fm = metrics();
  const qreal width = area().wrapWidth();
  const int k = static_cast<int>((width - fm.horizontalAdvance(QStringLiteral("i "))) /
                                 fm.horizontalAdvance(QChar('x')));
  const std::string xs(static_cast<size_t>(k), 'x');
  box.SetText("i " + xs + std::string(50, 'W'));
  const Starts starts = area().lineStarts();
  ASSERT_GT(starts.size(), 3u);
  ASSERT_EQ(starts[1], 2);
  ASSERT_EQ(starts[2], 2 + k) << "a W does not fit after the x";
  box.SetSelStart(2 + k);
  box.SetSelLength(50);
  key(Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "i " + xs);
  EXPECT_EQ(area().lineStarts(), Starts{0});
}

TEST_F(Lines, TypingSelectingAndTheClipboard) {
  box.SetText("one");
  box.SetText("one");
  EXPECT_EQ(changes, 1);
  box.SetSelStart(3);
  test::TypeText(box, " two");
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  test::TypeText(box, "three");
  EXPECT_EQ(box.Text(), "one two\r\nthree");
  EXPECT_EQ(changes, 11);
  EXPECT_EQ(box.SelStart(), 13);
  for (int i = 0; i < 5; ++i) key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 8);
  EXPECT_EQ(box.SelLength(), 5);
  EXPECT_EQ(box.SelText(), "three");
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.SelText(), "\r\nthree");
  key(Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), "one two");
  key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), 4);
  key(Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "one wo");
  key(Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), "onewo");
  EXPECT_EQ(changes, 14);
  // Select all, copy, and paste at the end; cut empties the box.
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box.SelLength(), 5);
  key(Qt::Key_C, Qt::ControlModifier);
  key(Qt::Key_End, Qt::ControlModifier);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "onewoonewo");
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "onewoonewo");
  // Typing replaces a selection.
  box.SetText("a b c");
  box.SetSelStart(2);
  box.SetSelLength(1);
  test::TypeText(box, "x");
  EXPECT_EQ(box.Text(), "a x c");
}

// Left and Right end a selection at its start and its end; with Control they go by words, and
// with Shift, Home and End select to the ends of the line. Control with Backspace or Delete takes
// a word.
TEST_F(Lines, ArrowsEndASelectionAndGoByWords) {
  box.SetText("one two three");
  box.SetSelStart(4);
  box.SetSelLength(3);
  key(Qt::Key_Left);
  EXPECT_EQ(box.SelStart(), 4);
  EXPECT_EQ(box.SelLength(), 0);
  box.SetSelLength(3);
  key(Qt::Key_Right);
  EXPECT_EQ(box.SelStart(), 7);
  EXPECT_EQ(box.SelLength(), 0);
  key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), 8);
  key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), 13);
  key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), 8);
  key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 8);
  key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 8);
  EXPECT_EQ(box.SelLength(), 5);
  key(Qt::Key_End);
  key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one two ");
  key(Qt::Key_Home);
  key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "two ");
}

TEST_F(Lines, ALockedBoxCopiesButChangesNothing) {
  box.SetText("fixed text");
  box.SetLocked(true);
  box.SetSelStart(5);
  test::TypeText(box, "x");
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  key(Qt::Key_Tab, Qt::NoModifier, "\t");
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  QGuiApplication::clipboard()->setText("pasted");
  key(Qt::Key_V, Qt::ControlModifier);
  key(Qt::Key_End, Qt::ShiftModifier);
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "fixed text");
  EXPECT_EQ(box.SelText(), " text");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), " text");
  EXPECT_EQ(changes, 1);
  box.SetLocked(false);
  key(Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "fixed");
  EXPECT_EQ(changes, 2);
}

// Ctrl+Z takes the last edit back, as an edit box does: a run of typing as one edit, a deletion
// with what it removed; a second Ctrl+Z puts the edit back. A text set anew, or a locked box, has
// nothing to take back.
TEST_F(Lines, CtrlZTakesTheLastEditBackAndASecondPutsItBack) {
  box.SetText("one two");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one two");  // nothing typed since the text was set
  box.SetSelStart(3);
  test::TypeText(box, " and");
  EXPECT_EQ(box.Text(), "one and two");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one two");
  EXPECT_EQ(box.SelStart(), 3);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one and two");

  // Typing after the caret moved, even back to where it was, is an edit of its own.
  box.SetSelStart(0);
  test::TypeText(box, "x");
  key(Qt::Key_Right);
  key(Qt::Key_Left);
  test::TypeText(box, "y");
  EXPECT_EQ(box.Text(), "xyone and two");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "xone and two");

  // A deletion of a selection comes back whole, line breaks too.
  box.SetText("first\r\nsecond");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "first\r\nsecond");  // the edit before the text was set is gone
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "first\r\nsecond");

  key(Qt::Key_End, Qt::ControlModifier);
  key(Qt::Key_Backspace);
  box.SetLocked(true);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "first\r\nsecon");
}

// Home, End, Up, Down and the pages go by the lines as wrapped; End leaves the caret at the end of
// its line, where Home finds the same line again.
TEST_F(Lines, CaretKeysFollowTheWrappedLines) {
  const std::string words = Words(40).toStdString();
  box.SetText(words);
  const Starts s = area().lineStarts();
  ASSERT_GT(s.size(), 6u);
  auto at = [&] { return static_cast<qsizetype>(box.SelStart()); };
  key(Qt::Key_End);
  EXPECT_EQ(at(), s[1]);
  key(Qt::Key_Home);
  EXPECT_EQ(at(), 0);
  key(Qt::Key_Down);
  EXPECT_EQ(at(), s[1]);
  key(Qt::Key_Down);
  EXPECT_EQ(at(), s[2]);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Home);
  EXPECT_EQ(at(), s[2]);
  key(Qt::Key_Up);
  EXPECT_EQ(at(), s[1]);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), s[1]);
  EXPECT_EQ(box.SelLength(), s[2] - s[1]);
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(at(), static_cast<qsizetype>(words.size()));
  EXPECT_EQ(area().verticalScrollBar()->value(), area().verticalScrollBar()->maximum());
  EXPECT_GT(area().verticalScrollBar()->maximum(), 0);
  key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(at(), 0);
  EXPECT_EQ(area().firstVisibleLine(), 0);
  key(Qt::Key_PageDown);
  const int page = area().verticalScrollBar()->pageStep();
  ASSERT_GT(page, 0);
  EXPECT_EQ(at(), s[static_cast<size_t>(page)]);
  key(Qt::Key_PageUp);
  EXPECT_EQ(at(), 0);
  key(Qt::Key_Up);
  EXPECT_EQ(at(), 0);
  key(Qt::Key_End, Qt::ControlModifier);
  key(Qt::Key_Down);
  EXPECT_EQ(at(), static_cast<qsizetype>(words.size()));
}

TEST_F(Lines, TheMousePlacesTheCaretAndSelects) {
  box.SetText(Words(40).toStdString());
  const Starts s = area().lineStarts();
  const int h = area().lineHeight();
  // At the left of the second line, then with Shift at the left of the fourth.
  mouse(QEvent::MouseButtonPress, 4, 4 + h + h / 2);
  mouse(QEvent::MouseButtonRelease, 4, 4 + h + h / 2);
  EXPECT_EQ(box.SelStart(), s[1]);
  EXPECT_EQ(box.SelLength(), 0);
  mouse(QEvent::MouseButtonPress, 4, 4 + 3 * h + h / 2, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), s[1]);
  EXPECT_EQ(box.SelLength(), s[3] - s[1]);
  // A drag from the first line's start to the third's.
  mouse(QEvent::MouseButtonPress, 0, 4);
  mouse(QEvent::MouseMove, 4, 4 + 2 * h + h / 2);
  mouse(QEvent::MouseButtonRelease, 4, 4 + 2 * h + h / 2);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), s[2]);
  // A double click selects the word under the mouse: the first, "alpha".
  mouse(QEvent::MouseButtonPress, 6, 6);
  mouse(QEvent::MouseButtonDblClick, 6, 6);
  mouse(QEvent::MouseButtonRelease, 6, 6);
  EXPECT_EQ(box.SelText(), "alpha");
}

}  // namespace
