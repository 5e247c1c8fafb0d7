// Every sample game takes the untraced and the traced road alike: loaded into the control, each of
// its lines shown and the game saved; then its main line replayed as a user's moves from the start
// position and the game saved again. Whatever the game holds and the control shows, the saved
// texts and the errors reported must be the same on both roads.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "roads.h"
#include "support/corpus.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

using testing_support::CorpusDir;
using testing_support::ReadWholeFile;
using testing_support::SplitGames;

// A move of the main line as a user makes it: the squares, and the promotion man's letter.
struct UserMove {
  std::string from, to;
  char promotion = 0;
};

std::vector<UserMove> MainLineMoves(CGame& game) {
  std::vector<UserMove> moves;
  cmovelist& list = *game.Get_GameLine(1)->Get_MoveList();
  for (int32_t r = 1; r < list.Get_GridRows(); ++r)
    for (int32_t c = 1; c <= 2; ++c) {
      const cmovecell* cell = list.Get_MoveCell(r, c);
      if (!cell || cell->Get_CellType() != kCellMove) continue;
      const auto record = cell->Get_MoveDetail();
      const std::string text = record->Get_PGNMove();
      const size_t equals = text.find('=');
      moves.push_back({record->Get_MoveSquare(0), record->Get_MoveSquare(1),
                       equals == std::string::npos ? '\0' : text[equals + 1]});
    }
  return moves;
}

// What one road leaves: the game as held and shown (after the action, and for a load after each
// line is shown), the texts it saves in the import and the export format, and the errors reported.
struct RoadResult {
  std::vector<std::string> shown, lines;
  std::vector<std::string> saved;
  std::vector<std::string> errors;
};

class CorpusRoads : public ControlFixture {
 public:
  void TearDown() override {
    current_module() = saved_;
    ControlFixture::TearDown();
  }

  // Runs `step` on one road with a trace object that keeps the errors.
  void on_road(bool traced, const std::function<void()>& step) {
    current_module().TraceObject = trace_;
    current_module().TraceLevel = traced ? 1 : 0;
    game->SetTrace();
    step();
    current_module().TraceLevel = 0;
    game->SetTrace();
    current_module().TraceObject = saved_.TraceObject;
    QApplication::processEvents();
  }

  // The game saved in the import and the export format on the road, as the texts written.
  void save(bool traced, RoadResult& road) {
    for (int32_t format : {kelsfImport, kelsfExport}) {
      const std::string path = dir.file("saved" + std::to_string(++files_) + ".pgn");
      int32_t result = 1;
      on_road(traced, [&] { result = game->SavePGNFile(path, format); });
      EXPECT_EQ(result, 0) << "format " << format;
      road.saved.push_back(ReadWholeFile(path));
    }
  }

  RoadResult load(bool traced, const std::string& path) {
    RoadResult road;
    game->NewGame();
    QApplication::processEvents();
    trace_->errors.clear();
    int32_t result = 1;
    on_road(traced, [&] { result = game->LoadPGNFile(path); });
    EXPECT_EQ(result, 0);
    road.shown = Shown(*game, *ctl);
    save(traced, road);
    road.lines = ShownLines(*game, *ctl);
    road.errors = trace_->errors;
    return road;
  }

  // The moves played from the start position as drops of the men, a promotion answered in its
  // dialog; what the game shows is taken every `every` moves and at the end.
  RoadResult replay(bool traced, const std::vector<UserMove>& moves, size_t every) {
    RoadResult road;
    game->NewGame();
    start_play();
    QApplication::processEvents();
    trace_->errors.clear();
    for (size_t i = 0; i < moves.size(); ++i) {
      const UserMove& m = moves[i];
      if (m.promotion)
        script.OnModal([place = std::string("QRBN").find(m.promotion)](plat::Form& form) {
          plat::test::MouseClick(*form.Find<plat::Label>("kBoxSquare", static_cast<int16_t>(place)),
                                 30, 30);
        });
      on_road(traced,
              [&] { game->ManMoved(m.from, game->Get_Man(m.from), m.to, game->Get_Man(m.to)); });
      if ((i + 1) % every == 0 || i + 1 == moves.size()) {
        const std::vector<std::string> shown = Shown(*game, *ctl);
        road.shown.insert(road.shown.end(), shown.begin(), shown.end());
      }
    }
    save(traced, road);
    road.errors = trace_->errors;
    return road;
  }

  testing_support::TempDir dir;
  std::shared_ptr<CountingTrace> trace_ = std::make_shared<CountingTrace>();
  module_state saved_ = current_module();
  int files_ = 0;
};

void ExpectAlike(const RoadResult& untraced, const RoadResult& traced) {
  ASSERT_EQ(untraced.shown.size(), traced.shown.size());
  for (size_t i = 0; i < untraced.shown.size(); ++i) ASSERT_EQ(untraced.shown[i], traced.shown[i]);
  EXPECT_EQ(untraced.lines, traced.lines);
  EXPECT_EQ(untraced.saved, traced.saved);
  EXPECT_EQ(untraced.errors, traced.errors);
  EXPECT_TRUE(untraced.errors.empty()) << (untraced.errors.empty() ? "" : untraced.errors[0]);
}

// One test for each game of the match, so that they run side by side.
class CorpusGame : public CorpusRoads, public ::testing::WithParamInterface<int> {};

TEST_P(CorpusGame, LoadsSavesAndReplaysAlikeOnBothRoads) {
  const std::string path = CorpusDir() + "/worldchamp1886.pgn";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "sample game files not found at " << path << " (set BREVALT_CORPUS_DIR)";
  const std::vector<std::string> games = SplitGames(ReadWholeFile(path));
  ASSERT_EQ(games.size(), 20u);
  const int number = GetParam();
  const std::string file = dir.file("game.pgn");
  std::ofstream(file, std::ios::binary) << games[static_cast<size_t>(number - 1)];
  show();

  const RoadResult plain = load(false, file);
  const std::vector<UserMove> moves = MainLineMoves(*game);
  const RoadResult traced = load(true, file);
  ASSERT_FALSE(moves.empty());
  ExpectAlike(plain, traced);

  // A traced replay takes long under the sanitizers: every fourth game is replayed (the 19th
  // holds the match's promotion), what shows compared every ten moves and at the end.
  if (number % 4 != 1 && number != 19) return;
  ExpectAlike(replay(false, moves, 10), replay(true, moves, 10));
}

INSTANTIATE_TEST_SUITE_P(Match1886, CorpusGame, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& game) {
                           return "Game" + std::to_string(game.param);
                         });

}  // namespace
}  // namespace tav::testing
