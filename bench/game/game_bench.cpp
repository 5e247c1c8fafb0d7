// Playing moves: a long game through a game line (time per ply), and perft(4) from the start
// position through the move executor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/perft.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"
#include "platform/testing/script.h"

namespace {

// A game as the control holds it: its table has the board's picture box and the comment box that
// every move's selection sets (the move grid and the labels stay unbound: no drawing is timed).
struct Game {
  Game() {
    game.Get_tbl()->Get_TblBoard()->Let_kBoard(&board);
    game.Get_tbl()->Get_TblComments()->Let_kCommentText(&comment);
    game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game.SetStartingPosition();
    game.Let_GameMode(tav::kelgmPlay);
    line = game.Get_GameLine(1);
  }
  plat::test::Script script;
  plat::Form form{"fControl"};
  plat::PictureBox board{form, "kBoard"};
  plat::TextBox comment{form, "kComment", true};
  tav::CGame game = testing_support::ViewGame();
  std::shared_ptr<tav::cgameline> line;
};

// 1. e4 e5 2. d4 d5, then both knights out and back, again and again: 224 plies.
std::vector<std::pair<std::string, std::string>> LongGame() {
  std::vector<std::pair<std::string, std::string>> moves = {
      {"e2", "e4"}, {"e7", "e5"}, {"d2", "d4"}, {"d7", "d5"}};
  for (int i = 0; i < 55; ++i) {
    moves.insert(moves.end(), {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}});
  }
  return moves;
}

void BM_LongGamePerPly(benchmark::State& state) {
  const auto moves = LongGame();
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>();
    state.ResumeTiming();
    for (const auto& [from, to] : moves)
      if (game->line->MovePiece(from, to, "", "", "") != 0) state.SkipWithError("move refused");
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moves.size()));
  state.counters["per_ply"] = benchmark::Counter(
      static_cast<double>(state.iterations() * static_cast<int64_t>(moves.size())),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongGamePerPly)->Unit(benchmark::kMillisecond);

void BM_PerftStart4(benchmark::State& state) {
  Game game;
  game.game.Let_PGNLoading(true, tav::road_of({}));
  uint64_t nodes = 0;
  for (auto _ : state) nodes = gametest::Perft(*game.line, 1, 4);
  if (nodes != 197281) state.SkipWithError("wrong count");
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_PerftStart4)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
