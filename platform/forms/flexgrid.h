// Stand-in for the layer's FlexGrid, with the members the move list and its views use and the
// layer's names, until the layer's own grid takes its place. Cells and the current cell only; it
// shows nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/font.h"

namespace plat {

class FlexGrid {
 public:
  FlexGrid() : font_(plat::Font::New()) {}

  int32_t Rows() const { return static_cast<int32_t>(cells_.size()); }
  void SetRows(int32_t rows) {
    if (rows < 0) throw std::out_of_range("Invalid row value");
    cells_.resize(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(cols_)));
    if (row_ >= rows) row_ = rows - 1;
    if (top_row_ > max_top_row()) top_row_ = max_top_row();
  }
  int32_t Cols() const { return cols_; }
  void SetCols(int32_t cols) {
    cols_ = cols;
    for (auto& r : cells_) r.resize(static_cast<size_t>(cols));
  }
  int32_t Row() const { return row_; }
  void SetRow(int32_t row) {
    if (row < 0 || row >= Rows()) throw std::out_of_range("Invalid row value");
    row_ = row;
  }
  int32_t Col() const { return col_; }
  void SetCol(int32_t col) {
    if (col < 0 || col >= cols_) throw std::out_of_range("Invalid column value");
    col_ = col;
  }
  std::string Text() const { return cell().text; }
  void SetText(const std::string& text) { cell().text = text; }
  int16_t CellAlignment() const { return cell().alignment; }
  void SetCellAlignment(int16_t alignment) { cell().alignment = alignment; }
  bool CellFontBold() const { return cell().bold; }
  void SetCellFontBold(bool bold) { cell().bold = bold; }
  std::string TextMatrix(int32_t row, int32_t col) const {
    return cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)).text;
  }
  const FontPtr& Font() const { return font_; }
  int32_t TopRow() const { return top_row_; }
  void SetTopRow(int32_t row) {
    if (row < 1 || row >= Rows()) throw std::out_of_range("Invalid row value");
    top_row_ = row > max_top_row() ? max_top_row() : row;
  }
  bool RowIsVisible(int32_t row) const { return row == 0 || (row >= top_row_ && row < top_row_ + shown_rows_); }
  void Refresh() {}
  // How many rows below the header the grid shows.
  void set_shown_rows(int32_t rows) { shown_rows_ = rows; }

 private:
  struct Cell {
    std::string text;
    int16_t alignment = 9;
    bool bold = false;
  };
  Cell& cell() { return cells_.at(static_cast<size_t>(row_)).at(static_cast<size_t>(col_)); }
  const Cell& cell() const { return cells_.at(static_cast<size_t>(row_)).at(static_cast<size_t>(col_)); }
  int32_t max_top_row() const {
    int32_t top = Rows() - shown_rows_;
    return top < 1 ? 1 : top;
  }

  std::vector<std::vector<Cell>> cells_{1, std::vector<Cell>(2)};
  int32_t cols_ = 2;
  int32_t row_ = 0;
  int32_t col_ = 0;
  int32_t top_row_ = 1;
  int32_t shown_rows_ = 1000;
  FontPtr font_;
};

}  // namespace plat
