/*
 * Plays three opening moves on a fresh board, checking the en passant square after each.
 */
#include "game_fixture.h"

namespace gametest {

TEST_F(GameTest, Smoke) {
  EXPECT_EQ(Board(), tavrel::kStartImage);
  EXPECT_EQ(Play("e2", "e4"), 0);
  EXPECT_EQ(line->Get_EPSquare(), "e3");
  EXPECT_EQ(Play("e7", "e5"), 0);
  EXPECT_EQ(line->Get_EPSquare(), "e6");
  EXPECT_EQ(Play("g1", "f3"), 0);
  // A knight move clears the e6 left by Black's double step.
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(line->Get_MoveList()->Get_MoveCell(2, 1)->Get_Text(), "Nf3");
}

}  // namespace gametest
