// The layouts of the move list as rows of cell texts: adding moves, results, inserting variations
// and deleting moves and variations.
#include "movelist_fixture.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/entry_count.h"

namespace tav::testing {
namespace {

using MoveListLayout = MoveListFixture;

// Kings only, Black to make move 12.
void set_black_first(MoveListFixture& f) {
  cgameline& line = f.main();
  std::string image(64, ' ');
  image[4] = 'K';   // e1
  image[60] = 'k';  // e8
  line.Let_BoardImage(image);
  line.Let_CastlingFlags("-");
  line.Let_FirstMoveColor(2);
  line.Let_FirstMoveNumber(12);
  line.Get_MoveList()->InitFirstRow();
  line.Get_MoveList()->RestoreGrid();
}

// ---- adding moves and move numbers

TEST_F(MoveListLayout, WhiteFirstMovesAndNumbers) {
  play_all("e2e4 e7e5 g1f3");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|"}));
  EXPECT_EQ(grid_rows(), cells(list()));
  EXPECT_EQ(type_at(1, 0), kCellNumber);
  EXPECT_EQ(type_at(2, 1), kCellMove);
  EXPECT_EQ(list().Get_PlyCount(), 3);
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_TRUE(game->Get_Changed());
}

TEST_F(MoveListLayout, BlackFirstMovesAndNumbers) {
  set_black_first(*this);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "12.|...|"}));
  EXPECT_EQ(play("e1e2"), 1) << "White may not open a line that Black begins";
  EXPECT_EQ(last_message(), "Black to move.");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "12.|...|"}));
  play_all("e8d7 e1e2");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "12.|...|Kd7", "13.|Ke2|"}));
  EXPECT_EQ(type_at(1, 1), kCellGap);
}

TEST_F(MoveListLayout, WrongSideIsRefusedAndBoardRestored) {
  EXPECT_EQ(play("e7e5"), 1) << "a first Black move on the main line";
  EXPECT_EQ(last_message(), "White to move.");
  EXPECT_EQ(image(), kStart);
  EXPECT_FALSE(game->Get_Changed());
  play_all("e2e4");
  std::string after_e4 = image();
  EXPECT_EQ(play("d2d4"), 1) << "White's move is selected";
  EXPECT_EQ(last_message(), "Black to move.");
  EXPECT_EQ(image(), after_e4);
  EXPECT_EQ(current().Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(current().Get_EPSquare(), "e3");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|"}));
}

TEST_F(MoveListLayout, MoveUnderVariationRowGoesIntoContinuationRow) {
  play_all("e2e4");
  list().InsertVariation();
  play_all("d2d4");
  // The variation line is current now, with its own list.
  EXPECT_EQ(current().Get_Index(), 2);
  EXPECT_EQ(cells(list()), (Rows{"[Back]|White|Black", "1.|d4|"}));
  EXPECT_EQ(grid_rows(), cells(list()));
  game->SelectGameLine(1);
  main_list().SelectCell(1, 1);
  play_all("e7e5 g1f3");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...", "1.|...|e5", "2.|Nf3|"}));
  EXPECT_EQ(type_at(2, 1), kCellVariation);
  EXPECT_EQ(main_list().Get_PlyCount(), 3);
  // The variation cell and the variation's first move cell hold one record.
  auto line2 = game->Get_GameLine(2);
  EXPECT_EQ(main_list().Get_MoveCell(2, 1)->Get_MoveDetail(),
            line2->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail());
  EXPECT_EQ(line2->Get_BackLine().get(), &main());
  EXPECT_EQ(line2->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(line2->Get_FirstMoveColor(), 1);
}

TEST_F(MoveListLayout, BlackVariation) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5");
  EXPECT_EQ(cells(list()), (Rows{"[Back]|White|Black", "1.|...|c5"}));
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|c5"}));
}

TEST_F(MoveListLayout, VariationRefusesTheWrongColour) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  EXPECT_EQ(play("d2d4"), 1);
  EXPECT_EQ(last_message(), "Black to move.");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|???"}));
}

// ---- results

