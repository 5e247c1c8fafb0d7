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
#include <QTextCharFormat>
#include <QTextLayout>
#include <functional>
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
  // The places in the editor's text of the characters shown underlined, the composition's too.
  std::vector<int> underlined() {
    std::vector<int> places;
    for (QTextBlock b = edit().document()->begin(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (r.format.underlineStyle() != QTextCharFormat::NoUnderline)
          for (int i = 0; i < r.length; ++i) places.push_back(b.position() + r.start + i);
    return places;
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
  for (const std::string& t :
       {std::string("ab\u2029cd"), std::string("ab\uFDD0cd"), std::string("ab\uFDD1cd")}) {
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
  // Delete takes a letter with its accent whole, typed together or apart, and Ctrl+Z brings it
  // back whole.
  box.SetLocked(false);
  for (const bool apart : {false, true}) {
    box.SetText(apart ? "\u0301b" : "a\u0301b");
    box.SetSelStart(0);
    if (apart) {
      test::TypeText(box, "a");
      box.SetSelStart(0);
    }
    key(Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_EQ(box.Text(), "b") << apart;
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "a\u0301b") << apart;
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "b") << apart;
  }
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

// A text longer than MaxLength (the limit set after it) takes nothing more: a letter typed, given
// by a KeyPress handler, pasted or committed over a selection goes in only where the selection
// makes room for it; where it does not, the selection stays.
TEST_F(Lines, AnEditWithNoRoomLeavesTheSelection) {
  box.KeyPress = [](int16_t& ascii) {
    if (ascii == 'k') ascii = 'Q';
  };
  enum How { kTyped, kReplaced, kPasted, kCommitted };
  for (How how : {kTyped, kReplaced, kPasted, kCommitted})
    for (int32_t max : {5, 6}) {
      SCOPED_TRACE(std::to_string(how) + " under " + std::to_string(max));
      box.SetMaxLength(0);
      box.SetText("abcdef");
      box.SetMaxLength(max);
      box.SetSelStart(1);
      box.SetSelLength(1);
      const int before = changes;
      switch (how) {
        case kTyped: test::TypeText(box, "x"); break;
        case kReplaced: test::TypeText(box, "k"); break;
        case kPasted: paste("x"); break;
        case kCommitted: compose("", "x"); break;
      }
      const bool room = max == 6;
      EXPECT_EQ(box.Text(), !room ? "abcdef" : how == kReplaced ? "aQcdef" : "axcdef");
      EXPECT_EQ(box.SelText(), room ? "" : "b");
      EXPECT_EQ(changes - before, room ? 1 : 0);
    }
}

// A locked box changes by no key, paste or input method; its text can be selected and copied.
TEST_F(Lines, ALockedBoxCopiesButChangesNothing) {
  // A KeyPress handler that replaces a key is held by the lock as the key itself is.
  box.KeyPress = [](int16_t& ascii) {
    if (ascii == 'k') ascii = 'Q';
  };
  box.SetText("fixed text");
  box.SetLocked(true);
  box.SetSelStart(5);
  test::TypeText(box, "x");
  test::TypeText(box, "k");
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
  test::TypeText(box, "k");
  EXPECT_EQ(box.Text(), "fixedQ");
  EXPECT_EQ(changes, 3);
}

// Change is raised exactly when the text the box shows differs from the text before the event: a
// composition over a selection takes the selection away, a composition given up or a commit that
// changes nothing raises none, and a text set is shown whatever happened before.
TEST_F(Lines, ChangeIsRaisedExactlyWhenTheTextDiffers) {
  const struct Step {
    const char* what;
    std::function<void(Lines&)> act;
    std::string text;
    int changes;
  } steps[] = {
      {"set", [](Lines& t) { t.box.SetText("hello"); }, "hello", 1},
      {"set again", [](Lines& t) { t.box.SetText("hello"); }, "hello", 0},
      {"compose over \"ell\"",
       [](Lines& t) {
         t.box.SetSelStart(1);
         t.box.SetSelLength(3);
         t.compose("x");
       },
       "ho", 1},
      {"compose on", [](Lines& t) { t.compose("xy"); }, "ho", 0},
      {"give up", [](Lines& t) { t.compose(""); }, "ho", 0},
      {"set the text shown before", [](Lines& t) { t.box.SetText("hello"); }, "hello", 1},
      {"empty commit past the end",
       [](Lines& t) {
         t.box.SetSelStart(5);
         t.compose("", "", 0, 5);
       },
       "hello", 0},
      {"empty commit before the start", [](Lines& t) { t.compose("", "", -9, 3); }, "hello", 0},
      {"commit cut to nothing",
       [](Lines& t) {
         t.box.SetMaxLength(5);
         t.compose("", "x");
         t.box.SetMaxLength(0);
       },
       "hello", 0},
      {"commit", [](Lines& t) { t.compose("", "!"); }, "hello!", 1},
      {"undo", [](Lines& t) { t.key(Qt::Key_Z, Qt::ControlModifier); }, "hello", 1},
      {"redo", [](Lines& t) { t.key(Qt::Key_Y, Qt::ControlModifier); }, "hello!", 1},
      {"paste over itself",
       [](Lines& t) {
         t.key(Qt::Key_A, Qt::ControlModifier);
         t.paste("hello!");
       },
       "hello!", 0},
      {"type over a letter with the same",
       [](Lines& t) {
         t.box.SetSelStart(0);
         t.box.SetSelLength(1);
         test::TypeText(t.box, "h");
       },
       "hello!", 0},
      {"delete at the end",
       [](Lines& t) {
         t.key(Qt::Key_End, Qt::ControlModifier);
         t.key(Qt::Key_Delete);
       },
       "hello!", 0},
      {"backspace at the end", [](Lines& t) { t.key(Qt::Key_Backspace); }, "hello", 1},
  };
  for (const Step& s : steps) {
    const int before = changes;
    s.act(*this);
    EXPECT_EQ(box.Text(), s.text) << s.what;
    EXPECT_EQ(changes - before, s.changes) << s.what;
  }
}

// Whenever a text is set, equal to the one shown or not, the editor's undo history starts afresh:
// Ctrl+Z and Ctrl+Y bring back nothing typed before.
TEST_F(Lines, ATextSetStartsTheUndoHistoryAfresh) {
  const struct Case {
    std::string first, typed, set;
  } cases[] = {
      {"", "x\b", ""},                 // a letter typed and taken back, the same text set
      {"abc", "d\b", "abc"},           // the same with a text
      {"abc", "d", "abcd"},            // the text as typed set
      {"abc", "d", "other"},           // another text set
      {"a\r\nb", "\r", "a\r\nb\r\n"},  // a line break typed, the text with it set
  };
  for (const Case& c : cases) {
    box.SetText(c.first);
    box.SetSelStart(100);
    for (const char ch : c.typed) {
      if (ch == '\b')
        key(Qt::Key_Backspace, Qt::NoModifier, "\b");
      else if (ch == '\r')
        key(Qt::Key_Return, Qt::NoModifier, "\r");
      else
        test::TypeText(box, std::string(1, ch));
    }
    box.SetText(c.set);
    const int before = changes;
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), c.set) << c.first << " " << c.set;
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), c.set) << c.first << " " << c.set;
    EXPECT_EQ(changes, before) << c.first << " " << c.set;
  }
  // A line box the same.
  TextBox line(form, "kLine");
  line.Move(0, 1600, 2400, 300);
  int line_changes = 0;
  line.Change = [&] { ++line_changes; };
  for (const std::string& set : {std::string("ab"), std::string("other")}) {
    line.SetText("ab");
    test::TypeText(line, "x");
    test::SendKey(line, Qt::Key_Backspace, "\b");
    line.SetText(set);
    const int before = line_changes;
    test::SendKey(line, Qt::Key_Z, "\x1a", Qt::ControlModifier);
    test::SendKey(line, Qt::Key_Y, "\x19", Qt::ControlModifier);
    EXPECT_EQ(line.Text(), set);
    EXPECT_EQ(line_changes, before) << set;
  }
}

