// FlexGrid: a grid of text cells with fixed header rows and columns, in the manner of VB's
// MSFlexGrid. Cells are written through the current cell (Row, Col, then CellAlignment,
// CellFontBold, Text) or through TextMatrix. Sizes are twips.
//
// Rows: writing n keeps the rows below n with their contents, drops the others and adds blank rows
// up to n; so writing 1 and then n leaves rows 1 to n-1 blank.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QRect>

#include "platform/forms/control.h"
#include "platform/sys/big_blocks.h"
#include "platform/sys/short_text.h"

class QPainter;
class QRegion;

namespace plat {

constexpr int16_t flexAlignLeftTop = 0;
constexpr int16_t flexAlignLeftCenter = 1;
constexpr int16_t flexAlignLeftBottom = 2;
constexpr int16_t flexAlignCenterTop = 3;
constexpr int16_t flexAlignCenterCenter = 4;
constexpr int16_t flexAlignCenterBottom = 5;
constexpr int16_t flexAlignRightTop = 6;
constexpr int16_t flexAlignRightCenter = 7;
constexpr int16_t flexAlignRightBottom = 8;
constexpr int16_t flexAlignGeneral = 9;

class FlexGrid : public Control {
 public:
  // Errors of the grid.
  static constexpr int32_t errInvalidRow = 30009;
  static constexpr int32_t errInvalidCol = 30010;

  FlexGrid(Container& parent, std::string name);

  int32_t Rows() const { return static_cast<int32_t>(row_heights_.size()); }
  void SetRows(int32_t rows);
  // SetRows(FixedRows()) and then SetRows(rows) in one step: the fixed rows kept, the others
  // blank, asked to be painted as the two steps ask.
  void RenewRows(int32_t rows);
  int32_t Cols() const { return cols_; }
  void SetCols(int32_t cols);
  int32_t FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int32_t rows);

  // The current cell.
  int32_t Row() const { return row_; }
  void SetRow(int32_t row);
  int32_t Col() const { return col_; }
  void SetCol(int32_t col);

  // Text, alignment and boldness of the current cell.
  std::string Text() const;
  void SetText(const std::string& text);
  int16_t CellAlignment() const;
  void SetCellAlignment(int16_t alignment);
  // A cell without a boldness of its own follows the grid font's Bold.
  bool CellFontBold() const;
  void SetCellFontBold(bool bold);

  // Row, Col, CellAlignment and Text written one after the other, in that order, ending in the
  // same grid; each cell whose look changes is asked to be painted once.
  void WriteCell(int32_t row, int32_t col, int16_t alignment, const std::string& text);
  // The values of one cell for WriteCells.
  struct CellValues {
    int32_t row;
    int32_t col;
    int16_t alignment;
    std::string_view text;
  };
  // WriteCell for each cell in turn, in one pass, ending in the same grid with the same cells
  // asked to be painted. False, with nothing written, when a cell lies outside the grid or its
  // alignment is none, or a handler is told of each move of the current cell.
  bool WriteCells(std::span<const CellValues> cells);

  std::string TextMatrix(int32_t row, int32_t col) const;
  void SetTextMatrix(int32_t row, int32_t col, const std::string& text);

  // The first row shown below the fixed rows. Writing clamps it to the rows that can scroll into
  // view: the grid never scrolls past its last row.
  int32_t TopRow() const { return top_row_; }
  void SetTopRow(int32_t row);
  // The row is in view: a fixed row that fits, the top row, or a later row that fits entirely.
  bool RowIsVisible(int32_t row) const;
  // How many times the grid moved the picture of its rows on the screen to scroll them.
  uint64_t PictureMoves() const { return picture_moves_; }

  int32_t ColWidth(int32_t col) const;
  void SetColWidth(int32_t col, int32_t twips);
  int32_t RowHeight(int32_t row) const;
  void SetRowHeight(int32_t row, int32_t twips);

  // The row and column under the mouse at its last event over the grid (-1 outside the cells).
  int32_t MouseRow() const { return mouse_row_; }
  int32_t MouseCol() const { return mouse_col_; }