TEST_F(MoveListLayout, ResultAfterWhiteMove) {
  play_all("e2e4 e7e5 g1f3");
  game->Let_Changed(false);
  main().Let_Result(" 1-0 ");
  EXPECT_TRUE(game->Get_Changed()) << "a result changes the game";
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|1-0"}));
  EXPECT_EQ(type_at(2, 2), kCellResult);
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_TRUE(locked()) << "no move may follow a result";
  main().Let_Result("1/2-1/2");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|1/2-1/2"}));
}

TEST_F(MoveListLayout, ResultAfterBlackMoveGetsARow) {
  play_all("e2e4 e7e5");
  main().Let_Result("0-1");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "|0-1|"}));
  EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|e4|e5", "|0-1|"}));
}

// The result follows every variation of the last move, so that the movetext reads them before it:
// after Black's move in a row of its own, after White's in a row that continues the move's row.
TEST_F(MoveListLayout, ResultAfterTheVariationsOfTheLastBlackMove) {
  play_all("e2e4 e7e5");
  add_variation("c7c5");
  main().Let_Result("1-0");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|c5", "|1-0|"}));
  EXPECT_EQ(main().Get_SaveBuffer(0, 0, 1), "e4 e5 (c5) 1-0");
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_TRUE(locked());
}

TEST_F(MoveListLayout, ResultAfterTheVariationsOfTheLastWhiteMove) {
  play_all("e2e4 e7e5 g1f3");
  add_variation("b1c3");
  add_variation(3, 1, "f1c4");
  main().Let_Result("1-0");
  const Rows with_result{"[Home]|White|Black", "1.|e4|e5",       "2.|Nf3|...",
                         "--->2.|Nc3|...",     "--->2.|Bc4|...", "2.|...|1-0"};
  EXPECT_EQ(cells(main_list()), with_result);
  EXPECT_EQ(grid_rows(), with_result);
  EXPECT_EQ(main().Get_SaveBuffer(0, 0, 1), "e4 e5 Nf3 (Nc3) (Bc4) 1-0");
  const std::string import_text = main().Get_SaveBuffer(0, 0, 0);
  EXPECT_EQ(import_text.substr(import_text.size() - 5), "\r\n1-0") << import_text;
  EXPECT_LT(import_text.find("Nc3"), import_text.find("Bc4")) << import_text;
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_TRUE(locked());
  EXPECT_EQ(grid_check(), "Checked OK");
  // A new result replaces the one shown, in its place.
  main().Let_Result("1/2-1/2");
  EXPECT_EQ(cells(main_list()).back(), "2.|...|1/2-1/2");
  EXPECT_EQ(main_list().Get_GridRows(), 6);
  // Without the variations the result stands beside the move again.
  main_list().DeleteVariation(4, 1);
  main_list().DeleteVariation(3, 1);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|1/2-1/2"}));
}

TEST_F(MoveListLayout, ResultUnderTwoBlackVariationRowsLosesNoRow) {
  play_all("e2e4 e7e5");
  add_variation("c7c5");
  add_variation(1, 2, "e7e6");
  main().Let_Result("1-0");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|e6", "--->1.|...|c5", "|1-0|"}));
  main().Let_Result("0-1");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|e6", "--->1.|...|c5", "|0-1|"}));
  main_list().DeleteToEnd(4, 1);
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|e6", "--->1.|...|c5"}));
}

TEST_F(MoveListLayout, ResultWithoutMoves) {
  main().Let_Result("*");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|*|"}));
  EXPECT_EQ(list().selected_col(), 0);
}

TEST_F(MoveListLayout, ResultWithoutMovesBlackFirst) {
  set_black_first(*this);
  main().Let_Result("*");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "12.|*|"}));
}

TEST_F(MoveListLayout, MateWritesTheResult) {
  play_all("f2f3 e7e5 g2g4 d8h4");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|f3|e5", "2.|g4|Qh4#", "|0-1|"}));
  EXPECT_EQ(main().Get_Result(), "0-1");
  EXPECT_FALSE(list().CanAddResult(2, 2)) << "the last move mated";
}

