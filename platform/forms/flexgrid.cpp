#include "platform/forms/flexgrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/forms/gridscrollbar.h"
#include "platform/forms/pictures.h"
#include "platform/services/screen.h"

namespace plat {

namespace {
constexpr int32_t kDefaultColWidth = 960;  // twips
constexpr int32_t kDefaultRowHeight = 240;
constexpr int kFrame = 1;  // pixels of the grid's single border
// Flags of a cell's picture beside its alignment: its text shown in the chess font's figures; a
// blank cell; a row of blank cells.
constexpr uint32_t kChessText = 0x100;
constexpr uint32_t kBlankCell = 0x200;
constexpr uint32_t kBlankRow = 0x400;

// Row heights in pixels for one walk over the rows: the screen's scale is read once, and each
// height is rounded as TwipsToPixelsY rounds it; rows mostly share one height, which is worked out
// once.
class RowPixels {
 public:
  int operator()(int32_t twips) {
    if (twips != last_twips_) {
      last_twips_ = twips;
      last_pixels_ =
          static_cast<int>(std::nearbyint(static_cast<double>(static_cast<float>(twips)) / scale_));
    }
    return last_pixels_;
  }

 private:
  double scale_ = Screen::TwipsPerPixelY();
  int32_t last_twips_ = -1;  // no height yet: heights are never negative
  int last_pixels_ = 0;
};

Qt::Alignment QtAlignment(int16_t a) {
  Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
  switch (a) {
    case flexAlignLeftTop: v = Qt::AlignTop; break;
    case flexAlignLeftBottom: v = Qt::AlignBottom; break;
    case flexAlignCenterTop:
      h = Qt::AlignHCenter;
      v = Qt::AlignTop;
      break;
    case flexAlignCenterCenter: h = Qt::AlignHCenter; break;
    case flexAlignCenterBottom:
      h = Qt::AlignHCenter;
      v = Qt::AlignBottom;
      break;
    case flexAlignRightTop:
      h = Qt::AlignRight;
      v = Qt::AlignTop;
      break;
    case flexAlignRightCenter: h = Qt::AlignRight; break;
    case flexAlignRightBottom:
      h = Qt::AlignRight;
      v = Qt::AlignBottom;
      break;
    default: break;
  }
  return h | v;
}
}  // namespace

class FlexGridWidget : public QWidget {
 public:
  FlexGridWidget(FlexGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    scroll_ = new GridScrollBar(this);
    scroll_->setSingleStep(1);
    scroll_->hide();
    QObject::connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
      if (!updating_) grid_->SetTopRow(v);
    });
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The grid paints every pixel of its area: nothing beneath it needs painting first, and its
    // rows can be scrolled by moving what shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  GridScrollBar* scroll_;
  bool updating_ = false;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    grid_->Paint(p, e->region());
  }
  void resizeEvent(QResizeEvent*) override {
    int w = scroll_->sizeHint().width();
    scroll_->setGeometry(width() - kFrame - w, kFrame, w, std::max(0, height() - 2 * kFrame));
    grid_->UpdateScroll();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      grid_->SelectAt(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
  }
  // The press of the second click has selected the cell already. A double click selects nothing
  // again: its handler may have drawn other rows and selected a cell of its own, which the cell
  // that now stands under the pointer must not replace.
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent* e) override {
    int steps = e->angleDelta().y() / 120;
    if (steps) grid_->SetTopRow(grid_->TopRow() - steps);
  }

 private:
  FlexGrid* grid_;
};

FlexGrid::FlexGrid(Container& parent, std::string name) : Control(&parent, std::move(name)) {
  Control::SetBackColor(vbWindowBackground);
  Control::SetForeColor(vbWindowText);
  row_heights_.assign(2, kDefaultRowHeight);
  cells_.resize(row_heights_.size() * static_cast<size_t>(cols_));
  col_widths_.assign(static_cast<size_t>(cols_), kDefaultColWidth);
  grid_ = new FlexGridWidget(this, ParentWidget());
  SetWidget(grid_);
}