// An input method's commit is fitted to MaxLength as typed text is: the selection it replaces and
// the range it names are counted, the range is clamped to the text and kept to whole characters,
// and a commit is cut at a whole character (a letter with its accent, a line break, a letter
// outside the basic plane). A commit with no room at all changes nothing.
TEST_F(Lines, AnInputMethodCommitIsFittedToMaxLengthAsTypedTextIs) {
  const struct Case {
    int32_t max;
    std::string text;
    int32_t sel_start, sel_length;
    QString commit;
    int start, length;
    std::string expected;
  } cases[] = {
      {4, "abcd", 0, 4, "x", 0, 0, "x"},            // the whole text selected
      {1, "e", 1, 0, "n", -1, 3, "n"},              // the range runs past the end
      {0, "e", 1, 0, "n", -1, 3, "n"},              // the same without a limit
      {5, "abcde", 1, 2, "XY", 0, 0, "aXYde"},      // "bc" selected
      {5, "abcde", 1, 2, "XY", -1, 1, "XYde"},      // "bc" selected, "a" replaced
      {5, "abcde", 1, 2, "XYZW", 1, 9, "adXYZ"},    // "bc" selected, "e" and past the end
      {5, "abcde", 3, 1, "XYZW", -9, 8, "XYZce"},   // "d" selected, before the start and "ab"
      {3, "abc", 3, 0, "x", 0, 0, "abc"},           // no room
      {3, "abc", 1, 1, "\U0001F600", 0, 0, "abc"},  // no room for the letter: "b" stays
      {0, "abc", 3, 0, "", 0, 5, "abc"},            // nothing past the end
      {0, "abc", 0, 0, "", -5, 2, "abc"},           // nothing before the start
      {0, "abc", 1, 0, "", -5, 6, "c"},             // from before the start to "b"
      {5, "ab", 2, 0, "e\u0301e\u0301", 0, 0, "abe\u0301"},           // an accent
      {4, "ab", 2, 0, "\U0001F600\U0001F600", 0, 0, "ab\U0001F600"},  // two halves
      {6, "ab", 2, 0, "x\r\ny", 0, 0, "abx\r\ny"},                    // a line break takes two
      {5, "ab", 2, 0, "x\r\ny", 0, 0, "abx\r\n"},
      {4, "ab", 2, 0, "x\ry", 0, 0, "abx"},           // so does a lone CR
      {6, "ab\r\ncd", 4, 0, "XYZ", -2, 2, "aXYZcd"},  // "b" and the line break replaced
      {0, "a\U0001F600b", 3, 0, "X", -1, 1, "aXb"},   // the range takes the whole letter
      {0, "a\U0001F600b", 1, 0, "X", 1, 1, "aXb"},    // from its second half
      {0, "a\U0001F600b", 1, 0, "X", 0, 1, "aXb"},    // to its first half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " -> " + c.expected);
    box.SetMaxLength(0);
    box.SetText(c.text);
    box.SetMaxLength(c.max);
    box.SetSelStart(c.sel_start);
    box.SetSelLength(c.sel_length);
    const int before = changes;
    compose("", c.commit, c.start, c.length);
    EXPECT_EQ(box.Text(), c.expected);
    EXPECT_EQ(changes - before, c.expected == c.text ? 0 : 1);
  }
}

