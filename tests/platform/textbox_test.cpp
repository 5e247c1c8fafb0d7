// The multi-line text box: the toolkit's plain-text editor under the TextBox interface. Its text
// with CR LF, the selection counted in that text, MaxLength, Locked, undo, input methods, and a
// Change handler that deletes the box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;

// A shown form with a box of lines.
struct Lines : ::testing::Test {
  Form form{"fText"};
  std::unique_ptr<TextBox> owned = std::make_unique<TextBox>(form, "kComment", true);
  TextBox& box = *owned;
  int changes = 0;

  void SetUp() override {
    form.Move(0, 0, 9000, 6000);
    box.Move(0, 0, 2400, 1500);
    form.Show();
    QApplication::processEvents();
    box.Change = [this] { ++changes; };
  }
  QPlainTextEdit& edit() { return *qobject_cast<QPlainTextEdit*>(box.Widget()); }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const std::string& text = "") {
    test::SendKey(box, k, text, mods);
  }
  void paste(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    key(Qt::Key_V, Qt::ControlModifier);
  }
  // An input method's event: text being composed, and a commit that replaces `length` characters
  // from `start` places after the caret.
  void compose(const QString& preedit, const QString& commit = {}, int start = 0, int length = 0) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
      attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
    QInputMethodEvent e(preedit, attributes);
    if (!commit.isEmpty() || length > 0) e.setCommitString(commit, start, length);
    QApplication::sendEvent(&edit(), &e);
  }
  // The box as drawn.
  QImage picture() {
    QApplication::processEvents();
    return edit().viewport()->grab().toImage();
  }
  // Rows of the picture from y0 to y1 that hold a pixel darker than the background.
  static bool inked(const QImage& image, int y0, int y1) {
    for (int y = std::max(0, y0); y < std::min(y1, image.height()); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  }
};

// An empty box and a box at its start take an Enter or a pasted line; the text comes back with
// CR LF and the caret after what went in.
TEST_F(Lines, ALineBreakOrALinePastedAtTheStart) {
  struct Case {
    std::string text, pasted;  // pasted empty: Enter pressed
    std::string expected;
    int32_t caret;
  };
  const Case cases[] = {
      {"", "", "\r\n", 2},
      {"x", "", "\r\nx", 2},
      {"a", "b\r\n", "b\r\na", 3},
      {"first comment", "pasted line\r\n", "pasted line\r\nfirst comment", 13},
      {"a\r\nb", "one\ntwo\rthree\r\n", "one\r\ntwo\r\nthree\r\na\r\nb", 17},
      {std::string(200, 'w'), "", "\r\n" + std::string(200, 'w'), 2},
  };
  for (const Case& c : cases) {
    box.SetText(c.text);
    box.SetSelStart(0);
    if (c.pasted.empty())
      key(Qt::Key_Return, Qt::NoModifier, "\r");
    else
      paste(c.pasted);
    EXPECT_EQ(box.Text(), c.expected) << c.pasted;
    EXPECT_EQ(box.SelStart(), c.caret) << c.pasted;
    EXPECT_EQ(box.SelLength(), 0);
  }
  // Shift+Enter breaks the line as Enter does.
  box.SetText("ab");
  box.SetSelStart(1);
  key(Qt::Key_Return, Qt::ShiftModifier, "\r");
  EXPECT_EQ(box.Text(), "a\r\nb");
}