void FlexGrid::CheckRow(int32_t row) const {
  if (row < 0 || row >= Rows()) throw Error(errInvalidRow, "Invalid Row value");
}

void FlexGrid::CheckCol(int32_t col) const {
  if (col < 0 || col >= cols_) throw Error(errInvalidCol, "Invalid Col value");
}

void FlexGrid::SetRows(int32_t rows) {
  if (rows < 0 || rows < fixed_rows_)
    throw Error(30015, "Invalid Row value: fewer rows than fixed rows");
  const int32_t before = Rows();
  // Rows follow each other in the cells: the rows below n keep their places.
  ReserveBig(cells_, static_cast<size_t>(rows) * static_cast<size_t>(cols_));
  ReserveBig(row_heights_, static_cast<size_t>(rows));
  cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
  row_heights_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
  // The rows that came or went show anew (the grid's area below its rows where they went), and
  // so does the current cell where it moves up.
  if (rows > before) UpdateRows(before, rows);
  if (rows < before) UpdateFromRow(rows);
  if (row_ >= rows) {
    row_ = std::max(0, rows - 1);
    UpdateCell(row_, col_);
  }
  SetTopRow(top_row_);
}

void FlexGrid::RenewRows(int32_t rows) {
  const int32_t before = Rows();
  // The steps one by one where the first would move the top row (its picture moves on the
  // screen), or where the rows are fewer than the fixed ones (SetRows raises the error).
  if (rows < fixed_rows_ || before < fixed_rows_ || top_row_ != fixed_rows_) {
    SetRows(fixed_rows_);
    SetRows(rows);
    return;
  }
  const size_t cols = static_cast<size_t>(cols_);
  const int32_t reused = std::min(before, rows);
  std::fill(cells_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(fixed_rows_) * cols),
            cells_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(reused) * cols), Cell{});
  std::fill(row_heights_.begin() + fixed_rows_, row_heights_.begin() + reused, kDefaultRowHeight);
  ReserveBig(cells_, static_cast<size_t>(rows) * cols);
  ReserveBig(row_heights_, static_cast<size_t>(rows));
  cells_.resize(static_cast<size_t>(rows) * cols);
  row_heights_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
  // What the two steps ask to be painted: the rows that went, then those that came, and the
  // current cell where it moved up to the fixed rows.
  if (before > fixed_rows_) UpdateFromRow(fixed_rows_);
  if (row_ >= fixed_rows_) {
    row_ = std::max(0, fixed_rows_ - 1);
    UpdateCell(row_, col_);
  }
  if (rows > fixed_rows_) UpdateRows(fixed_rows_, rows);
  SetTopRow(top_row_);
}

void FlexGrid::SetCols(int32_t cols) {
  if (cols < 0 || cols < kFixedCols)
    throw Error(30016, "Invalid Col value: fewer columns than fixed columns");
  if (cols != cols_) {
    // Each row's cells move to their places in rows of the new width.
    std::vector<Cell, BigAllocator<Cell>> cells(row_heights_.size() * static_cast<size_t>(cols));
    const int32_t kept = std::min(cols, cols_);
    for (int32_t r = 0; r < Rows(); ++r)
      for (int32_t c = 0; c < kept; ++c)
        cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
            CellAt(r, c);
    cells_ = std::move(cells);
    cols_ = cols;
  }
  col_widths_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  if (col_ >= cols) col_ = std::max(0, cols - 1);
  if (QWidget* w = Widget()) w->update();
}

void FlexGrid::SetFixedRows(int32_t rows) {
  if (rows < 0 || rows > Rows()) throw Error(30013, "Invalid FixedRows value");
  fixed_rows_ = rows;
  SetTopRow(top_row_);
  // Rows change their look and their places: every row shows anew.
  UpdateFromRow(0);
}

void FlexGrid::SetRow(int32_t row) {
  CheckRow(row);
  bool changed = row != row_;
  if (changed) MoveCurrent(row, col_);
  if (changed && RowColChange) RowColChange();
}