TEST_F(MoveListLayout, CanAddResultOnlyAtTheMainLinesLastMove) {
  EXPECT_FALSE(list().CanAddResult(0, 0));
  play_all("e2e4 e7e5 d1h5 b8c6");
  EXPECT_TRUE(list().CanAddResult(2, 2));
  EXPECT_FALSE(list().CanAddResult(2, 1));
  list().InsertVariation();
  play_all("g8f6");
  EXPECT_FALSE(list().CanAddResult(1, 2)) << "a variation's list";
}

TEST_F(MoveListLayout, ResultOnAVariationLineIsIgnored) {
  play_all("e2e4");
  list().InsertVariation();
  play_all("d2d4");
  Rows before = cells(list());
  list().AddResult("1-0");
  EXPECT_EQ(cells(list()), before);
  EXPECT_EQ(list().Get_Result(), "");
}

// ---- inserting variations

TEST_F(MoveListLayout, InsertOnWhiteMoveSplitsItsRow) {
  play_all("e2e4 e7e5 g1f3");
  list().SelectCell(1, 1);
  list().InsertVariation();
  EXPECT_EQ(cells(list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|...", "1.|...|e5", "2.|Nf3|"}));
  EXPECT_EQ(selected_text(), "???");
  EXPECT_FALSE(locked()) << "an empty variation frees the board";
  EXPECT_EQ(image(), kStart) << "the position before e4";
  EXPECT_EQ(grid_check(), "Checked OK");
}

// Only a variation cell reading exactly "???" waits for its first move.
TEST_F(MoveListLayout, EmptyVariationTest) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  cmovelist& l = main_list();
  EXPECT_TRUE(l.is_empty_variation(2, 2));
  EXPECT_FALSE(l.is_empty_variation(1, 2)) << "a move cell";
  EXPECT_FALSE(l.is_empty_variation(2, 1)) << "a gap";
  EXPECT_FALSE(l.is_empty_variation(9, 2)) << "outside the list";
  l.Get_MoveCell(1, 2)->Let_Text("???");
  EXPECT_FALSE(l.is_empty_variation(1, 2)) << "\"???\" in a move cell";
  l.Get_MoveCell(2, 2)->Let_Text(
      "??"
      "?!");
  EXPECT_FALSE(l.is_empty_variation(2, 2));
  l.Get_MoveCell(2, 2)->Let_Text("???");
  play_all("c7c5");
  EXPECT_FALSE(l.is_empty_variation(2, 2)) << "filled by its first move";
}

TEST_F(MoveListLayout, InsertOnLastWhiteMoveOpensOneRow) {
  play_all("e2e4");
  list().InsertVariation();
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|..."}));
  // The walk stops at column 1 of the last row: the grid leaves that "..." blank.
  EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|"}));
}

TEST_F(MoveListLayout, InsertOnSplitRowPutsTheNewVariationFirst) {
  play_all("e2e4 e7e5");
  add_variation(1, 1, "d2d4");
  main_list().SelectCell(1, 1);
  main_list().InsertVariation();
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|...",
                                 "--->1.|d4|...", "1.|...|e5"}));
  // On a variation cell the new one follows it.
  list().SelectCell(3, 1);
  list().InsertVariation();
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|...",
                                 "--->1.|d4|...", "--->1.|???|...", "1.|...|e5"}));
  EXPECT_EQ(list().selected_row(), 4);
  EXPECT_EQ(grid_check(), "Checked OK");
}

