// The editor of a multi-line text box: a plain text wrapped to the box's width, shown one line
// under another with a vertical scroll bar.
//
// It keeps the text, where each wrapped line starts, and nothing else of the text: a line is laid
// out only while it is painted or a place in it is looked for, so that a text of any size costs a
// small multiple of its own memory and is wrapped in one pass over it. Lines break after blanks;
// a word longer than the line starts a line of its own and breaks at the edge.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTextLayout;

namespace plat {

class TextArea : public QAbstractScrollArea {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  ~TextArea() override;

  // The text; line breaks are '\n'.
  const QString& text() const { return text_; }
  // Replaces the whole text; the caret goes to the start and the first line shows.
  void setText(const QString& text);
  // Replaces the selection by `s` as typed (a CR or CR LF becomes a line break).
  void insert(const QString& s);

  bool isReadOnly() const { return read_only_; }
  void setReadOnly(bool value);

  // The selection runs from the anchor to the caret; without a selection both are the caret.
  qsizetype caret() const { return caret_; }
  qsizetype anchor() const { return anchor_; }
  qsizetype selectionStart() const { return std::min(anchor_, caret_); }
  qsizetype selectionEnd() const { return std::max(anchor_, caret_); }
  bool hasSelection() const { return anchor_ != caret_; }
  QString selectedText() const;
  // Selects from `anchor` to `caret` (each limited to the text) and shows the caret.
  void setSelection(qsizetype anchor, qsizetype caret);

  // Where each wrapped line starts; the first line starts at 0, and a text ending in a line break
  // has an empty last line at its end. A hidden box wraps its text when it is next shown; this
  // wraps it now.
  const std::vector<qsizetype>& lineStarts();
  // The width a line may fill, in pixels, and the height of a line.
  qreal wrapWidth() const { return wrap_width_; }
  int lineHeight() const { return line_height_; }
  // The first line shown.
  int firstVisibleLine() const;

  // Raised after every change of the text, typed or set.
  std::function<void()> changed;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  class Surface;
  friend class Surface;

  // Metrics and wrapping.
  void measure();
  qreal advance(const QChar* d, qsizetype i, qsizetype n, qsizetype& units);
  qsizetype line_end(qsizetype start);
  void wrap_all();
  // Wraps the text if it is not wrapped for the present width.
  void ensure_wrapped();
  void rewrap(qsizetype pos, qsizetype removed, qsizetype inserted);
  int line_count() const { return static_cast<int>(starts_.size()); }
  int line_of(qsizetype pos, bool trailing) const;
  // The line's text without the line break that ends it.
  qsizetype line_start(int line) const { return starts_[static_cast<size_t>(line)]; }
  qsizetype line_stop(int line) const;
  bool soft_end(int line) const;
  std::unique_ptr<QTextLayout> layout_of(int line) const;

  // Scrolling.
  int visible_lines() const;
  void update_scroll_bar();
  void show_caret();
  int caret_line() const { return line_of(caret_, trailing_); }

  // Moving and editing.
  void move_to(qsizetype pos, bool keep_anchor, bool trailing = false);
  void replace(qsizetype from, qsizetype to, const QString& s);
  // Takes the last edit back; a second undo puts it back again.
  void undo();
  void remove_selection();
  qsizetype previous_unit(qsizetype pos) const;
  qsizetype next_unit(qsizetype pos) const;
  qsizetype word_left(qsizetype pos) const;
  qsizetype word_right(qsizetype pos) const;
  qsizetype vertical(int lines);
  qsizetype position_at(QPoint p, bool& trailing);
  void copy() const;
  void restart_blink();

  QString text_;
  std::vector<qsizetype> starts_{0};
  // Whether starts_ holds the lines of the present text at the present width; and whether the caret
  // is to be brought into view when they are made.
  bool wrapped_ = true;
  bool reveal_ = false;
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  // A caret at the start of a wrapped line shown at the end of the line before it.
  bool trailing_ = false;
  // The x Up and Down keep; < 0: take the caret's.
  qreal goal_x_ = -1;
  bool read_only_ = false;
  // The last edit, as an edit box keeps it for Ctrl+Z: at `from`, `inserted` characters stand in
  // place of `removed`. Typing on at its end makes it longer while `open`.
  struct Edit {
    qsizetype from = 0;
    qsizetype inserted = 0;
    QString removed;
    bool valid = false;
    bool open = false;
  } last_edit_;
  bool undoing_ = false;

  QFont font_;
  qreal wrap_width_ = 0;
  qreal tab_ = 64;
  int line_height_ = 16;
  // Advances of the UTF-16 units met so far (< 0: not measured yet), and of surrogate pairs.
  std::vector<float> advances_;
  QHash<char32_t, float> pair_advances_;

  QBasicTimer blink_;
  bool caret_on_ = false;
};

}  // namespace plat