// An input method's commit holding a CR LF or a lone CR breaks the line once, and the break takes
// two characters of MaxLength (the text gives it back as CR LF), as a typed or pasted one does:
// near MaxLength the commit is cut where a paste of the same text is, the break whole or not at
// all, and the caret follows what went in.
TEST_F(Lines, ACommitsCarriageReturnIsOneLineBreakAsTypedOrPasted) {
  // What goes in of "a", a line break and "b" with room for 0 to 5 characters.
  const std::string fits[] = {"", "a", "a", "a\r\n", "a\r\nb", "a\r\nb"};
  for (const std::string commit : {"a\r\nb", "a\rb"})
    for (int32_t room = 0; room <= 5; ++room) {
      SCOPED_TRACE(testing::PrintToString(commit) + " with room for " + std::to_string(room));
      const std::string expected = "x" + fits[room] + "y";
      const auto start = [&] {
        box.SetMaxLength(0);
        box.SetText("xy");
        box.SetMaxLength(2 + room);
        box.SetSelStart(1);
      };
      start();
      compose("", QString::fromStdString(commit));
      EXPECT_EQ(box.Text(), expected);
      EXPECT_EQ(edit().document()->blockCount(), room >= 3 ? 2 : 1);
      EXPECT_EQ(box.SelStart(), static_cast<int32_t>(1 + fits[room].size()));
      start();
      paste(commit);
      EXPECT_EQ(box.Text(), expected);
      // Typed: "a", Enter and "b" each go in while there is room for them.
      if (room >= 3) {
        start();
        test::TypeText(box, "a");
        key(Qt::Key_Return, Qt::NoModifier, "\r");
        test::TypeText(box, "b");
        EXPECT_EQ(box.Text(), expected);
      }
    }
}

