// The move list of one game line: its moves as a grid of cells laid out like the move grid
// (column 0 move numbers, 1 White, 2 Black; row 0 the header row), the move numbers, the result,
// the selected cell and what a selection sets on the line (board, castling rights, en passant
// square, lock).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/cmovecell.h"
#include "game/cmovedetail.h"

namespace tavrel {

class CGame;
class cgameline;

class cmovelist {
 public:
  cmovelist();
  ~cmovelist();

  void Initialize(cgameline* line);
  void FreeObjects();
  // Deletes the list's variation lines and returns the list to its header row and an empty first
  // move row, as new.
  void ClearMovelist();
  void RestoreGrid();
  void UpdateGrid();
  void InitFirstRow();
  int32_t Get_GridRows() const { return grid_rows_; }
  void Let_GridRows(int32_t rows);
  int32_t Get_LastGridRow() const { return grid_rows_ - 1; }
  int32_t Get_LastGridCol() const;
  cmovecell* Get_SelectedCell() const;
  cmovecell* Get_MoveCell(int32_t row, int32_t col) const;
  cmovecell* Get_LastMoveCell() const;
  cgameline* Get_Gameline() const { return line_; }
  std::string Get_Result() const { return result_; }
  // 0 when the list took the move, 1 when it refused it (wrong side to move) or failed; a refused
  // move leaves the list's line as before it: board, castling rights and en passant square.
  int32_t AddRecord(const std::shared_ptr<cmovedetail>& record);
  void AddResult(const std::string& text);
  bool CanAddResult(int32_t row, int32_t col) const;
  void SelectCell(int32_t row, int32_t col);
  void SetTrace();
  std::string Get_Module() const { return "cmovelist"; }

 private:
  void cell_create(int32_t row, int32_t col);
  void cell_destroy(int32_t row, int32_t col);
  cmovecell* cell_at(int32_t row, int32_t col) const;
  void get_last_move_rc(int32_t& row, int32_t& col) const;
  bool is_current_line() const;
  void add_move_white();
  void add_move_black();
  void add_move_variation();
  void do_std_move_number();
  int32_t previous_move_row(int32_t row, int32_t col) const;
  int32_t get_row_move_number(int32_t row) const;
  void let_row_move_number(int32_t row, int32_t number);
  bool is_vary_row(int32_t row) const;
  void select_cell_move(cmovecell& cell);
  void select_cell_home();
  bool select_set_locked();
  void write_header();
  void undo_move(const cmovedetail& record);

  // Cells by row, then column; rows 0 .. grid_rows_ (the last one the spare row).
  std::vector<std::array<std::unique_ptr<cmovecell>, 3>> cells_;
  int32_t grid_rows_ = 0;
  cgameline* line_ = nullptr;
  CGame* game_ = nullptr;
  int32_t selected_row_ = 0;
  int32_t selected_col_ = 0;
  bool first_row_set_ = false;
  bool first_move_added_ = false;
  int32_t first_move_color_ = 0;
  int32_t first_move_number_ = 0;
  int32_t move_number_ = 0;
  std::string result_;
  int32_t vary_row_ = 0;
  int32_t vary_col_ = 0;
  std::shared_ptr<cmovedetail> move_detail_;
  int32_t back_row_ = 0;
  int32_t back_col_ = 0;
  bool trace_ = false;
};

}  // namespace tavrel
