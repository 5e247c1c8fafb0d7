// The move grid as the move list writes it: a cell takes its place as the current cell, its
// alignment, its boldness (the grid font's, which holds for the whole grid) and its text.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "shared/error.h"
#include "view/ctblgridview.h"

namespace tav {
namespace {

TEST(GridView, ACellTakesItsPlaceAlignmentBoldnessAndText) {
  plat::Form form("fGrid");
  plat::FlexGrid grid(form, "kMoveGrid");
  grid.SetCols(3);
  grid.SetRows(4);
  ctblgridview view(grid);
  struct Write {
    int32_t row, col, alignment;
    bool bold;
    const char* text;
  } writes[] = {{1, 1, plat::flexAlignLeftCenter, false, "e4"},
                {1, 2, plat::flexAlignLeftCenter, true, "e5"},
                {2, 0, plat::flexAlignRightCenter, true, "2."},
                {3, 1, plat::flexAlignCenterCenter, false, "(1... c5)"},
                {0, 2, plat::flexAlignCenterCenter, false, "Black"}};
  for (const Write& w : writes) {
    SCOPED_TRACE(w.text);
    view.WriteCell(w.row, w.col, w.alignment, w.bold, w.text);
    EXPECT_EQ(grid.Row(), w.row);
    EXPECT_EQ(grid.Col(), w.col);
    EXPECT_EQ(grid.CellAlignment(), w.alignment);
    EXPECT_EQ(grid.Font()->Bold(), w.bold);
    EXPECT_EQ(grid.Text(), w.text);
  }
  EXPECT_EQ(grid.TextMatrix(1, 1), "e4");
  EXPECT_EQ(grid.TextMatrix(2, 0), "2.");
  // A place outside the grid fails at its first step: the current cell stays.
  EXPECT_THROW(view.WriteCell(4, 1, plat::flexAlignLeftCenter, false, "x"), Error);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 2);
}

}  // namespace
}  // namespace tav
