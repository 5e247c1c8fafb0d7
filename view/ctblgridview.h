// The move grid view over the table's grid control: the move list's cell values written into a
// plat::FlexGrid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/igridview.h"
#include "platform/forms/flexgrid.h"

namespace tav {

class ctblgridview final : public igridview {
 public:
  explicit ctblgridview(plat::FlexGrid& grid) : grid_(grid) {}

  plat::FlexGrid& grid() const { return grid_; }

  int32_t Get_Rows() override;
  void Let_Rows(int32_t rows) override;
  void renew_rows(int32_t rows) override;
  int32_t Get_Row() override;
  void Let_Row(int32_t row) override;
  void Let_Col(int32_t col) override;
  void write_cell(int32_t row, int32_t col, int32_t alignment, bool bold,
                  const std::string& text) override;
  bool write_cells(std::span<const cell_values> cells) override;
  int32_t Get_TopRow() override;
  void Let_TopRow(int32_t row) override;
  bool Get_RowIsVisible(int32_t row) override;
  void Refresh() override;
  void do_events() override;

 private:
  plat::FlexGrid& grid_;
  // Nothing was written through this view since its last Refresh: the grid shows it all, and a
  // Refresh would paint the same again.
  bool painted_ = false;
  // The cells of the last write_cells, as the grid takes them (kept for its memory; the move list
  // writes a block of cells at a time, so it stays small).
  std::vector<plat::FlexGrid::CellValues> batch_;
};

}  // namespace tav