void FlexGrid::SetCol(int32_t col) {
  CheckCol(col);
  bool changed = col != col_;
  if (changed) MoveCurrent(row_, col);
  if (changed && RowColChange) RowColChange();
}

void FlexGrid::MoveCurrent(int32_t row, int32_t col) {
  UpdateCell(row_, col_);
  row_ = row;
  col_ = col;
  UpdateCell(row_, col_);
}

FlexGrid::Cell& FlexGrid::Current() {
  CheckRow(row_);
  CheckCol(col_);
  return CellAt(row_, col_);
}

const FlexGrid::Cell& FlexGrid::Current() const {
  CheckRow(row_);
  CheckCol(col_);
  return CellAt(row_, col_);
}

std::string FlexGrid::Text() const { return Current().text.Str(); }

void FlexGrid::SetText(const std::string& text) {
  Cell& cell = Current();
  if (cell.text.View() == text) return;
  cell.text = text;
  UpdateCell(row_, col_);
}

int16_t FlexGrid::CellAlignment() const { return Current().alignment; }

void FlexGrid::SetCellAlignment(int16_t alignment) {
  if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
    throw Error(380, "Invalid property value");
  Cell& cell = Current();
  if (cell.alignment == alignment) return;
  cell.alignment = alignment;
  UpdateCell(row_, col_);
}

bool FlexGrid::CellFontBold() const {
  const Cell& c = Current();
  return c.bold ? *c.bold : Font()->Bold();
}

void FlexGrid::SetCellFontBold(bool bold) {
  Cell& cell = Current();
  if (cell.bold == bold) return;
  cell.bold = bold;
  UpdateCell(row_, col_);
}

void FlexGrid::WriteCell(int32_t row, int32_t col, int16_t alignment, const std::string& text) {
  const CellValues cell{row, col, alignment, text};
  if (WriteCells(std::span<const CellValues>(&cell, 1))) return;
  // A step that fails, or a handler told of each move of the current cell, takes the steps one
  // by one.
  SetRow(row);
  SetCol(col);
  SetCellAlignment(alignment);
  SetText(text);
}

bool FlexGrid::WriteCells(std::span<const CellValues> cells) {
  if (RowColChange) return false;
  const int32_t rows = Rows();
  for (const CellValues& c : cells)
    if (c.row < 0 || c.row >= rows || c.col < 0 || c.col >= cols_ ||
        c.alignment < flexAlignLeftTop || c.alignment > flexAlignGeneral)
      return false;
  // Nothing is painted while the grid is hidden: UpdateCell would return at once for each cell,
  // as it does for a cell of the rows asked to be painted already (a load fills them after they
  // came), which is told here without the call.
  QWidget* w = Widget();
  const bool paints = w && w->isVisible();
  const auto paint = [&](int32_t row, int32_t col) {
    if (paints && (row < asked_first_ || row >= asked_end_)) UpdateCell(row, col);
  };
  for (const CellValues& c : cells) {
    bool changed = c.row != row_ || c.col != col_;
    if (changed) paint(row_, col_);
    row_ = c.row;
    col_ = c.col;
    Cell& cell = CellAt(c.row, c.col);
    if (cell.alignment != c.alignment) {
      cell.alignment = c.alignment;
      changed = true;
    }
    if (cell.text.View() != c.text) {
      cell.text = c.text;
      changed = true;
    }
    if (changed) paint(c.row, c.col);
  }
  return true;
}

std::string FlexGrid::TextMatrix(int32_t row, int32_t col) const {
  CheckRow(row);
  CheckCol(col);
  return CellAt(row, col).text.Str();
}

void FlexGrid::SetTextMatrix(int32_t row, int32_t col, const std::string& text) {
  CheckRow(row);
  CheckCol(col);
  Cell& cell = CellAt(row, col);
  if (cell.text.View() == text) return;
  cell.text = text;
  UpdateCell(row, col);
}

