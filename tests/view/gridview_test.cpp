// The move grid as the move list writes it: a cell takes its place as the current cell, its
// alignment, its boldness (the grid font's, which holds for the whole grid) and its text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
    view.write_cell(w.row, w.col, w.alignment, w.bold, w.text);
    EXPECT_EQ(grid.Row(), w.row);
    EXPECT_EQ(grid.Col(), w.col);
    EXPECT_EQ(grid.CellAlignment(), w.alignment);
    EXPECT_EQ(grid.Font()->Bold(), w.bold);
    EXPECT_EQ(grid.Text(), w.text);
  }
  EXPECT_EQ(grid.TextMatrix(1, 1), "e4");
  EXPECT_EQ(grid.TextMatrix(2, 0), "2.");
  // A place outside the grid fails at its first step: the current cell stays.
  EXPECT_THROW(view.write_cell(4, 1, plat::flexAlignLeftCenter, false, "x"), Error);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 2);
}

// Every cell of a grid as it stands: current cell, font boldness, then each cell's alignment and
// text (read by moving the current cell, which goes back where it was).
std::vector<std::string> GridCells(plat::FlexGrid& grid) {
  const int32_t row = grid.Row();
  const int32_t col = grid.Col();
  std::vector<std::string> out{std::to_string(row) + "," + std::to_string(col) +
                               (grid.Font()->Bold() ? " bold" : "")};
  for (int32_t r = 0; r < grid.Rows(); ++r)
    for (int32_t c = 0; c < grid.Cols(); ++c) {
      grid.SetRow(r);
      grid.SetCol(c);
      out.push_back(std::to_string(grid.CellAlignment()) + " " + grid.Text());
    }
  grid.SetRow(row);
  grid.SetCol(col);
  return out;
}

// Cells written in one step leave the grid as the same cells written one by one: each in its place
// with its alignment and text, and the last one current. A step that write_cell could not take in
// one (a cell of the other boldness, a place outside the grid, an alignment that is none, a handler
// told of each move of the current cell) writes nothing and leaves the cells to be written one by
// one.
TEST(GridView, CellsWrittenInOneStepLeaveTheGridAsOneByOne) {
  plat::Form form("fGrid");
  auto make = [&](const char* name) {
    auto grid = std::make_unique<plat::FlexGrid>(form, name);
    grid->SetCols(3);
    grid->SetRows(3);
    grid->SetTextMatrix(2, 2, "old");
    return grid;
  };
  const std::vector<igridview::cell_values> cells = {
      {0, 0, plat::flexAlignCenterCenter, false, "[Home]"},
      {1, 0, plat::flexAlignRightCenter, false, "1."},
      {1, 1, plat::flexAlignLeftCenter, false, "e4!"},
      {1, 2, plat::flexAlignLeftCenter, false, "a move text longer than fifteen"},
      {2, 0, plat::flexAlignRightCenter, false, ""},
      {2, 1, plat::flexAlignCenterCenter, false, "1-0"}};
  auto one_by_one = make("kOneByOne");
  ctblgridview single(*one_by_one);
  for (const auto& c : cells)
    single.write_cell(c.row, c.col, c.alignment, c.bold, std::string(c.text));
  auto at_once = make("kAtOnce");
  ctblgridview batch(*at_once);
  ASSERT_TRUE(batch.write_cells(cells));
  EXPECT_EQ(GridCells(*at_once), GridCells(*one_by_one));

  struct Refused {
    const char* why;
    igridview::cell_values cell;
    bool handler;
  } refused[] = {
      {"bold", {1, 1, plat::flexAlignLeftCenter, true, "e4"}, false},
      {"row below the grid", {3, 1, plat::flexAlignLeftCenter, false, "e4"}, false},
      {"row above the grid", {-1, 1, plat::flexAlignLeftCenter, false, "e4"}, false},
      {"column past the grid", {1, 3, plat::flexAlignLeftCenter, false, "e4"}, false},
      {"column before the grid", {1, -1, plat::flexAlignLeftCenter, false, "e4"}, false},
      {"alignment past the last", {1, 1, plat::flexAlignGeneral + 1, false, "e4"}, false},
      {"alignment before the first", {1, 1, plat::flexAlignLeftTop - 1, false, "e4"}, false},
      {"handler", {1, 1, plat::flexAlignLeftCenter, false, "e4"}, true}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.why);
    auto grid = make("kRefused");
    int moves = 0;
    if (r.handler) grid->RowColChange = [&] { ++moves; };
    ctblgridview view(*grid);
    const std::vector<std::string> before = GridCells(*grid);
    // The cell refused comes last: the cells before it are not written either.
    const std::vector<igridview::cell_values> with = {cells[2], r.cell};
    EXPECT_FALSE(view.write_cells(with));
    EXPECT_EQ(GridCells(*grid), before);
  }
  // The first and last alignments and the grid's last row and column are taken.
  auto edges = make("kEdges");
  ctblgridview view(*edges);
  EXPECT_TRUE(view.write_cells(std::vector<igridview::cell_values>{
      {2, 2, plat::flexAlignLeftTop, false, "a"}, {0, 0, plat::flexAlignGeneral, false, "b"}}));
  EXPECT_EQ(edges->TextMatrix(2, 2), "a");
  EXPECT_EQ(edges->TextMatrix(0, 0), "b");
}

}  // namespace
}  // namespace tav
