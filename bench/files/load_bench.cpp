// Loading game files: time per ply for each sample game, and series that double the size of one
// part of a file (plies, plies before a stop, variations, a comment, ";" comments, numeric
// annotations): each step of a series may take at most twice the time of the step before.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/sys/big_blocks.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/testing/script.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctbl.h"
#include "bench/support/bench_support.h"
#include "support/tempdir.h"

namespace {

// Loads the file into a new game and answers the number of plies of its main line.
int64_t LoadOnce(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  plat::test::Script script;
  auto game = testing_support::MakeGame();
  game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  state.ResumeTiming();
  if (game->LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
  state.PauseTiming();
  int64_t plies = 0;
  if (auto line = game->Get_GameLine(1)) plies = line->Get_MoveList()->Get_PlyCount();
  game.reset();
  state.ResumeTiming();
  return plies;
}

using benchsupport::CorpusGames;
using benchsupport::Report;
using benchsupport::SpreadVariationsGame;
using benchsupport::WriteFile;

void BM_CorpusGame(benchmark::State& state) {
  static const std::vector<std::string> games = CorpusGames();
  const auto index = static_cast<size_t>(state.range(0));
  if (index >= games.size()) {
    state.SkipWithError("sample game files not found");
    return;
  }
  const std::string path = WriteFile("corpus" + std::to_string(index) + ".pgn", games[index]);
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}
BENCHMARK(BM_CorpusGame)->DenseRange(0, 19)->Unit(benchmark::kMillisecond);

// Knights out and back: n plies on the main line, in the file `name`, then `last`.
void LoadPlies(benchmark::State& state, const char* name, const std::string& last) {
  std::string text;
  for (int64_t i = 0; i < state.range(0) / 4; ++i) text += "Nf3 Nf6 Ng1 Ng8\n";
  const std::string path = WriteFile(name, text + last);
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}

// The plies read whole.
void BM_Plies(benchmark::State& state) { LoadPlies(state, "plies.pgn", "*\n"); }
BENCHMARK(BM_Plies)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same plies followed by a move that cannot be played: the load stops there and keeps them,
// at no more than the cost of the plies read whole (BM_Plies).
void BM_StoppedPlies(benchmark::State& state) { LoadPlies(state, "stopped.pgn", "Ke3 *\n"); }
BENCHMARK(BM_StoppedPlies)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// n variations, one under every fourth ply.
void BM_Variations(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "Nf3 (Nc3 Nc6) Nf6 Ng1 Ng8\n";
  const std::string path = WriteFile("variations.pgn", text + "*\n");
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}
BENCHMARK(BM_Variations)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One comment of n bytes.
void BM_Comment(benchmark::State& state) {
  std::string comment;
  for (int64_t i = 0; i < state.range(0) / 8; ++i) comment += "word  ( ";
  const std::string path = WriteFile("comment.pgn", "1. e4 {" + comment + "} e5 *\n");
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}
BENCHMARK(BM_Comment)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

// n ";" comments after one move.
void BM_SemicolonComments(benchmark::State& state) {
  std::string text = "1. e4\n";
  for (int64_t i = 0; i < state.range(0); ++i) text += "; a comment {with} braces\n";
  const std::string path = WriteFile("semicolons.pgn", text + "e5 *\n");
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}
BENCHMARK(BM_SemicolonComments)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// n numeric annotations after one move.
void BM_NAGs(benchmark::State& state) {
  std::string text = "1. e4";
  for (int64_t i = 0; i < state.range(0); ++i) text += " $" + std::to_string(i % 20);
  const std::string path = WriteFile("nags.pgn", text + " e5 *\n");
  int64_t plies = 0;
  for (auto _ : state) plies = LoadOnce(state, path);
  Report(state, plies);
}
BENCHMARK(BM_NAGs)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// Bytes the program holds now: the allocator's, in its heap and in the large blocks it maps on
// their own, and the blocks mapped for a long game's records, cells, grid and moves read, which the
// heap does not see (platform/sys/big_blocks.h).
size_t HeldBytes() {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + plat::MappedBytes();
}

// A game of n plies on its main line with v variations of two plies spread over it: the memory
// that the loaded game holds beyond an empty game (kept_bytes), and per ply of the main line.
void BM_LoadedGameMemory(benchmark::State& state) {
  const int64_t plies = state.range(0);
  const std::string path = WriteFile("memory.pgn", SpreadVariationsGame(plies, state.range(1)));
  size_t kept = 0;
  for (auto _ : state) {
    plat::test::Script script;
    auto game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game->NewGame();
    const size_t empty = HeldBytes();
    if (game->LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
    kept = HeldBytes() - empty;
    state.counters["lines"] = game->Get_GameLines();
    game.reset();
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.counters["bytes_per_ply"] = static_cast<double>(kept) / static_cast<double>(plies);
}
BENCHMARK(BM_LoadedGameMemory)
    ->Args({1000, 0})
    ->Args({1000, 100})
    ->Args({2000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

namespace {

// A game whose table has the control's board box, comment box and move grid: a load ends with the
// grid written, as in the control.
struct BoundGame {
  BoundGame() {
    game.Get_tbl()->Get_TblBoard()->Let_kBoard(&board);
    game.Get_tbl()->Get_TblComments()->Let_kCommentText(&comment);
    game.Get_tbl()->Get_TblGrid()->Let_kMoveGrid(&grid);
    game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  }
  plat::test::Script script;
  plat::Form form{"fControl"};
  plat::PictureBox board{form, "kBoard"};
  plat::TextBox comment{form, "kComment", true};
  plat::FlexGrid grid{form, "kMoveGrid"};
  tav::CGame game = testing_support::ViewGame();
};

// Loads the file into a new game with its grid at each run; making and ending the game are not
// timed.
void LoadBound(benchmark::State& state, const std::string& path) {
  int64_t plies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bound = std::make_unique<BoundGame>();
    state.ResumeTiming();
    if (bound->game.LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
    state.PauseTiming();
    plies = bound->game.Get_GameLine(1)->Get_MoveList()->Get_PlyCount();
    bound.reset();
    state.ResumeTiming();
  }
  Report(state, plies);
}

void BM_CorpusGameBound(benchmark::State& state) {
  static const std::vector<std::string> games = CorpusGames();
  const auto index = static_cast<size_t>(state.range(0));
  if (index >= games.size()) {
    state.SkipWithError("sample game files not found");
    return;
  }
  const std::string path = WriteFile("bound" + std::to_string(index) + ".pgn", games[index]);
  LoadBound(state, path);
}
BENCHMARK(BM_CorpusGameBound)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Knights out and back, n plies, into a game with its grid.
void BM_PliesBound(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0) / 4; ++i) text += "Nf3 Nf6 Ng1 Ng8\n";
  const std::string path = WriteFile("pliesbound.pgn", text + "*\n");
  LoadBound(state, path);
}
BENCHMARK(BM_PliesBound)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
