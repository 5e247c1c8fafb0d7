// The promotion dialog, answered by script, for both colours and each of the four men.
#include <QWidget>
#include <tuple>

#include "dialogs/fpromote.h"
#include "game/cgamemove.h"
#include "game_fixture.h"
#include "platform/services/screen.h"

namespace gametest {

struct PromotionCase {
  int16_t element;
  int color;
  const char* captions;
  const char* man;
  const char* text;
};

// Each case on both roads: the game made and played traced or untraced.
class PromotionDialog
    : public RoadGameTest,
      public ::testing::WithParamInterface<std::tuple<PromotionCase, testing_support::RulesRoad>> {
 protected:
  void SetUp() override { SetUpOn(std::get<1>(GetParam())); }
};

TEST_P(PromotionDialog, ClickedManIsPutOnTheSquare) {
  const PromotionCase& c = std::get<0>(GetParam());
  const bool white = c.color == 1;
  Position(Image(white ? "Ka1 Pe7 kh7" : "Kh2 pe2 ka8"), c.color);
  std::string on_square;
  std::string shown;
  script.OnModal([&](plat::Form& form) {
    on_square = line->Get_Man(white ? "e8" : "e1");  // the pawn already stands there
    for (int16_t i = 0; i < 4; ++i) shown += form.Find<plat::Label>("kBoxSquare", i)->Caption();
    plat::test::MouseClick(*form.Find<plat::Label>("kBoxSquare", c.element), 30, 30);
  });
  EXPECT_EQ(Play(white ? "e7" : "e2", white ? "e8" : "e1"), 0);
  EXPECT_EQ(on_square, white ? "P" : "p");
  EXPECT_EQ(shown, c.captions);
  EXPECT_EQ(line->Get_Man(white ? "e8" : "e1"), c.man);
  EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), c.text);
  // The caller's letter stays empty in the record.
  EXPECT_EQ(line->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail()->Get_PromoteTo(), "");
  EXPECT_TRUE(Messages().empty());
  on().ExpectTaken("cgamemove", "is_promotion_ok");
}

INSTANTIATE_TEST_SUITE_P(
    Men, PromotionDialog,
    ::testing::Combine(::testing::Values(PromotionCase{0, 1, "qrbn", "Q", "e8=Q"},
                                         PromotionCase{1, 1, "qrbn", "R", "e8=R"},
                                         PromotionCase{2, 1, "qrbn", "B", "e8=B"},
                                         PromotionCase{3, 1, "qrbn", "N", "e8=N"},
                                         PromotionCase{0, 2, "wtvm", "q", "e1=Q"},
                                         PromotionCase{1, 2, "wtvm", "r", "e1=R"},
                                         PromotionCase{2, 2, "wtvm", "b", "e1=B"},
                                         PromotionCase{3, 2, "wtvm", "n", "e1=N"}),
                       testing_support::kBothRoads));

TEST_F(GameTest, PromotionDialogReturnsTheTagAndIsLaidOutInARow) {
  script.OnModal([](plat::Form& form) {
    auto& f = static_cast<tav::fpromote&>(form);
    float left = 0;
    for (int16_t i = 0; i < 4; ++i) {
      auto* label = f.Find<plat::Label>("kBoxSquare", i);
      EXPECT_FLOAT_EQ(label->Left(), left);
      EXPECT_FLOAT_EQ(label->Top(), 0);
      EXPECT_TRUE(label->Visible());
      left += label->Width();
    }
    auto* box = f.Find<plat::PictureBox>("kBox");
    EXPECT_FLOAT_EQ(box->Width(), left);
    // The window is the row of men, no more: nothing of a label is cut and no strip is left over.
    EXPECT_FLOAT_EQ(f.Width(), left);
    EXPECT_FLOAT_EQ(f.Height(), box->Height());
    for (int16_t i = 0; i < 4; ++i) {
      const QWidget* label = f.Find<plat::Label>("kBoxSquare", i)->Widget();
      const QRect inside = label->geometry();
      EXPECT_TRUE(QRect(QPoint(0, 0), box->Widget()->size()).contains(inside)) << i;
      EXPECT_EQ(label->mapTo(f.Widget(), QPoint(0, 0)), inside.topLeft()) << i;
    }
    EXPECT_EQ(f.Widget()->width(), box->Widget()->width());
    EXPECT_EQ(f.Widget()->height(), box->Widget()->height());
    EXPECT_NEAR(f.Left(), (plat::Screen::Width() - f.Width()) / 2, 1);
    EXPECT_NEAR(f.Top(), (plat::Screen::Height() - f.Height()) / 2, 1);
    EXPECT_EQ(f.Caption(), "");
    EXPECT_FALSE(f.ControlBox());
    plat::test::MouseClick(*f.Find<plat::Label>("kBoxSquare", 3), 30, 30);
  });
  tav::fpromote dialog;
  EXPECT_EQ(dialog.AskBlackPiece(), "n");
  // A fresh dialog carries no earlier choice; closing it without a click gives none.
  tav::fpromote other;
  EXPECT_EQ(other.AskWhitePiece(), "");
}

// A dialog closed without a choice leaves the promotion unplayed.
TEST_F(GameTest, PromotionWithoutChoiceIsRefused) {
  Position(Image("Ka1 Pe7 kh7"));
  EXPECT_EQ(Play("e7", "e8"), 1);
  EXPECT_EQ(Board(), Image("Ka1 Pe7 kh7"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Illegal move"});
}

class PromotionOnRoad : public RoadGameTest,
                        public ::testing::WithParamInterface<testing_support::RulesRoad> {
 protected:
  void SetUp() override { SetUpOn(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Roads, PromotionOnRoad, testing_support::kBothRoads,
                         testing_support::RoadParamName);

// A refused promotion test asks no man: a pawn pinned along its rank, of either colour.
TEST_P(PromotionOnRoad, PinnedPawnIsNotOfferedAChoice) {
  Position(Image("Ka7 Pe7 rh7 kh1"));
  EXPECT_EQ(Play("e7", "e8"), 1);
  Position(Image("ka2 pe2 Rh2 Kh8"), 2);
  EXPECT_EQ(Play("e2", "e1"), 1);
  EXPECT_TRUE(script.ModalForms().empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Illegal move", "Illegal move"}));
  on().ExpectTaken("cgamemove", "is_promotion_ok");
}

}  // namespace gametest
