// Saving a long game in each format: the text alone and the whole save to a file, in time per
// ply, at three lengths, so that a cost growing faster than the game shows as a rising figure.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "files/cpgnfile.h"
#include "files/cpgnsave.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "platform/testing/script.h"
#include "support/made_game.h"
#include "support/tempdir.h"

namespace {

// A game of `plies` plies: 1. e4 e5 2. d4 d5, then the knights out and back again and again, with
// a comment on every tenth move.
struct LongGame {
  explicit LongGame(int plies) {
    game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game.SetStartingPosition();
    game.Let_GameMode(tav::kelgmPlay);
    game.Let_PGNLoading(true, tav::road_of({}));  // no grid updates while the moves go in
    auto line = game.Get_GameLine(1);
    const char* opening[][2] = {{"e2", "e4"}, {"e7", "e5"}, {"d2", "d4"}, {"d7", "d5"}};
    const char* shuffle[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < plies; ++i) {
      const char* const* move = i < 4 ? opening[i] : shuffle[(i - 4) % 4];
      const std::string comment = i % 10 == 9 ? "a quiet move, and the same idea again" : "";
      if (line->MovePiece(move[0], move[1], "", comment, "") != 0) {
        ok = false;
        break;
      }
    }
    game.Let_PGNLoading(false, tav::trace_road::untraced_road());
    auto* tags = game.Get_PGNFile()->Get_PGNTags();
    tags->Let_TagValue(std::string("Event"), "Long \"shuffle\" game");
    tags->Let_TagValue(std::string("White"), "Knight, A");
    tags->Let_TagValue(std::string("Black"), "Knight, B");
  }
  plat::test::Script script;
  tav::CGame game = testing_support::ViewGame();
  bool ok = true;
};

LongGame& Game(int plies) {
  static std::map<int, std::unique_ptr<LongGame>> games;
  auto& slot = games[plies];
  if (!slot) slot = std::make_unique<LongGame>(plies);
  return *slot;
}

void PerPly(benchmark::State& state, int plies) {
  state.counters["per_ply"] =
      benchmark::Counter(static_cast<double>(plies), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The text of the save: tags, FEN tags and the movetext of the format.
void BM_SaveText(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  const int32_t format = static_cast<int32_t>(state.range(1));
  LongGame& g = Game(plies);
  if (!g.ok) return state.SkipWithError("move refused");
  tav::cpgnsave writer;
  writer.Let_Game(&g.game);
  size_t size = 0;
  for (auto _ : state) {
    bool complete = true;
    std::string text = g.game.Get_GameLine(1)->Get_SaveBuffer(0, 0, format, &complete);
    text = g.game.Get_PGNFile()->Get_PGNTags()->Get_TagsBuffer(format) + text;
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(size);
  PerPly(state, plies);
}

// The whole save through the game: text, temporary file, rename.
void BM_SaveFile(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  const int32_t format = static_cast<int32_t>(state.range(1));
  LongGame& g = Game(plies);
  if (!g.ok) return state.SkipWithError("move refused");
  testing_support::TempDir dir;
  const std::string path = dir.file("long.pgn");
  for (auto _ : state)
    if (g.game.SavePGNFile(path, format) != 0) return state.SkipWithError("save failed");
  PerPly(state, plies);
}

void Lengths(benchmark::internal::Benchmark* b) {
  for (int64_t format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL})
    for (int64_t plies : {4000, 16000, 32000}) b->Args({plies, format});
  b->ArgNames({"plies", "format"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SaveText)->Apply(Lengths);
BENCHMARK(BM_SaveFile)->Apply(Lengths);

}  // namespace
