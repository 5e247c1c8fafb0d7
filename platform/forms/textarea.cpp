/*
 * Edits plain text in a scrolling box by keeping the text and the offsets where its wrapped lines
 * start. Typing, pasting and input methods end in replace(), which updates the text, the undo
 * record, the line starts and the caret; caret moves go through move_to(). A change of width, font
 * or the whole text clears wrapped_, and ensure_wrapped() makes the starts anew once they are
 * needed on screen or asked for. Code that reads starts_ must therefore call ensure_wrapped() or
 * test wrapped_ first. The scroll bar counts lines, not pixels.
 */
#include "platform/forms/textarea.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Pixels between the frame and the text, on every side.
constexpr int kMargin = 4;
// A line holds at most this many UTF-16 units, however narrow they are: the layout of a shown line
// stays small whatever the text holds.
constexpr qsizetype kMaxLine = 4096;

// Lines break after these two characters alone; a no-break space counts as part of a word.
bool is_blank(QChar c) { return c == u' ' || c == u'\t'; }

// A character that ends a word for the word moves and a double click.
bool ends_word(QChar c) { return is_blank(c) || c == u'\n'; }

}  // namespace

// The viewport. The control's event filter hands a mouse event to it directly, past the scroll
// area's own filter: it passes such an event on to the area as the filter would.
class TextArea::Surface : public QWidget {
 public:
  explicit Surface(TextArea* area) : QWidget(area), area_(area) {
    // Qt does not clear the background of such a widget, so paintEvent() has to fill the whole
    // viewport itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return area_->viewportEvent(e);
      default: return QWidget::event(e);
    }
  }

 private:
  TextArea* area_;
};

TextArea::TextArea(QWidget* parent) : QAbstractScrollArea(parent) {
  setViewport(new Surface(this));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Comes after setViewport(), since it reads the viewport's width.
  measure();
}

TextArea::~TextArea() = default;

// ---------------------------------------------------------------------------------------------
// Wrapping

void TextArea::measure() {
  // A copy, so that turning kerning off does not touch the widget's own font. Measuring and
  // drawing must both use this copy, or lines would be drawn at other widths than they were
  // wrapped at.
  font_ = font();
  // Lines are measured as the sum of their characters' advances: no pair of letters is drawn
  // closer than its two letters measure.
  font_.setKerning(false);
  const QFontMetricsF fm(font_);
  line_height_ = std::max(1, static_cast<int>(std::ceil(fm.height())));
  tab_ = std::max<qreal>(1, 8 * fm.averageCharWidth());
  // One slot for each UTF-16 unit, with -1 for not measured yet; advance() fills them on demand.
  // Both caches belong to one font and are dropped together with it.
  advances_.assign(0x10000, -1.0f);
  pair_advances_.clear();
  // The floor of two average characters keeps the width positive in a tiny viewport. A viewport
  // 208 pixels wide gives 208 - 2 * 4 = 200.
  wrap_width_ = std::max<qreal>(viewport()->width() - 2 * kMargin,
                                2 * std::max<qreal>(1, fm.averageCharWidth()));
  wrapped_ = false;
}

// Gives the width of the character at `i` and sets `units` to the UTF-16 units it takes, by which
// the caller steps on. A surrogate without its partner is measured as a single unit.
qreal TextArea::advance(const QChar* d, qsizetype i, qsizetype n, qsizetype& units) {
  const char16_t c = d[i].unicode();
  if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
    units = 2;
    const char32_t u = QChar::surrogateToUcs4(c, d[i + 1].unicode());
    const auto found = pair_advances_.constFind(u);
    if (found != pair_advances_.constEnd()) return *found;
    const float a = static_cast<float>(QFontMetricsF(font_).horizontalAdvance(QString(d + i, 2)));
    pair_advances_.insert(u, a);
    return a;
  }
  units = 1;
  float& a = advances_[c];
  if (a < 0) a = static_cast<float>(QFontMetricsF(font_).horizontalAdvance(QChar(c)));
  return a;
}