int FlexGrid::ViewportHeight() const {
  QWidget* w = Widget();
  int h = w ? w->height() : TwipsToPixelsY(Height());
  return std::max(0, h - 2 * kFrame);
}

// The walks over the rows below read the heights of rows they know to be in the grid.
int32_t FlexGrid::MaxTopRow() const {
  int avail = ViewportHeight();
  RowPixels pixels;
  for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r) avail -= pixels(HeightOf(r));
  int32_t top = Rows() - 1;
  int used = 0;
  while (top >= fixed_rows_) {
    used += pixels(HeightOf(top));
    if (used > avail) {
      ++top;
      break;
    }
    --top;
  }
  if (top < fixed_rows_) top = fixed_rows_;
  return std::min(top, std::max(fixed_rows_, Rows() - 1));
}

void FlexGrid::SetTopRow(int32_t row) {
  const int32_t max = MaxTopRow();
  const int32_t before = top_row_;
  top_row_ = std::clamp(row, fixed_rows_, std::max(fixed_rows_, max));
  UpdateScroll(max);
  if (top_row_ != before) ScrollRows(before);
}

bool FlexGrid::RowIsVisible(int32_t row) const {
  CheckRow(row);
  int avail = ViewportHeight();
  RowPixels pixels;
  int y = 0;
  for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r) {
    int h = pixels(HeightOf(r));
    if (r == row) return y + h <= avail;
    y += h;
  }
  if (row < top_row_) return false;
  for (int32_t r = top_row_; r < Rows(); ++r) {
    int h = pixels(HeightOf(r));
    if (r == row) return r == top_row_ ? y < avail : y + h <= avail;
    y += h;
    if (y >= avail) return false;
  }
  return false;
}

int32_t FlexGrid::ColWidth(int32_t col) const {
  CheckCol(col);
  return col_widths_[static_cast<size_t>(col)];
}

void FlexGrid::SetColWidth(int32_t col, int32_t twips) {
  CheckCol(col);
  if (twips < 0) throw Error(380, "Invalid property value");
  col_widths_[static_cast<size_t>(col)] = twips;
  if (QWidget* w = Widget()) w->update();
}

int32_t FlexGrid::RowHeight(int32_t row) const {
  CheckRow(row);
  return row_heights_[static_cast<size_t>(row)];
}

void FlexGrid::SetRowHeight(int32_t row, int32_t twips) {
  CheckRow(row);
  if (twips < 0) throw Error(380, "Invalid property value");
  row_heights_[static_cast<size_t>(row)] = twips;
  SetTopRow(top_row_);
  // The row and the rows below it show in their new places.
  UpdateFromRow(row);
}

void FlexGrid::Refresh() {
  UpdateScroll();
  Control::Refresh();
}

int FlexGrid::CellsRight() const {
  const QWidget* w = Widget();
  if (!w) return 0;
  return w->width() - kFrame - (grid_->scroll_->isHidden() ? 0 : grid_->scroll_->width());
}

void FlexGrid::UpdateCell(int32_t row, int32_t col) {
  QWidget* w = Widget();
  if (!w || !w->isVisible()) return;
  // A cell of rows just asked for (a load fills them after they came) is painted with them.
  if (row >= asked_first_ && row < asked_end_) return;
  const std::optional<int> top = RowTop(row);
  if (!top) return;
  int x = kFrame;
  for (int32_t c = 0; c < col && c < cols_; ++c)
    x += TwipsToPixelsX(static_cast<float>(col_widths_[static_cast<size_t>(c)]));
  const int right = CellsRight();
  if (x >= right) return;
  const int width = TwipsToPixelsX(static_cast<float>(col_widths_[static_cast<size_t>(col)]));
  const QRect cell(x, *top, std::min(width, right - x), RowPixels()(HeightOf(row)));
  if (!asked_.contains(cell)) w->update(cell);
}

void FlexGrid::Ask(const QRect& area, int32_t first, int32_t end) {
  asked_ = area;
  asked_first_ = first;
  asked_end_ = end;
  if (QWidget* w = Widget()) w->update(area);
}

