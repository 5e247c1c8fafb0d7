// Where the main line's result goes, and that no row is lost for it.
#include "game_fixture.h"

namespace gametest {

TEST_F(GameTest, ResultFollowsTheLastMove) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  line->Let_Result("1-0");
  tav::cmovelist& list = *line->Get_MoveList();
  EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_CellType(), tav::kCellResult);
  EXPECT_EQ(list.Get_GridRows(), 2);
  EXPECT_EQ(list.Get_SelectedCell(), list.Get_MoveCell(1, 1));  // the last move stays selected

  line->Let_Result("0-1");  // replaced in place
  EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_Text(), "0-1");
  EXPECT_EQ(list.Get_GridRows(), 2);
}

TEST_F(GameTest, ResultAfterBlackMoveOpensARow) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  ASSERT_EQ(Play("e7", "e5"), 0);
  EXPECT_TRUE(line->Get_MoveList()->CanAddResult(1, 2));
  line->Let_Result(" 1/2-1/2 ");
  tav::cmovelist& list = *line->Get_MoveList();
  EXPECT_EQ(list.Get_GridRows(), 3);
  EXPECT_EQ(list.Get_MoveCell(2, 1)->Get_Text(), "1/2-1/2");
  EXPECT_EQ(line->Get_Result(), "1/2-1/2");
}

// Two variation rows under a last Black move both stay; the result comes after them.
TEST_F(GameTest, ResultKeepsEveryVariationRow) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  ASSERT_EQ(Play("e7", "e5"), 0);
  tav::cmovelist& list = *line->Get_MoveList();
  list.Let_GridRows(4);
  for (int row : {2, 3}) {
    list.Get_MoveCell(row, 0)->Let_CellType(tav::kCellNumber);
    list.Get_MoveCell(row, 0)->Let_Text("--->1.");
    list.Get_MoveCell(row, 1)->Let_CellType(tav::kCellGap);
    list.Get_MoveCell(row, 1)->Let_Text("...");
    list.Get_MoveCell(row, 2)->Let_CellType(tav::kCellVariation);
    list.Get_MoveCell(row, 2)->Let_Text("???");
  }
  line->Let_Result("1-0");
  EXPECT_EQ(list.Get_GridRows(), 5);
  for (int row : {2, 3}) EXPECT_EQ(list.Get_MoveCell(row, 2)->Get_CellType(), tav::kCellVariation);
  EXPECT_EQ(list.Get_MoveCell(4, 1)->Get_Text(), "1-0");
  line->Let_Result("0-1");
  EXPECT_EQ(list.Get_GridRows(), 5);
  EXPECT_EQ(list.Get_MoveCell(4, 1)->Get_Text(), "0-1");
}

}  // namespace gametest