// Where the line that starts at `start` ends: the start of the next line, or the text's end.
// The line takes words while they fit; the blanks after a word stay on its line whatever their
// width. A word that does not fit goes to the next line, and one that fits no line breaks at the
// edge.
qsizetype TextArea::line_end(qsizetype start) {
  // With a width of 40 and characters 10 wide, "ab cd" breaks at 3: the blank brings x to 30 and
  // sets word to 3, c fills the line to 40, and d would need 50. The first line is then "ab " with
  // its blank.
  const QChar* d = text_.constData();
  const qsizetype n = text_.size();
  qreal x = 0;
  qsizetype word = -1;  // where the last word after a blank starts
  qsizetype i = start;
  while (i < n) {
    const QChar c = d[i];
    // Tested before the length limit, so a line break belongs to the line it ends even when that
    // line is full.
    if (c == u'\n') return i + 1;
    if (i - start >= kMaxLine) return word > start ? word : i;
    if (is_blank(c)) {
      qsizetype units;
      // A tab goes to the next stop beyond x, even when x is on a stop: with tab_ at 64, both 64
      // and 100 lead to 128.
      x = c == u'\t' ? (std::floor(x / tab_) + 1) * tab_ : x + advance(d, i, n, units);
      word = ++i;
      continue;
    }
    qsizetype units;
    const qreal w = advance(d, i, n, units);
    // The test i > start puts at least one character on each line, however narrow the box; without
    // it wrap_all() could get the same start back and never finish. A word that began the line
    // breaks at i, since there is no earlier word to go back to.
    if (i > start && x + w > wrap_width_) return word > start ? word : i;
    x += w;
    i += units;
  }
  return n;
}

void TextArea::wrap_all() {
  starts_.assign(1, 0);
  const qsizetype n = text_.size();
  for (qsizetype s = 0;;) {
    const qsizetype e = line_end(s);
    // Reaching the end closes the list unless a line break stands there, which opens one more,
    // empty line. "a\n" gives the starts 0 and 2; an empty text gives just 0.
    if (e == n && (e == s || text_[e - 1] != u'\n')) break;
    starts_.push_back(e);
    s = e;
  }
  wrapped_ = true;
}

void TextArea::ensure_wrapped() {
  if (wrapped_) return;
  // Read before wrap_all() replaces the starts. After setText() they still describe the former
  // text, which is why the offset is limited to the present size further down.
  const qsizetype top =
      starts_[static_cast<size_t>(std::min(firstVisibleLine(), line_count() - 1))];
  wrap_all();
  // The range has to be set before the value, because the scroll bar limits a value to the range
  // it has at that moment.
  update_scroll_bar();
  // The line that showed the first character shown before stays at the top.
  verticalScrollBar()->setValue(line_of(std::min(top, text_.size()), false));
  // Carries out a reveal that replace() or move_to() put off while there were no valid lines. It
  // comes after the restored scroll position, so the caret wins over it.
  if (reveal_) show_caret();
  reveal_ = false;
}

const std::vector<qsizetype>& TextArea::lineStarts() {
  // The reference is to the live list: a later edit or a new wrap changes what the caller sees
  // through it.
  ensure_wrapped();
  return starts_;
}

