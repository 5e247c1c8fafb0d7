// The text box: a line editor or, for a box of lines, the toolkit's plain-text editor, with what
// the forms' text box adds to it.
#include "platform/forms/controls.h"

#include "platform/forms/controls_parts.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace plat {

using namespace controls_parts;

namespace {

// How a box of lines wraps a text. Lines break at blanks and a word longer than the box breaks at
// its edge, as in a Windows edit box; but the editor looks for a blank to the end of such a word
// again for every line it fills, which costs the square of the word's length. A text holding a
// word longer than kLongWord characters breaks anywhere, which lays each line out once.
QTextOption::WrapMode WrapModeOf(const QString& text) {
  constexpr qsizetype kLongWord = 256;
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongWord) return QTextOption::WrapAnywhere;
  }
  return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextBox

namespace detail {

// The editor of a box of lines: the toolkit's plain-text editor, which keeps the box's MaxLength
// for what is typed, pasted or committed by an input method, and breaks a line with Shift+Enter
// as with Enter.
class LinesEdit : public QPlainTextEdit {
 public:
  explicit LinesEdit(QWidget* parent) : QPlainTextEdit(parent) {}
  // The events of the viewport, as the editor's own filter on it hands them on.
  using QPlainTextEdit::viewportEvent;

  int32_t max_length = 0;  // characters of the text with CR LF; 0: no limit

  // The characters from one place of the editor to another in the text with CR LF.
  qsizetype Span(int from, int to) const {
    const QTextDocument* doc = document();
    return to - from + doc->findBlock(to).blockNumber() - doc->findBlock(from).blockNumber();
  }

  // `text` cut to what may go in where `removed` characters go, a line break taking two. It is
  // cut between whole characters: a letter with its accents, a letter outside the basic plane
  // and a CR LF are never cut in two.
  QString Fitted(const QString& text, qsizetype removed) const {
    if (max_length <= 0) return text;
    const QTextDocument* doc = document();
    const qsizetype length = doc->characterCount() - 1 + doc->blockCount() - 1;
    const qsizetype room = max_length - (length - removed);
    QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0, used = 0;
    for (qsizetype next = whole.toNextBoundary(); next > 0; next = whole.toNextBoundary()) {
      qsizetype cost = next - kept;
      for (qsizetype i = kept; i < next; ++i) {
        const QChar c = text[i];
        const bool crlf = (c == u'\r' && i + 1 < next && text[i + 1] == u'\n') ||
                          (c == u'\n' && i > kept && text[i - 1] == u'\r');
        if (!crlf && (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)) ++cost;
      }
      if (used + cost > room) break;
      used += cost;
      kept = next;
    }
    return text.left(kept);
  }

  qsizetype Selected() const {
    const QTextCursor c = textCursor();
    return Span(c.selectionStart(), c.selectionEnd());
  }

  // The text an input method is composing, shown at the caret and no part of the text.
  QString Composition() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout ? layout->preeditAreaText() : QString();
  }

