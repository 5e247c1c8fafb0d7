// Selection and navigation: Home, Up, Down, End, leaving a variation through "[Back]", the board
// lock, the highlight, the comment box and the position (with castling rights and en passant
// square) that a selection sets.
#include <limits>
#include <memory>

#include "movelist_fixture.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/entry_count.h"

namespace tav::testing {
namespace {

using MoveListSelection = MoveListFixture;

std::string after(const cmovelist& l, int32_t r, int32_t c) {
  return l.Get_MoveCell(r, c)->Get_MoveDetail()->Get_BeforeImage(1);
}

TEST_F(MoveListSelection, HomeShowsTheStartWithItsRightsAndComment) {
  main().Let_Comment("  before the game ");
  play_all("e2e4 e7e5");
  EXPECT_EQ(play("g1f1"), 1) << "illegal";
  play_all("g1f3");
  grid.SetTopRow(2);
  list().SelectCell(0, 0);
  EXPECT_EQ(image(), kStart);
  EXPECT_EQ(current().Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(current().Get_EPSquare(), "-");
  EXPECT_EQ(comment_box(), "before the game");
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_TRUE(locked()) << "the list holds moves";
  // A header cell other than Home acts as Home.
  list().SelectCell(2, 1);
  list().SelectCell(0, 2);
  EXPECT_EQ(list().selected_col(), 0);
  EXPECT_EQ(image(), kStart);
}

// A selection resets the highlight of the line's board on the line's road: with no square
// highlighted, a traced line's 64 squares each still set theirs (and write it), an untraced line's
// are left alone, and a line told that tracing is off again writes nothing.
TEST_F(MoveListSelection, HomeResetsTheHighlightOfEachSquareOfATracedLine) {
  struct Case {
    const char* name;
    int32_t traced;  // the level the game is told before the moves
    int32_t told;    // the level it is told after them; -1: not told again
    size_t set;
  };
  const Case kCases[] = {
      {"traced line", 1, -1, 64},
      {"untraced line", 0, -1, 0},
      {"traced, then told off", 1, 0, 0},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("csquare", "Let_HighlightSquare");
    current_module().TraceObject = trace;
    current_module().TraceLevel = c.traced;
    game->SetTrace();
    game->SetStartingPosition();  // a new main line, made on this level
    game->Let_GameMode(kelgmPlay);
    play_all("e2e4 e7e5");
    if (c.told >= 0) {
      current_module().TraceLevel = c.told;
      game->SetTrace();
    }
    trace->count = 0;
    list().SelectCell(0, 0);
    EXPECT_EQ(trace->count, c.set);
    EXPECT_EQ(image(), kStart);
    current_module().TraceLevel = 0;
    game->SetTrace();
  }
  current_module() = saved;
}

// A game built by hand on its line's road: traced, each move added is selected, as the traced road
// does; untraced, the selections are spared. The list holds the same moves either way.
TEST_F(MoveListSelection, ABuildOnATracedRoadSelectsEachMoveAdded) {
  const module_state saved = current_module();
  for (const int32_t level : {1, 0}) {
    SCOPED_TRACE(level ? "traced" : "untraced");
    auto trace = std::make_shared<testing_support::EntryCount>("cmovelist", "SelectCell");
    current_module().TraceObject = trace;
    current_module().TraceLevel = level;
    game->SetTrace();
    game->SetStartingPosition();  // a new main line, made on this level
    game->Let_GameMode(kelgmPlay);
    game->Let_PGNLoading(true, main().road());
    trace->count = 0;
    play_all("e2e4 e7e5");
    game->Let_PGNLoading(false, trace_road::untraced_road());
    EXPECT_EQ(trace->count > 0, level == 1) << trace->count;
    EXPECT_EQ(cells(main_list()), (Rows{"[Home]|White|Black", "1.|e4|e5"}));
    current_module().TraceLevel = 0;
    game->SetTrace();
  }
  current_module() = saved;
}

TEST_F(MoveListSelection, HomeOfAnEmptyListFreesTheBoard) {
  list().SelectCell(0, 0);
  EXPECT_FALSE(locked());
  EXPECT_EQ(image(), kStart);
}

TEST_F(MoveListSelection, DownUpAndEndWalkTheMoves) {
  play_all("e2e4 e7e5 g1f3");
  list().SelectCell(0, 0);
  list().MoveNext();
  EXPECT_EQ(selected_text(), "e4");
  EXPECT_EQ(image(), after(list(), 1, 1));
  list().MoveNext();
  EXPECT_EQ(selected_text(), "e5");
  list().MovePrevious();
  EXPECT_EQ(selected_text(), "e4");
  list().MovePrevious();
  EXPECT_EQ(list().selected_row(), 0);
  EXPECT_EQ(image(), kStart);
  list().MoveLast();
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_FALSE(locked());
  list().MoveNext();
  EXPECT_EQ(selected_text(), "Nf3") << "Down at the last move changes nothing";
  // Down steps over gaps and onto variation cells.
  add_variation(1, 1, "d2d4");
  main_list().SelectCell(1, 1);
  main_list().MoveNext();
  EXPECT_EQ(selected_text(), "d4");
  main_list().MoveNext();
  EXPECT_EQ(selected_text(), "e5");
  main_list().MovePrevious();
  EXPECT_EQ(selected_text(), "d4");
}

// End reaches the final position of a finished game, whichever side made the last move.
class MoveListEnd : public MoveListFixture,
                    public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(MoveListEnd, OnAListWithAResultSelectsTheLastMove) {
  const auto [moves, last] = GetParam();
  play_all(moves);
  const std::string final_image = image();
  main().Let_Result("1/2-1/2");
  list().SelectCell(0, 0);
  list().MoveLast();
  EXPECT_EQ(selected_text(), last);
  EXPECT_EQ(image(), final_image);
  EXPECT_TRUE(locked()) << "no move may follow the result";
}

INSTANTIATE_TEST_SUITE_P(BothColours, MoveListEnd,
                         ::testing::Values(std::make_pair("e2e4 e7e5", "e5"),
                                           std::make_pair("e2e4 e7e5 g1f3", "Nf3")),
                         [](const auto& param) {
                           return std::string(param.index == 0 ? "BlackMovedLast"
                                                               : "WhiteMovedLast");
                         });

// Showing a variation line that stands at its start shows that line: redisplaying its kept
// selection is not a click on its "[Back]" cell, which would hand the grid back to the parent line.
TEST_F(MoveListSelection, ShowingAVariationAtItsStartStaysOnIt) {
  play_all("e2e4 e7e5");
  auto vary = game->CreateGameLine("0042");
  vary->Let_BackLine(game->Get_GameLine(1));
  vary->Let_BoardImage(image());
  game->SelectGameLine(vary->Get_Index());
  EXPECT_EQ(game->Get_CurrentGameLine(), vary);
  EXPECT_EQ(grid_rows().front(), "[Back]|White|Black");
  EXPECT_EQ(vary->Get_MoveList()->selected_row(), 0);
  EXPECT_EQ(vary->Get_MoveList()->selected_col(), 0);
  // Its "[Back]" cell still leaves it for the parent.
  vary->Get_MoveList()->SelectCell(0, 0);
  EXPECT_EQ(game->Get_CurrentGameLine().get(), &main());
}

TEST_F(MoveListSelection, UpOnBlackFirstLineGoesHome) {
  std::string start(64, ' ');
  start[4] = 'K';
  start[60] = 'k';
  main().Let_BoardImage(start);
  main().Let_FirstMoveColor(2);
  main().Let_FirstMoveNumber(5);
  main_list().InitFirstRow();
  main_list().RestoreGrid();
  play_all("e8d7 e1e2");
  list().SelectCell(1, 2);
  list().MovePrevious();
  EXPECT_EQ(list().selected_row(), 0);
  EXPECT_EQ(image(), start);
  list().MoveNext();
  EXPECT_EQ(selected_text(), "Kd7") << "the gap of row 1 is stepped over";
}

TEST_F(MoveListSelection, BackLeavesTheVariationAndKeepsItsSelection) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5 g1f3 b8c6");
  auto vary = game->Get_CurrentGameLine();
  ASSERT_EQ(vary->Get_Index(), 2);
  EXPECT_EQ(grid.TextMatrix(0, 0), "[Back]");
  vary->Get_MoveList()->SelectCell(2, 1);  // Nf3
  vary->Get_MoveList()->SelectCell(0, 0);  // [Back]
  EXPECT_EQ(game->Get_CurrentGameLine()->Get_Index(), 1);
  EXPECT_EQ(grid.TextMatrix(0, 0), "[Home]");
  EXPECT_EQ(grid.TextMatrix(2, 2), "c5");
  EXPECT_EQ(selected_text(), "c5") << "the main line shows its own selection again";
  EXPECT_EQ(image(), after(main_list(), 2, 2));
  EXPECT_EQ(vary->Get_MoveList()->selected_row(), 2);
  EXPECT_EQ(vary->Get_MoveList()->selected_col(), 1);
  game->SelectGameLine(2);
  EXPECT_EQ(selected_text(), "Nf3");
  EXPECT_EQ(image(), after(list(), 2, 1));
}

TEST_F(MoveListSelection, UpAtAVariationsFirstMoveReturnsToTheParent) {
  play_all("e2e4");
  list().InsertVariation();
  play_all("d2d4");
  list().MovePrevious();
  EXPECT_EQ(game->Get_CurrentGameLine()->Get_Index(), 1);
}

TEST_F(MoveListSelection, VariationHeaderShowsItsStartThenKeepsTheSelection) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5 g1f3");
  current().Let_Comment("Sicilian");
  list().SelectCell(0, 1);
  EXPECT_EQ(game->Get_CurrentGameLine()->Get_Index(), 2);
  EXPECT_EQ(comment_box(), "Sicilian");
  EXPECT_EQ(image(), after(main_list(), 1, 1)) << "the position before c5";
  EXPECT_EQ(selected_text(), "Nf3");
}

TEST_F(MoveListSelection, BoardLockRule) {
  play_all("e2e4 e7e5 g1f3");
  EXPECT_FALSE(locked()) << "the last move";
  list().SelectCell(1, 2);
  EXPECT_TRUE(locked()) << "an earlier move";
  list().SelectCell(2, 1);
  EXPECT_FALSE(locked());
  main().Let_Result("1-0");
  EXPECT_TRUE(locked()) << "the last move of a list with a result";
  list().SelectCell(1, 1);
  list().InsertVariation();
  EXPECT_FALSE(locked()) << "an empty variation";
  list().SelectCell(3, 2);
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_TRUE(locked());
}

TEST_F(MoveListSelection, OtherCellsKeepTheSelection) {
  play_all("e2e4 e7e5 g1f3");
  main().Let_Result("1-0");
  list().SelectCell(1, 2);
  for (auto [r, c] : {std::pair{1, 0}, std::pair{2, 2}, std::pair{2, 0}}) {
    list().SelectCell(r, c);
    EXPECT_EQ(selected_text(), "e5");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 2);
  }
  list().SelectCell(-1, 1);
  list().SelectCell(1, 7);
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_EQ(image(), after(list(), 1, 2));
}

