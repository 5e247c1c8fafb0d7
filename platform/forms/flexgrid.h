// Stand-in for the platform layer's grid and text box, with the members the move list and its views
// use, until the layer's own controls take their place.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <stdexcept>
namespace plat {
class FlexGrid {
 public:
  int32_t Get_Rows() const { return static_cast<int32_t>(cells_.size()); }
  void Let_Rows(int32_t n) { if (n < 0) throw std::out_of_range("rows"); cells_.resize(n, std::vector<Cell>(cols_)); if (row_ >= n) row_ = n - 1; }
  int32_t Get_Cols() const { return cols_; }
  void Let_Cols(int32_t n) { cols_ = n; for (auto& r : cells_) r.resize(n); }
  int32_t Get_Row() const { return row_; }
  void Let_Row(int32_t r) { if (r < 0 || r >= Get_Rows()) throw std::out_of_range("row"); row_ = r; }
  int32_t Get_Col() const { return col_; }
  void Let_Col(int32_t c) { if (c < 0 || c >= cols_) throw std::out_of_range("col"); col_ = c; }
  void Let_CellAlignment(int16_t a) { cur().align = a; }
  int16_t Get_CellAlignment() const { return cells_.at(row_).at(col_).align; }
  void Let_CellFontBold(bool b) { cur().bold = b; }
  void Let_FontBold(bool b) { cur().bold = b; }
  bool Get_CellFontBold() const { return cells_.at(row_).at(col_).bold; }
  std::string Get_Text() const { return cells_.at(row_).at(col_).text; }
  void Let_Text(const std::string& t) { cur().text = t; }
  std::string TextMatrix(int32_t r, int32_t c) const { return cells_.at(r).at(c).text; }
  int32_t Get_TopRow() const { return top_; }
  void Let_TopRow(int32_t t) { if (t < 1 || t >= Get_Rows()) throw std::out_of_range("toprow"); top_ = t; }
  bool Get_RowIsVisible(int32_t r) const { return r == 0 || (r >= top_ && r < top_ + visible_); }
  void Refresh() { ++refreshes_; }
  void set_visible_rows(int32_t n) { visible_ = n; }
  int32_t ColWidth(int32_t) const { return 900; }
  int32_t RowHeight(int32_t) const { return 240; }
  int refreshes_ = 0;
 private:
  struct Cell { std::string text; int16_t align = 0; bool bold = false; };
  Cell& cur() { return cells_.at(row_).at(col_); }
  std::vector<std::vector<Cell>> cells_{1, std::vector<Cell>(2)};
  int32_t cols_ = 2, row_ = 0, col_ = 0, top_ = 1, visible_ = 1000;
};
class TextBox {
 public:
  std::string Get_Text() const { return text_; }
  void Let_Text(const std::string& t) { if (t != text_) { text_ = t; if (Change) Change(); } }
  std::function<void()> Change;
 private:
  std::string text_;
};
}