  // Ends a composition by committing what is shown: the platform's input method commits its own
  // text when it serves the editor; otherwise it is committed here, fitted to MaxLength.
  void CommitComposition() {
    if (Composition().isEmpty()) return;
    if (hasFocus()) QGuiApplication::inputMethod()->commit();
    const QString shown = Composition();
    if (shown.isEmpty() || isReadOnly()) {
      DropComposition();
      return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(shown);
    inputMethodEvent(&commit);
    if (hasFocus()) QGuiApplication::inputMethod()->reset();  // the input method forgets it too
    DropComposition();
  }

  // Runs `edit`, which may change the text twice (a composition committed, then a key), as one
  // event: the editor signals a change once, at its end.
  template <class Edit>
  void AsOne(Edit&& edit) {
    ++holding_;
    edit();
    if (--holding_ == 0 && held_) {
      held_ = false;
      emit textChanged();
    }
  }
  // Whether a change signal is held back for the end of AsOne.
  bool HoldChange() {
    if (holding_ == 0) return false;
    held_ = true;
    return true;
  }

  // Ends a composition unfinished: what is shown goes, nothing is committed, and the input method
  // forgets it.
  void DropComposition() {
    if (Composition().isEmpty()) return;
    if (hasFocus()) QGuiApplication::inputMethod()->reset();
    UnshowComposition();
  }

  // Takes what an input method composes off the caret's line.
  void UnshowComposition() {
    QTextLayout* layout = textCursor().block().layout();
    if (!layout || layout->preeditAreaText().isEmpty()) return;
    QTextCursor c = textCursor();
    c.beginEditBlock();
    layout->setPreeditArea(-1, QString());
    layout->clearFormats();
    c.endEditBlock();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // A key that reaches the editor while an input method shows what it composes (one that passes
    // keys on) acts on the text as shown: the composition is committed first. Left in place, the
    // keys that move the caret by lines would reckon with the composition as text and take the
    // caret past the text's end.
    if (!ModifierAlone(e->key()) && !Composition().isEmpty()) {
      AsOne([&] {
        CommitComposition();
        OnKeyPress(e);
      });
      return;
    }
    OnKeyPress(e);
  }

  void insertFromMimeData(const QMimeData* source) override {
    if (isReadOnly() || !source || !source->hasText()) return;
    // What fits goes in; where nothing fits the selection stays, as for a key that does not fit.
    const QString pasted = LinesOf(source->text());
    const QString kept = Fitted(pasted, Selected());
    if (kept.isEmpty() && !pasted.isEmpty()) return;
    QMimeData text;
    text.setText(kept);
    QPlainTextEdit::insertFromMimeData(&text);
  }

  // A key as the editor takes it, within MaxLength.
  void OnKeyPress(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & Qt::ShiftModifier)) {
      QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(),
                      e->isAutoRepeat(), static_cast<quint16>(e->count()));
      OnKeyPress(&plain);
      e->setAccepted(plain.isAccepted());
      return;
    }
    // Delete takes the next whole character (a letter with its accents) as one edit. The editor's
    // own Delete takes a letter and an accent typed apart as two, and Ctrl+Z brought back the
    // accent alone.
    if (e->matches(QKeySequence::Delete) && !isReadOnly() && !textCursor().hasSelection()) {
      QTextCursor c = textCursor();
      if (c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor))
        c.removeSelectedText();
      ensureCursorVisible();
      e->accept();
      return;
    }
    if (max_length > 0 && !isReadOnly()) {
      QString typed =
          enter && !(e->modifiers() & Qt::ControlModifier) ? QStringLiteral("\n") : e->text();
      // The characters the editor takes from a key.
      const auto takes = [](QChar c) {
        return c == u'\n' || c == u'\t' || c.isPrint() || c.isSurrogate() ||
               c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse;
      };
      if (!typed.isEmpty() && takes(typed[0]) && Fitted(typed, Selected()).size() < typed.size()) {
        e->accept();
        return;
      }
    }
    QPlainTextEdit::keyPressEvent(e);
  }

  // The editor takes the selection away first, then the commit's replacement range, measured from
  // the caret where the selection stood. The range is clamped to the text and widened to whole
  // letters outside the basic plane, and the commit is fitted to MaxLength with the selection and
  // the range counted as room; a commit with no room at all changes nothing, as a key that does not
  // fit.
  void inputMethodEvent(QInputMethodEvent* e) override {
    // The editor would let an input method write into a read-only text.
    if (isReadOnly()) {
      e->ignore();
      return;
    }
    if (e->commitString().isEmpty() && e->replacementLength() == 0) {
      // Text being composed; starting a composition takes a selection away.
      QPlainTextEdit::inputMethodEvent(e);
      return;
    }
    const QTextDocument* doc = document();
    const QTextCursor c = textCursor();
    const int s0 = c.selectionStart(), s1 = c.selectionEnd(), cut = s1 - s0;
    // A place of the text once the selection has gone, its end, and its characters.
    const int end = doc->characterCount() - 1 - cut;
    const auto at = [&](int p) { return doc->characterAt(p < s0 ? p : p + cut); };
    const auto splits = [&](int p) {
      return p > 0 && p < end && at(p).isLowSurrogate() && at(p - 1).isHighSurrogate();
    };
    const int64_t from = static_cast<int64_t>(s0) + e->replacementStart();
    int a = static_cast<int>(std::clamp<int64_t>(from, 0, end));
    int b = static_cast<int>(std::clamp<int64_t>(from + e->replacementLength(), a, end));
    if (splits(a)) --a;
    if (splits(b)) ++b;
    // What goes, in the text with CR LF: the selection and the range on either side of it.
    const qsizetype removed = Span(s0, s1) + (a < s0 ? Span(a, std::min(b, s0)) : 0) +
                              (b > s0 ? Span(std::max(a, s0) + cut, b + cut) : 0);
    const QString commit = LinesOf(e->commitString());
    const QString kept = Fitted(commit, removed);
    QInputMethodEvent fitted_event(e->preeditString(), e->attributes());
    if (!kept.isEmpty() || (commit.isEmpty() && b > a))
      fitted_event.setCommitString(kept, a - s0, b - a);
    // The editor takes the composition off the line the caret ends in: a commit that breaks the
    // line would leave it shown in the line before. The event's own composition, if any, is shown
    // anew.
    UnshowComposition();
    // The editor shows the composition of a commit that ends with a line break in the line before,
    // at a place past its end: such a commit goes in first, and the composition comes after it.
    if (kept.endsWith(u'\n') && !e->preeditString().isEmpty()) {
      QInputMethodEvent commit_first;
      commit_first.setCommitString(kept, a - s0, b - a);
      QPlainTextEdit::inputMethodEvent(&commit_first);
      QInputMethodEvent composition(e->preeditString(), e->attributes());
      QPlainTextEdit::inputMethodEvent(&composition);
      e->setAccepted(composition.isAccepted());
      return;
    }
    QPlainTextEdit::inputMethodEvent(&fitted_event);
    e->setAccepted(fitted_event.isAccepted());
  }

 private:
  int holding_ = 0;    // AsOne runs
  bool held_ = false;  // a change signal held back meanwhile

  static bool ModifierAlone(int key) {
    switch (key) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Meta:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_CapsLock:
      case Qt::Key_NumLock:
      case Qt::Key_ScrollLock:
      case Qt::Key_Super_L:
      case Qt::Key_Super_R:
      case Qt::Key_Hyper_L:
      case Qt::Key_Hyper_R:
      case Qt::Key_Mode_switch: return true;
      default: return false;
    }
  }
};

}  // namespace detail