TEST_F(MoveListLayout, InsertTwiceWithoutAMove) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  list().InsertVariation();
  EXPECT_EQ(cells(list()),
            (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|???", "--->1.|...|???"}));
  EXPECT_EQ(list().selected_row(), 3);
}

TEST_F(MoveListLayout, InsertMovesTheResultToTheContinuationRow) {
  play_all("e2e4");
  main().Let_Result("1-0");
  list().SelectCell(1, 1);
  list().InsertVariation();
  EXPECT_EQ(cells(list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|???|...", "1.|...|1-0"}));
}

TEST_F(MoveListLayout, InsertOnHomeChangesNothing) {
  play_all("e2e4");
  list().SelectCell(0, 0);
  list().InsertVariation();
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|"}));
}

TEST_F(MoveListLayout, PlaceholderStandsForThePositionBeforeTheMove) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  auto placeholder = list().Get_MoveCell(2, 2)->Get_MoveDetail();
  auto replaced = list().Get_MoveCell(1, 2)->Get_MoveDetail();
  ASSERT_TRUE(placeholder && replaced);
  EXPECT_EQ(placeholder->Get_BeforeImage(0), replaced->Get_BeforeImage(0));
  EXPECT_EQ(placeholder->Get_BeforeImage(1), replaced->Get_BeforeImage(0));
  EXPECT_EQ(placeholder->Get_EPSquare(1), "e3");
  EXPECT_EQ(placeholder->Get_PGNMove(), "");
  EXPECT_EQ(placeholder->Get_MoveColor(), 0);
  EXPECT_EQ(current().Get_EPSquare(), "e3") << "the en passant square before e5";
}

// ---- deleting moves and variations

TEST_F(MoveListLayout, DeleteOnlyWhiteVariationRejoinsTheRow) {
  play_all("e2e4 e7e5 g1f3");
  list().SelectCell(1, 1);
  list().InsertVariation();
  play_all("d2d4 d7d5");
  EXPECT_EQ(game->Get_GameLines(), 2);
  game->SelectGameLine(1);
  game->Let_Changed(false);
  main_list().DeleteVariation(2, 1);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|"}));
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_TRUE(game->Get_Changed());
  EXPECT_EQ(grid_check(), "Checked OK");
}

TEST_F(MoveListLayout, DeleteWhiteVariationInTheLastRow) {
  play_all("e2e4");
  add_variation("d2d4");
  main_list().DeleteVariation(2, 1);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|..."}));
  EXPECT_EQ(selected_text(), "e4");
  play_all("e7e5");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5"}));
}

TEST_F(MoveListLayout, DeleteOneOfTwoWhiteVariations) {
  play_all("e2e4 e7e5");
  add_variation(1, 1, "d2d4");
  add_variation(2, 1, "c2c4");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...",
                                      "--->1.|c4|...", "1.|...|e5"}));
  main_list().SelectCell(2, 1);
  main_list().DeleteVariation(2, 1);
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|c4|...", "1.|...|e5"}));
  EXPECT_EQ(selected_text(), "c4");
  EXPECT_EQ(game->Get_GameLines(), 2);
  EXPECT_EQ(game->Get_GameLine(2)->Get_MoveList()->Get_MoveCell(1, 1)->Get_Text(), "c4");
}

TEST_F(MoveListLayout, DeleteBlackVariation) {
  play_all("e2e4 e7e5 g1f3");
  add_variation(1, 2, "c7c5");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|c5", "2.|Nf3|"}));
  main_list().DeleteVariation(2, 2);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|"}));
  // A move added after the removal gets cells of its own.
  main_list().MoveLast();
  play_all("b8c6");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|Nc6"}));
}

// The variation is selected, as a right click selects it, and no cell takes its place: the last
// move left is selected and shown, and play goes on from it.
TEST_F(MoveListLayout, DeletingTheSelectedVariationShowsAMoveThatIsLeft) {
  play_all("e2e4 e7e5 g1f3");
  add_variation(1, 2, "c7c5");
  main_list().SelectCell(2, 2);
  main_list().DeleteVariation(2, 2);
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_EQ(image(), main_list().Get_MoveCell(2, 1)->Get_MoveDetail()->Get_BeforeImage(1));
  EXPECT_FALSE(locked());
  play_all("b8c6");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|Nc6"}));
}

// The result stands after the only Black variation row under the last move: deleting that
// variation keeps the result, in the row it takes without the variation, and the list, the tag and
// the menu agree.
TEST_F(MoveListLayout, DeletingTheVariationAboveTheResultKeepsTheResult) {
  play_all("e2e4 e7e5");
  add_variation("c7c5");
  main().Let_Result("1-0");
  ASSERT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|c5", "|1-0|"}));
  main_list().SelectCell(2, 2);
  main_list().DeleteVariation(2, 2);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "|1-0|"}));
  EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|e4|e5", "|1-0|"}));
  ASSERT_EQ(main_list().Get_GridRows(), 3);
  EXPECT_EQ(main_list().Get_MoveCell(2, 1)->Get_CellType(), kCellResult);
  EXPECT_EQ(main_list().Get_Result(), "1-0");
  EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagValue("Result"), "1-0");
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_TRUE(locked()) << "no move may follow the result";
  // A new result replaces the one shown, in the same place.
  main().Let_Result("0-1");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "|0-1|"}));
}