// SelStart and SelLength count in the text Text gives, a line break as CR LF; a place between
// the CR and the LF is the place before the CR.
TEST_F(Lines, TheSelectionCountsLineBreaksAsTwoCharacters) {
  box.SetText("ab\r\ncd\r\nef");
  struct Case {
    int32_t start, length;
    int32_t sel_start, sel_length;
    std::string sel_text;
  };
  const Case cases[] = {
      {4, 2, 4, 2, "cd"},     {0, 0, 0, 0, ""},     {0, 10, 0, 10, "ab\r\ncd\r\nef"},
      {0, 4, 0, 4, "ab\r\n"}, {2, 2, 2, 2, "\r\n"}, {3, 0, 2, 0, ""},
      {3, 3, 2, 3, "\r\nc"},  {4, 3, 4, 2, "cd"},   {7, 3, 6, 3, "\r\ne"},
      {8, 2, 8, 2, "ef"},     {9, 5, 9, 1, "f"},    {10, 0, 10, 0, ""},
      {100, 4, 10, 0, ""},
  };
  for (const Case& c : cases) {
    box.SetSelStart(c.start);
    box.SetSelLength(c.length);
    EXPECT_EQ(box.SelStart(), c.sel_start) << c.start << "+" << c.length;
    EXPECT_EQ(box.SelLength(), c.sel_length) << c.start << "+" << c.length;
    EXPECT_EQ(box.SelText(), c.sel_text) << c.start << "+" << c.length;
  }
  // The caret the keys leave counts the same way: after Ctrl+End, two Shift+Left select "ef" and
  // a third the line break before it.
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box.SelStart(), 10);
  key(Qt::Key_Left, Qt::ShiftModifier);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 8);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 6);
  EXPECT_EQ(box.SelLength(), 4);
  EXPECT_EQ(box.SelText(), "\r\nef");
  // Nor does a place fall between the halves of a letter outside the basic plane.
  box.SetText("a\U0001F600b");
  box.SetSelStart(2);
  EXPECT_EQ(box.SelStart(), 1);
  box.SetSelLength(1);
  EXPECT_EQ(box.SelText(), "");
  box.SetSelLength(2);
  EXPECT_EQ(box.SelText(), "\U0001F600");
  EXPECT_THROW(box.SetSelStart(-1), Error);
  EXPECT_THROW(box.SetSelLength(-1), Error);
}

// A line separator breaks the line where it stands: the text after it is drawn on the next line,
// the keys and the mouse reach it, and the text comes back with it.
TEST_F(Lines, ALineSeparatorBreaksTheLineAndTheTextAfterItIsReached) {
  const std::string text = "ab\u2028cd";
  box.SetText("ab");
  const QImage one_line = picture();
  box.SetText(text);
  EXPECT_EQ(box.Text(), text);
  const QTextLayout* layout = edit().document()->firstBlock().layout();
  ASSERT_EQ(layout->lineCount(), 2);
  EXPECT_EQ(layout->lineAt(1).textStart(), 3);
  // "cd" is drawn below "ab", where the line box has nothing.
  const int top = edit().document()->documentMargin() + layout->lineAt(1).y();
  const int height = static_cast<int>(layout->lineAt(1).height());
  EXPECT_FALSE(inked(one_line, top, top + height));
  EXPECT_TRUE(inked(picture(), top, top + height));
  // Up from the end of "cd" goes to the end of "ab"; a click right of "cd" comes back to the end.
  box.SetSelStart(5);
  key(Qt::Key_Up);
  EXPECT_EQ(box.SelStart(), 2);
  const QPoint right_of_cd(edit().viewport()->width() - 4, top + height / 2);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, right_of_cd, edit().viewport()->mapToGlobal(right_of_cd), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit().viewport(), &e);
  }
  EXPECT_EQ(box.SelStart(), 5);
  test::TypeText(box, "!");
  EXPECT_EQ(box.Text(), "ab\u2028cd!");
  // A paragraph separator, or a frame mark, set in a text is a line break of the box; the text
  // set comes back as it was until it is edited.
  for (const std::string& t : {std::string("ab\u2029cd"), std::string("ab\uFDD0cd")}) {
    box.SetText(t);
    EXPECT_EQ(box.Text(), t);
    box.SetSelStart(100);
    test::TypeText(box, "!");
    EXPECT_EQ(box.Text(), t == "ab\u2029cd" ? "ab\r\ncd!" : "ab\uFFFDcd!");
  }
  // A no-break space stays one.
  box.SetText("a\u00A0b");
  box.SetSelStart(3);
  test::TypeText(box, "c");
  EXPECT_EQ(box.Text(), "a\u00A0bc");
}

// Ctrl+Z takes back typing over a selection whole, the selection comes back; Ctrl+Y puts the
// typing back. A text set anew, or a locked box, has nothing to take back.
TEST_F(Lines, UndoTakesTypingOverASelectionBackWhole) {
  box.SetText("one XYZ two");
  box.SetSelStart(4);
  box.SetSelLength(3);
  test::TypeText(box, "12");
  EXPECT_EQ(box.Text(), "one 12 two");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one XYZ two");
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "one 12 two");
  box.SetText("first\r\nsecond");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "first\r\nsecond");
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