TextBox::TextBox(Container& parent, std::string name, bool multi_line)
    : Control(&parent, std::move(name)), multi_line_(multi_line) {
  Control::SetBackColor(vbWindowBackground);
  Control::SetForeColor(vbWindowText);
  const std::weak_ptr<char> alive = life_;
  const auto changed = [this, alive] {
    if (alive.expired()) return;  // the editor outlived its box by a moment
    if (plain_ && plain_->HoldChange()) return;
    TextChanged();
  };
  QWidget* w;
  if (multi_line_) {
    plain_ = new detail::LinesEdit(ParentWidget());
    // The vertical scroll bar always stands, as in a Windows edit box with one: a long text that
    // brings the bar up does not change the width and make the box lay the text out again.
    plain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain_->setAcceptDrops(false);
    plain_->viewport()->setAcceptDrops(false);
    QObject::connect(plain_, &QPlainTextEdit::textChanged, plain_, changed);
    w = plain_;
  } else {
    line_ = new QLineEdit(ParentWidget());
    line_->setAcceptDrops(false);
    QObject::connect(line_, &QLineEdit::textChanged, line_, changed);
    w = line_;
  }
  SetWidget(w);
}

TextBox::~TextBox() {
  life_.reset();
  // Deleted by its own Change handler: the editor may be inside a call of its own (an undo, a
  // key, a new text) that raised the change, and is deleted once that call has returned.
  if (notifying_ > 0) {
    if (QWidget* w = TakeWidget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
  }
}

// The editor signals a change for text being composed too, and for an edit that leaves the text
// as it was (a letter typed over the same letter, a commit with no room): neither is a change.
void TextBox::TextChanged() {
  QString now = QtText();
  if (now == shown_) return;
  shown_ = std::move(now);
  RaiseChange();
}

void TextBox::RaiseChange() {
  if (!Change) return;
  const std::weak_ptr<char> alive = life_;
  const std::function<void()> change = Change;  // the handler may delete the box and its Change
  ++notifying_;
  change();
  if (!alive.expired()) --notifying_;
}

std::vector<QWidget*> TextBox::EventWidgets() const {
  if (plain_) return {plain_, plain_->viewport()};
  return {line_};
}

// The control's filter sees the viewport's mouse events before the editor's own filter on the
// viewport does: they go on to the editor, as that filter would send them.
void TextBox::DeliverEvent(QWidget* widget, QEvent* event) {
  if (plain_ && widget == plain_->viewport())
    plain_->viewportEvent(event);
  else
    Control::DeliverEvent(widget, event);
}

QString TextBox::QtText() const {
  if (line_) return line_->text();
  // The raw text: the editor's plain text would give a no-break space as a blank and a line
  // separator as a line break.
  QString t = plain_->document()->toRawText();
  t.replace(QChar::ParagraphSeparator, u'\n');
  return t;
}

int32_t TextBox::TextPlace(int place) const {
  return place + plain_->document()->findBlock(place).blockNumber();
}

int TextBox::EditorPlace(int64_t place) const {
  const QTextDocument* doc = plain_->document();
  // The last line (block) whose start in the text with CR LF is not after the place.
  int lo = 0, hi = doc->blockCount() - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (doc->findBlockByNumber(mid).position() + static_cast<int64_t>(mid) <= place)
      lo = mid;
    else
      hi = mid - 1;
  }
  const QTextBlock block = doc->findBlockByNumber(lo);
  const int64_t into = place - (block.position() + static_cast<int64_t>(lo));
  int at = block.position() + static_cast<int>(std::min<int64_t>(into, block.length() - 1));
  // Not between the two halves of a character outside the basic plane.
  if (at > block.position() && doc->characterAt(at).isLowSurrogate() &&
      doc->characterAt(at - 1).isHighSurrogate())
    --at;
  return at;
}

