// The move grid as the move list sees it: rows of three text cells (row 0 the header row; column 0
// the numbers, 1 White, 2 Black), a current cell, the first row shown and a repaint. The list
// writes values; the view turns them into the grid control. Every member may raise an error (a row
// or column outside the grid), which ends the list's step that called it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tav {

class igridview {
 public:
  virtual ~igridview() = default;

  // The rows of the grid, the header row included. Writing n keeps the rows below n with what
  // they show, drops the others and adds blank rows up to n.
  virtual int32_t Get_Rows() = 0;
  virtual void Let_Rows(int32_t rows) = 0;
  // Let_Rows(1) and then Let_Rows(rows) in one step: the header row kept, every other row blank.
  virtual void renew_rows(int32_t rows) = 0;

  // The current cell: its row, read and written, and its column, written.
  virtual int32_t Get_Row() = 0;
  virtual void Let_Row(int32_t row) = 0;
  virtual void Let_Col(int32_t col) = 0;

  // Writes one cell, in this order: it becomes the current cell (row, then column), then takes
  // its alignment (0 left and top, 1 left, 4 centred, 7 right), its boldness and its text. A step
  // that fails ends the write there.
  virtual void write_cell(int32_t row, int32_t col, int32_t alignment, bool bold,
                          const std::string& text) = 0;
  // The values of one cell for write_cells.
  struct cell_values {
    int32_t row;
    int32_t col;
    int32_t alignment;
    bool bold;
    std::string_view text;
  };
  // write_cell for each cell in turn, in one step, to the same grid, when every write would succeed
  // in one step (no change of boldness either); false, with nothing written, when the view cannot
  // tell (the cells are then written one by one).
  virtual bool write_cells(std::span<const cell_values> cells) = 0;

  // The first row shown below the header (1 shows the top), and whether a row is in view.
  virtual int32_t Get_TopRow() = 0;
  virtual void Let_TopRow(int32_t row) = 0;
  virtual bool Get_RowIsVisible(int32_t row) = 0;

  // Repaints the grid after a batch of writes.
  virtual void Refresh() = 0;
  // Lets the window events that wait run.
  virtual void do_events() = 0;
};

}  // namespace tav