// Deleting the last of two White variations of a move with a continuation row: the "..." of the
// continuation row takes its place, so the selection stays there and the board keeps its position.
TEST_F(MoveListLayout, DeletingTheLowerOfTwoWhiteVariationsKeepsTheSelection) {
  play_all("e2e4 e7e5");
  add_variation(1, 1, "d2d4");
  add_variation(2, 1, "c2c4");
  ASSERT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...",
                                      "--->1.|c4|...", "1.|...|e5"}));
  main_list().SelectCell(3, 1);
  const std::string shown = image();
  main_list().DeleteVariation(3, 1);
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...", "1.|...|e5"}));
  EXPECT_EQ(main_list().selected_row(), 3);
  EXPECT_EQ(main_list().selected_col(), 1);
  EXPECT_EQ(image(), shown);
}

TEST_F(MoveListLayout, DeleteEmptyVariationDeletesNoLine) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  game->Let_Changed(false);
  list().DeleteVariation(2, 2);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5"}));
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_TRUE(game->Get_Changed());
}

TEST_F(MoveListLayout, DeleteVariationWithNestedVariations) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5 g1f3");  // line 2: 1... c5 2. Nf3
  list().SelectCell(2, 1);
  list().InsertVariation();
  play_all("b1c3");  // line 3 inside line 2
  EXPECT_EQ(game->Get_GameLines(), 3);
  game->SelectGameLine(1);
  main_list().DeleteVariation(2, 2);
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5"}));
}

TEST_F(MoveListLayout, DeleteToEndOnWhiteMove) {
  play_all("e2e4 e7e5 g1f3 b8c6");
  list().SelectCell(2, 1);
  list().DeleteToEnd(2, 1);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5"}));
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_FALSE(locked());
  play_all("d2d4");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|d4|"}));
}

TEST_F(MoveListLayout, DeleteToEndOnBlackMoveKeepsTheRow) {
  play_all("e2e4 e7e5 g1f3 b8c6");
  list().DeleteToEnd(2, 2);
  EXPECT_EQ(list().Get_GridRows(), 3);
  EXPECT_EQ(type_at(2, 2), kCellEmpty);
  EXPECT_EQ(list().Get_LastGridCol(), 1);
  EXPECT_EQ(grid_check(), "Checked OK");
  EXPECT_EQ(selected_text(), "Nf3");
  play_all("g8f6 f1c4");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|Nf6", "3.|Bc4|"}));
}

TEST_F(MoveListLayout, DeleteToEndFromTheFirstMoveLeavesANewList) {
  play_all("e2e4 e7e5 g1f3");
  list().SelectCell(1, 1);
  list().DeleteToEnd(1, 1);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.||"}));
  EXPECT_EQ(image(), kStart);
  EXPECT_FALSE(locked());
  EXPECT_EQ(list().Get_PlyCount(), 0);
  EXPECT_EQ(play("e7e5"), 1) << "the first move is checked again";
  play_all("d2d4 d7d5 c2c4");
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|d4|d5", "2.|c4|"}));
}

// With a later move selected, deleting from the first move still leaves the line at its start:
// the start position, castling rights and en passant square, ready for the first move again.
TEST_F(MoveListLayout, DeleteToEndFromTheFirstMoveWithALaterMoveSelected) {
  for (auto [r, c] : {std::pair{2, 1}, std::pair{2, 2}}) {
    play_all("e2e4 e7e5 e1e2 b8c6");
    list().SelectCell(r, c);
    list().DeleteToEnd(1, 1);
    EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.||"}));
    EXPECT_EQ(image(), kStart) << r << c;
    EXPECT_EQ(current().Get_CastlingFlags(), "KQkq") << r << c;
    EXPECT_EQ(current().Get_EPSquare(), "-") << r << c;
    EXPECT_EQ(play("e2e4"), 0) << r << c;
    list().DeleteToEnd(1, 1);
  }
}

