// A random driver of a box of lines, from fixed seeds: keys, pastes, an input method's text with
// commits that replace, mouse clicks and drags, resizes, locking, MaxLength, undo and new texts.
// After every step the box's text and selection are checked against a plain model of the edits,
// kept as the text with CR LF line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <random>
#include <set>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;

// The text as the box gives it: every line break (CR LF, CR, LF, paragraph separator) as CR LF.
QString WithCrLf(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator)
      out += QStringLiteral("\r\n");
    else
      out += c;
  }
  return out;
}

// Length of one character of the model starting at i, going forward or backward: CR LF and a
// surrogate pair are one.
qsizetype Unit(const QString& m, qsizetype i, bool forward) {
  if (forward) {
    if (i >= m.size()) return 0;
    if (i + 1 < m.size() && ((m[i] == u'\r' && m[i + 1] == u'\n') ||
                             (m[i].isHighSurrogate() && m[i + 1].isLowSurrogate())))
      return 2;
    return 1;
  }
  if (i <= 0) return 0;
  if (i >= 2 && ((m[i - 2] == u'\r' && m[i - 1] == u'\n') ||
                 (m[i - 2].isHighSurrogate() && m[i - 1].isLowSurrogate())))
    return 2;
  return 1;
}

class Driver {
 public:
  explicit Driver(unsigned seed) : rng_(seed) {
    form_.Move(0, 0, 9000, 6000);
    box_.Move(0, 0, 2400, 1500);
    form_.Show();
    QApplication::processEvents();
  }

  // One random step; false (with a message) when the box and the model disagree.
  void Step(int step) {
    const int what = pick(0, 99);
    if (what < 22)
      type(pick_of({"a", "b", " ", "\u00E9", "\u4E2D", "\U0001F600", "\t"}));
    else if (what < 27)
      enter();
    else if (what < 37)
      erase(pick(0, 1) == 0);
    else if (what < 43)
      paste();
    else if (what < 51)
      input_method();
    else if (what < 63)
      navigate();
    else if (what < 70)
      mouse();
    else if (what < 73)
      resize();
    else if (what < 76)
      box_.SetLocked(!box_.Locked());
    else if (what < 80)
      set_text();
    else if (what < 88)
      select();
    else if (what < 91)
      max_length();
    else
      undo(pick(0, 2) != 0);
    check(step);
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <class T>
  T pick_of(std::initializer_list<T> items) {
    return *(items.begin() + pick(0, static_cast<int>(items.size()) - 1));
  }
  QPlainTextEdit& edit() { return *qobject_cast<QPlainTextEdit*>(box_.Widget()); }
  Qt::KeyboardModifiers some_shift() {
    return pick(0, 2) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
  }

  // The selection as the box reports it, in the model.
  qsizetype sel_start() const { return box_.SelStart(); }
  qsizetype sel_end() const { return box_.SelStart() + box_.SelLength(); }

  // What may still go in where `removed` characters go.
  QString fitted(const QString& text, qsizetype removed) const {
    if (box_.MaxLength() <= 0) return text;
    const qsizetype room = box_.MaxLength() - (model_.size() - removed);
    qsizetype i = 0;
    while (i < text.size()) {
      const qsizetype u = Unit(text, i, true);
      if (i + u > room) break;
      i += u;
    }
    return text.left(i);
  }
  // The model with the selection replaced by what fits of `text` (already with CR LF).
  void replace_selection(const QString& text) {
    if (box_.Locked()) return;
    const qsizetype s = sel_start(), e = sel_end();
    model_.replace(s, e - s, fitted(text, e - s));
  }

  void key(int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(&edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(&edit(), &release);
  }

  void type(const char* ch) {
    const QString text = QString::fromUtf8(ch);
    const QString expected = text;
    // A whole character or nothing: a key's text that does not fit is refused.
    if (!box_.Locked() && fitted(expected, sel_end() - sel_start()) == expected)
      replace_selection(expected);
    key(text == u'\t' ? Qt::Key_Tab : Qt::Key_A, text);
    note("type " + text);
  }

  void enter() {
    if (!box_.Locked() && fitted(QStringLiteral("\r\n"), sel_end() - sel_start()).size() == 2)
      replace_selection(QStringLiteral("\r\n"));
    key(Qt::Key_Return, QStringLiteral("\r"), some_shift());
    note("enter");
  }

  void erase(bool backward) {
    if (!box_.Locked()) {
      qsizetype s = sel_start(), e = sel_end();
      if (s == e) {
        if (backward)
          s -= Unit(model_, s, false);
        else
          e += Unit(model_, e, true);
      }
      model_.remove(s, e - s);
    }
    key(backward ? Qt::Key_Backspace : Qt::Key_Delete, backward ? "\b" : "\x7f");
    note(backward ? "backspace" : "delete");
  }

  void paste() {
    const QString text = QString::fromUtf8(pick_of<const char*>(
        {"x", "pasted line\r\n", "a\nb", "\r\n", "cr\rcr", "tab\there", "l\u2028s", "\U0001F600z",
         "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
         "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"}));
    QGuiApplication::clipboard()->setText(text);
    replace_selection(WithCrLf(text));
    key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    note("paste " + text);
  }

  // Text composed and shown, then maybe committed over up to three characters before the caret
  // and up to three after it, all within the caret's line.
  void input_method() {
    box_.SetSelLength(0);
    const QString preedit = pick_of<const char*>({"k", "ka", "\u304B"});
    QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1}};
    QInputMethodEvent composing(preedit, attributes);
    QApplication::sendEvent(&edit(), &composing);
    check_text("composing");
    if (pick(0, 3) == 0) {  // given up
      QInputMethodEvent none(QString(), {});
      QApplication::sendEvent(&edit(), &none);
      note("composition given up");
      return;
    }
    const QString commit = pick_of<const char*>({"X", "ab", "\u4E2D\u6587"});
    const qsizetype p = sel_start();
    qsizetype line_start = p, line_end = p;
    while (line_start > 0 && model_[line_start - 1] != u'\n' && p - line_start < 3) --line_start;
    while (line_end < model_.size() && model_[line_end] != u'\r' && line_end - p < 3) ++line_end;
    qsizetype from = pick(static_cast<int>(line_start), static_cast<int>(p));
    qsizetype to = pick(static_cast<int>(from), static_cast<int>(line_end));
    const auto splits = [&](qsizetype at) {
      return at > 0 && at < model_.size() && model_[at].isLowSurrogate();
    };
    if (splits(from) || splits(to)) from = to = p;
    if (!box_.Locked()) model_.replace(from, to - from, fitted(commit, to - from));
    QInputMethodEvent committed(QString(), {});
    committed.setCommitString(commit, static_cast<int>(from - p), static_cast<int>(to - from));
    QApplication::sendEvent(&edit(), &committed);
    note("commit " + commit);
  }

