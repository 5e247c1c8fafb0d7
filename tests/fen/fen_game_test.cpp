// A game line started from a FEN tag, the way a game file's tag sets up its main line: the first
// row's number and gap, and the first moves judged with the tag's castling rights and e.p. square.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovelist.h"
#include "platform/testing/script.h"

#include "../game/game_fixture.h"

using namespace tav;

namespace {

// The game fixture's game and main line, started from a tag in place of a position.
class FenGame : public gametest::GameTest {
 protected:
  // Sets the main line up from the tag as a loaded file does.
  void Start(const std::string& record) {
    cfen fen;
    const std::string tag = "[FEN \"" + record + "\"]";
    fen.Let_FENString(tag);
    line->ClearLine();
    line->Let_FENString(tag);
    line->Let_FirstMoveNumber(fen.Get_FullMoves());
    line->Let_FirstMoveColor(fen.Get_ColorToMove());
    line->Get_MoveList()->InitFirstRow();
    line->Let_BoardImage(fen.Get_B64Board());
    line->Let_CastlingFlags(fen.Get_CastlingFlags());
    line->Let_EPSquare(fen.Get_EPSquare());
  }

  std::string Cell(int row, int col) {
    cmovecell* cell = line->Get_MoveList()->Get_MoveCell(row, col);
    return cell ? cell->Get_Text() : std::string("<none>");
  }
  std::string Man(const std::string& square) { return line->Get_Man(square); }
};

TEST_F(FenGame, BlackToMoveNumbersTheFirstRowWithAGapForWhite) {
  Start("r3k2r/8/8/8/3Pp3/8/8/R3K2R b KQkq d3 0 23");
  EXPECT_EQ(Cell(1, 0), "23.");
  EXPECT_EQ(Cell(1, 1), "...");

  ASSERT_EQ(Play("e4", "d3"), 0);  // en passant on the tag's square
  EXPECT_EQ(Man("d4"), "");
  EXPECT_EQ(Man("d3"), "p");
  EXPECT_EQ(Cell(1, 2), "exd3 e.p.");

  ASSERT_EQ(Play("e1", "g1"), 0);  // White still has "K"
  EXPECT_EQ(Cell(2, 0), "24.");
  EXPECT_EQ(Cell(2, 1), "O-O");
  EXPECT_EQ(Man("f1"), "R");

  ASSERT_EQ(Play("e8", "c8"), 0);  // and Black "q"
  EXPECT_EQ(Cell(2, 2), "O-O-O");
}

TEST_F(FenGame, WithoutTheSquareOrTheRightTheMoveIsRefused) {
  Start("r3k2r/8/8/8/3Pp3/8/8/R3K2R b Qk - 0 23");
  EXPECT_NE(Play("e4", "d3"), 0);  // no double step just played
  EXPECT_EQ(Man("d4"), "P");
  EXPECT_NE(Play("e8", "c8"), 0);  // Black has only "k"
  EXPECT_EQ(Man("e8"), "k");
  ASSERT_EQ(Play("e8", "g8"), 0);
  EXPECT_EQ(Cell(1, 2), "O-O");
  EXPECT_NE(Play("e1", "g1"), 0);  // White has only "Q"
  ASSERT_EQ(Play("e1", "c1"), 0);
  EXPECT_EQ(Cell(2, 1), "O-O-O");
  ASSERT_EQ(script.MsgBoxes().size(), 3u);
  EXPECT_EQ(script.MsgBoxes()[0].text, "Illegal move");
}

TEST_F(FenGame, WhiteToMoveStartsAtTheTagsNumber) {
  Start("4k3/8/8/8/8/8/4P3/4K3 w - - 0 41");
  EXPECT_EQ(Cell(1, 0), "41.");
  ASSERT_EQ(Play("e2", "e4"), 0);
  EXPECT_EQ(Cell(1, 1), "e4");
  EXPECT_EQ(line->Get_EPSquare(), "e3");
}

// A malformed FEN board gives an image of another length; the board takes only its first 64
// characters and treats anything but a man letter as an empty square.
TEST_F(FenGame, MalformedBoardsReachTheBoardOnlyAsFarAsTheyFit) {
  Start("9/8/8/8/8/8/8/K6k w - - 0 1");
  EXPECT_EQ(Man("a1"), "K");
  EXPECT_EQ(Man("h1"), "k");
  EXPECT_EQ(Man("h8"), "");
  EXPECT_EQ(line->Get_BoardImage().size(), 64u);
  Start("x0/8/K/k");
  EXPECT_EQ(line->Get_BoardImage(), "kK" + std::string(62, ' '));  // "x" and "0" stay empty
}

}  // namespace
