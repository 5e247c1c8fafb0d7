// The move-grid view of the chess table: binds the control's move grid and gives it its header row.
// The cells below the header belong to the move list of the current game line, which reaches the
// grid through Get_kMoveGrid.
#pragma once

#include <cstdint>

namespace plat {
class FlexGrid;
}

namespace tav {

class CGame;
class ctbl;

class CTblGrid {
 public:
  CTblGrid();
  ~CTblGrid();
  CTblGrid(const CTblGrid&) = delete;
  CTblGrid& operator=(const CTblGrid&) = delete;

  // Keeps the table and the table's game.
  void Setup(ctbl* table);
  // Binds the grid and writes its header: one row, three columns, "[Home]", "White", "Black".
  void Let_kMoveGrid(plat::FlexGrid* grid);
  plat::FlexGrid* Get_kMoveGrid() const { return kMoveGrid; }
  // Places the grid at the control's top right corner, as wide as its three columns and 20 pixels,
  // down to the control's bottom, or to the table's lower edge in play mode with the wide comment
  // style, cut to whole rows; or hides it when the table shows no grid.
  void DrawGrid();

 private:
  plat::FlexGrid* kMoveGrid = nullptr;
  ctbl* table_ = nullptr;
  CGame* game_ = nullptr;
  bool trace_ = false;
};

}  // namespace tav