TEST_F(MoveListLayout, DeleteToEndOnAResultRemovesOnlyTheResult) {
  play_all("e2e4 e7e5 g1f3");
  main().Let_Result("1-0");
  EXPECT_EQ(main().Get_Result(), "1-0");
  list().DeleteToEnd(2, 2);
  EXPECT_EQ(cells(list()), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|"}));
  EXPECT_EQ(list().Get_Result(), "");
  EXPECT_EQ(main().Get_Result(), "*");
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_TRUE(locked());
}

TEST_F(MoveListLayout, DeleteToEndOnAResultKeepsTheVariationsOfTheLastMove) {
  play_all("e2e4");
  add_variation("d2d4");
  main().Let_Result("1-0");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...", "1.|...|1-0"}));
  main_list().DeleteToEnd(3, 2);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|..."}));
  EXPECT_EQ(game->Get_GameLines(), 2);
}

// Deleting the result leaves the variation row last, its "..." off the grid's walk and blank; a
// result or a Black reply added after it brings the row back on the walk, and the grid shows
// its "..." again.
TEST_F(MoveListLayout, AGapLeftBlankByDeleteToEndShowsAgainWhenItsRowIsNoLongerLast) {
  struct Case {
    const char* then;  // a result, or Black's reply as squares
    const char* last_row;
  };
  const Case cases[] = {{"1-0", "1.|...|1-0"}, {"0-1", "1.|...|0-1"}, {"e7e5", "1.|...|e5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then);
    SetUp();
    play_all("g1h3");
    main().Let_Result("1-0");
    add_variation(1, 1, "f2f4");
    main_list().SelectCell(3, 2);
    main_list().DeleteToEnd(3, 2);
    EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|Nh3|...", "--->1.|f4|"}));
    if (std::string(c.then).find('-') != std::string::npos)
      main().Let_Result(c.then);
    else
      play_all(c.then);
    const Rows shown{"[Home]|White|Black", "1.|Nh3|...", "--->1.|f4|...", c.last_row};
    EXPECT_EQ(cells(main_list()), shown);
    EXPECT_EQ(grid_rows(), shown);
    TearDown();
  }
  SetUp();
}

TEST_F(MoveListLayout, DeleteToEndOnVariationCell) {
  play_all("e2e4 e7e5 g1f3");
  add_variation(1, 1, "d2d4");
  main_list().SelectCell(2, 1);
  main_list().DeleteToEnd(2, 1);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|..."}));
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(selected_text(), "e4");
  play_all("c7c5");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|c5"}));
}

TEST_F(MoveListLayout, DeleteToEndOnBlackMoveInContinuationRow) {
  play_all("e2e4 e7e5 g1f3");
  add_variation(1, 1, "d2d4");
  main_list().SelectCell(3, 2);
  main_list().DeleteToEnd(3, 2);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|..."}));
  EXPECT_EQ(game->Get_GameLines(), 2);
  main_list().SelectCell(1, 1);
  play_all("c7c5");
  EXPECT_EQ(cells(main_list()),
            (Rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...", "1.|...|c5"}));
}

TEST_F(MoveListLayout, DeletionsOutsideTheirCellsChangeNothing) {
  play_all("e2e4 e7e5 g1f3");
  main().Let_Result("1-0");
  game->Let_Changed(false);
  Rows before = cells(list());
  list().DeleteVariation(1, 1);  // a move cell names no variation
  list().DeleteVariation(0, 0);
  list().DeleteToEnd(2, 0);
  list().DeleteToEnd(9, 1);
  list().DeleteToEnd(-1, 2);
  EXPECT_EQ(cells(list()), before);
  EXPECT_EQ(list().Get_Result(), "1-0");
  EXPECT_FALSE(game->Get_Changed());
}

TEST_F(MoveListLayout, ClearMovelistResetsFully) {
  play_all("e2e4 e7e5");
  add_variation("c7c5");
  main().Let_Result("1-0");
  main_list().ClearMovelist();
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "||"}));
  EXPECT_EQ(main_list().Get_Result(), "");
  EXPECT_EQ(main_list().selected_row(), 0);
  main().SetStartingPosition();
  play_all("d2d4");
  EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|d4|"}));
}

// A cleared list makes its two rows of cells afresh. The cells keep the trace flag they were made
// with: those made while tracing was on end with their own line when the list is cleared again
// after tracing is switched off, although neither the list (made untraced) nor the module traces
// then; cells made untraced end without a line whether the module traces or not.
TEST_F(MoveListLayout, ClearedCellsThatTraceEndWithTheirLines) {
  struct Case {
    const char* name;
    int32_t made;   // the level while the cells are made (a first clearing)
    int32_t level;  // the level of the second clearing
    size_t ends;
  };
  const Case kCases[] = {
      {"cells traced, list and module not", 1, 0, 6},
      {"nothing traces", 0, 0, 0},
      {"the module traces, the cells not", 0, 1, 0},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("cmovecell", "Class_Terminate");
    current_module().TraceObject = trace;
    current_module().TraceLevel = c.made;
    main_list().ClearMovelist();
    current_module().TraceLevel = c.level;
    trace->count = 0;
    main_list().ClearMovelist();
    EXPECT_EQ(trace->count, c.ends);
    current_module().TraceLevel = 0;
    EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "||"}));
  }
  current_module() = saved;
}