std::string TextBox::Text() const {
  if (!Widget()) return {};
  QString t = QtText();
  if (t == set_shown_) return set_bytes_;
  if (plain_) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQString(t, set_bytes_);
}

void TextBox::SetText(const std::string& text) {
  if (!Widget()) return;
  QString t = ToQString(text);
  if (line_) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  } else {
    t = LinesOf(t);
  }
  set_bytes_ = text;
  set_shown_ = t;
  if (line_) {
    // The line box starts its undo history afresh with every text set, and signals a change only
    // when the text differs. A text longer than the box is shown from its start (the caret at the
    // front); a shorter one keeps the caret at its end, where typing goes on.
    const std::weak_ptr<char> alive = life_;
    line_->setText(t);  // may raise Change, whose handler may delete the box
    if (alive.expired()) return;
    if (line_->fontMetrics().horizontalAdvance(t) > line_->contentsRect().width() - 8)
      line_->setCursorPosition(0);
    return;
  }
  plain_->DropComposition();
  if (t == shown_) {
    // Nothing to lay out again; what was typed before belongs to the text shown before.
    plain_->document()->clearUndoRedoStacks();
    return;
  }
  {
    const QSignalBlocker quiet(plain_);
    const QTextOption::WrapMode mode = WrapModeOf(t);
    if (plain_->wordWrapMode() != mode) {
      // Emptied first, so that the old text is not laid out again in the new mode.
      plain_->clear();
      plain_->setWordWrapMode(mode);
    }
    plain_->setPlainText(t);  // starts the undo history afresh
  }
  shown_ = QtText();
  RaiseChange();  // the new text raises one change, after the editor is done with it
}

