// The board picture: its rectangle with and without the captured men, its pixels against what the
// screen shows, and no picture (and nothing held) when it cannot be made.
#include <QImage>

#include "support/made_game.h"
#include "tablerig.h"
#include "view/cdiagram.h"

namespace viewtest {
namespace {

using tav::current_module;

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Show();
    rig.game->SetStartingPosition();
    rig.game->Let_GameMode(1);
    ASSERT_EQ(rig.line()->MovePiece("e2", "e4", "", "", ""), 0);
    ASSERT_EQ(rig.line()->MovePiece("d7", "d5", "", "", ""), 0);
    ASSERT_EQ(rig.line()->MovePiece("e4", "d5", "", "", ""), 0);
  }

  static QImage Plain(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

  TableRig rig;
};

// The Part's figures at 15 twips per pixel: a board at 0, 300 of 3600 x 3615 twips in a table
// 4260 twips high.
TEST_F(Picture, RectanglesInPixels) {
  const float x = current_module().TwipsPerPixelX, y = current_module().TwipsPerPixelY;
  current_module().TwipsPerPixelX = current_module().TwipsPerPixelY = 15;
  rig.kBoard.Move(0, 300.0f, 3600, 3615);
  rig.kTable.SetHeight(4260);
  tav::StdPicture board = rig.board().Picture(false);
  tav::StdPicture with = rig.board().Picture(true);
  EXPECT_EQ(board.Width(), 240);
  EXPECT_EQ(board.Height(), 241);
  EXPECT_EQ(with.Width(), 240);
  EXPECT_EQ(with.Height(), 284);
  // Halves go to the even neighbour: 22.5 pixels make 22, 23.5 make 24.
  rig.kBoard.Move(0, 300.0f, 337.5f, 352.5f);
  board = rig.board().Picture(false);
  EXPECT_EQ(board.Width(), 22);
  EXPECT_EQ(board.Height(), 24);
  current_module().TwipsPerPixelX = x;
  current_module().TwipsPerPixelY = y;
}

// The picture is what the screen shows: the board picture box whole, and with the captured men the
// board's columns over the table picture box's height.
TEST_F(Picture, PixelsAreTheBoardAsShown) {
  rig.board().Let_HighlightMoves(true);
  const QRect board = rig.PixelRect(rig.kBoard);
  const QRect table = rig.PixelRect(rig.kTable);
  const QImage screen = Plain(rig.Grab());

  const tav::StdPicture alone = rig.board().Picture(false);
  ASSERT_FALSE(alone.IsNull());
  EXPECT_EQ(alone.Width(), board.width());
  EXPECT_EQ(alone.Height(), board.height());
  EXPECT_EQ(Plain(alone.Image()), screen.copy(board));

  const tav::StdPicture with = rig.board().Picture(true);
  ASSERT_FALSE(with.IsNull());
  EXPECT_EQ(with.Width(), board.width());
  EXPECT_EQ(with.Height(), table.height());
  EXPECT_EQ(Plain(with.Image()),
            screen.copy(QRect(board.left(), table.top(), board.width(), table.height())));
  // The board stands in it below the upper captured-men row.
  EXPECT_EQ(
      Plain(with.Image()).copy(QRect(0, board.top() - table.top(), board.width(), board.height())),
      Plain(alone.Image()));
}

TEST_F(Picture, SizesWithAndWithoutTheCapturedMen) {
  const int board_height = rig.PixelRect(rig.kBoard).height();
  const int upper = rig.PixelRect(rig.kTakenLabel[0]).height();
  const int lower = rig.PixelRect(rig.kTakenLabel[1]).height();
  EXPECT_EQ(rig.board().Picture(true).Height(), upper + board_height + lower + 3);
  // Hidden captured men: the board at the table's top, both pictures from the same pixel, the
  // one with the captured men the table's 3-pixel margin higher.
  rig.taken().Let_Visible(false);
  const tav::StdPicture alone = rig.board().Picture(false);
  const tav::StdPicture with = rig.board().Picture(true);
  EXPECT_EQ(with.Height(), alone.Height() + 3);
  EXPECT_EQ(Plain(with.Image()).copy(0, 0, alone.Width(), alone.Height()), Plain(alone.Image()));
}

TEST_F(Picture, ChessBoxIsNeverInThePicture) {
  rig.game->Let_GameMode(0);
  ASSERT_TRUE(rig.kBox.Visible());
  EXPECT_EQ(rig.board().Picture(false).Width(), rig.PixelRect(rig.kBoard).width());
  EXPECT_EQ(rig.board().Picture(true).Width(), rig.PixelRect(rig.kBoard).width());
}

TEST_F(Picture, TwoPicturesAreIndependent) {
  tav::StdPicture first = rig.board().Picture(false);
  const QImage kept = first.Image().copy();
  rig.board().Let_BoardColor(0x000000FF);
  tav::StdPicture second = rig.board().Picture(false);
  EXPECT_EQ(first.Image(), kept);
  EXPECT_NE(Plain(second.Image()), Plain(kept));
  first = tav::StdPicture();
  EXPECT_FALSE(second.IsNull());
}

// Nothing to copy gives no picture, and holds nothing afterwards.
TEST_F(Picture, NoPictureWhenItCannotBeMade) {
  tav::CGame bare = testing_support::ViewGame();
  EXPECT_TRUE(bare.Get_tbl()->Get_TblBoard()->Picture(false).IsNull());
  EXPECT_TRUE(bare.Get_tbl()->Get_TblBoard()->Picture(true).IsNull());
  tav::cdiagram unset;
  EXPECT_TRUE(unset.GetBoardPicture(false).IsNull());

  const float x = current_module().TwipsPerPixelX, y = current_module().TwipsPerPixelY;
  current_module().TwipsPerPixelX = 0;  // screen units unknown
  EXPECT_TRUE(rig.board().Picture(false).IsNull());
  current_module().TwipsPerPixelX = x;
  current_module().TwipsPerPixelY = y;

  rig.kBoard.Move(0, 0.0f, 0, 0);  // an empty rectangle
  EXPECT_TRUE(rig.board().Picture(false).IsNull());
  rig.kBoard.Move(3.0e9f, 0.0f, 4.0e9f, 4.0e9f);  // beyond any pixel count
  EXPECT_TRUE(rig.board().Picture(false).IsNull());
  EXPECT_TRUE(rig.board().Picture(true).IsNull());
  rig.kBoard.Move(0, 0.0f, 200000, 200000);  // more pixels than any screen shows
  EXPECT_TRUE(rig.board().Picture(false).IsNull());
}

}  // namespace
}  // namespace viewtest
