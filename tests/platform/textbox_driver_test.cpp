// A random driver of a box of lines, from fixed seeds: keys (one of them replaced by a KeyPress
// handler), pastes, an input method's compositions (over a selection, given up, ended by a key, a
// click, a lock or a change of move) and commits that replace ranges reaching past either end,
// mouse clicks and drags, resizes, locking, MaxLength, undo and new texts. The box stands as the
// comment box of a list of moves does: a change of move stores the edited text on the move it
// was made on and shows the next move's comment. After every step the box's text, selection and
// Change count and the comment stored on each move are checked against a plain model of the
// edits, kept as the text with CR LF line breaks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <array>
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

bool Pair(const QString& m, qsizetype i) {  // a CR LF or a surrogate pair starts at i
  return i + 1 < m.size() && ((m[i] == u'\r' && m[i + 1] == u'\n') ||
                              (m[i].isHighSurrogate() && m[i + 1].isLowSurrogate()));
}

// The characters Backspace takes before i: one code point, a CR LF being one line break.
qsizetype UnitBefore(const QString& m, qsizetype i) {
  if (i <= 0) return 0;
  return i >= 2 && Pair(m, i - 2) ? 2 : 1;
}

// One whole character from i: a CR LF, or a code point with the accents that follow it (an accent
// after a line break, a tab or a line separator stands alone).
qsizetype WholeAt(const QString& m, qsizetype i) {
  if (i >= m.size()) return 0;
  qsizetype n = Pair(m, i) ? 2 : 1;
  const QChar first = m[i];
  if (first == u'\r' || first == u'\n' || first == u'\t' || first == QChar::LineSeparator) return n;
  while (i + n < m.size() && m[i + n].category() == QChar::Mark_NonSpacing) ++n;
  return n;
}

// Places of the text with CR LF and of the editor's text, where a line break is one character.
qsizetype ToEditor(const QString& m, qsizetype p) {
  qsizetype e = 0;
  for (qsizetype i = 0; i < p; ++i)
    if (!(m[i] == u'\n' && i > 0 && m[i - 1] == u'\r')) ++e;
  return e;
}
qsizetype FromEditor(const QString& m, qsizetype e) {
  qsizetype i = 0;
  for (qsizetype k = 0; k < e && i < m.size(); ++k) i += m[i] == u'\r' && Pair(m, i) ? 2 : 1;
  return i;
}

class Driver {
 public:
  explicit Driver(unsigned seed) : rng_(seed) {
    form_.Move(0, 0, 9000, 6000);
    box_.Move(0, 0, 2400, 1500);
    form_.Show();
    QApplication::processEvents();
    box_.Change = [this] {
      ++changes_;
      if (!showing_) dirty_ = true;
    };
    box_.KeyPress = [](int16_t& ascii) {
      if (ascii == 'k') ascii = 'Q';
    };
    for (size_t i = 0; i < stored_.size(); ++i) {
      stored_[i] = i == 2 ? "two words" : "";
      expected_stored_[i] = QString::fromStdString(stored_[i]);
    }
    show_move(0);
  }

