// A game made without a user: every question is answered at once and no window opens.
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/cgamemove.h"
#include "game/iuser.h"
#include "game_fixture.h"
#include "view/ctblmodel.h"

namespace gametest {

// The game fixture with a game that has the view's table but no user.
class QuietGame : public GameTest {
 protected:
  void SetUp() override {
    game = std::make_unique<tav::CGame>(&tav::make_view_table);
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game->SetStartingPosition();
    line = game->Get_GameLine(1);
    game->Let_GameMode(tav::kelgmPlay);
  }
};

TEST_F(QuietGame, RefusedMovesAreToldNoOne) {
  EXPECT_EQ(Play("e7", "e5"), 1);  // Black's man while White is to move
  EXPECT_EQ(Play("e2", "e5"), 1);  // the pawn refuses
  EXPECT_EQ(Play("e2", "e4"), 0);
  EXPECT_TRUE(script.MsgBoxes().empty());
}

// A promotion that names no man becomes a queen of the mover's colour.
TEST_F(QuietGame, APromotionWithoutAManGivesAQueenOfEitherColour) {
  Position(Image("Ka1 Pe7 kh7"), 1);
  EXPECT_EQ(Play("e7", "e8"), 0);
  EXPECT_EQ(line->Get_Man("e8"), "Q");
  EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), "e8=Q");
  Position(Image("Kh2 pd2 ka8"), 2);
  EXPECT_EQ(Play("d2", "d1"), 0);
  EXPECT_EQ(line->Get_Man("d1"), "q");
  EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), "d1=Q");
  EXPECT_TRUE(script.ModalForms().empty());
}

TEST_F(QuietGame, TheStartupAndTagDialogsChangeNothing) {
  line->Let_CastlingFlags("Kq");
  line->EditBoardSetup();
  EXPECT_EQ(line->Get_BoardSetup(), 0);
  EXPECT_EQ(line->Get_CastlingFlags(), "Kq");
  EXPECT_FALSE(game->Get_Changed());

  tav::cpgntags& tags = *game->Get_PGNFile()->Get_PGNTags();
  tags.Let_TagValue(std::string("Event"), "Open");
  tags.EditTags(game->user());
  EXPECT_FALSE(tags.Get_Changed());
  tags.ViewTags(game->user());
  EXPECT_EQ(tags.Get_TagValue(std::string("Event")), "Open");
  EXPECT_TRUE(script.ModalForms().empty());
  EXPECT_TRUE(script.MsgBoxes().empty());
}

// The answer of each kind of box: the one that lets nothing go ahead, OK where it is the only
// button. Numbers as the platform's message box gives them (OK 1, Cancel 2, No 7).
TEST(QuietUser, AnswersEachBoxWithoutShowingIt) {
  struct Case {
    int32_t buttons;
    int32_t answer;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1},          // OK only
      {0 | 256, 1},    // OK only, second button the default: there is none
      {1, 2},          // OK, Cancel
      {3, 2},          // Yes, No, Cancel
      {4, 7},          // Yes, No
      {4 | 256, 7},    // Yes, No with No the default
      {5, 2},          // Retry, Cancel
  };
  // clang-format on
  plat::test::Script script;
  tav::quietuser user;
  for (const Case& c : cases)
    EXPECT_EQ(user.message_box("Sure?", c.buttons, std::string("Title")), c.answer) << c.buttons;
  EXPECT_EQ(user.ask_promotion(1), "Q");
  EXPECT_EQ(user.ask_promotion(2), "q");
  EXPECT_TRUE(script.MsgBoxes().empty());
  EXPECT_TRUE(script.ModalForms().empty());
}

}  // namespace gametest