void FlexGrid::ForgetAsked() {
  asked_ = QRect();
  asked_end_ = asked_first_;
}

void FlexGrid::UpdateFromRow(int32_t row) {
  QWidget* w = Widget();
  if (!w || !w->isVisible()) return;
  // The rows from the one given on show in the area asked for, those scrolled out above not at all.
  const int32_t first = row;
  // A row scrolled out above shows nothing; the rows below it start at the first row shown.
  if (row >= fixed_rows_ && row < top_row_) row = top_row_;
  const std::optional<int> top = row < Rows() ? RowTop(row) : std::nullopt;
  int y = kFrame;
  if (top) {
    y = *top;
  } else {
    // A row past the last one: below the last row shown, if it shows.
    RowPixels pixels;
    for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r) y += pixels(HeightOf(r));
    for (int32_t r = std::max(top_row_, fixed_rows_); r < Rows() && y < w->height(); ++r)
      y += pixels(HeightOf(r));
  }
  if (y < w->height())
    Ask(QRect(0, y, CellsRight(), w->height() - y), first, std::numeric_limits<int32_t>::max());
}

void FlexGrid::UpdateRows(int32_t first, int32_t end) {
  QWidget* w = Widget();
  if (!w || !w->isVisible()) return;
  const int32_t asked_first = first;
  // Rows scrolled out above show nothing.
  if (first >= fixed_rows_ && first < top_row_) first = top_row_;
  const std::optional<int> top = first < end ? RowTop(first) : std::nullopt;
  if (!top) return;
  const int bottom_edge = w->height() - kFrame;
  RowPixels pixels;
  int y = *top;
  for (int32_t r = first; r < end && y < bottom_edge; ++r) y += pixels(HeightOf(r));
  // Where the rows reach the foot, every row below them shows in the area too, as far as it shows.
  Ask(QRect(0, *top, CellsRight(), std::min(y, bottom_edge) - *top), asked_first,
      y >= bottom_edge ? std::numeric_limits<int32_t>::max() : end);
}

// The rows below the fixed ones move by the height of the rows between the two top rows: what
// shows of them is moved, and only the rows that come into view are painted, with the row cut at
// the foot before or after (its grid line is drawn where it is cut). The picture moves at most
// once between two paints: a caller stepping the top row toward a far row would otherwise move all
// of it once a row. A later change asks for all the rows instead, painted once where they end.
void FlexGrid::ScrollRows(int32_t top_before) {
  QWidget* w = Widget();
  if (!w || !w->isVisible()) return;
  if (moved_) {
    if (asked_first_ > fixed_rows_ || asked_end_ != std::numeric_limits<int32_t>::max())
      UpdateFromRow(fixed_rows_);
    return;
  }
  moved_ = true;
  RowPixels pixels;
  int top = kFrame;
  for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r) top += pixels(HeightOf(r));
  const int bottom_edge = w->height() - kFrame;
  const int right_edge = CellsRight();
  if (top >= bottom_edge || right_edge <= kFrame) return;
  int distance = 0;
  for (int32_t r = std::min(top_before, top_row_); r < std::max(top_before, top_row_); ++r) {
    distance += pixels(HeightOf(r));
    if (distance >= bottom_edge - top) {
      UpdateFromRow(fixed_rows_);
      return;
    }
  }
  // What was asked for moves with the rows.
  ForgetAsked();
  w->scroll(0, top_row_ > top_before ? -distance : distance,
            QRect(kFrame, top, right_edge - kFrame, bottom_edge - top));
  ++picture_moves_;
  UpdateFromRow(std::min(LastRowShown(top_before), LastRowShown(top_row_)));
}

int32_t FlexGrid::LastRowShown(int32_t top) const {
  QWidget* w = Widget();
  if (!w) return Rows();
  const int bottom_edge = w->height() - kFrame;
  RowPixels pixels;
  int y = kFrame;
  int32_t last = Rows();
  for (int32_t r = 0; r < fixed_rows_ && r < Rows() && y < bottom_edge; ++r) {
    last = r;
    y += pixels(HeightOf(r));
  }
  for (int32_t r = std::max(top, fixed_rows_); r < Rows() && y < bottom_edge; ++r) {
    last = r;
    y += pixels(HeightOf(r));
  }
  return last;
}

