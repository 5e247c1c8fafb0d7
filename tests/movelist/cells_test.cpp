// Move cells, the list's cell array, its grid output, and the comment and grid views.
#include <fstream>

#include "movelist_fixture.h"
#include "support/entry_count.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

TEST(MoveCell, ChangedOnlyWhenAValueDiffers) {
  cmovecell cell;
  EXPECT_FALSE(cell.Get_Changed());
  EXPECT_EQ(cell.Get_Row(), -1);
  cell.Let_Text("");
  cell.Let_Bold(false);
  cell.Let_CellType(kCellEmpty);
  EXPECT_FALSE(cell.Get_Changed());
  cell.Let_Text("e4");
  EXPECT_TRUE(cell.Get_Changed());
}

TEST(MoveCell, TypesDropOrKeepTheRecord) {
  auto record = std::make_shared<cmovedetail>();
  cmovecell cell;
  cell.Let_CellType(kCellMove);
  cell.Let_MoveDetail(record);
  cell.Let_CellType(kCellMove);
  EXPECT_EQ(cell.Get_MoveDetail(), record);
  cell.Let_CellType(kCellResult);
  EXPECT_EQ(cell.Get_MoveDetail(), record);
  for (int32_t type : {kCellEmpty, kCellHeader, kCellNumber, kCellGap}) {
    cell.Let_CellType(kCellMove);
    cell.Let_MoveDetail(record);
    cell.Let_CellType(type);
    EXPECT_EQ(cell.Get_MoveDetail(), nullptr) << type;
  }
}

// A cell given its text, type and record in one step ends as one given them one after the other:
// the same text, type, record and changed mark, from a new cell and from cells of every type.
TEST(MoveCell, TakenInOneStepEndsAsTheStepsOneByOne) {
  const auto record = std::make_shared<cmovedetail>();
  const auto other = std::make_shared<cmovedetail>();
  // A cell's type, text and whether it holds a record: as it starts, and as it is given them.
  struct Values {
    int32_t type;
    const char* text;
    bool with_record;
  };
  const Values starts[] = {{kCellEmpty, "", false},     {kCellMove, "e4", true},
                           {kCellNumber, "12.", false}, {kCellVariation, "???", true},
                           {kCellGap, "...", false},    {kCellResult, "1-0", true}};
  const Values takes[] = {{kCellMove, "Nf3", true},    {kCellMove, "e4", true},
                          {kCellNumber, "12.", false}, {kCellEmpty, "", false},
                          {kCellGap, "...", true},     {kCellMove, "Qxe5+!?", false},
                          {kCellEmpty, "???", false}};
  for (const Values& from : starts)
    for (const Values& t : takes) {
      SCOPED_TRACE(std::to_string(from.type) + " '" + from.text + "' takes " +
                   std::to_string(t.type) + " '" + t.text + "'");
      cmovecell one, steps;
      for (cmovecell* cell : {&one, &steps}) {
        cell->Let_CellType(from.type);
        cell->Let_Text(from.text);
        if (from.with_record) cell->Let_MoveDetail(other);
      }
      // Written into a grid, neither is changed before the step.
      one.restored();
      steps.restored();
      ASSERT_FALSE(one.Get_Changed());
      const std::shared_ptr<cmovedetail> given = t.with_record ? record : nullptr;
      one.take(t.type, t.text, given);
      steps.Let_Text(t.text);
      steps.Let_CellType(t.type);
      steps.Let_MoveDetail(given);
      EXPECT_EQ(one.Get_Text(), steps.Get_Text());
      EXPECT_EQ(one.Get_CellType(), steps.Get_CellType());
      EXPECT_EQ(one.Get_MoveDetail(), steps.Get_MoveDetail());
      EXPECT_EQ(one.Get_Changed(), steps.Get_Changed());
    }
  // A cell made in its place with a type, text and record ends as one made there and then given
  // them; so does one made nowhere (row and column -1), which only a given value marks changed.
  for (const Values& t : takes)
    for (const int32_t place : {-1, 2}) {
      SCOPED_TRACE(std::to_string(t.type) + " '" + t.text + "' at " + std::to_string(place));
      const std::shared_ptr<cmovedetail> given = t.with_record ? record : nullptr;
      const cmovecell made(nullptr, place, place, trace_road::untraced_road(), t.type, t.text,
                           given);
      cmovecell steps(nullptr, place, place, trace_road::untraced_road());
      steps.take(t.type, t.text, given);
      EXPECT_EQ(made.Get_Text(), steps.Get_Text());
      EXPECT_EQ(made.Get_CellType(), steps.Get_CellType());
      EXPECT_EQ(made.Get_MoveDetail(), steps.Get_MoveDetail());
      EXPECT_EQ(made.Get_Changed(), steps.Get_Changed());
      EXPECT_EQ(made.Get_Row(), place);
      EXPECT_EQ(made.Get_Col(), place);
    }
}

