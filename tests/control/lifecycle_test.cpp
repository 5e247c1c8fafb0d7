// The control's windows, their wiring into the table, showing, resizing and the minimum size.
#include <cmath>

#include "control_fixture.h"

namespace tav::testing {
namespace {

using LifeCycleTest = ControlFixture;

// Compares addresses, not contents, so each view must hold the very label the control created.
// Index i has to mean the same square in both the control's label array and the board view;
// otherwise a man would be drawn on the wrong square.
TEST_F(LifeCycleTest, EachSquareLabelStandsForItsSquareIndex) {
  CTblBoard& view = *table->Get_TblBoard();
  EXPECT_EQ(view.Get_kBoard(), &ctl->Get_kBoard());
  for (int16_t i = 0; i < 64; ++i) {
    plat::Label& label = ctl->Get_kSquareLabel()[i];
    EXPECT_EQ(label.Index(), i);
    EXPECT_EQ(view.Get_TblSquare(i)->Get_kBoardSquare(), &label) << i;
  }
  // The start position shows through the labels: White's king on e1, Black's queen on d8.
  game->SetStartingPosition();
  // Captions hold the chess font's character for a man, not its letter, so the expected value goes
  // through the same font lookup. Upper case asks for White's man and lower case for Black's; an
  // empty square has an empty caption.
  EXPECT_EQ(square("e1").Caption(), table->Get_ChessFont()->Get_FontCharacter("K"));
  EXPECT_EQ(square("d8").Caption(), table->Get_ChessFont()->Get_FontCharacter("q"));
  EXPECT_EQ(square("e4").Caption(), "");
  EXPECT_EQ(ctl->Get_kSquareLabel().Count(), 64);
}

TEST_F(LifeCycleTest, CreationBindsEveryViewAndLeavesTheTableHidden) {
  for (int16_t i = 0; i < 2; ++i)
    EXPECT_EQ(table->Get_TblTaken()->Get_kTakenLabel(i), &ctl->Get_kTakenLabel()[i]);
  EXPECT_EQ(table->Get_TblComments()->Get_kComment(), &ctl->Get_kComment());
  EXPECT_EQ(table->Get_TblGrid()->Get_kMoveGrid(), &ctl->Get_kMoveGrid());
  EXPECT_EQ(ctl->Get_kRankLabel().Count(), 8);
  EXPECT_EQ(ctl->Get_kFileLabel().Count(), 8);
  EXPECT_EQ(ctl->Get_kBoxLabel().Count(), 12);
  EXPECT_EQ(ctl->Get_kMoveGrid().Row(), 0);
  EXPECT_EQ(ctl->Get_kMoveGrid().Col(), 0);
  // The header cell is filled at creation, while the game still has no lines.
  EXPECT_EQ(ctl->Get_kMoveGrid().TextMatrix(0, 0), "[Home]");
  EXPECT_EQ(game->Get_AXControl(), ctl.get());
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_EQ(game->Get_GameMode(), kelgmSetup);
  EXPECT_EQ(game->Get_GameLines(), 0);
  EXPECT_FALSE(ctl->Get_kTable().Visible());
  EXPECT_FALSE(ctl->Get_kWorkLabel().Visible());
  // The minimum size stays 0 until a layout publishes one, and nothing has been laid out for
  // showing yet.
  EXPECT_EQ(ctl->Get_MinWidth(), 0);
  EXPECT_EQ(ctl->Get_MinHeight(), 0);
  EXPECT_EQ(ctl->Get_ctlWidth(), 6735);
  EXPECT_EQ(ctl->Get_ctlHeight(), 2790);
}

// Every view holds the window the control gave it, and every layout ends with the control's fit of
// the table picture box.
void expect_bound(::tav::tavrel& ctl, ctbl& table) {
  CTblBoard& board = *table.Get_TblBoard();
  EXPECT_EQ(table.Get_kTable(), &ctl.Get_kTable());
  for (int16_t i = 0; i < 8; ++i) {
    EXPECT_EQ(board.Get_kRankLabel(i), &ctl.Get_kRankLabel()[i]);
    EXPECT_EQ(board.Get_kFileLabel(i), &ctl.Get_kFileLabel()[i]);
  }
  EXPECT_EQ(table.Get_TblBox()->Get_kBox(), &ctl.Get_kBox());
  for (int16_t i = 0; i < 12; ++i)
    EXPECT_EQ(table.Get_TblBox()->Get_kBoxSquare(i), &ctl.Get_kBoxLabel()[i]);
  EXPECT_EQ(table.owner() != nullptr, true);
  // The sizes checked below come from a layout, so one is forced here rather than relying on an
  // earlier show.
  table.DrawControl();
  // The 45 is three pixels at 15 twips each, which is why the calling test first asserts that
  // scale.
  EXPECT_EQ(ctl.Get_kTable().Width(), table.Get_TableWidth() + 45);
  EXPECT_EQ(ctl.Get_kTable().Height(), table.Get_TableHeight() + 45);
  EXPECT_EQ(ctl.Get_MinWidth(), static_cast<int32_t>(std::nearbyint(table.Get_TableWidth() + 45)));
  EXPECT_EQ(ctl.Get_MinHeight(),
            static_cast<int32_t>(std::nearbyint(table.Get_TableHeight() + 45)));
  // Guards the equalities above: a table of width 0 would satisfy them with a minimum of exactly
  // 45.
  EXPECT_GT(ctl.Get_MinWidth(), 45);
  // The table asks the control for its size.
  EXPECT_EQ(table.owner()->Get_ctlWidth(), ctl.Get_ctlWidth());
  EXPECT_EQ(table.owner()->Get_ctlHeight(), ctl.Get_ctlHeight());
}

TEST_F(LifeCycleTest, TheWindowsReachEveryViewThatGivesThemBack) {
  ASSERT_EQ(plat::Screen::TwipsPerPixelX(), 15.0f);
  expect_bound(*ctl, *table);
  // The public interface reaches the body's game and windows.
  EXPECT_EQ(ctl->bound_parts().game, table->Get_Game());
  EXPECT_EQ(ctl->bound_parts().surface, &ctl->surface());
  EXPECT_EQ(ctl->bound_parts().kTable, &ctl->Get_kTable());
  EXPECT_EQ(ctl->bound_parts().kWorkLabel, &ctl->Get_kWorkLabel());
}

TEST_F(LifeCycleTest, FirstShowLaysOutTwiceAndLaterShowsOnceWhenTheBoardIsVisual) {
  // Layouts are counted as a difference, since creating the control may already have added to the
  // count.
  int32_t before = table->draw_count();
  ctl->surface().SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(table->draw_count(), before + 2);
  EXPECT_TRUE(ctl->Get_kTable().Visible());

  // With a game line, the first Show makes its board visual; the next one only lays out.
  game->SetStartingPosition();
  ctl->surface().SetVisible(false);
  // Read again after hiding, so that layouts caused by the new position or by the hiding are not
  // charged to the show.
  before = table->draw_count();
  ctl->surface().SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(table->draw_count(), before + 2);
  // This state is what makes the next show cost one layout instead of two.
  EXPECT_EQ(game->Get_AbstractionType(), atVisual);
  ctl->surface().SetVisible(false);
  before = table->draw_count();
  ctl->surface().SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(table->draw_count(), before + 1);

  before = table->draw_count();
  ctl->surface().Move(0, 0.0f, 9000, 6000);
  // Checked without running the event queue: the layout must be done by the time Move returns.
  EXPECT_EQ(table->draw_count(), before + 1);
  EXPECT_EQ(ctl->Get_ctlWidth(), 9000);
  EXPECT_EQ(ctl->Get_ctlHeight(), 6000);
}

TEST_F(LifeCycleTest, ShrinkTableAddsThreePixelsAndPublishesTheMinimumSize) {
  ASSERT_EQ(plat::Screen::TwipsPerPixelX(), 15.0f);
  ASSERT_EQ(plat::Screen::TwipsPerPixelY(), 15.0f);
  ctl->ShrinkTable(4000, 3000);
  plat::PictureBox& box = ctl->Get_kTable();
  EXPECT_EQ(box.Left(), 0);
  EXPECT_EQ(box.Top(), 0);
  // 4000 + 3 * 15 = 4045, and likewise 3000 + 45 = 3045 for the height.
  EXPECT_EQ(box.Width(), 4045);
  EXPECT_EQ(box.Height(), 3045);
  EXPECT_EQ(ctl->Get_MinWidth(), 4045);
  EXPECT_EQ(ctl->Get_MinHeight(), 3045);
  // Halves go to the even neighbour: 4045.5 to 4046, 3046.5 to 3046.
  ctl->ShrinkTable(4000.5f, 3001.5f);
  EXPECT_EQ(ctl->Get_MinWidth(), 4046);
  EXPECT_EQ(ctl->Get_MinHeight(), 3046);
}

TEST_F(LifeCycleTest, ReleaseSetsTheTraceLevelBackToZero) {
  game->SetStartingPosition();
  // The level lives in the module, not in the control, so it would outlast the control and leave
  // later ones tracing if release did not clear it.
  ctl->SetTraceLevel(1);
  EXPECT_EQ(current_module().TraceLevel, 1);
  // The control pointer is empty from here on; only the module's state can still be read.
  ctl.reset();
  EXPECT_EQ(current_module().TraceLevel, 0);
}

}  // namespace
}  // namespace tav::testing