  void Step(int step) {
    const int what = pick(0, 99);
    if (what < 20)
      type(pick_of({"a", "b", " ", "k", "\u00E9", "\u0301", "\u4E2D", "\U0001F600", "\t"}));
    else if (what < 24)
      enter();
    else if (what < 32)
      erase(pick(0, 1) == 0);
    else if (what < 38)
      paste();
    else if (what < 50)
      input_method();
    else if (what < 59)
      navigate();
    else if (what < 64)
      mouse();
    else if (what < 66)
      resize();
    else if (what < 69)
      lock();
    else if (what < 72)
      set_text();
    else if (what < 79)
      select();
    else if (what < 82)
      max_length();
    else if (what < 91)
      undo(pick(0, 2) != 0);
    else
      change_move(pick(0, static_cast<int>(stored_.size()) - 1));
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

  // What may still go in where `removed` characters go: whole characters, as many as fit.
  QString fitted(const QString& text, qsizetype removed) const {
    if (box_.MaxLength() <= 0) return text;
    const qsizetype room = box_.MaxLength() - (model_.size() - removed);
    qsizetype i = 0;
    while (i < text.size() && i + WholeAt(text, i) <= room) i += WholeAt(text, i);
    return text.left(i);
  }
  // The model with the selection replaced by what fits of `text` (already with CR LF); where
  // nothing of it fits, the selection stays.
  void replace_selection(const QString& text) {
    if (box_.Locked()) return;
    const qsizetype s = sel_start(), e = sel_end();
    const QString kept = fitted(text, e - s);
    if (kept.isEmpty() && !text.isEmpty()) return;
    model_.replace(s, e - s, kept);
  }

  // After each event: a text that differs from the one before raises one Change, and is an edit
  // of the move shown.
  void changed_since(const QString& before) {
    if (model_ == before) return;
    ++expected_changes_;
    edited_ = true;
  }

  void key(int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(&edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(&edit(), &release);
  }

  void type(const char* ch) {
    const QString before = model_;
    const QString text = QString::fromUtf8(ch);
    // The KeyPress handler turns k into Q.
    const QString expected = text == u'k' ? QStringLiteral("Q") : text;
    // A whole character or nothing: a key's text that does not fit is refused.
    if (!box_.Locked() && fitted(expected, sel_end() - sel_start()) == expected)
      replace_selection(expected);
    key(text == u'\t' ? Qt::Key_Tab : Qt::Key_A, text);
    changed_since(before);
    note("type " + text);
  }

  void enter() {
    const QString before = model_;
    if (!box_.Locked() && fitted(QStringLiteral("\r\n"), sel_end() - sel_start()).size() == 2)
      replace_selection(QStringLiteral("\r\n"));
    key(Qt::Key_Return, QStringLiteral("\r"), some_shift());
    changed_since(before);
    note("enter");
  }

  // Backspace or Delete as the model takes it (nothing in a locked box).
  void erase_in_model(bool backward) {
    if (box_.Locked()) return;
    qsizetype s = sel_start(), e = sel_end();
    if (s == e) {
      if (backward)
        s -= UnitBefore(model_, s);
      else
        e += WholeAt(model_, e);
    }
    model_.remove(s, e - s);
  }

  void erase(bool backward) {
    const QString before = model_;
    erase_in_model(backward);
    key(backward ? Qt::Key_Backspace : Qt::Key_Delete, backward ? "\b" : "\x7f");
    changed_since(before);
    note(backward ? "backspace" : "delete");
  }

  void paste() {
    const QString before = model_;
    const QString text = QString::fromUtf8(pick_of<const char*>(
        {"x", "pasted line\r\n", "a\nb", "\r\n", "cr\rcr", "\r", "tab\there", "l\u2028s", "\u2028",
         "p\u2029q", "x\r\n\r\ny", "\U0001F600z", "\U0001F600\u0301", "e\u0301\u0301x", "\u0301a",
         "\r\n\u0301",
         "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"
         "ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp"}));
    QGuiApplication::clipboard()->setText(text);
    replace_selection(WithCrLf(text));
    key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    changed_since(before);
    note("paste " + text);
  }

  void compose(const QString& preedit) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
      attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
    QInputMethodEvent e(preedit, attributes);
    QApplication::sendEvent(&edit(), &e);
  }

  // An input method's composition, maybe over a selection, that ends one way or another, or a
  // commit alone; a commit replaces a range of up to eight characters from up to six before the
  // caret to up to six after it, which may reach past either end of the text.
  void input_method() {
    if (pick(0, 1) == 0) select();
    const bool locked = box_.Locked();
    if (pick(0, 3) == 0) {
      commit(false);
      return;
    }
    QString before = model_;
    const QString preedit =
        QString::fromUtf8(pick_of<const char*>({"k", "ka", "\u304B", "e\u0301"}));
    // A composition takes the selection away as it starts.
    if (!locked) model_.remove(sel_start(), sel_end() - sel_start());
    compose(preedit);
    changed_since(before);
    note("composing " + preedit);
    check_now("composing");
    QString shown = preedit;
    if (pick(0, 2) == 0) {
      shown = preedit + preedit;
      compose(shown);
      note("composing on");
      check_now("composing on");
    }
    switch (pick(0, 6)) {
      case 0:
        compose(QString());
        note("composition given up");
        break;
      case 1: {  // a key the input method passes on: what is shown is committed first
        before = model_;
        const qsizetype p = sel_start();
        const QString kept = locked ? QString() : fitted(shown, 0);
        model_.insert(p, kept);
        history_.insert(model_);  // one step of undo
        const int k = pick_of({Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                               Qt::Key_End, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete});
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
          if (!locked) {
            const qsizetype c = p + kept.size();
            if (k == Qt::Key_Backspace)
              model_.remove(c - UnitBefore(model_, c), UnitBefore(model_, c));
            else
              model_.remove(c, WholeAt(model_, c));
          }
          key(k, k == Qt::Key_Backspace ? "\b" : "\x7f");
        } else {
          key(k, QString(), some_shift());
        }
        changed_since(before);
        note("a key while composing");
        break;
      }
      case 2:
        mouse();
        note("a click while composing");
        break;
      case 3:
        lock();
        note("locked while composing");
        break;
      case 4:
        change_move(pick(0, static_cast<int>(stored_.size()) - 1));
        note("another move while composing");
        break;
      default: commit(true); break;
    }
    // The next event of the input method finds the caret in the text.
    box_.SetSelLength(0);
    compose(QStringLiteral("z"));
    compose(QString());
    check_now("after the composition");
  }