// The text changed at `pos`: `removed` units went and `inserted` came. The lines before the one
// holding the edit stay, unless the word the edit falls in starts a line and now fits on the line
// before it; the lines after the edit stay as soon as one starts where it started before.
void TextArea::rewrap(qsizetype pos, qsizetype removed, qsizetype inserted) {
  // Here text_ is already the new text while starts_ still holds offsets in the old one. Starts up
  // to `pos` mean the same in both; those after the removed part are off by delta.
  const qsizetype delta = inserted - removed;
  const qsizetype n = text_.size();
  const QChar* d = text_.constData();
  auto line_at = [&](qsizetype p) {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), p) - starts_.begin()) -
           1;
  };
  // A line looks at the characters after its end only as far as the word that begins the next
  // line reaches: only the line before the edit's, and the line before the edited word's, can
  // change.
  int first = std::max(line_at(pos) - 1, 0);
  qsizetype word = pos;
  while (word > 0 && !ends_word(d[word - 1])) --word;
  const int word_line = line_at(word);
  if (word_line > 0 && word_line - 1 < first && starts_[static_cast<size_t>(word_line)] == word &&
      line_end(starts_[static_cast<size_t>(word_line - 1)]) != word)
    first = word_line - 1;

  // The starts found from line `first` on. The start of `first` itself is not among them, since it
  // stays where it is.
  std::vector<qsizetype> fresh;
  size_t old = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), pos + removed) -
                                   starts_.begin());
  bool joined = false;
  for (qsizetype s = starts_[static_cast<size_t>(first)];;) {
    const qsizetype e = line_end(s);
    if (e == n && (e == s || d[e - 1] != u'\n')) break;
    if (e >= pos + inserted) {
      while (old < starts_.size() && starts_[old] + delta < e) ++old;
      if (old < starts_.size() && starts_[old] + delta == e) {
        joined = true;
        break;
      }
    }
    fresh.push_back(e);
    s = e;
  }
  const auto keep = starts_.begin() + first + 1;
  if (joined) {
    for (size_t k = old; k < starts_.size(); ++k) starts_[k] += delta;
    starts_.erase(keep, starts_.begin() + static_cast<std::ptrdiff_t>(old));
  } else {
    starts_.erase(keep, starts_.end());
  }
  starts_.insert(starts_.begin() + first + 1, fresh.begin(), fresh.end());
}

int TextArea::line_of(qsizetype pos, bool trailing) const {
  int line =
      static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
  if (trailing && line > 0 && line_start(line) == pos && soft_end(line - 1)) --line;
  return line;
}

qsizetype TextArea::line_stop(int line) const {
  const qsizetype start = line_start(line);
  qsizetype end = line + 1 < line_count() ? line_start(line + 1) : text_.size();
  // Just the line break is left out; blanks at a wrapped line's end stay, so there the stop equals
  // the next line's start.
  if (end > start && text_[end - 1] == u'\n') --end;
  return end;
}

// Whether the line goes on in the next one (it was wrapped, not ended by a line break).
bool TextArea::soft_end(int line) const {
  return line + 1 < line_count() && text_[line_start(line + 1) - 1] != u'\n';
}

