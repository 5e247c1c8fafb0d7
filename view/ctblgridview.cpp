#include "view/ctblgridview.h"

#include <limits>

#include "platform/forms/flexgrid.h"
#include "platform/services/screen.h"
#include "shared/error.h"

namespace tav {

int32_t ctblgridview::Get_Rows() { return grid_.Rows(); }

void ctblgridview::Let_Rows(int32_t rows) {
  if (rows != grid_.Rows()) painted_ = false;
  grid_.SetRows(rows);
}

// The grid's fixed row is the header row: its other rows are renewed in one step.
void ctblgridview::renew_rows(int32_t rows) {
  if (grid_.FixedRows() != 1) {
    Let_Rows(1);
    Let_Rows(rows);
    return;
  }
  if (grid_.Rows() != 1 || rows != 1) painted_ = false;
  grid_.RenewRows(rows);
}

int32_t ctblgridview::Get_Row() { return grid_.Row(); }

void ctblgridview::Let_Row(int32_t row) {
  if (row != grid_.Row()) painted_ = false;
  grid_.SetRow(row);
}

void ctblgridview::Let_Col(int32_t col) {
  if (col != grid_.Col()) painted_ = false;
  grid_.SetCol(col);
}

void ctblgridview::write_cell(int32_t row, int32_t col, int32_t alignment, bool bold,
                              const std::string& text) {
  painted_ = false;
  // The grid's font applies to the whole grid: set again to what it holds, it changes nothing
  // but would lay the grid's font out again for every cell. Holding it already, the cell is
  // written in one step.
  if (const auto& held = grid_.Font(); held && held->Bold() == bold) {
    grid_.WriteCell(row, col, static_cast<int16_t>(alignment), text);
    return;
  }
  grid_.SetRow(row);
  grid_.SetCol(col);
  grid_.SetCellAlignment(static_cast<int16_t>(alignment));
  auto& font = Need(grid_.Font());
  if (font.Bold() != bold) font.SetBold(bold);
  grid_.SetText(text);
}

// The cells go to the grid in one pass when the grid's font holds the boldness of each already:
// write_cell would write each of them in one step.
bool ctblgridview::write_cells(std::span<const cell_values> cells) {
  const auto& held = grid_.Font();
  if (!held) return false;
  const bool bold = held->Bold();
  batch_.clear();
  batch_.reserve(cells.size());
  for (const cell_values& c : cells) {
    if (c.bold != bold || c.alignment < std::numeric_limits<int16_t>::min() ||
        c.alignment > std::numeric_limits<int16_t>::max())
      return false;
    batch_.push_back({c.row, c.col, static_cast<int16_t>(c.alignment), c.text});
  }
  if (!grid_.WriteCells(batch_)) return false;
  if (!cells.empty()) painted_ = false;
  return true;
}

int32_t ctblgridview::Get_TopRow() { return grid_.TopRow(); }

void ctblgridview::Let_TopRow(int32_t row) {
  if (row != grid_.TopRow()) painted_ = false;
  grid_.SetTopRow(row);
}

bool ctblgridview::Get_RowIsVisible(int32_t row) { return grid_.RowIsVisible(row); }

// A Refresh with nothing written since the last one would paint what the grid shows already.
void ctblgridview::Refresh() {
  if (painted_) return;
  grid_.Refresh();
  painted_ = true;
}

void ctblgridview::do_events() { plat::DoEvents(); }

}  // namespace tav