// A key that reaches the box while an input method shows what it composes commits that text
// first, then acts: the caret stays in the text, and the next event of the input method finds it
// there. (With the composition still shown, Down took the caret past the end of the text.)
TEST_F(Lines, AKeyWhileComposingCommitsWhatIsShownFirst) {
  const QString accented = QStringLiteral("e\u0301");
  const struct Case {
    int32_t max;
    std::string text;
    int32_t caret;
    QString preedit;
    int k;
    std::string committed, expected;  // expected: "x" committed after the key
    int changes;                      // raised by the key: one at most
  } cases[] = {
      {0, "\u00E9a\u2028", 1, accented, Qt::Key_Down, "\u00E9e\u0301a\u2028",
       "\u00E9e\u0301a\u2028x", 1},
      {0, "\u00E9a\u2028", 1, accented, Qt::Key_Left, "\u00E9e\u0301a\u2028",
       "\u00E9xe\u0301a\u2028", 1},
      {0, "\u00E9a\u2028", 1, accented, Qt::Key_Right, "\u00E9e\u0301a\u2028",
       "\u00E9e\u0301ax\u2028", 1},
      {0, "\u00E9a\u2028", 1, accented, Qt::Key_Home, "\u00E9e\u0301a\u2028",
       "x\u00E9e\u0301a\u2028", 1},
      {0, "\u00E9a\u2028", 1, accented, Qt::Key_Backspace, "\u00E9ea\u2028", "\u00E9exa\u2028", 1},
      {0, "ab", 0, "c", Qt::Key_End, "cab", "cabx", 1},
      {0, "ab", 2, "c", Qt::Key_Backspace, "ab", "abx", 0},  // committed and taken back
      {4, "ab", 2, "cde", Qt::Key_Left, "abcd", "abcd", 1},  // what fits is committed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    box.SetMaxLength(0);
    box.SetText(c.text);
    box.SetMaxLength(c.max);
    box.SetSelStart(c.caret);
    compose(c.preedit);
    const int before = changes;
    key(c.k);
    EXPECT_EQ(box.Text(), c.committed);
    EXPECT_EQ(changes - before, c.changes);
    EXPECT_TRUE(edit().document()->firstBlock().layout()->preeditAreaText().isEmpty());
    compose("", "x");
    EXPECT_EQ(box.Text(), c.expected);
  }
  // A modifier alone leaves the composition shown; a key that a KeyPress handler replaces acts
  // after it as any key does.
  box.SetMaxLength(0);
  box.KeyPress = [](int16_t& ascii) {
    if (ascii == 'k') ascii = 'Q';
  };
  box.SetText("ab");
  box.SetSelStart(2);
  compose("c");
  const int before = changes;
  key(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(edit().document()->firstBlock().layout()->preeditAreaText(), "c");
  test::TypeText(box, "k");
  EXPECT_EQ(box.Text(), "abcQ");
  EXPECT_TRUE(edit().document()->firstBlock().layout()->preeditAreaText().isEmpty());
  EXPECT_EQ(changes - before, 1);
}

// A commit that breaks the line ends the composition where it was shown: nothing of it stays in
// the line before, nor comes back with Ctrl+Z, nor is committed by the next key.
TEST_F(Lines, ACommitThatBreaksTheLineLeavesNoCompositionBehind) {
  for (const QString& commit :
       {QStringLiteral("y\r\nz"), QStringLiteral("y\n"), QStringLiteral("\u2029z")}) {
    SCOPED_TRACE(commit.toStdString());
    box.SetText("ab");
    box.SetSelStart(1);
    compose("kk");
    compose("", commit);
    for (QTextBlock b = edit().document()->begin(); b.isValid(); b = b.next())
      EXPECT_TRUE(b.layout()->preeditAreaText().isEmpty()) << b.blockNumber();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), "ab");
    test::TypeText(box, "c");
    EXPECT_EQ(box.Text(), "acb");
  }
}

