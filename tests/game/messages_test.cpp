// What the user is told about refused moves, while playing and while a file loads.
#include "game_fixture.h"
#include "platform/services/msgbox.h"

namespace gametest {

TEST_F(GameTest, RefusalsShowIllegalMoveExceptWhileLoading) {
  Position(Image("Ke1 Rh1 ke8 bc4"), 1, "K");
  EXPECT_EQ(Play("d4", "d5"), 1);  // empty square
  EXPECT_EQ(Play("h1", "g2"), 1);  // the rook refuses
  EXPECT_EQ(Play("e1", "g1"), 1);  // the castling test refuses
  EXPECT_EQ(Play("e1", "f1"), 1);  // own king in check
  EXPECT_EQ(Messages(), std::vector<std::string>(4, "Illegal move"));

  // While a file loads the loader tells of the file's illegal move: the executor says nothing.
  game->Let_PGNLoading(true, tav::road_of({}));
  EXPECT_EQ(Play("d4", "d5"), 1);
  EXPECT_EQ(Play("h1", "g2"), 1);
  EXPECT_EQ(Play("e1", "g1"), 1);
  EXPECT_EQ(Play("e1", "f1"), 1);
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(Messages().size(), 4u);
}

TEST_F(GameTest, WrongSideIsNamed) {
  EXPECT_EQ(Play("e7", "e5"), 1);
  ASSERT_EQ(Play("e2", "e4"), 0);
  EXPECT_EQ(Play("d2", "d4"), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"White to move.", "Black to move."}));
  EXPECT_EQ(script.MsgBoxes()[0].buttons, plat::vbOKOnly);
}

}  // namespace gametest