std::optional<int> FlexGrid::RowTop(int32_t row) const {
  QWidget* w = Widget();
  if (!w || row < 0 || row >= Rows() || (row >= fixed_rows_ && row < top_row_)) return std::nullopt;
  const int bottom_edge = w->height() - kFrame;
  RowPixels pixels;
  int y = kFrame;
  for (int32_t r = 0; r < fixed_rows_ && r < Rows() && y < bottom_edge; ++r) {
    if (r == row) return y;
    y += pixels(HeightOf(r));
  }
  for (int32_t r = std::max(top_row_, fixed_rows_); r < Rows() && y < bottom_edge; ++r) {
    if (r == row) return y;
    y += pixels(HeightOf(r));
  }
  return std::nullopt;
}

void FlexGrid::GeometryChanged() {
  ForgetAsked();
  SetTopRow(top_row_);
}

void FlexGrid::FontChanged() {
  Control::FontChanged();
  if (QWidget* w = Widget()) w->update();
}

void FlexGrid::CopyFrom(const Control& other) {
  Control::CopyFrom(other);
  if (auto* o = dynamic_cast<const FlexGrid*>(&other)) {
    cells_ = o->cells_;
    cols_ = o->cols_;
    fixed_rows_ = o->fixed_rows_;
    row_ = o->row_;
    col_ = o->col_;
    col_widths_ = o->col_widths_;
    row_heights_ = o->row_heights_;
    RowColChange = o->RowColChange;
    SetTopRow(o->top_row_);
  }
}

void FlexGrid::UpdateScroll() {
  if (grid_) UpdateScroll(MaxTopRow());
}

void FlexGrid::UpdateScroll(int32_t max) {
  if (!grid_) return;
  GridScrollBar* s = grid_->scroll_;
  grid_->updating_ = true;
  // A click in the trough pages by the rows in view; an arrow steps a row.
  s->SetRangeValue(fixed_rows_, std::max(fixed_rows_, max), top_row_, RowsInView(), moved_);
  const bool shown = max > fixed_rows_;
  // The cells reach the scroll bar or the grid's right edge: all of them show anew when it comes
  // or goes.
  if (shown != !s->isHidden()) {
    grid_->update();
    if (shown)
      s->ShowWithinGridPaint();
    else
      s->hide();
  }
  grid_->updating_ = false;
}

int32_t FlexGrid::RowsInView() const {
  int avail = ViewportHeight();
  RowPixels pixels;
  for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r) avail -= pixels(HeightOf(r));
  int32_t rows = 0;
  for (int32_t r = std::max(top_row_, fixed_rows_); r < Rows(); ++r) {
    avail -= pixels(HeightOf(r));
    if (avail < 0) break;
    ++rows;
  }
  return std::max(rows, 1);
}

void FlexGrid::FindMouseCell(int x, int y) {
  mouse_row_ = -1;
  mouse_col_ = -1;
  int cx = kFrame;
  for (int32_t c = 0; c < cols_; ++c) {
    int w = TwipsToPixelsX(static_cast<float>(col_widths_[static_cast<size_t>(c)]));
    if (x >= cx && x < cx + w) {
      mouse_col_ = c;
      break;
    }
    cx += w;
  }
  // The fixed rows, then the rows from the top row on, until the point is passed.
  RowPixels pixels;
  int cy = kFrame;
  auto next_row = [&](int32_t r) {
    int h = pixels(HeightOf(r));
    if (y >= cy && y < cy + h) mouse_row_ = r;
    cy += h;
    return mouse_row_ < 0 && cy <= y;
  };
  for (int32_t r = 0; r < fixed_rows_ && r < Rows(); ++r)
    if (!next_row(r)) return;
  for (int32_t r = std::max(top_row_, fixed_rows_); r < Rows(); ++r)
    if (!next_row(r)) return;
}