  void Refresh() override;

  // Raised when the current cell changes.
  std::function<void()> RowColChange;

 protected:
  bool ClicksOnRelease() const override { return true; }
  void MouseAt(int x, int y) override { FindMouseCell(x, y); }
  void GeometryChanged() override;
  void FontChanged() override;
  void CopyFrom(const Control& other) override;

 private:
  friend class FlexGridWidget;

  // A cell in 20 bytes (a move list holds one per move): the text is a move, a move number or
  // nothing for most cells.
  struct Cell {
    ShortText text;
    int16_t alignment = flexAlignGeneral;
    std::optional<bool> bold;
  };
  static_assert(sizeof(Cell) == 20);

  void CheckRow(int32_t row) const;
  void CheckCol(int32_t col) const;
  // The cell at a place in the grid; no check.
  Cell& CellAt(int32_t row, int32_t col) {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  const Cell& CellAt(int32_t row, int32_t col) const {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  Cell& Current();
  const Cell& Current() const;
  int32_t MaxTopRow() const;
  int ViewportHeight() const;
  void UpdateScroll();
  // The scroll bar for the highest top row given, as MaxTopRow gives it.
  void UpdateScroll(int32_t max);
  // The rows below the fixed ones that fit wholly in view from the top row on (at least 1).
  int32_t RowsInView() const;
  // The height of a row in the grid, unchecked.
  int32_t HeightOf(int32_t row) const { return row_heights_[static_cast<size_t>(row)]; }
  void FindMouseCell(int x, int y);
  void SelectAt(int x, int y);
  // Makes the cell at row, col the current one.
  void MoveCurrent(int32_t row, int32_t col);
  // The top of a row in the widget, in pixels; none when the row does not show.
  std::optional<int> RowTop(int32_t row) const;
  // Asks for a paint of one cell, or of all that the grid shows from a row down. A change paints
  // at the next paint of the window, with every other change asked for by then.
  void UpdateCell(int32_t row, int32_t col);
  void UpdateFromRow(int32_t row);
  // Asks for a paint of the rows from first up to end (not included).
  void UpdateRows(int32_t first, int32_t end);
  // The right edge of the cells' area: the scroll bar's left edge, or the grid's right border.
  int CellsRight() const;
  // Asks for a paint of an area of rows, kept in asked_ until the grid paints or scrolls; the rows
  // from first up to end (not included) lie in it wherever they show.
  void Ask(const QRect& area, int32_t first, int32_t end);
  // Forgets what was asked: the grid painted, or its rows moved.
  void ForgetAsked();
  // The last row that shows, wholly or in part, from the top row given (Rows() when none shows).
  int32_t LastRowShown(int32_t top) const;
  // Shows the rows from the top row on where the top row was another.
  void ScrollRows(int32_t top_before);
  void Paint(QPainter& p, const QRegion& region);

  // Row by row, Cols() a row; a long game's grid is backed by large pages.
  std::vector<Cell, BigAllocator<Cell>> cells_;
  int32_t cols_ = 2;
  int32_t fixed_rows_ = 1;
  // The grid's one fixed column, drawn as its fixed rows are.
  static constexpr int32_t kFixedCols = 1;
  int32_t row_ = 1;
  int32_t col_ = 1;
  int32_t top_row_ = 1;
  int32_t mouse_row_ = -1;
  int32_t mouse_col_ = -1;
  std::vector<int32_t> col_widths_;
  std::vector<int32_t, BigAllocator<int32_t>> row_heights_;  // one a row: its size is Rows()
  QRect asked_;  // the rows last asked to be painted, until they are
  // The rows whose cells all lie in asked_ (none when first >= end): a write to one of them needs
  // no paint of its own, nor the place of its row.
  int32_t asked_first_ = 0;
  int32_t asked_end_ = 0;
  // The picture of the rows was moved, or all of them asked for, since the grid last painted.
  bool moved_ = false;
  uint64_t picture_moves_ = 0;
  class FlexGridWidget* grid_ = nullptr;
};

}  // namespace plat