std::unique_ptr<QTextLayout> TextArea::layout_of(int line) const {
  const qsizetype start = line_start(line);
  auto layout = std::make_unique<QTextLayout>(text_.mid(start, line_stop(line) - start), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(tab_);
  layout->setTextOption(option);
  layout->beginLayout();
  layout->createLine();
  layout->endLayout();
  return layout;
}

// ---------------------------------------------------------------------------------------------
// Text and selection

void TextArea::setText(const QString& text) {
  text_ = text;
  // Undo has nothing to go back to after this, since the record's offsets refer to the text just
  // replaced.
  last_edit_ = {};
  caret_ = anchor_ = 0;
  trailing_ = false;
  goal_x_ = -1;
  wrapped_ = false;
  reveal_ = false;
  // Done before wrapping, so that ensure_wrapped() takes the first line as the one to keep at the
  // top.
  verticalScrollBar()->setValue(0);
  if (isVisible()) ensure_wrapped();
  viewport()->update();
  if (changed) changed();
}

void TextArea::setReadOnly(bool value) {
  // Checked by the key and input method handlers, not by replace(): the program can still change a
  // read-only box through insert() or setText().
  read_only_ = value;
  setAttribute(Qt::WA_InputMethodEnabled, !value);
}

QString TextArea::selectedText() const {
  return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void TextArea::setSelection(qsizetype anchor, qsizetype caret) {
  const qsizetype n = text_.size();
  // The anchor is set here and move_to() is told to keep it, so the caret alone moves to the other
  // end.
  anchor_ = std::clamp<qsizetype>(anchor, 0, n);
  move_to(std::clamp<qsizetype>(caret, 0, n), true);
}

void TextArea::insert(const QString& s) {
  QString t = s;
  if (t.contains(u'\r')) {
    // The pair has to go first: replacing each CR alone would turn "\r\n" into two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
  }
  replace(selectionStart(), selectionEnd(), t);
}

void TextArea::remove_selection() { replace(selectionStart(), selectionEnd(), QString()); }

// Replaces [from, to) and leaves the caret after the new text with nothing selected. The offsets
// must lie in the text with from <= to. An empty replacement of nothing returns early, so
// Backspace at the start neither alters the undo record nor raises changed.
void TextArea::replace(qsizetype from, qsizetype to, const QString& s) {
  if (from == to && s.isEmpty()) return;
  if (!undoing_) {
    // Typing "a", "b", "c" at 5 makes one record: from 5, inserted 3. Moving the caret closes it,
    // and a replaced selection or a deletion makes a record that is never open, so what is typed
    // next starts its own.
    if (last_edit_.open && from == to && from == last_edit_.from + last_edit_.inserted) {
      last_edit_.inserted += s.size();
    } else {
      last_edit_ = {from, s.size(), text_.mid(from, to - from), true, from == to};
    }
  }
  text_.replace(from, to - from, s);
  // Runs after the text has changed and before the starts are read again by update_scroll_bar()
  // and show_caret().
  if (wrapped_) rewrap(from, to - from, s.size());
  caret_ = anchor_ = from + s.size();
  trailing_ = false;
  goal_x_ = -1;
  if (wrapped_) {
    update_scroll_bar();
    show_caret();
  } else {
    reveal_ = true;
  }
  restart_blink();
  viewport()->update();
  // Comes last, so the handler finds text, caret and lines in agreement.
  if (changed) changed();
}

void TextArea::undo() {
  if (!last_edit_.valid) return;
  const Edit done = last_edit_;
  // The inverse edit is recorded while the inserted text is still there to be read. After "abc"
  // typed at 5, this holds from 5, inserted 0, removed "abc"; a second undo then puts "abc" back
  // at 5.
  last_edit_ = {done.from, done.removed.size(), text_.mid(done.from, done.inserted), true, false};
  // Keeps replace() from writing its own record over the inverse one.
  undoing_ = true;
  replace(done.from, done.from + done.inserted, done.removed);
  undoing_ = false;
}

// Takes an offset already limited to the text. It forgets the x that Up and Down aim for, so a
// caller that wants to keep it has to restore it afterwards.
void TextArea::move_to(qsizetype pos, bool keep_anchor, bool trailing) {
  last_edit_.open = false;
  caret_ = pos;
  if (!keep_anchor) anchor_ = pos;
  trailing_ = trailing;
  goal_x_ = -1;
  if (wrapped_)
    show_caret();
  else
    reveal_ = true;
  restart_blink();
  viewport()->update();
}

qsizetype TextArea::previous_unit(qsizetype pos) const {
  if (pos <= 0) return 0;
  --pos;
  // Steps over a surrogate pair as a whole, so the caret does not stop inside a character and
  // deletion does not leave half of one.
  if (pos > 0 && text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate()) --pos;
  return pos;
}

qsizetype TextArea::next_unit(qsizetype pos) const {
  const qsizetype n = text_.size();
  if (pos >= n) return n;
  ++pos;
  if (pos < n && text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate()) ++pos;
  return pos;
}

// Skips blanks and line breaks first, then the word before them: in "foo bar  ", offset 9 leads to
// 4.
qsizetype TextArea::word_left(qsizetype pos) const {
  while (pos > 0 && ends_word(text_[pos - 1])) --pos;
  while (pos > 0 && !ends_word(text_[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word, then what separates it from the next: in "foo  bar", offset 0 leads
// to 5.
qsizetype TextArea::word_right(qsizetype pos) const {
  const qsizetype n = text_.size();
  while (pos < n && !ends_word(text_[pos])) ++pos;
  while (pos < n && ends_word(text_[pos])) ++pos;
  return pos;
}

// The caret `lines` lines up (< 0) or down, at the x where Up and Down started.
qsizetype TextArea::vertical(int lines) {
  ensure_wrapped();
  const int line = caret_line();
  if (goal_x_ < 0)
    goal_x_ = layout_of(line)->lineAt(0).cursorToX(static_cast<int>(caret_ - line_start(line)));
  const int target = std::clamp(line + lines, 0, line_count() - 1);
  const qreal goal = goal_x_;
  const qsizetype pos = line_start(target) + layout_of(target)->lineAt(0).xToCursor(
                                                 goal, QTextLine::CursorBetweenCharacters);
  // A wrapped line's end and the next line's start are the same offset; trailing_ records that the
  // end was meant, so the caret stays on the target line.
  trailing_ = soft_end(target) && pos == line_start(target + 1);
  return pos;
}

qsizetype TextArea::position_at(QPoint p, bool& trailing) {
  ensure_wrapped();
  const int row = static_cast<int>(std::floor(static_cast<qreal>(p.y() - kMargin) / line_height_));
  const int line = std::clamp(firstVisibleLine() + row, 0, line_count() - 1);
  const qsizetype pos = line_start(line) + layout_of(line)->lineAt(0).xToCursor(p.x() - kMargin);
  trailing = soft_end(line) && pos == line_start(line + 1);
  return pos;
}

void TextArea::copy() const {
  // Without a selection the clipboard keeps what it holds.
  if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

// ---------------------------------------------------------------------------------------------
// Scrolling and painting

int TextArea::firstVisibleLine() const { return verticalScrollBar()->value(); }

int TextArea::visible_lines() const {
  // Counts whole lines, and at least one, so paging moves even in a very low box.
  return std::max(1, (viewport()->height() - 2 * kMargin) / line_height_);
}

void TextArea::update_scroll_bar() {
  QScrollBar* bar = verticalScrollBar();
  const int page = visible_lines();
  bar->setRange(0, std::max(0, line_count() - page));
  bar->setPageStep(page);
  bar->setSingleStep(1);
}

void TextArea::show_caret() {
  const int line = caret_line();
  const int first = firstVisibleLine();
  if (line < first)
    verticalScrollBar()->setValue(line);
  else if (line >= first + visible_lines())
    verticalScrollBar()->setValue(line - visible_lines() + 1);
}

// The scrolled distance is in lines, so the viewport is painted anew instead of having its pixels
// moved.
void TextArea::scrollContentsBy(int, int) { viewport()->update(); }

void TextArea::paintEvent(QPaintEvent*) {
  ensure_wrapped();
  QPainter p(viewport());
  const QPalette& pal = palette();
  const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                     : hasFocus() ? QPalette::Active
                                                  : QPalette::Inactive;
  p.fillRect(viewport()->rect(), pal.color(group, QPalette::Base));
  p.setPen(pal.color(group, QPalette::Text));
  p.setFont(font_);
  QTextCharFormat selected;
  selected.setBackground(pal.color(group, QPalette::Highlight));
  selected.setForeground(pal.color(group, QPalette::HighlightedText));
  const qsizetype sel_from = selectionStart(), sel_to = selectionEnd();
  const int first = firstVisibleLine();
  // Goes one line past the whole lines, so that a line partly visible at the bottom is drawn too.
  const int last = std::min(line_count() - 1, first + visible_lines());
  const int caret_at = hasFocus() && caret_on_ ? caret_line() : -1;
  for (int line = first; line <= last; ++line) {
    const qsizetype start = line_start(line), stop = line_stop(line);
    const std::unique_ptr<QTextLayout> layout = layout_of(line);
    QList<QTextLayout::FormatRange> ranges;
    if (sel_from < stop && sel_to > start) {
      // Cuts the selection to this line and counts from its start: for a line from 10 to 20 and a
      // selection from 15 to 30 the range starts at 5 and is 5 long.
      const qsizetype from = std::max(sel_from, start), to = std::min(sel_to, stop);
      ranges.append({static_cast<int>(from - start), static_cast<int>(to - from), selected});
    }
    const QPointF at(kMargin, kMargin + (line - first) * line_height_);
    layout->draw(&p, at, ranges);
    if (line == caret_at) layout->drawCursor(&p, at, static_cast<int>(caret_ - start), 1);
  }
}

void TextArea::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  const qreal width =
      std::max<qreal>(viewport()->width() - 2 * kMargin,
                      2 * std::max<qreal>(1, QFontMetricsF(font_).averageCharWidth()));
  // The width formula must match the one in measure(). A change of height alone keeps the starts
  // and just adjusts the scroll range.
  if (width != wrap_width_) {
    wrap_width_ = width;
    wrapped_ = false;
  }
  if (wrapped_) {
    update_scroll_bar();
  } else if (isVisible()) {
    ensure_wrapped();
  }
}

void TextArea::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    // Drops the cached advances as well as the wrapping, since both depend on the font.
    measure();
    if (isVisible()) ensure_wrapped();
    viewport()->update();
  } else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::EnabledChange) {
    viewport()->update();
  }
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

bool TextArea::focusNextPrevChild(bool next) {
  // Tab is typed into an editable box; a read-only one passes the focus on.
  if (!read_only_) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TextArea::event(QEvent* e) {
  // A box that was hidden wraps its text as it comes on screen.
  if (e->type() == QEvent::Show) ensure_wrapped();
  if (e->type() == QEvent::ShortcutOverride) {
    // The editing keys belong to the box, before any shortcut of its window.
    auto* k = static_cast<QKeyEvent*>(e);
    // With one of these keys held, only the standard sequences listed below are claimed, and other
    // combinations stay free for the window's shortcuts.
    const bool command =
        k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) ||
        k->matches(QKeySequence::Paste) || k->matches(QKeySequence::SelectAll) ||
        k->matches(QKeySequence::Undo) || (!command && !k->text().isEmpty())) {
      // Accepting makes Qt deliver the key as an ordinary key press, which keyPressEvent() then
      // handles.
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const qsizetype n = text_.size();
  // The standard sequences are tried before the switch, because a platform may bind them to keys
  // handled there, such as Shift+Delete for Cut.
  if (e->matches(QKeySequence::SelectAll)) {
    setSelection(0, n);
    return;
  }
  if (e->matches(QKeySequence::Copy)) {
    copy();
    return;
  }
  if (e->matches(QKeySequence::Cut)) {
    copy();
    if (!read_only_) remove_selection();
    return;
  }
  if (e->matches(QKeySequence::Paste)) {
    if (!read_only_) insert(QGuiApplication::clipboard()->text());
    return;
  }
  if (e->matches(QKeySequence::Undo)) {
    if (!read_only_) undo();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Left:
      // With a selection and no Shift, the arrow goes to the selection's edge instead of moving on
      // from the caret.
      move_to(hasSelection() && !shift ? selectionStart()
              : ctrl                   ? word_left(caret_)
                                       : previous_unit(caret_),
              shift);
      return;
    case Qt::Key_Right:
      move_to(hasSelection() && !shift ? selectionEnd()
              : ctrl                   ? word_right(caret_)
                                       : next_unit(caret_),
              shift);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      ensure_wrapped();
      const int page = visible_lines();
      const int lines = e->key() == Qt::Key_Up       ? -1
                        : e->key() == Qt::Key_Down   ? 1
                        : e->key() == Qt::Key_PageUp ? -page
                                                     : page;
      if (lines == page || lines == -page)
        verticalScrollBar()->setValue(firstVisibleLine() + lines);
      const qsizetype pos = vertical(lines);
      // move_to() clears the goal, so it is put back afterwards. Passing through a short line then
      // does not lose the column the movement began at.
      const qreal kept = goal_x_;
      move_to(pos, shift, trailing_);
      goal_x_ = kept;
      return;
    }
    case Qt::Key_Home:
      ensure_wrapped();
      move_to(ctrl ? 0 : line_start(caret_line()), shift);
      return;
    case Qt::Key_End: {
      ensure_wrapped();
      if (ctrl) {
        move_to(n, shift);
        return;
      }
      const int line = caret_line();
      // The end of a wrapped line has the next line's start as its offset, so it needs the
      // trailing flag to show on this line.
      if (soft_end(line))
        move_to(line_start(line + 1), shift, true);
      else
        move_to(line_stop(line), shift);
      return;
    }
    case Qt::Key_Backspace:
      // In a read-only box the key leaves the switch; its control character is not printable, so
      // the event ends up ignored and can go to the parent.
      if (read_only_) break;
      if (hasSelection())
        remove_selection();
      else
        replace(ctrl ? word_left(caret_) : previous_unit(caret_), caret_, QString());
      return;
    case Qt::Key_Delete:
      if (read_only_) break;
      if (hasSelection())
        remove_selection();
      else
        replace(caret_, ctrl ? word_right(caret_) : next_unit(caret_), QString());
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!read_only_) insert(QStringLiteral("\n"));
      return;
    case Qt::Key_Tab:
      if (!read_only_ && !ctrl) insert(QStringLiteral("\t"));
      return;
    default: break;
  }
  const QString typed = e->text();
  const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
    return c.unicode() >= 0x20 && c.unicode() != 0x7f;
  });
  if (!read_only_ && printable && !ctrl) {
    insert(typed);
    return;
  }
  e->ignore();
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
  // Goes through insert(), so committed text replaces the selection and joins the undo record as
  // typed keys do.
  if (!read_only_ && !e->commitString().isEmpty()) insert(e->commitString());
  e->accept();
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return !read_only_;
    case Qt::ImCursorPosition: return static_cast<int>(caret_);
    case Qt::ImAnchorPosition: return static_cast<int>(anchor_);
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TextArea::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  bool trailing = false;
  const qsizetype pos = position_at(e->position().toPoint(), trailing);
  move_to(pos, e->modifiers() & Qt::ShiftModifier, trailing);
}

void TextArea::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton)) return;
  // Dragging above or below the text scrolls it a line at a time.
  const QPoint at = e->position().toPoint();
  if (at.y() < 0)
    verticalScrollBar()->setValue(firstVisibleLine() - 1);
  else if (at.y() > viewport()->height())
    verticalScrollBar()->setValue(firstVisibleLine() + 1);
  bool trailing = false;
  // Looked up after the scrolling above, because the place is counted from the first line shown.
  const qsizetype pos = position_at(at, trailing);
  move_to(pos, true, trailing);
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  bool trailing = false;
  const qsizetype pos = position_at(e->position().toPoint(), trailing);
  // Widens from the clicked place to the nearest blank, line break or text end on both sides.
  // Between two blanks nothing is added, and the selection is empty.
  qsizetype from = pos, to = pos;
  while (from > 0 && !ends_word(text_[from - 1])) --from;
  while (to < text_.size() && !ends_word(text_[to])) ++to;
  setSelection(from, to);
}

void TextArea::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  restart_blink();
  viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  blink_.stop();
  // Until the focus returns the caret is not drawn; restart_blink() turns it on again.
  caret_on_ = false;
  viewport()->update();
}

// Shows the caret at once, so it stays visible while the user types or moves. A flash time of 1000
// ms toggles it each 500 ms; with a time of 0 the timer stops and the caret stays steady.
void TextArea::restart_blink() {
  caret_on_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
}

void TextArea::timerEvent(QTimerEvent* e) {
  // The base class may run timers of its own, so other timer events are passed on.
  if (e->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(e);
  caret_on_ = !caret_on_;
  viewport()->update();
}

}  // namespace plat