void FlexGrid::SelectAt(int x, int y) {
  FindMouseCell(x, y);
  if (mouse_row_ >= fixed_rows_ && mouse_col_ >= kFixedCols) {
    bool changed = mouse_row_ != row_ || mouse_col_ != col_;
    if (changed) MoveCurrent(mouse_row_, mouse_col_);
    if (changed && RowColChange) RowColChange();
  }
}

// Draws the cells that meet the region asked for; each cell draws only inside its own rectangle,
// so a part of the grid drawn alone looks as it does in the whole grid. A cell shows a picture of
// its look, drawn once for all cells that look alike: a paint after a load copies most cells. The
// grid's border and what no cell covers show the shadow colour, filled around the cells.
void FlexGrid::Paint(QPainter& p, const QRegion& region) {
  ForgetAsked();
  moved_ = false;
  QWidget* w = Widget();
  if (!w) return;
  const QRect all = w->rect();
  const QColor shadow = ToQColor(vbButtonShadow);
  const QColor back = ToQColor(BackColor());
  const QColor fixed_back = ToQColor(vbButtonFace);
  const QColor fore = ToQColor(ForeColor());
  const QColor lines(192, 192, 192);
  const int right_edge =
      all.width() - kFrame - (grid_->scroll_->isVisible() ? grid_->scroll_->width() : 0);
  const int bottom_edge = all.height() - kFrame;
  const QRect bounds = region.boundingRect();
  const QColor highlight = ToQColor(vbHighlight);
  const QColor highlight_text = ToQColor(vbHighlightText);
  const plat::Font& font = *Font();
  QFont fonts[2] = {font.ToQFont(), font.ToQFont()};
  fonts[0].setBold(false);
  fonts[1].setBold(true);
  const bool font_bold = font.Bold();
  // A cell's picture follows from its text's bytes: the flags tell how the font shows them.
  const uint32_t shown_as = font.IsChessCases() ? kChessText : 0u;
  PictureShelf shelf(p);
  const uint32_t looks[2] = {shelf.Look(fonts[0]), shelf.Look(fonts[1])};
  // The columns' widths in pixels, cut at the right edge; the cells end where the last one does.
  std::vector<int> widths;
  int cells_right = kFrame;
  for (int32_t c = 0; c < cols_ && cells_right < right_edge; ++c) {
    const int cw = TwipsToPixelsX(static_cast<float>(col_widths_[static_cast<size_t>(c)]));
    widths.push_back(std::min(cw, right_edge - cells_right));
    cells_right += widths.back();
  }
  // A cell's back and its grid lines on the right and at the foot.
  const auto draw_cell = [&lines](QPainter& q, const QRect& area, const QColor& fill) {
    q.fillRect(area, fill);
    DrawPixelLine(q, area.right(), area.top(), area.right(), area.bottom(), lines);
    DrawPixelLine(q, area.left(), area.bottom(), area.right(), area.bottom(), lines);
  };
  RowPixels pixels;
  int y = kFrame;
  // The backs of a row's cells: selected, fixed or plain.
  std::vector<QRgb> backs(widths.size());
  const auto back_of = [&](int32_t r, int32_t col) -> const QColor& {
    const bool is_fixed = r < fixed_rows_ || col < kFixedCols;
    const bool is_current = !is_fixed && r == row_ && col == col_;
    return is_current ? highlight : is_fixed ? fixed_back : back;
  };
  auto paint_row = [&](int32_t r) {
    const int h = pixels(HeightOf(r));
    const int row_y = y;
    y += h;
    if (row_y >= bounds.bottom() + 1 || row_y + h <= bounds.top()) return;
    const int cell_h = std::min(h, bottom_edge - row_y);
    // The row's blank cells first, in one picture for every row whose cells have the same backs;
    // each cell's text then goes over its blank cell, kept where the text differs from it. What
    // the region leaves out of the row the painter does not touch.
    for (size_t c = 0; c < widths.size(); ++c)
      backs[c] = back_of(r, static_cast<int32_t>(c)).rgba();
    const PictureShelf::Part row_part{
        looks[0],
        std::string_view(reinterpret_cast<const char*>(backs.data()), backs.size() * sizeof(QRgb)),
        0, 0, kBlankRow};
    // At another scale than one a row's pixels need not be its cells' pixels side by side.
    const bool row_shown =
        shelf.Scale() == 1 &&
        shelf.Paint(
            QPoint(kFrame, row_y), QSize(cells_right - kFrame, cell_h), row_part, [&](QPainter& q) {
              int cx = 0;
              for (size_t c = 0; c < widths.size(); ++c) {
                draw_cell(q, QRect(cx, 0, widths[c], cell_h), back_of(r, static_cast<int32_t>(c)));
                cx += widths[c];
              }
            });
    int x = kFrame;
    for (size_t c = 0; c < widths.size(); ++c) {
      const QRect cell(x, row_y, widths[c], cell_h);
      x += widths[c];
      if (!region.intersects(cell)) continue;
      const int32_t col = static_cast<int32_t>(c);
      const Cell& data = CellAt(r, col);
      const bool is_current = r == row_ && col == col_ && r >= fixed_rows_ && col >= kFixedCols;
      const QColor& cell_back = back_of(r, col);
      const std::string_view bytes = data.text.View();
      const int bold = (data.bold ? *data.bold : font_bold) ? 1 : 0;
      const QColor& pen = is_current ? highlight_text : fore;
      const int align = static_cast<int>(QtAlignment(data.alignment));
      const auto draw = [&](QPainter& q, const QRect& area) {
        draw_cell(q, area, cell_back);
        if (bytes.empty()) return;
        q.setFont(fonts[bold]);
        q.setPen(pen);
        q.drawText(area.adjusted(2, 0, -2, 0), align, font.DisplayText(std::string(bytes)));
      };
      const QRect area(QPoint(0, 0), cell.size());
      const auto draw_blank = [&](QPainter& q) { draw_cell(q, area, cell_back); };
      const PictureShelf::Part blank{looks[0], {}, 0, cell_back.rgba(), kBlankCell};
      if (bytes.empty()) {
        if (row_shown || shelf.Paint(cell.topLeft(), cell.size(), blank, draw_blank)) continue;
        draw(p, cell);
        continue;
      }
      const PictureShelf::Picture* ground = shelf.Ground(cell.size(), blank, draw_blank);
      if (ground && !row_shown) shelf.Copy(cell.topLeft(), *ground);
      if (!ground ||
          !shelf.PaintOver(cell.topLeft(), cell.size(), *ground,
                           PictureShelf::Part{looks[bold], bytes, pen.rgba(), cell_back.rgba(),
                                              static_cast<uint32_t>(align) | shown_as},
                           [&](QPainter& q) { draw(q, area); }))
        draw(p, cell);
    }
  };
  // The fixed rows, then the rows from the top row on: the rows scrolled out above are passed over
  // without a step each.
  for (int32_t r = 0; r < fixed_rows_ && r < Rows() && y < bottom_edge; ++r) paint_row(r);
  for (int32_t r = std::max(top_row_, fixed_rows_); r < Rows() && y < bottom_edge; ++r)
    paint_row(r);
  // Around the cells: the border above and to the left, and all below and to the right of them.
  const int cells_bottom = std::min(y, bottom_edge);
  if (cells_right <= kFrame || cells_bottom <= kFrame) {
    p.fillRect(all, shadow);
    return;
  }
  p.fillRect(QRect(0, 0, all.width(), kFrame), shadow);
  p.fillRect(QRect(0, kFrame, kFrame, cells_bottom - kFrame), shadow);
  p.fillRect(QRect(cells_right, kFrame, all.width() - cells_right, cells_bottom - kFrame), shadow);
  p.fillRect(QRect(0, cells_bottom, all.width(), all.height() - cells_bottom), shadow);
}

}  // namespace plat