  // A commit with a replacement range; `composed`: what was composed is shown and goes.
  void commit(bool composed) {
    const QString before = model_;
    const QString text = QString::fromUtf8(
        pick_of<const char*>({"X", "ab", "\u4E2D\u6587", "e\u0301", "\U0001F600", "", "y\r\nz"}));
    const int start = pick(-6, 6), length = pick(0, 8);
    if (!box_.Locked()) {
      // The selection goes first; the range is counted from the caret in the text left, clamped
      // to it and widened to whole letters outside the basic plane.
      const qsizetype s = sel_start(), e = sel_end();
      QString rest = model_;
      rest.remove(s, e - s);
      const qsizetype caret = ToEditor(rest, s), end = ToEditor(rest, rest.size());
      const qsizetype from = caret + start;
      const qsizetype a0 = std::clamp<qsizetype>(from, 0, end);
      const qsizetype b0 = std::clamp<qsizetype>(from + length, a0, end);
      qsizetype a = FromEditor(rest, a0), b = FromEditor(rest, b0);
      const auto splits = [&](qsizetype at) {
        return at > 0 && at < rest.size() && rest[at].isLowSurrogate();
      };
      if (splits(a)) --a;
      if (splits(b)) ++b;
      const QString wanted = WithCrLf(text);
      const QString kept = fitted(wanted, (e - s) + (b - a));
      // A commit with no room at all changes nothing, nor does an empty one with nothing to take.
      if (!kept.isEmpty() || (wanted.isEmpty() && b > a)) model_ = rest.replace(a, b - a, kept);
    }
    QInputMethodEvent committed(QString(), {});
    committed.setCommitString(text, start, length);
    QApplication::sendEvent(&edit(), &committed);
    changed_since(before);
    note(QStringLiteral("commit %1 at %2+%3%4")
             .arg(text)
             .arg(start)
             .arg(length)
             .arg(composed ? " after composing" : ""));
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

  void lock() {
    box_.SetLocked(!box_.Locked());
    note(box_.Locked() ? "locked" : "unlocked");
  }

  // The list shows a text that is no move's comment (a host's new text).
  void set_text() {
    std::string text;
    const int parts = pick(0, 6);
    for (int i = 0; i < parts; ++i)
      text += pick_of<const char*>({"word ", "two words", "\r\n", "\n", "\r", "\u2028", "\u2029",
                                    "\u00E9t\u00E9 ", "e\u0301", "\U0001F600"});
    if (pick(0, 4) == 0) text += std::string(static_cast<size_t>(pick(1, 600)), 'w');
    show(text);
    note("set text");
  }

  // Shows a text as the list shows a comment: no edit, and nothing to take back before it.
  void show(const std::string& text) {
    const QString before = model_;
    showing_ = true;
    box_.SetText(text);
    showing_ = false;
    dirty_ = edited_ = false;
    set_bytes_ = text;
    set_model_ = model_ = WithCrLf(QString::fromStdString(text));
    if (model_ != before) ++expected_changes_;
    history_ = {model_};
  }

  void show_move(size_t move) {
    current_ = move;
    show(stored_[move]);
  }

  // The user selects a move (maybe the one shown): the box's edit is stored on the move it was
  // made on, then the move's comment is shown.
  void change_move(int move) {
    if (dirty_) stored_[current_] = box_.Text();
    if (edited_) expected_stored_[current_] = model_;
    const size_t next = static_cast<size_t>(move);
    show_move(next);
    ASSERT_EQ(model_, expected_stored_[next]) << "move " << move;
    note("move " + QString::number(move));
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

  // Ctrl+Z or Ctrl+Y gives back a text the box held since the comment or text was shown.
  void undo(bool back) {
    const QString before = model_;
    key(back ? Qt::Key_Z : Qt::Key_Y, back ? QStringLiteral("\x1a") : QStringLiteral("\x19"),
        Qt::ControlModifier);
    const QString now = WithCrLf(QString::fromStdString(box_.Text()));
    if (box_.Locked())
      EXPECT_EQ(now, model_) << log_;
    else
      EXPECT_TRUE(history_.count(now)) << log_ << " gives " << now.toStdString();
    model_ = now;
    changed_since(before);
    note(back ? "undo" : "redo");
  }

  void note(const QString& what) {
    history_.insert(model_);
    log_ = what.toStdString();
  }

  void check_now(const char* when) {
    const std::string expected = model_ == set_model_ ? set_bytes_ : model_.toStdString();
    ASSERT_EQ(box_.Text(), expected) << when << " after " << log_;
    ASSERT_EQ(changes_, expected_changes_) << when << " after " << log_;
  }

  void check(int step) {
    SCOPED_TRACE("step " + std::to_string(step) + " " + log_);
    check_now("step");
    const qsizetype s = box_.SelStart(), l = box_.SelLength();
    ASSERT_GE(s, 0);
    ASSERT_GE(l, 0);
    ASSERT_LE(s + l, model_.size());
    EXPECT_FALSE(s > 0 && model_[s - 1] == u'\r' && s < model_.size() && model_[s] == u'\n');
    EXPECT_EQ(box_.SelText(), model_.mid(s, l).toStdString());
    for (size_t i = 0; i < stored_.size(); ++i)
      ASSERT_EQ(WithCrLf(QString::fromStdString(stored_[i])), expected_stored_[i]) << "move " << i;
  }

  std::mt19937 rng_;
  Form form_{"fDriven"};
  TextBox box_{form_, "kComment", true};
  QString model_, set_model_;
  std::string set_bytes_;
  std::set<QString> history_{QString()};
  std::string log_;
  int changes_ = 0, expected_changes_ = 0;
  // The moves of the list: the comment stored on each as the list stores it (from the box's Text
  // after a Change) and as the model expects it; the move shown; whether a Change came since the
  // move was shown (the list's flag) and whether the model's text changed since.
  std::array<std::string, 3> stored_;
  std::array<QString, 3> expected_stored_;
  size_t current_ = 0;
  bool showing_ = false, dirty_ = false, edited_ = false;

 public:
  // The last edit stored by a last change of move.
  void Finish() {
    change_move(0);
    check(-1);
  }
};

// Six seeds, a fixed number of steps each.
TEST(LinesDriver, TheBoxFollowsAPlainModelOfItsEdits) {
  for (unsigned seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Driver driver(seed);
    for (int step = 0; step < 1000; ++step) {
      driver.Step(step);
      if (::testing::Test::HasFatalFailure()) return;
    }
    driver.Finish();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
