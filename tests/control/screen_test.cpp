// The control as a user sees it after a few moves made with the mouse; the picture goes to
// control_ruy_lopez.png in the test's working folder (the build tree), to be looked at.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "control_fixture.h"

namespace tav::testing {
namespace {

using ScreenTest = ControlFixture;

TEST_F(ScreenTest, PlaysTheExchangeRuyLopezByDraggingAndRendersTheControl) {
  // The chess font as Brevalt sets it: "Chess Cases" draws White's men with k q r b n p and Black's
  // with l w t v m o.
  table->Get_ChessFont()->Get_Font()->SetName("Chess Cases");
  table->Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
  show();
  start_play();
  drag_moves("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5c6");
  // Ranks 1 to 8, files a to h.
  EXPECT_EQ(image(), std::string("RNBQK  R") + "PPPP PPP" + "     N  " + "    P   " + "    p   " +
                         "p B     " + " ppp ppp" + "r bqkbnr");
  EXPECT_EQ(cell(1, 1), "e4");
  EXPECT_EQ(cell(3, 2), "a6");
  EXPECT_EQ(cell(4, 1), "Bxc6");
  EXPECT_EQ(ctl->Get_kMoveGrid().TextMatrix(4, 1), "Bxc6");
  EXPECT_EQ(table->Get_TblTaken()->captured_text(2),
            table->Get_ChessFont()->Get_FontCharacter("n"));
  EXPECT_EQ(ctl->Get_kTakenLabel()[1].Caption(), table->Get_TblTaken()->captured_text(2));
  EXPECT_EQ(square("c6").Caption(), table->Get_ChessFont()->Get_FontCharacter("B"));
  QPixmap picture = ctl->surface().Widget()->grab();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save("control_ruy_lopez.png"));
}

// What a change of the chess font shows at once: a new face on the board's squares at once
// (they share the chess font); a new glyph string from the next drawing of the men; the chess box
// and the captured men in the new face from the next write of their man size.
TEST_F(ScreenTest, ANewChessFontShowsOnTheBoardAtOnce) {
  show();
  start_play();
  QApplication::processEvents();
  const auto shot = [](plat::Label& label) {
    QApplication::processEvents();
    return label.Widget()->grab().toImage();
  };
  const QImage e1_letters = shot(square("e1"));
  const QImage box_letters = shot(ctl->Get_kBoxLabel()[0]);
  std::string name = "Chess Cases";
  ctl->Let_ChessFontName(name);
  ASSERT_EQ(ctl->Get_ChessFontName(), "Chess Cases");
  const QImage e1_face = shot(square("e1"));
  EXPECT_NE(e1_face, e1_letters);
  EXPECT_EQ(square("e1").Caption(), "K");
  std::string glyphs = "kqrbnplwtvmo";
  ctl->Let_ChessFontString(glyphs);
  EXPECT_EQ(square("e1").Caption(), "K");
  // The next drawing of the men takes the glyph string.
  game->SetStartingPosition();
  EXPECT_EQ(square("e1").Caption(), "k");
  EXPECT_EQ(square("e8").Caption(), "l");
  EXPECT_NE(shot(square("e8")), shot(square("e1")));
  table->Get_TblBox()->Let_ManSize(18);
  EXPECT_NE(shot(ctl->Get_kBoxLabel()[0]), box_letters);
  EXPECT_EQ(ctl->Get_kBoxLabel()[0].Font()->Name(), "Chess Cases");
}

}  // namespace
}  // namespace tav::testing