void TextBox::SetMaxLength(int32_t length) {
  if (length < 0) throw Error(380, "Invalid property value");
  max_length_ = length;
  if (line_) line_->setMaxLength(length == 0 ? 32767 : length);
  if (plain_) plain_->max_length = length;
}

void TextBox::SetLocked(bool value) {
  locked_ = value;
  if (line_) line_->setReadOnly(value);
  if (plain_) {
    // A locked box takes no more of what an input method composes.
    if (value) plain_->DropComposition();
    plain_->setReadOnly(value);
    // A locked text is still selected and copied with the keys, as with the mouse.
    if (value)
      plain_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

int32_t TextBox::SelStart() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  if (plain_) return TextPlace(plain_->textCursor().selectionStart());
  return 0;
}

void TextBox::SetSelStart(int32_t start) {
  if (start < 0) throw Error(380, "Invalid property value");
  if (line_)
    line_->setCursorPosition(std::min<int32_t>(start, static_cast<int32_t>(line_->text().size())));
  if (plain_) {
    // The caret leaves what an input method composes there.
    plain_->DropComposition();
    QTextCursor c = plain_->textCursor();
    c.setPosition(EditorPlace(start));
    plain_->setTextCursor(c);
  }
}

int32_t TextBox::SelLength() const {
  if (line_) return static_cast<int32_t>(line_->selectedText().size());
  if (plain_) return static_cast<int32_t>(plain_->Selected());
  return 0;
}

void TextBox::SetSelLength(int32_t length) {
  if (length < 0) throw Error(380, "Invalid property value");
  int32_t start = SelStart();
  if (line_) {
    int32_t n = std::min<int32_t>(length, static_cast<int32_t>(line_->text().size()) - start);
    line_->setSelection(start, std::max(0, n));
  }
  if (plain_) {
    plain_->DropComposition();
    QTextCursor c = plain_->textCursor();
    c.setPosition(c.selectionStart());
    c.setPosition(EditorPlace(static_cast<int64_t>(start) + length), QTextCursor::KeepAnchor);
    plain_->setTextCursor(c);
  }
}

std::string TextBox::SelText() const {
  if (line_) return FromQString(line_->selectedText());
  if (plain_) {
    QString t = plain_->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return FromQString(t);
  }
  return {};
}

void TextBox::SetAlignment(int16_t alignment) {
  alignment_ = alignment;
  if (line_)
    line_->setAlignment(alignment == vbRightJustify ? Qt::AlignRight
                        : alignment == vbCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft);
}

void TextBox::SetBorderStyle(int16_t style) {
  border_style_ = style;
  if (line_) line_->setFrame(style != vbBSNone);
  if (plain_) plain_->setFrameShape(style != vbBSNone ? QFrame::StyledPanel : QFrame::NoFrame);
}

bool TextBox::HandleKeyPress(QKeyEvent* e) {
  if (e->key() != 0) return false;  // an ordinary key: the editor handles it
  // A key replaced by a KeyPress handler: insert the new character, as the editor inserts a key's.
  if (locked_) return true;
  if (line_) {
    line_->insert(e->text());
  } else if (plain_) {
    detail::LinesEdit& edit = *plain_;
    edit.AsOne([&] {
      edit.CommitComposition();
      // As a key typed: the whole character or, where it does not fit, nothing.
      if (edit.Fitted(e->text(), edit.Selected()) == e->text()) edit.insertPlainText(e->text());
    });  // may raise Change, whose handler may delete the box
  }
  return true;  // the Change handler may have deleted the box
}

void TextBox::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const TextBox*>(&other)) {
    SetText(o->Text());
    SetMaxLength(o->max_length_);
    SetLocked(o->locked_);
    SetAlignment(o->alignment_);
    SetBorderStyle(o->border_style_);
    Change = o->Change;
  }
}

}  // namespace plat
