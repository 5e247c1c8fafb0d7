// The game line's own state: castling rights, en passant square, accessors, the result, and how a
// move list refusal or a selection sets rights and square back.
#include <limits>

#include "game/cmovedetail.h"
#include "game_fixture.h"
#include "files/cpgnfile.h"

namespace gametest {

using tav::cgameline;

TEST(GameLineState, NewLineDefaults) {
  cgameline line;
  EXPECT_EQ(line.Get_Index(), 0);
  EXPECT_EQ(line.Get_GamelineKey(), "");
  EXPECT_EQ(line.Get_FirstMoveColor(), 1);
  EXPECT_EQ(line.Get_FirstMoveNumber(), 1);
  EXPECT_EQ(line.Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(line.Get_EPSquare(), "");
  EXPECT_EQ(line.Get_BoardSetup(), 0);
  EXPECT_EQ(line.Get_Comment(), "");
  // Not initialised: its board operations answer empty and touch nothing.
  EXPECT_EQ(line.Get_Man("e1"), "");
  line.SetTrace();
}

TEST(GameLineState, TextsAreStoredAsTheRulesSay) {
  cgameline line;
  line.Let_Comment("  a comment  ");
  EXPECT_EQ(line.Get_Comment(), "a comment");
  line.Let_GamelineKey(" 0001");
  EXPECT_EQ(line.Get_GamelineKey(), " 0001");
  line.Let_EPSquare("");
  EXPECT_EQ(line.Get_EPSquare(), "-");
  line.Let_EPSquare("e3");
  EXPECT_EQ(line.Get_EPSquare(), "e3");
  // The movetext is kept trimmed of blanks at both ends, and only of blanks.
  line.Let_PGNBuffer("  1. e4 e5  ");
  EXPECT_EQ(line.Get_PGNBuffer(), "1. e4 e5");
  line.Let_PGNBuffer("\t1. d4 ");
  EXPECT_EQ(line.Get_PGNBuffer(), "\t1. d4");
}

struct castling_case {
  const char* name;
  const char* set;
  const char* strikes;  // letters struck one after the other, blank-separated
  const char* before;   // text right after setting
  const char* after;    // text after the strikes
};

class CastlingText : public ::testing::TestWithParam<castling_case> {};

TEST_P(CastlingText, StrikesRebuildTheText) {
  const castling_case& c = GetParam();
  cgameline line;
  line.Let_CastlingFlags(c.set);
  EXPECT_EQ(line.Get_CastlingFlags(), c.before);
  std::istringstream in(c.strikes);
  std::string letter;
  while (in >> letter) line.StrikeCastlingFlag(letter == "_" ? "" : letter);
  EXPECT_EQ(line.Get_CastlingFlags(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastlingText,
    ::testing::Values(castling_case{"StrikeK", "KQkq", "K", "KQkq", "Qkq"},
                      castling_case{"BlackOnly", "kq", "k", "kq", "q"},
                      castling_case{"StrikeAll", "KQkq", "K Q k q", "KQkq", "-"},
                      castling_case{"EmptyClearsAll", "", "K", "", "-"},
                      castling_case{"DashClearsAll", "-", "", "-", "-"},
                      castling_case{"OutOfOrderKeptUntilStrike", "qkQK", "Q", "qkQK", "Kkq"},
                      castling_case{"OtherLetterOnlyReorders", "qK", "x", "qK", "Kq"},
                      castling_case{"NoRightComesBack", "-", "K Q", "-", "-"}),
    [](const ::testing::TestParamInfo<castling_case>& param) {
      return std::string(param.param.name);
    });

TEST_F(GameTest, ResultOnTheMainLineOnly) {
  line->Let_Result("  1-0 ");
  EXPECT_EQ(line->Get_Result(), "1-0");
  EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagValue(std::string("Result")), "1-0");
  EXPECT_EQ(line->Get_MoveList()->Get_Result(), "1-0");

  auto vary = game->CreateGameLine(game->Get_UniqueKey());
  vary->Let_Result("0-1");
  EXPECT_EQ(vary->Get_Result(), "");
  EXPECT_EQ(line->Get_Result(), "1-0");
  EXPECT_EQ(vary->Get_MoveList()->Get_Result(), "");
}

TEST_F(GameTest, ClearLineKeepsTheStartSettings) {
  line->Let_FirstMoveColor(2);
  line->Let_FirstMoveNumber(12);
  line->Let_Comment("before");
  line->ClearLine();
  EXPECT_EQ(Board(), std::string(64, ' '));
  EXPECT_EQ(line->Get_Comment(), "");
  EXPECT_EQ(line->Get_FirstMoveColor(), 2);
  EXPECT_EQ(line->Get_FirstMoveNumber(), 12);
  EXPECT_EQ(line->Get_MoveList()->Get_GridRows(), 2);
}

TEST_F(GameTest, SetStartingPositionResetsTheFirstMove) {
  line->Let_FirstMoveColor(2);
  line->Let_FirstMoveNumber(12);
  line->SetStartingPosition();
  EXPECT_EQ(line->Get_FirstMoveColor(), 1);
  EXPECT_EQ(line->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(Board(), tav::kStartImage);
}

TEST_F(GameTest, FreedLineAnswersEmptyButKeepsItsIndex) {
  auto vary = game->CreateGameLine("0001");
  vary->FreeObjects();
  EXPECT_EQ(vary->Get_Man("e1"), "");
  EXPECT_EQ(vary->Get_BoardImage(), "");
  EXPECT_EQ(vary->Get_Index(), 2);
  EXPECT_EQ(vary->MovePiece("e2", "e4", "", "", ""), 1);
}

TEST_F(GameTest, SetupModeMovesWithoutRules) {
  game->Let_GameMode(tav::kelgmSetup);
  EXPECT_EQ(Play("d1", "d8"), 0);  // the queen replaces the black queen
  EXPECT_EQ(line->Get_Man("d8"), "Q");
  EXPECT_EQ(line->Get_Man("d1"), "");
  EXPECT_EQ(Play("e4", "e8"), 0);  // an empty source empties the target
  EXPECT_EQ(line->Get_Man("e8"), "");
  EXPECT_EQ(line->Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(line->Get_MoveList()->Get_LastMoveCell()->Get_CellType(), tav::kCellHeader);
  line->ManMoved("", "", "a1", "");  // both men empty: nothing
  EXPECT_EQ(line->Get_Man("a1"), "R");
  line->ManMoved("", "n", "e5", "");
  EXPECT_EQ(line->Get_Man("e5"), "n");
  line->ManMoved("e5", "n", "", "");
  EXPECT_EQ(line->Get_Man("e5"), "");
  // A man put back on its own square, however the square is written, stays there.
  for (auto [from, to] : {std::pair{"a1", "a1"}, {"a1", "A1"}, {" a1", "a1 "}}) {
    EXPECT_EQ(Play(from, to), 0);
    EXPECT_EQ(line->Get_Man("a1"), "R") << from << "-" << to;
  }
  // Blanks around a square name are dropped when the man is read, as when it is put and removed.
  EXPECT_EQ(Play(" b1", "c3 "), 0);
  EXPECT_EQ(line->Get_Man("c3"), "N");
  EXPECT_EQ(line->Get_Man("b1"), "");
}

TEST_F(GameTest, CommentAndAnnotationReachTheRecord) {
  EXPECT_EQ(line->MovePiece("e2", "e4", "", "the king's pawn", "!"), 0);
  auto record = line->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail();
  EXPECT_EQ(record->Get_Comment(), "the king's pawn");
  EXPECT_EQ(record->Get_Opinion(), "!");
  EXPECT_EQ(line->Get_MoveList()->Get_MoveCell(1, 1)->Get_Text(), "e4!");
}

// A move of the side not to move is refused by the list; the line goes back to the board, the
// castling rights and the en passant square before it.
TEST_F(GameTest, WrongSideRefusalRestoresRightsAndSquare) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  ASSERT_EQ(Play("e7", "e5"), 0);
  ASSERT_EQ(Play("g1", "f3"), 0);
  ASSERT_EQ(Play("b8", "c6"), 0);
  ASSERT_EQ(Play("f1", "c4"), 0);
  const std::string before = Board();
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(Play("e1", "f1"), 1);  // White again
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(line->Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(Play("d2", "d4"), 1);  // White again: no en passant square stays behind
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(Play("d7", "d5"), 0);
  EXPECT_EQ(line->Get_EPSquare(), "d6");
}

TEST_F(GameTest, FirstMoveOfTheWrongColourIsRefused) {
  EXPECT_EQ(Play("e7", "e5"), 1);
  EXPECT_EQ(Board(), tav::kStartImage);
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_EQ(Play("e2", "e4"), 0);
  EXPECT_TRUE(game->Get_Changed());
}

// Selecting a move sets the board, castling rights and en passant square of that move, so play
// can go on from it; an en passant capture is then legal only where the selected move allows it.
TEST_F(GameTest, SelectionRestoresRightsAndEnPassantSquare) {
  for (auto [from, to] : {std::pair{"e2", "e4"},
                          {"a7", "a6"},
                          {"e4", "e5"},
                          {"d7", "d5"},
                          {"e1", "e2"},
                          {"h7", "h6"}}) {
    ASSERT_EQ(Play(from, to), 0) << from << to;
  }
  EXPECT_EQ(line->Get_EPSquare(), "-");
  line->Get_MoveList()->SelectCell(2, 2);
  EXPECT_EQ(line->Get_EPSquare(), "d6");
  EXPECT_EQ(line->Get_CastlingFlags(), "KQkq");
  line->Get_MoveList()->SelectCell(3, 1);
  EXPECT_EQ(line->Get_CastlingFlags(), "kq");
  EXPECT_EQ(line->Get_EPSquare(), "-");
  line->Get_MoveList()->SelectCell(0, 0);
  EXPECT_EQ(Board(), tav::kStartImage);
  EXPECT_EQ(line->Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(line->Get_EPSquare(), "-");
}

}  // namespace gametest

namespace gametest {

// Squares that name no square of the board: the move is refused and nothing changes.
TEST_F(GameTest, BadSquaresAreRefused) {
  for (auto [from, to] :
       {std::pair{"z9", "e4"}, {"e2", ""}, {"", ""}, {"e2", "e44"}, {"e2", "e2"}}) {
    EXPECT_EQ(Play(from, to), 1) << from << "-" << to;
    EXPECT_EQ(Board(), tav::kStartImage);
    EXPECT_EQ(line->Get_EPSquare(), "");  // a new line's, untouched
  }
  EXPECT_FALSE(game->Get_Changed());
}

}  // namespace gametest

namespace gametest {

// A start position numbered at the top of the move-number range: White's move is taken, Black's,
// which would need the next number, is refused with the position as before it.
TEST_F(GameTest, MoveNumberAtTheTopOfTheRange) {
  Position(Image("Ke1 Pe2 ke8 pe7"), 1, "-", "-");
  line->Let_FirstMoveNumber(std::numeric_limits<int32_t>::max());
  line->Get_MoveList()->InitFirstRow();
  ASSERT_EQ(Play("e2", "e3"), 0);
  const std::string before = Board();
  EXPECT_EQ(Play("e7", "e6"), 1);
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(line->Get_MoveList()->Get_LastMoveCell()->Get_Col(), 1);
  EXPECT_EQ(line->Get_MoveList()->Get_PlyCount(), 1);
}

}  // namespace gametest