TEST(MoveCell, AlignmentByType) {
  const std::pair<int32_t, int32_t> table[] = {{0, 0}, {1, 4}, {2, 7}, {3, 1}, {4, 1},
                                               {5, 1}, {6, 4}, {7, 0}, {-1, 0}};
  cmovecell cell;
  for (auto [type, alignment] : table) {
    cell.Let_CellType(type);
    EXPECT_EQ(cell.cell_alignment(), alignment) << type;
  }
}

TEST(MoveCell, CopySharesTheRecordAndKeepsThePlace) {
  auto record = std::make_shared<cmovedetail>();
  cmovecell source, target;
  source.Let_CellType(kCellMove);
  source.Let_Text("e4");
  source.Let_MoveDetail(record);
  target.Let_Row(3);
  target.Let_Col(2);
  target.Let_CellType(kCellMove);
  target.Let_Text("e4");
  source.Copy(target);
  EXPECT_EQ(target.Get_MoveDetail(), record);
  EXPECT_EQ(target.Get_Row(), 3);
  EXPECT_EQ(target.Get_Col(), 2);
  record->Let_Comment("shared");
  EXPECT_EQ(target.Get_MoveDetail()->Get_Comment(), "shared");
  // Copying a gap over a move: the target drops its record, then takes the source's (none).
  cmovecell gap;
  gap.Let_CellType(kCellGap);
  gap.Copy(target);
  EXPECT_EQ(target.Get_CellType(), kCellGap);
  EXPECT_EQ(target.Get_MoveDetail(), nullptr);
}

using MoveListCells = MoveListFixture;

TEST_F(MoveListCells, RestoreWritesAndUpdateWritesOnlyChangedCells) {
  cmovecell cell;
  cell.Let_Row(0);
  cell.Let_Col(1);
  cell.Let_CellType(kCellNumber);
  cell.Let_Text("7.");
  ctblgridview view(grid);
  cell.Restore(&view);
  EXPECT_FALSE(cell.Get_Changed());
  EXPECT_EQ(grid.TextMatrix(0, 1), "7.");
  grid.SetRow(0);
  grid.SetCol(1);
  EXPECT_EQ(grid.CellAlignment(), 7);
  grid.SetText("other");
  cell.Update(&view);
  EXPECT_EQ(grid.TextMatrix(0, 1), "other") << "an unchanged cell is not written";
  cell.Let_Text("8.");
  cell.Update(&view);
  EXPECT_EQ(grid.TextMatrix(0, 1), "8.");
  // A failing grid write leaves the cell changed.
  cell.Let_Row(99);
  cell.Update(&view);
  EXPECT_TRUE(cell.Get_Changed());
}

TEST(MoveListStructure, NewListHasTheHeaderRowOnly) {
  cmovelist l;
  EXPECT_EQ(l.Get_GridRows(), 1);
  EXPECT_EQ(l.Get_LastGridRow(), 0);
  EXPECT_EQ(l.Get_LastGridCol(), 1);
  for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(l.Get_MoveCell(1, c), nullptr);
  EXPECT_EQ(l.Get_LastMoveCell(), l.Get_MoveCell(0, 0));
  EXPECT_EQ(l.Get_SelectedCell(), l.Get_MoveCell(0, 0));
  EXPECT_EQ(l.Get_MoveCell(0, 0)->Get_Text(), "[Home]");
  EXPECT_EQ(l.Get_MoveCell(0, 0)->Get_CellType(), kCellHeader);
  EXPECT_EQ(l.Get_MoveCell(-1, 0), nullptr);
  EXPECT_EQ(l.Get_MoveCell(0, 3), nullptr);
}