TEST_F(MoveListSelection, RowBeyondTheListAddsRows) {
  play_all("e2e4");
  list().SelectCell(5, 1);
  EXPECT_EQ(list().Get_GridRows(), 6);
  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_EQ(selected_text(), "e4");
  EXPECT_EQ(grid_check(), "Checked OK");
}

// The last row number there is has no row after it: the list keeps its rows, and the row asked
// for is taken as the last row in use.
TEST_F(MoveListSelection, RowAtTheTopOfTheRangeAddsNoRows) {
  play_all("e2e4 e7e5");
  list().SelectCell(0, 0);
  list().SelectCell(std::numeric_limits<int32_t>::max(), 2);
  EXPECT_EQ(list().Get_GridRows(), 2);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(selected_text(), "e5");
  EXPECT_EQ(grid_check(), "Checked OK");
}

TEST_F(MoveListSelection, ScrollingStopsWhenTheGridCannotShowTheRow) {
  play_all("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 d2d3 d7d6");
  grid.SetHeight(150);  // not even the header row fits: no move row is ever in view
  list().SelectCell(2, 1);
  list().SelectCell(1, 1);
  EXPECT_EQ(selected_text(), "e4");
  grid.SetHeight(4 * 240);  // the header row and about three more
  grid.SetTopRow(1);
  list().SelectCell(4, 2);
  EXPECT_TRUE(grid.RowIsVisible(4));
  EXPECT_GT(grid.TopRow(), 1);
  EXPECT_EQ(grid.Row(), 4);
  list().SelectCell(1, 1);
  EXPECT_TRUE(grid.RowIsVisible(1));
  EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(MoveListSelection, HighlightFollowsTheSelectedMove) {
  play_all("e2e4 e7e5");
  cboard& board = *main().Get_Board();
  auto lit = [&] {
    std::string squares;
    for (int32_t i = 0; i < 64; ++i)
      if (board.Get_Square(i)->Get_HighlightSquare())
        squares += board.Get_Square(i)->Get_ANSquare();
    return squares;
  };
  EXPECT_EQ(lit(), "") << "highlighting is off";
  table->Get_TblBoard()->Let_HighlightMoves(true);
  EXPECT_EQ(lit(), "e5e7");
  list().SelectCell(1, 1);
  EXPECT_EQ(lit(), "e2e4");
  list().SelectCell(0, 0);
  EXPECT_EQ(lit(), "") << "Home of a White-first line clears the highlight";
  list().SelectCell(1, 2);
  list().InsertVariation();
  EXPECT_EQ(lit(), "") << "an empty variation has no squares";
  table->Get_TblBoard()->Let_HighlightMoves(false);
  list().SelectCell(1, 1);
  EXPECT_EQ(lit(), "");
}

TEST_F(MoveListSelection, CommentsAreShownAndStoredAndOnlyEditsMarkTheGame) {
  play_all("e2e4 e7e5");
  main_list().Get_MoveCell(1, 1)->Get_MoveDetail()->Let_Comment("best by test");
  game->Let_Changed(false);
  list().SelectCell(1, 1);
  EXPECT_EQ(comment_box(), "best by test");
  EXPECT_FALSE(table->Get_TblComments()->Get_CommentChanged());
  EXPECT_FALSE(game->Get_Changed()) << "showing a comment is no edit";
  // The user types into the box.
  type_comment("  a fine move  ");
  EXPECT_TRUE(table->Get_TblComments()->Get_CommentChanged());
  EXPECT_TRUE(game->Get_Changed());
  list().SelectCell(1, 2);
  EXPECT_EQ(main_list().Get_MoveCell(1, 1)->Get_MoveDetail()->Get_Comment(), "a fine move");
  EXPECT_FALSE(table->Get_TblComments()->Get_CommentChanged());
  EXPECT_TRUE(game->Get_Changed()) << "storing the edit keeps the game changed";
  EXPECT_EQ(comment_box(), "");
  // Home stores into the line, a variation cell into its line.
  list().SelectCell(0, 0);
  type_comment("   ");
  list().FlushComments();
  EXPECT_EQ(main().Get_Comment(), "");
  type_comment("open game");
  list().SelectCell(1, 2);
  EXPECT_EQ(main().Get_Comment(), "open game");
  list().InsertVariation();
  type_comment("or the Sicilian");
  list().FlushComments();  // the box loses the focus when a man is dragged
  play_all("c7c5");
  EXPECT_EQ(current().Get_Comment(), "or the Sicilian");
  game->SelectGameLine(1);
  main_list().SelectCell(2, 2);
  EXPECT_EQ(comment_box(), "or the Sicilian");
  type_comment("sharp");
  main_list().SelectCell(1, 1);
  EXPECT_EQ(game->Get_GameLine(2)->Get_Comment(), "sharp");
}

TEST_F(MoveListSelection, SelectingAMoveRestoresItsEnPassantSquare) {
  play_all("e2e4 g8f6 e4e5 d7d5");
  EXPECT_EQ(current().Get_EPSquare(), "d6");
  play_all("h2h3");
  EXPECT_EQ(current().Get_EPSquare(), "-");
  list().SelectCell(3, 1);  // h3
  list().DeleteToEnd(3, 1);
  EXPECT_EQ(selected_text(), "d5");
  EXPECT_EQ(current().Get_EPSquare(), "d6");
  EXPECT_EQ(play("e5d6"), 0) << "the en passant capture right after d5";
  EXPECT_EQ(selected_text(), "exd6 e.p.");
  // Every selection carries the square after its move, Home the one before the first move.
  list().SelectCell(1, 1);
  EXPECT_EQ(current().Get_EPSquare(), "e3");
  list().SelectCell(2, 1);
  EXPECT_EQ(current().Get_EPSquare(), "-");
  list().SelectCell(0, 0);
  EXPECT_EQ(current().Get_EPSquare(), "-");
}

TEST_F(MoveListSelection, SelectingAMoveRestoresItsCastlingRights) {
  play_all("e2e4 e7e5 e1e2 e8e7");
  EXPECT_EQ(current().Get_CastlingFlags(), "-");
  list().SelectCell(2, 1);
  EXPECT_EQ(current().Get_CastlingFlags(), "kq");
  list().SelectCell(1, 2);
  EXPECT_EQ(current().Get_CastlingFlags(), "KQkq");
}

TEST_F(MoveListSelection, GridFollowsOnlyTheCurrentLine) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5");
  Rows shown = grid_rows();
  main_list().SelectCell(1, 1);  // the main line is not current
  EXPECT_EQ(grid_rows(), shown);
  EXPECT_EQ(main().Get_BoardImage(), after(main_list(), 1, 1)) << "its board follows all the same";
}

}  // namespace
}  // namespace tav::testing