  void navigate() {
    const int k = pick_of({Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                           Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown});
    Qt::KeyboardModifiers mods = some_shift();
    if (pick(0, 3) == 0) mods |= Qt::ControlModifier;
    key(k, QString(), mods);
    note("navigate");
  }

  void mouse() {
    QWidget* v = edit().viewport();
    const QPointF from(pick(0, v->width()), pick(0, v->height()));
    const QPointF to(pick(0, v->width()), pick(0, v->height()));
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers mods) {
      QMouseEvent e(type, at, v->mapToGlobal(at), Qt::LeftButton, buttons, mods);
      QApplication::sendEvent(v, &e);
    };
    const Qt::KeyboardModifiers mods = some_shift();
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    if (pick(0, 1) == 0) send(QEvent::MouseMove, to, Qt::LeftButton, mods);
    send(QEvent::MouseButtonRelease, pick(0, 1) ? to : from, Qt::NoButton, mods);
    note("mouse");
  }

  void resize() {
    box_.Move(0, 0, static_cast<float>(pick(30, 4000)), static_cast<float>(pick(300, 3000)));
    QApplication::processEvents();
    note("resize");
  }

  void set_text() {
    std::string text;
    const int parts = pick(0, 6);
    for (int i = 0; i < parts; ++i)
      text += pick_of<const char*>({"word ", "two words", "\r\n", "\n", "\r", "\u2028", "\u2029",
                                    "\u00E9t\u00E9 ", "\U0001F600"});
    if (pick(0, 4) == 0) text += std::string(static_cast<size_t>(pick(1, 600)), 'w');
    box_.SetText(text);
    set_bytes_ = text;
    set_model_ = model_ = WithCrLf(QString::fromStdString(text));
    history_ = {model_};
    note("set text");
  }

  void select() {
    const int n = static_cast<int>(model_.size());
    box_.SetSelStart(pick(0, n + 2));
    box_.SetSelLength(pick(0, n + 2));
    note("select");
  }

  void max_length() {
    box_.SetMaxLength(pick(0, 1) == 0 ? 0 : static_cast<int32_t>(model_.size()) + pick(0, 12));
    note("max length");
  }

  // Ctrl+Z or Ctrl+Y gives back a text the box held since its text was set.
  void undo(bool back) {
    key(back ? Qt::Key_Z : Qt::Key_Y, back ? QStringLiteral("\x1a") : QStringLiteral("\x19"),
        Qt::ControlModifier);
    const QString now = WithCrLf(QString::fromStdString(box_.Text()));
    if (box_.Locked())
      EXPECT_EQ(now, model_) << log_;
    else
      EXPECT_TRUE(history_.count(now)) << log_ << " gives " << now.toStdString();
    model_ = now;
    note(back ? "undo" : "redo");
  }

  void note(const QString& what) {
    history_.insert(model_);
    log_ = what.toStdString();
  }

  void check_text(const char* when) {
    const std::string expected = model_ == set_model_ ? set_bytes_ : model_.toStdString();
    ASSERT_EQ(box_.Text(), expected) << when << " after " << log_;
  }

  void check(int step) {
    SCOPED_TRACE("step " + std::to_string(step) + " " + log_);
    check_text("step");
    const qsizetype s = box_.SelStart(), l = box_.SelLength();
    ASSERT_GE(s, 0);
    ASSERT_GE(l, 0);
    ASSERT_LE(s + l, model_.size());
    EXPECT_FALSE(s > 0 && model_[s - 1] == u'\r' && s < model_.size() && model_[s] == u'\n');
    EXPECT_EQ(box_.SelText(), model_.mid(s, l).toStdString());
  }

  std::mt19937 rng_;
  Form form_{"fDriven"};
  TextBox box_{form_, "kComment", true};
  QString model_, set_model_;
  std::string set_bytes_;
  std::set<QString> history_{QString()};
  std::string log_;
};

// Six seeds, a fixed number of steps each.
TEST(LinesDriver, TheBoxFollowsAPlainModelOfItsEdits) {
  for (unsigned seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Driver driver(seed);
    for (int step = 0; step < 1500; ++step) {
      driver.Step(step);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