TEST(MoveListStructure, GrowingAndShrinkingKeepTheCellsThatStay) {
  cmovelist l;
  l.Let_GridRows(2);
  EXPECT_NE(l.Get_MoveCell(1, 2), nullptr);
  EXPECT_EQ(l.Get_MoveCell(2, 0), nullptr) << "the spare row gets no cell";
  l.Get_MoveCell(1, 1)->Let_Text("kept");
  l.Let_GridRows(5);
  EXPECT_EQ(l.Get_MoveCell(1, 1)->Get_Text(), "kept");
  EXPECT_NE(l.Get_MoveCell(4, 2), nullptr);
  EXPECT_EQ(l.Get_MoveCell(5, 0), nullptr);
  EXPECT_EQ(l.Get_MoveCell(4, 2)->Get_Row(), 4);
  EXPECT_EQ(l.Get_MoveCell(4, 2)->Get_Col(), 2);
  cmovecell* row3 = l.Get_MoveCell(3, 1);
  l.Let_GridRows(3);
  EXPECT_EQ(l.Get_MoveCell(3, 1), row3) << "the new spare row keeps its cells";
  EXPECT_EQ(l.Get_MoveCell(4, 1), nullptr);
  EXPECT_EQ(l.Get_GridRows(), 3);
}

TEST(MoveListStructure, LastColumnAndLastMove) {
  cmovelist l;
  l.Let_GridRows(3);
  l.Get_MoveCell(1, 1)->Let_CellType(kCellMove);
  l.Get_MoveCell(1, 2)->Let_CellType(kCellMove);
  l.Get_MoveCell(2, 1)->Let_CellType(kCellMove);
  l.Get_MoveCell(2, 2)->Let_CellType(kCellResult);
  EXPECT_EQ(l.Get_LastGridCol(), 2);
  EXPECT_EQ(l.Get_LastMoveCell(), l.Get_MoveCell(2, 1));
  l.Get_MoveCell(2, 2)->Let_CellType(kCellGap);
  EXPECT_EQ(l.Get_LastGridCol(), 1);
  // Variation cells, gaps and numbers are no moves.
  for (int32_t c = 1; c < 3; ++c)
    for (int32_t r = 1; r < 3; ++r)
      l.Get_MoveCell(r, c)->Let_CellType(r == 1 ? kCellVariation : kCellGap);
  EXPECT_EQ(l.Get_LastMoveCell(), l.Get_MoveCell(0, 0));
  EXPECT_EQ(l.Get_PlyCount(), 0);
}

TEST_F(MoveListCells, FirstRowOfABlackFirstLine) {
  main().Let_FirstMoveNumber(12);
  main().Let_FirstMoveColor(2);
  main_list().InitFirstRow();
  EXPECT_EQ(cells(main_list())[1], "12.|...|");
  EXPECT_EQ(type_at(1, 0), kCellNumber);
  EXPECT_EQ(type_at(1, 1), kCellGap);
}

TEST_F(MoveListCells, OnlyTheCurrentLineWritesTheGrid) {
  play_all("e2e4 e7e5");
  list().InsertVariation();
  play_all("c7c5");
  Rows shown = grid_rows();
  main_list().RestoreGrid();
  main_list().UpdateGrid();
  EXPECT_EQ(grid_rows(), shown);
  game->SelectGameLine(1);
  EXPECT_EQ(grid_rows(), cells(main_list()));
}

TEST_F(MoveListCells, UpdateWaitsWhileAFileLoadsButRestoreDoesNot) {
  play_all("e2e4");
  game->Let_PGNLoading(true, tav::road_of({}));
  list().Get_MoveCell(1, 1)->Let_Text("e4!");
  list().UpdateGrid();
  EXPECT_EQ(grid.TextMatrix(1, 1), "e4");
  list().RestoreGrid();
  EXPECT_EQ(grid.TextMatrix(1, 1), "e4!");
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
}