// A text set while an input method shows what it composes is shown as set, without it; so is
// the text of a box locked, or whose caret code moves, meanwhile. Nothing is committed.
TEST_F(Lines, ATextSetALockOrACaretMovedEndsAComposition) {
  const struct Way {
    const char* what;
    std::function<void(TextBox&)> act;
    std::string text;
  } ways[] = {
      {"the same text set", [](TextBox& b) { b.SetText("ab\r\ncd"); }, "ab\r\ncd"},
      {"another text set", [](TextBox& b) { b.SetText("new"); }, "new"},
      {"locked", [](TextBox& b) { b.SetLocked(true); }, "ab\r\ncd"},
      {"the caret moved", [](TextBox& b) { b.SetSelStart(0); }, "ab\r\ncd"},
      {"a selection made", [](TextBox& b) { b.SetSelLength(1); }, "ab\r\ncd"},
  };
  for (const Way& w : ways) {
    box.SetLocked(false);
    box.SetText("ab\r\ncd");
    box.SetSelStart(5);
    compose("k");
    const int before = changes;
    w.act(box);
    EXPECT_EQ(box.Text(), w.text) << w.what;
    EXPECT_EQ(changes - before, w.text == "new" ? 1 : 0) << w.what;
    for (QTextBlock b = edit().document()->begin(); b.isValid(); b = b.next())
      EXPECT_TRUE(b.layout()->preeditAreaText().isEmpty()) << w.what;
  }
}

