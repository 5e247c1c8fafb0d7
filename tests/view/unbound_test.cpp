// Views whose windows are not bound (a game without its window): a setting asked for then reports
// the missing object to the trace object and keeps its state; a game being built while a file
// loads has no windows by design and reports nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"
#include "view/ctblmodel.h"

namespace tav {
namespace {

class Recording : public cdebug {
 public:
  Recording() : cdebug(std::string()) {}
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<trace_value>) override {
    log.push_back("enter " + std::string(cls) + "." + std::string(proc));
  }
  void TraceExit(std::string_view cls, std::string_view proc,
                 std::initializer_list<trace_value>) override {
    log.push_back("exit " + std::string(cls) + "." + std::string(proc));
  }
  void TraceError(std::string_view cls, std::string_view proc, int32_t, int32_t error_number,
                  std::string_view description) override {
    log.push_back("error " + std::string(cls) + "." + std::string(proc) + " " +
                  std::to_string(error_number) + " " + std::string(description));
  }
  std::vector<std::string> log;
};

class Unbound : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    saved_ = current_module().TraceObject;
    level_ = current_module().TraceLevel;
    current_module().TraceObject = trace_;
    current_module().TraceLevel = GetParam() ? 1 : 0;
  }
  void TearDown() override {
    current_module().TraceObject = saved_;
    current_module().TraceLevel = level_;
  }
  // The lines expected of one call: the error alone, or inside its entry and exit when traced.
  std::vector<std::string> Expected(const std::string& proc) const {
    const std::string error = "error " + proc + " 91 Object variable not set";
    if (!GetParam()) return {error};
    return {"enter " + proc, error, "exit " + proc};
  }
  std::shared_ptr<Recording> trace_ = std::make_shared<Recording>();
  std::shared_ptr<cdebug> saved_;
  int32_t level_ = 0;
};

TEST_P(Unbound, BoardLockKeepsTheFlagAndReportsTheMissingBoard) {
  CTblBoard board;
  board.Let_LineLocked(true);
  EXPECT_TRUE(board.Get_LineLocked());
  EXPECT_EQ(trace_->log, Expected("CTblBoard.Let_LineLocked"));
  // A locked game asks nothing of the board window.
  trace_->log.clear();
  board.Let_GameLocked(true);
  trace_->log.clear();
  board.Let_LineLocked(false);
  EXPECT_FALSE(board.Get_LineLocked());
  if (GetParam())
    EXPECT_EQ(trace_->log, (std::vector<std::string>{"enter CTblBoard.Let_LineLocked",
                                                     "exit CTblBoard.Let_LineLocked"}));
  else
    EXPECT_TRUE(trace_->log.empty());
}

TEST_P(Unbound, CommentKeepsItsChangedMarkAndReportsTheMissingBox) {
  CTblComments comments;
  comments.Let_CommentChanged(true);
  trace_->log.clear();
  comments.Let_Comment(" a comment ");
  EXPECT_TRUE(comments.Get_CommentChanged());
  EXPECT_EQ(trace_->log, Expected("CTblComments.Let_Comment"));
  // Still no edit mark of its own: the next notification counts again.
  comments.Let_CommentChanged(false);
  EXPECT_FALSE(comments.Get_CommentChanged());
}

// The table of a game, made as the control makes it but with no window bound: while the game is
// not loading, the missing board and comment box are reported as above; while it is being built
// from a file (the loader's own game), it has no windows by design and reports nothing.
TEST_P(Unbound, AGameBeingBuiltReportsNoMissingWindow) {
  CGame game(&make_view_table);
  ctbl& table = *game.Get_tbl();
  for (const bool loading : {false, true}) {
    SCOPED_TRACE(loading ? "loading" : "not loading");
    game.Let_PGNLoading(loading, tav::road_of({}));
    trace_->log.clear();
    table.Get_TblBoard()->Let_LineLocked(true);
    table.Get_TblComments()->Let_Comment("a comment");
    std::vector<std::string> expected;
    for (const char* proc : {"CTblBoard.Let_LineLocked", "CTblComments.Let_Comment"}) {
      std::vector<std::string> lines = Expected(proc);
      if (loading) std::erase(lines, "error " + std::string(proc) + " 91 Object variable not set");
      expected.insert(expected.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(trace_->log, expected);
    EXPECT_TRUE(table.Get_TblBoard()->Get_LineLocked());
  }
  game.Let_PGNLoading(false, tav::trace_road::untraced_road());
}

// The move list of such a game has no grid to write: restoring it reports the missing grid while
// the game is not loading, and nothing while it is being built from a file.
TEST_P(Unbound, AMoveListWithoutItsGridReportsItUnlessItsGameIsBeingBuilt) {
  CGame game(&make_view_table);
  game.SetStartingPosition();
  auto line = game.Get_CurrentGameLine();
  ASSERT_TRUE(line);
  cmovelist& list = *line->Get_MoveList();
  for (const bool loading : {false, true, false}) {
    SCOPED_TRACE(loading ? "loading" : "not loading");
    game.Let_PGNLoading(loading, tav::road_of({}));
    trace_->log.clear();
    list.RestoreGrid();
    std::vector<std::string> expected = Expected("cmovelist.RestoreGrid");
    if (loading) std::erase(expected, "error cmovelist.RestoreGrid 91 Object variable not set");
    EXPECT_EQ(trace_->log, expected);
  }
  game.Let_PGNLoading(false, tav::trace_road::untraced_road());
}

// The board view hands out its square views once it is set up for its table, one for each of the
// 64 squares, and none before.
TEST_P(Unbound, ABoardHandsOutItsSquareViewsOnceSetUp) {
  CTblBoard board;
  for (const int32_t index : {0, 63}) EXPECT_EQ(board.tbl_square_at(index), nullptr) << index;
  ctbl table;
  board.Setup(&table);
  for (const int32_t index : {-1, 64}) EXPECT_EQ(board.tbl_square_at(index), nullptr) << index;
  EXPECT_NE(board.tbl_square_at(0), nullptr);
  EXPECT_NE(board.tbl_square_at(63), nullptr);
  EXPECT_NE(board.tbl_square_at(0), board.tbl_square_at(63));
  EXPECT_EQ(board.Get_TblSquare(7), board.tbl_square_at(7));
}

INSTANTIATE_TEST_SUITE_P(Traced, Unbound, ::testing::Bool());

}  // namespace
}  // namespace tav