// The grid restored shows every cell of the list whichever road restores it, and each cell written
// is no longer changed. A cell made in its place waits to be written, as a new cell given its place
// step by step does. Cells that trace (made while the module traced) write their lines as they
// are restored, also when neither the line nor the module traces any more; cells made untraced
// write none, also when the module traces then.
TEST_F(MoveListCells, RestoreWritesEveryCellAndCellsThatTraceWriteTheirLines) {
  struct Case {
    const char* name;
    int32_t made;      // the level while the moves of the second row are played
    int32_t restored;  // the level the game is told before the restore
    size_t lines;
  };
  const Case kCases[] = {
      {"cells of the second row traced, nothing else", 1, 0, 3},
      {"nothing traces", 0, 0, 0},
      {"the module traces, the cells not", 0, 1, 0},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("cmovecell", "Restore");
    current_module().TraceObject = trace;
    current_module().TraceLevel = 0;
    game->SetTrace();
    game->SetStartingPosition();
    game->Let_GameMode(kelgmPlay);
    play_all("e2e4 e7e5");
    current_module().TraceLevel = c.made;
    game->SetTrace();
    play_all("g1f3 b8c6");
    current_module().TraceLevel = c.restored;
    game->SetTrace();
    // The grid shows something else, and every cell waits to be written (its text changed and
    // changed back).
    for (int32_t r = 0; r < grid.Rows(); ++r)
      for (int32_t col = 0; col < 3; ++col) {
        grid.SetTextMatrix(r, col, "x");
        cmovecell& cell = *main_list().Get_MoveCell(r, col);
        const std::string text = cell.Get_Text();
        cell.Let_Text(text + "*");
        cell.Let_Text(text);
        ASSERT_TRUE(cell.Get_Changed());
      }
    trace->count = 0;
    main_list().RestoreGrid();
    EXPECT_EQ(trace->count, c.lines);
    current_module().TraceLevel = 0;
    game->SetTrace();
    EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|Nc6"}));
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t col = 0; col < 3; ++col)
        EXPECT_FALSE(main_list().Get_MoveCell(r, col)->Get_Changed()) << r << "," << col;
    grid.SetRow(2);
    grid.SetCol(0);
    EXPECT_EQ(grid.CellAlignment(), plat::flexAlignRightCenter);
    grid.SetCol(2);
    EXPECT_EQ(grid.CellAlignment(), plat::flexAlignLeftCenter);
  }
  current_module() = saved;
  for (const auto& [row, col] : {std::pair{2, 1}, std::pair{0, 0}, std::pair{-1, -1}}) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
    cmovecell stepwise;
    stepwise.Let_Row(row);
    stepwise.Let_Col(col);
    const cmovecell placed(nullptr, row, col);
    EXPECT_EQ(placed.Get_Changed(), stepwise.Get_Changed());
    EXPECT_EQ(placed.Get_Row(), row);
    EXPECT_EQ(placed.Get_Col(), col);
  }
}

// A game longer than the grid takes in one step (two blocks of cells and more) is restored whole
// on the untraced road: every row shows its moves, the last row only White's, and no cell waits to
// be written. A bold cell, which the grid cannot take with the others, has its block written cell
// by cell, in the first block or a later one.
TEST_F(MoveListCells, ALongGameIsRestoredWholeAlsoWhenABlockGoesCellByCell) {
  const char* kCycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string moves;
  const int32_t kPlies = 179;  // 90 rows of moves, the last with White's move only
  for (int32_t i = 0; i < kPlies; ++i) moves += std::string(kCycle[i % 4]) + " ";
  play_all(moves);
  Rows expected{"[Home]|White|Black"};
  for (int32_t n = 1; n <= 90; ++n)
    expected.push_back(std::to_string(n) + (n % 2 ? ".|Nf3|Nf6" : ".|Ng1|Ng8"));
  expected.back() = "90.|Ng1|";
  for (const int32_t bold_row : {0, 3, 85}) {
    SCOPED_TRACE("bold row " + std::to_string(bold_row));
    // The cells restored: every one to White's cell of the last row.
    const auto restored = [](int32_t r, int32_t col) { return r < 90 || col < 2; };
    for (int32_t r = 0; r < grid.Rows(); ++r)
      for (int32_t col = 0; col < 3; ++col) {
        if (!restored(r, col)) continue;
        grid.SetTextMatrix(r, col, "x");
        cmovecell& cell = *main_list().Get_MoveCell(r, col);
        const std::string text = cell.Get_Text();
        cell.Let_Text(text + "*");
        cell.Let_Text(text);
        cell.Let_Bold(r == bold_row && col == 1);
      }
    main_list().RestoreGrid();
    ASSERT_EQ(grid_rows(), expected);
    for (int32_t r = 0; r < grid.Rows(); ++r)
      for (int32_t col = 0; col < 3; ++col)
        if (restored(r, col))
          ASSERT_FALSE(main_list().Get_MoveCell(r, col)->Get_Changed()) << r << "," << col;
  }
}