// An input method formats what it composes (here an underline); a composition ended by code takes
// that formatting off the line with it: no character of the text keeps the underline, whichever
// way it ended.
TEST_F(Lines, ACompositionEndedByCodeTakesItsFormattingAlong) {
  const struct Way {
    const char* what;
    std::function<void(TextBox&)> act;
  } ways[] = {
      {"the caret moved", [](TextBox& b) { b.SetSelStart(0); }},
      {"a selection made", [](TextBox& b) { b.SetSelLength(2); }},
      {"locked", [](TextBox& b) { b.SetLocked(true); }},
      {"the same text set", [](TextBox& b) { b.SetText("hello"); }},
      {"another text set", [](TextBox& b) { b.SetText("world"); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    box.SetLocked(false);
    box.SetText("hello");
    box.SetSelStart(2);
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QInputMethodEvent e(QStringLiteral("ka"), {{QInputMethodEvent::TextFormat, 0, 2, format},
                                               {QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QApplication::sendEvent(&edit(), &e);
    ASSERT_EQ(edit().document()->firstBlock().layout()->preeditAreaText(), "ka");
    ASSERT_EQ(underlined(), (std::vector<int>{2, 3}));
    w.act(box);
    EXPECT_TRUE(edit().document()->firstBlock().layout()->preeditAreaText().isEmpty());
    EXPECT_EQ(underlined(), std::vector<int>());
  }
}

// An input method that commits and goes on composing in one event: the commit goes in as any
// commit does (fitted to MaxLength, over the selection and the range it names), and the new
// composition is shown at the caret after it with its own formatting and its caret where the input
// method puts it, as when the same composition comes alone after the commit. Here "kana" with
// "an" underlined and the caret after "k".
TEST_F(Lines, ACommitThatGoesOnComposingKeepsTheNewCompositionsFormatAndCaret) {
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  const auto composing = [&](int caret) {
    return QList<QInputMethodEvent::Attribute>{{QInputMethodEvent::TextFormat, 1, 2, format},
                                               {QInputMethodEvent::Cursor, caret, 1, QVariant()}};
  };
  const struct Case {
    const char* what;
    int32_t max;
    int32_t sel_start, sel_length;
    QString commit;
    int start, length;
    std::string expected;
    int32_t place;  // the composition's place in the text with CR LF
  } cases[] = {
      {"a letter", 0, 2, 0, "X", 0, 0, "abXcd", 3},
      {"over a selection", 0, 1, 2, "X", 0, 0, "aXd", 2},
      {"over a range", 0, 2, 0, "X", -1, 2, "aXd", 2},
      {"a line broken", 0, 2, 0, "y\r\nz", 0, 0, "aby\r\nzcd", 6},
      {"a line broken last", 0, 2, 0, "y\r\n", 0, 0, "aby\r\ncd", 5},
      // Cut by MaxLength to end with its line break: the composition starts the new line.
      {"a line broken, cut after the break", 7, 2, 0, "y\r\nz", 0, 0, "aby\r\ncd", 5},
      {"a line broken last over a range", 0, 2, 0, "y\r\n", -1, 2, "ay\r\nd", 4},
      {"cut to MaxLength", 5, 2, 0, "XY", 0, 0, "abXcd", 3},
      {"no room", 4, 2, 0, "X", 0, 0, "abcd", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.SetMaxLength(0);
    box.SetText("abcd");
    box.SetMaxLength(c.max);
    box.SetSelStart(c.sel_start);
    box.SetSelLength(c.sel_length);
    const int before = changes;
    QInputMethodEvent e(QStringLiteral("kana"), composing(1));
    e.setCommitString(c.commit, c.start, c.length);
    QApplication::sendEvent(&edit(), &e);
    EXPECT_EQ(box.Text(), c.expected);
    EXPECT_EQ(changes - before, c.expected == "abcd" ? 0 : 1);
    const QTextBlock line = edit().textCursor().block();
    const int at = edit().textCursor().position();
    EXPECT_EQ(box.SelStart(), c.place);
    EXPECT_EQ(line.layout()->preeditAreaText(), "kana");
    EXPECT_EQ(line.layout()->preeditAreaPosition(), at - line.position());
    EXPECT_EQ(underlined(), (std::vector<int>{at + 1, at + 2}));
    const QRect caret = edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The same composition alone at the same place, with its caret after "k" and at its end.
    box.SetMaxLength(0);
    box.SetText(c.expected);
    box.SetSelStart(c.place);
    QInputMethodEvent after_k(QStringLiteral("kana"), composing(1));
    QApplication::sendEvent(&edit(), &after_k);
    EXPECT_EQ(edit().inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret);
    QInputMethodEvent at_end(QStringLiteral("kana"), composing(4));
    QApplication::sendEvent(&edit(), &at_end);
    EXPECT_GT(edit().inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), caret.left());
  }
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