// A Change handler that deletes the box, during an undo, a new text, a paste or typing: the box
// and its editor go without a fault (the sanitizers watch); a line box too.
TEST_F(Lines, AChangeHandlerMayDeleteTheBox) {
  enum How { kUndo, kSetText, kPaste, kType, kReplacedKey };
  for (bool multi_line : {true, false})
    for (How how : {kUndo, kSetText, kPaste, kType, kReplacedKey}) {
      SCOPED_TRACE(multi_line ? "box of lines" : "line box");
      auto doomed = std::make_unique<TextBox>(form, "kDoomed", multi_line);
      doomed->Move(0, 1600, 2400, 1500);
      doomed->SetText("one two");
      doomed->SetSelStart(3);
      test::TypeText(*doomed, "x");
      QPointer<QWidget> widget = doomed->Widget();
      int calls = 0;
      doomed->Change = [&] {
        ++calls;
        doomed.reset();
      };
      if (how == kReplacedKey) doomed->KeyPress = [](int16_t& ascii) { ascii = 'Q'; };
      QGuiApplication::clipboard()->setText("pasted");
      const auto send = [&](int k, Qt::KeyboardModifiers mods, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(widget, &press);
        if (widget) {
          QKeyEvent release(QEvent::KeyRelease, k, mods, text);
          QApplication::sendEvent(widget, &release);
        }
      };
      switch (how) {
        case kUndo: send(Qt::Key_Z, Qt::ControlModifier, "\x1a"); break;
        case kSetText: doomed->SetText("new"); break;
        case kPaste: send(Qt::Key_V, Qt::ControlModifier, "\x16"); break;
        case kType:
        case kReplacedKey: send(Qt::Key_K, Qt::NoModifier, "k"); break;
      }
      EXPECT_EQ(calls, 1) << how;
      EXPECT_EQ(doomed, nullptr) << how;
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(widget.isNull()) << how;
    }
}

// MaxLength holds for typing, Enter (two characters), pasting and an input method's commit; a
// selection typed over makes room.
TEST_F(Lines, MaxLengthHoldsForEveryWayTextComesIn) {
  box.SetMaxLength(6);
  box.SetText("abcd");
  box.SetSelStart(4);
  test::TypeText(box, "efg");
  EXPECT_EQ(box.Text(), "abcdef");
  box.SetText("abcd");
  box.SetSelStart(2);
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(box.Text(), "ab\r\ncd");
  box.SetText("abc");
  box.SetSelStart(3);
  paste("1\r\n234");
  EXPECT_EQ(box.Text(), "abc1\r\n");
  box.SetText("abc");
  box.SetSelStart(3);
  paste("12\r\n34");
  EXPECT_EQ(box.Text(), "abc12");  // the line break does not fit whole
  box.SetText("abc");
  box.SetSelStart(3);
  compose("", "wxyz");
  EXPECT_EQ(box.Text(), "abcwxy");
  compose("", "Q", -2, 2);  // "xy" replaced: room for one
  EXPECT_EQ(box.Text(), "abcwQ");
  box.SetText("a\U0001F600");
  box.SetSelStart(3);
  test::TypeText(box, "bc");
  paste("\U0001F600");  // one place left: not half of it
  EXPECT_EQ(box.Text(), "a\U0001F600bc");
  box.SetMaxLength(7);
  paste("\U0001F600\U0001F600");
  EXPECT_EQ(box.Text(), "a\U0001F600bc\U0001F600");
  // A full box takes keys over a selection as far as it made room, and Backspace and Delete.
  box.SetMaxLength(6);
  box.SetText("abcdef");
  box.SetSelStart(1);
  box.SetSelLength(2);
  test::TypeText(box, "XYZ");
  EXPECT_EQ(box.Text(), "aXYdef");
  key(Qt::Key_Delete, Qt::NoModifier, "\x7f");
  key(Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_EQ(box.Text(), "aXef");
  // No limit again.
  box.SetMaxLength(0);
  paste(std::string(100, 'z'));
  EXPECT_EQ(box.Text(), "aX" + std::string(100, 'z') + "ef");
}

// A locked box changes by no key, paste or input method; its text can be selected and copied.
TEST_F(Lines, ALockedBoxCopiesButChangesNothing) {
  box.SetText("fixed text");
  box.SetLocked(true);
  box.SetSelStart(5);
  test::TypeText(box, "x");
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  key(Qt::Key_Tab, Qt::NoModifier, "\t");
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  paste("pasted");
  compose("pre", "commit", -1, 1);
  compose("");
  key(Qt::Key_End, Qt::ShiftModifier);
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "fixed text");
  EXPECT_EQ(box.SelText(), " text");
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), " text");
  EXPECT_EQ(changes, 1);
  box.SetLocked(false);
  key(Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "fixed");
  EXPECT_EQ(changes, 2);
}