// A cell of the list given a move in one step tells the list as the steps do: it is the last
// move now, and the next grid update writes it. A cell made on a road takes the module's flag the
// road was chosen with, and its list notes a cell that traces.
TEST_F(MoveListCells, ACellTakingAMoveTellsItsListAndACellTakesItsRoadsFlag) {
  play_all("e2e4 e7e5 g1f3");
  cmovelist& list = main_list();
  ASSERT_EQ(list.Get_LastMoveCell(), list.Get_MoveCell(2, 1));
  cmovecell& black = *list.Get_MoveCell(2, 2);
  black.take(kCellMove, "Nc6", std::make_shared<cmovedetail>());
  EXPECT_EQ(list.Get_LastMoveCell(), &black);
  list.UpdateGrid();
  EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black", "1.|e4|e5", "2.|Nf3|Nc6"}));
  black.take(kCellGap, "...", nullptr);
  EXPECT_EQ(list.Get_LastMoveCell(), list.Get_MoveCell(2, 1));

  const module_state saved = current_module();
  current_module().TraceObject =
      std::make_shared<testing_support::EntryCount>("cmovecell", "Restore");
  ASSERT_FALSE(list.cells_traced());
  current_module().TraceLevel = 1;
  { const cmovecell untraced(&list, 3, 1, trace_road::untraced_road()); }
  EXPECT_FALSE(list.cells_traced());
  { const cmovecell traced(&list, 3, 1, road_of({})); }
  EXPECT_TRUE(list.cells_traced());
  current_module() = saved;
}

TEST_F(MoveListCells, HeaderStaysBoldAndMovesAreNot) {
  play_all("e2e4");
  grid.SetRow(0);
  grid.SetCol(0);
  EXPECT_TRUE(grid.CellFontBold());
  grid.SetRow(1);
  grid.SetCol(1);
  EXPECT_FALSE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), 1);
}

TEST_F(MoveListCells, PlyCountCountsOwnMovesOnly) {
  play_all("e2e4 e7e5 g1f3");
  list().SelectCell(1, 2);
  list().InsertVariation();
  EXPECT_EQ(main_list().Get_PlyCount(), 3);
  play_all("c7c5");
  EXPECT_EQ(main_list().Get_PlyCount(), 3);
  EXPECT_EQ(list().Get_PlyCount(), 1);
}

TEST_F(MoveListCells, GridCheckNamesTheFirstMisplacedCell) {
  play_all("e2e4 e7e5 g1f3 b8c6");
  EXPECT_EQ(grid_check(), "Checked OK");
  list().Get_MoveCell(2, 2)->Let_Row(7);
  EXPECT_EQ(grid_check(), "OOPS22");
}

// ---- the comment view

TEST_F(MoveListCells, CommentViewTrimsSpacesOnly) {
  CTblComments& view = *table->Get_TblComments();
  view.Let_Comment("  two words  ");
  EXPECT_EQ(comment_box(), "two words");
  EXPECT_EQ(view.Get_Comment(), "two words");
  type_comment("  typed\r\n");
  EXPECT_EQ(view.Get_Comment(), "typed\r\n");
  EXPECT_TRUE(view.Get_CommentChanged());
  view.Let_Comment("\ttab ");
  EXPECT_EQ(comment_box(), "\ttab");
  EXPECT_FALSE(view.Get_CommentChanged());
  ASSERT_TRUE(view.Get_Font());
  EXPECT_EQ(view.Get_Font(), box->Font());
}