// A line cleared clears its list on the line's road: a line told that tracing is on makes the
// cells of both rows (header and first move row, three each) afresh, traced, although the cells
// it had were made untraced; an untraced line keeps its header cells and makes the others
// untraced.
TEST_F(MoveListLayout, AClearedLineThatTracesMakesItsCellsAfresh) {
  struct Case {
    const char* name;
    int32_t told;  // the level the game is told before the clearing
    size_t made;
  };
  const Case kCases[] = {
      {"told on", 1, 6},
      {"untraced", 0, 0},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("cmovecell", "Class_Initialize");
    current_module().TraceObject = trace;
    current_module().TraceLevel = 0;
    game->SetTrace();
    game->SetStartingPosition();  // a new main line, its cells made untraced
    game->Let_GameMode(kelgmPlay);
    play_all("e2e4 e7e5");
    current_module().TraceLevel = c.told;
    game->SetTrace();
    trace->count = 0;
    main().ClearLine();
    EXPECT_EQ(trace->count, c.made);
    // The first move row waits for White's first move.
    EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.||"}));
    current_module().TraceLevel = 0;
    game->SetTrace();
  }
  current_module() = saved;
}

}  // namespace
}  // namespace tav::testing

namespace tav::testing {
namespace {

TEST_F(MoveListFixture, LoadingFillsAVariationOfALineMadeByTheLoader) {
  play_all("e2e4 e7e5");
  game->Let_PGNLoading(true, tav::road_of({}));
  list().InsertVariation();
  cmovelist& l = main_list();
  l.Get_SelectedCell()->Get_MoveDetail()->Let_Comment("  before c5 ");
  auto loaded = game->CreateGameLine("0042");
  auto record = std::make_shared<cmovedetail>();
  auto replaced = l.Get_MoveCell(1, 2)->Get_MoveDetail();
  record->Let_MoveColor(2);
  record->Let_PGNMove("c5");
  record->Let_BeforeImage(0, replaced->Get_BeforeImage(0));
  record->Let_VaryLineKey("0042");
  EXPECT_EQ(l.AddRecord(record, road_of({})), 0);
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(cells(l), (Rows{"[Home]|White|Black", "1.|e4|e5", "--->1.|...|c5"}));
  EXPECT_EQ(record->Get_VaryLine(), loaded);
  EXPECT_EQ(loaded->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(loaded->Get_FirstMoveColor(), 2);
  EXPECT_EQ(loaded->Get_BackLine().get(), &main());
  EXPECT_EQ(loaded->Get_BoardImage(), replaced->Get_BeforeImage(0));
  EXPECT_EQ(loaded->Get_Comment(), "before c5");
  EXPECT_EQ(loaded->Get_MoveList()->Get_PlyCount(), 0) << "the loader fills the line itself";
  EXPECT_EQ(game->Get_CurrentGameLine(), loaded);
}

}  // namespace
}  // namespace tav::testing