// Text being composed is shown in the box before it is committed, and is no part of the text; a
// commit replaces the range it names.
TEST_F(Lines, AnInputMethodShowsWhatItComposesAndReplacesWhatItNames) {
  box.SetText("abc");
  box.SetSelStart(3);
  const QImage before = picture();
  compose(QStringLiteral("xyz"));
  EXPECT_EQ(edit().document()->firstBlock().layout()->preeditAreaText(), "xyz");
  EXPECT_NE(picture(), before);
  EXPECT_EQ(box.Text(), "abc");
  EXPECT_EQ(changes, 1);
  compose(QString(), QStringLiteral("X"), -1, 1);
  EXPECT_EQ(box.Text(), "abX");
  EXPECT_TRUE(edit().document()->firstBlock().layout()->preeditAreaText().isEmpty());
  EXPECT_EQ(picture().size(), before.size());
  // The editor tells the input method the text around the caret and where the caret stands.
  EXPECT_EQ(edit().inputMethodQuery(Qt::ImSurroundingText).toString(), "abX");
  EXPECT_EQ(edit().inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  const QRect caret = edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_LT(caret.left(), edit().viewport()->width() / 2);
}

// The editor wraps a text of words at blanks; a text holding a word of more than 256 characters
// breaks anywhere, laid out once; the next text of words wraps at blanks again. Each text is given
// back whole and raises one Change.
TEST_F(Lines, WrapsWordsAtBlanksAndAVeryLongWordAnywhere) {
  const auto starts = [&] {
    const QTextLayout* layout = edit().document()->firstBlock().layout();
    std::vector<int> out;
    for (int i = 0; i < layout->lineCount(); ++i) out.push_back(layout->lineAt(i).textStart());
    return out;
  };
  const int short_width = edit().viewport()->width();
  std::string words;
  for (int i = 0; i < 40; ++i) words += "alpha beta gamma ";
  words += "delta";
  box.SetText(words);
  std::vector<int> s = starts();
  ASSERT_GT(s.size(), 3u);
  for (size_t i = 1; i < s.size(); ++i)
    EXPECT_EQ(words[static_cast<size_t>(s[i]) - 1], ' ') << "line " << i;
  // A word of 256 characters, longer than a line, starts the second line after "ab".
  const std::string fits = "ab " + std::string(256, 'x') + " " + words;
  box.SetText(fits);
  s = starts();
  ASSERT_GT(s.size(), 3u);
  EXPECT_EQ(s[1], 3);
  EXPECT_EQ(box.Text(), fits);
  // One character more, or a longer word between tabs: "ab" and the word share the first line.
  for (const std::string& text :
       {"ab " + std::string(257, 'x') + " " + words, "ab\t" + std::string(300, 'y') + "\tcd"}) {
    box.SetText(text);
    s = starts();
    ASSERT_GT(s.size(), 2u) << text;
    EXPECT_GT(s[1], 3) << text;
    EXPECT_EQ(box.Text(), text);
  }
  EXPECT_EQ(changes, 4);
  box.SetText(words);
  s = starts();
  for (size_t i = 1; i < s.size(); ++i)
    EXPECT_EQ(words[static_cast<size_t>(s[i]) - 1], ' ') << "line " << i;
  const std::string long_word(100000, 'z');
  box.SetText(long_word);
  EXPECT_EQ(changes, 6);
  box.SetSelStart(100000);
  test::TypeText(box, "!");
  EXPECT_EQ(box.Text(), long_word + "!");
  // The scroll bar stands for a short text as for a long one: the width to lay out stays.
  EXPECT_EQ(edit().viewport()->width(), short_width);
  EXPECT_TRUE(edit().verticalScrollBar()->isVisible());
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
  EXPECT_EQ(box.SelStart(), 14);
  for (int i = 0; i < 5; ++i) key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.SelStart(), 9);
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
  // The caret steps over a letter with its accent and over a letter outside the basic plane.
  box.SetText("e\u0301\U0001F600x");
  box.SetSelStart(0);
  key(Qt::Key_Right);
  EXPECT_EQ(box.SelStart(), 2);
  key(Qt::Key_Right);
  EXPECT_EQ(box.SelStart(), 4);
}

}  // namespace