TEST_F(MoveListCells, OnlyAUsersEditMarksTheGameChanged) {
  CTblComments& view = *table->Get_TblComments();
  view.Let_Comment("shown");
  EXPECT_FALSE(game->Get_Changed());
  type_comment("edited");
  EXPECT_TRUE(game->Get_Changed());
  view.Let_CommentChanged(false);
  EXPECT_FALSE(view.Get_CommentChanged());
  EXPECT_TRUE(game->Get_Changed()) << "clearing the view's flag leaves the game's mark";
}

TEST(CommentView, BeforeBindingNothingIsShown) {
  CTblComments view;
  view.Let_Comment("text");
  EXPECT_EQ(view.Get_Comment(), "");
  EXPECT_FALSE(view.Get_Font());
  view.Let_CommentChanged(true);
  EXPECT_TRUE(view.Get_CommentChanged()) << "no table to reach: only the flag";
}

// ---- the grid view

TEST_F(MoveListCells, BindingTheGridWritesItsHeader) {
  play_all("e2e4 e7e5");
  table->Get_TblGrid()->Let_kMoveGrid(&grid);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(grid.Cols(), 3);
  EXPECT_EQ(grid_rows(), (Rows{"[Home]|White|Black"}));
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_TRUE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), 4);
  EXPECT_EQ(table->Get_TblGrid()->Get_kMoveGrid(), &grid);
}

// ---- a loaded game in the grid

class LoadedIntoTheGrid : public MoveListFixture {
 public:
  int32_t load(const std::string& text) {
    const std::string path = dir.file("game" + std::to_string(++files) + ".pgn");
    std::ofstream(path, std::ios::binary) << text;
    return game->LoadPGNFile(path);
  }
  testing_support::TempDir dir;
  int files = 0;
};

// The game shown takes the finished lines: they are its own, the grid shows the main line at its
// start, and a comment typed for the old game does not reach the new one.
TEST_F(LoadedIntoTheGrid, TheFinishedGameIsShownFromItsStart) {
  play_all("d2d4 d7d5");
  type_comment("typed for the old game");
  ASSERT_EQ(load("{opening} 1. e4 (1. d4 d5) e5 2. Nf3 *\n"), 0);
  ASSERT_EQ(game->Get_GameLines(), 2);
  EXPECT_EQ(main().Get_Game(), game.get());
  EXPECT_EQ(game->Get_GameLine(2)->Get_Game(), game.get());
  EXPECT_EQ(current().Get_Index(), 1);
  const Rows main_rows{"[Home]|White|Black", "1.|e4|...", "--->1.|d4|...", "1.|...|e5", "2.|Nf3|*"};
  EXPECT_EQ(cells(main_list()), main_rows);
  EXPECT_EQ(grid_rows(), main_rows);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(image(), kStart);
  EXPECT_EQ(main().Get_Comment(), "opening");
  EXPECT_EQ(comment_box(), "opening");
  EXPECT_FALSE(game->Get_Changed());

  // The variation's line writes the same grid once the game shows it, at its first move.
  game->SelectGameLine(2);
  EXPECT_EQ(grid_rows(), (Rows{"[Back]|White|Black", "1.|d4|d5"}));
  EXPECT_EQ(image(), "RNBQKBNRPPP PPPP           P                    pppppppprnbqkbnr");
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 1);
}

// A file whose reading stops at an illegal move is shown as the same moves read whole are, from
// its start, after one message; the old game and a comment typed for it are gone.
TEST_F(LoadedIntoTheGrid, AStoppedLoadShowsTheMovesReadBeforeTheStopAndSaysSoOnce) {
  ASSERT_EQ(load("{start} 1. d4 d5 *\n"), 0);
  const Rows whole = grid_rows();
  ASSERT_EQ(cells(main_list()), whole);

  game->NewGame();
  play_all("e2e4 e7e5");
  type_comment("typed for the old game");
  const size_t messages = script.MsgBoxes().size();
  EXPECT_EQ(load("{start} 1. d4 d5 2. Ke3 *\n"), 0);
  EXPECT_EQ(script.MsgBoxes().size(), messages + 1);
  EXPECT_EQ(grid_rows(), whole);
  EXPECT_EQ(cells(main_list()), whole);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
  EXPECT_EQ(image(), kStart);
  EXPECT_EQ(comment_box(), "start");
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_FALSE(game->Get_Changed());
}

}  // namespace
}  // namespace tav::testing
