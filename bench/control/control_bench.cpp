// A user's moves and loads in a whole control, shown offscreen: the table, its 64 square labels,
// the rank and file labels, the captured men, the comment box and the move grid are bound as the
// control binds them, so every move and load draws what a user would see (tracing off).
//
// - a move through CGame::ManMoved, per ply, replaying the sample games;
// - CGame::LoadPGNFile per ply, of the sample games (each from a new game, and each over the one
//   before), of long generated games and of a short game
//   loaded again and again (the cost of a load whatever its length);
// - the first load of a process, each in a run of this program of its own;
// - the loads of unusual shapes, each series doubling one size (plies, sibling variations, nesting
//   depth, a comment without blanks): a step may take at most twice the time of the step before;
// - the memory a loaded game holds, per ply;
// - showing a long comment, without blanks or of words, as the move that holds it is selected,
//   and a key typed at the start of a shown comment;
// - moving through a long game: End, Home, a click far from the selection, Down and Up;
// - perft(4) from the start through the move executor of the control's game.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/tavrel.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "game/perft.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/sys/big_blocks.h"
#include "platform/testing/script.h"
#include "bench/support/bench_support.h"
#include "bench/support/qt_main.h"
#include "support/tempdir.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"

namespace {

// The control as a host sets it up: the man sizes and comment style Brevalt sets, 9600 x 6600
// twips. Shown, it is on the (offscreen) screen and every refresh paints; hidden, the same calls
// reach the same widgets but nothing is painted.
struct Control {
  explicit Control(bool shown) {
    tav::ctbl& table = *game->Get_tbl();
    table.Get_TblBoard()->Let_LabelColor(0x00000000);
    table.Get_TblBoard()->Let_ManSize(18);
    table.Get_TblBox()->Let_ManSize(18);
    table.Get_TblTaken()->Let_ManSize(14);
    table.Get_TblComments()->Let_Style(1);
    ctl->surface().Move(0, 0.0f, 9600, 6600);
    ctl->surface().SetVisible(shown);
    QApplication::processEvents();
  }
  ~Control() {
    ctl.reset();
    QApplication::processEvents();
  }
  plat::test::Script script;
  std::unique_ptr<tav::tavrel> ctl = std::make_unique<tav::tavrel>();
  tav::CGame* game = ctl->Get_Game();
};

// One control of each kind for the whole run, ended before the application.
std::unique_ptr<Control>& ControlHolder(bool shown) {
  static std::unique_ptr<Control> controls[2];
  return controls[shown ? 1 : 0];
}

Control& TheControl(bool shown) {
  if (!ControlHolder(shown)) ControlHolder(shown) = std::make_unique<Control>(shown);
  return *ControlHolder(shown);
}

[[maybe_unused]] const bool controls_let_go = benchsupport::add_last_step([] {
  ControlHolder(true).reset();
  ControlHolder(false).reset();
});

using benchsupport::CorpusGames;
using benchsupport::Report;
using benchsupport::SpreadVariationsGame;
using benchsupport::WriteFile;

std::vector<std::string> CorpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    const std::vector<std::string> games = CorpusGames();
    for (size_t i = 0; i < games.size(); ++i)
      out.push_back(WriteFile("corpus" + std::to_string(i) + ".pgn", games[i]));
    return out;
  }();
  return files;
}

struct Ply {
  std::string from, to, promote;
};

// The main line of each sample game as the loader read it: the squares of each move.
const std::vector<std::vector<Ply>>& CorpusMoves() {
  static const std::vector<std::vector<Ply>> games = [] {
    std::vector<std::vector<Ply>> out;
    Control& c = TheControl(false);
    for (const std::string& path : CorpusFiles()) {
      std::vector<Ply> plies;
      if (c.game->LoadPGNFile(path) == 0) {
        tav::cmovelist& list = *c.game->Get_GameLine(1)->Get_MoveList();
        for (int32_t row = 1; row <= list.Get_LastGridRow(); ++row)
          for (int32_t col = 1; col <= 2; ++col) {
            tav::cmovecell* cell = list.Get_MoveCell(row, col);
            if (!cell || cell->Get_CellType() != tav::kCellMove || !cell->Get_MoveDetail())
              continue;
            const auto& rec = *cell->Get_MoveDetail();
            plies.push_back({rec.Get_MoveSquare(0), rec.Get_MoveSquare(1), rec.Get_PromoteTo()});
          }
      }
      out.push_back(std::move(plies));
    }
    return out;
  }();
  return games;
}

// Every sample game played by dragging its men, one ply after the other, from a new game; a pawn
// reaching the last rank takes the queen offered first. Each move is painted before the next.
void BM_ManMovedCorpus(benchmark::State& state) {
  // The moves first: reading them makes the hidden control, whose script would otherwise answer
  // the promotions asked of a shown control made before it.
  const auto& games = CorpusMoves();
  Control& c = TheControl(state.range(0) != 0);
  int64_t plies = 0;
  for (const auto& game : games) plies += static_cast<int64_t>(game.size());
  if (plies == 0) {
    state.SkipWithError("sample games not found");
    return;
  }
  bool refused = false;
  for (auto _ : state) {
    for (const auto& game : games) {
      state.PauseTiming();
      c.game->NewGame();
      c.game->SetStartingPosition();
      c.game->Let_GameMode(tav::kelgmPlay);
      QApplication::processEvents();
      state.ResumeTiming();
      for (const Ply& p : game) {
        if (!p.promote.empty()) {
          c.script.OnModal([](plat::Form& form) {
            plat::test::MouseClick(*form.Find<plat::Label>("kBoxSquare", 0), 30, 30);
          });
        }
        c.game->ManMoved(p.from, c.game->Get_Man(p.from), p.to, c.game->Get_Man(p.to));
        // What the user pays includes the paint that shows the move: the event loop runs once
        // after each drop, as it does between a user's moves.
        QApplication::processEvents();
      }
      state.PauseTiming();
      if (c.game->Get_GameLine(1)->Get_MoveList()->Get_PlyCount() !=
          static_cast<int32_t>(game.size())) {
        // The run ends here: timing may not resume after an error.
        state.SkipWithError("a move was refused");
        refused = true;
        break;
      }
      state.ResumeTiming();
    }
    if (refused) break;
  }
  Report(state, plies);
}
BENCHMARK(BM_ManMovedCorpus)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loads each file into the control's game and lets the control paint; answers the plies loaded.
// With `fresh`, each load starts from a new game in the starting position, so that no step of a
// series pays for ending the one before; without it the files are loaded one after the other, as a
// user opens one file after another (each load then drops the game before it, and the board stays
// locked from load to load). The new game is set up without `NewGame`: its startup form, built and
// torn down before each load, leaves the caches to that form, and the load after it took nearly
// twice as long for the same work.
int64_t LoadAll(benchmark::State& state, const std::vector<std::string>& paths, bool shown,
                bool fresh = true) {
  Control& c = TheControl(shown);
  int64_t plies = 0;
  for (auto _ : state) {
    plies = 0;
    for (const std::string& path : paths) {
      if (fresh) {
        state.PauseTiming();
        c.game->SetStartingPosition();
        QApplication::processEvents();
        state.ResumeTiming();
      }
      if (c.game->LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
      QApplication::processEvents();
      state.PauseTiming();
      plies += c.game->Get_GameLine(1)->Get_MoveList()->Get_PlyCount();
      state.ResumeTiming();
    }
  }
  return plies;
}

// Every sample game, one after the other, each from a new game.
void BM_LoadCorpus(benchmark::State& state) {
  if (CorpusFiles().empty()) {
    state.SkipWithError("sample games not found");
    return;
  }
  Report(state, LoadAll(state, CorpusFiles(), state.range(0) != 0));
}
BENCHMARK(BM_LoadCorpus)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every sample game loaded over the one before.
void BM_LoadCorpusInTurn(benchmark::State& state) {
  if (CorpusFiles().empty()) {
    state.SkipWithError("sample games not found");
    return;
  }
  Report(state, LoadAll(state, CorpusFiles(), state.range(0) != 0, false));
}
BENCHMARK(BM_LoadCorpusInTurn)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Knights out and back: n plies on the main line.
std::string KnightMoves(int64_t plies) {
  std::string text;
  for (int64_t i = 0; i < plies / 4; ++i) text += "Nf3 Nf6 Ng1 Ng8\n";
  return text + "*\n";
}

size_t HeldBytes();
size_t StatusBytes(const char* field);
bool ResetPeak();

// The plies of the file loaded, the time per ply, and the memory the loaded game holds beyond a
// new game, per ply.
void BM_LoadPlies(benchmark::State& state) {
  const std::string path = WriteFile("plies.pgn", KnightMoves(state.range(0)));
  const bool shown = state.range(1) != 0;
  const int64_t plies = LoadAll(state, {path}, shown);
  Report(state, plies);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  Control& c = TheControl(shown);
  const size_t loaded = HeldBytes();
  c.game->NewGame();
  QApplication::processEvents();
  const size_t empty = HeldBytes();
  state.counters["bytes_per_ply"] =
      plies > 0 && loaded > empty ? static_cast<double>(loaded - empty) / static_cast<double>(plies)
                                  : 0.0;
  // Held beyond that by the process after the new game: the blocks cached for the next load.
  state.counters["cached_MB"] = static_cast<double>(plat::CachedBytes()) / 1e6;
}
BENCHMARK(BM_LoadPlies)
    ->ArgNames({"n", "shown"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({80000, 0})
    ->Args({80000, 1})
    // The top of the range, as a user would open it: a million plies in at most ten times the
    // time of a hundred thousand.
    ->Args({100000, 1})
    ->Args({300000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The first load of a process, as a user pays it when the program has just opened: each
// iteration runs this program again, which makes the shown control and a new game, then loads the
// file once (with its paint) and writes the time of that load alone; the time reported is that.
// The loads before it in this process change nothing for that one.
constexpr const char* kFirstLoadArg = "--first-load-of";

// Runs this program with `flag` and `path`; answers the number it wrote, or -1 when it failed.
double RunFreshProcess(const char* flag_text, const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = "/proc/self/exe", flag = flag_text, file = path;
  char* argv[] = {self.data(), flag.data(), file.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || text.empty())
    return -1;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && value >= 0 ? value : -1;
}

// The load and its paint, as timed; a function of its own, so that a profiler can be told to
// count this alone (callgrind's --toggle-collect).
[[gnu::noinline]] bool TimedFirstLoad(Control& c, const char* path) {
  const bool loaded = c.game->LoadPGNFile(path) == 0;
  QApplication::processEvents();
  return loaded;
}

// The child's side: one first load, its seconds written to the standard output.
int FirstLoadChild(const char* path) {
  double seconds = -1;
  {
    Control c(true);
    c.game->NewGame();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = TimedFirstLoad(c, path);
    const auto end = std::chrono::steady_clock::now();
    if (loaded) seconds = std::chrono::duration<double>(end - start).count();
  }
  if (seconds < 0) return 1;
  std::printf("%.9f\n", seconds);
  return 0;
}
[[maybe_unused]] const bool first_load_mode =
    benchsupport::add_child_mode(kFirstLoadArg, FirstLoadChild);

void BM_FirstLoad(benchmark::State& state) {
  const std::string path = WriteFile("first.pgn", KnightMoves(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = RunFreshProcess(kFirstLoadArg, path);
    if (seconds < 0) {
      state.SkipWithError("the first load in a fresh process failed");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  state.counters["plies"] = static_cast<double>(state.range(0));
  // The time is the mean; the median and the slowest of the runs as well, in milliseconds.
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
  }
}
BENCHMARK(BM_FirstLoad)
    ->ArgName("n")
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// The most resident memory a process holds while it loads a long game, beyond what it held with
// the shown control and a new game before the load: each iteration runs this program again for one
// load, which resets the process's peak before the load and writes that peak less what the process
// held before. The counter is the mean of the runs, per ply.
constexpr const char* kPeakLoadArg = "--peak-of";

// The child's side: the peak beyond the empty program, in bytes, written to the standard output.
int PeakLoadChild(const char* path) {
  double extra = -1;
  {
    Control c(true);
    c.game->NewGame();
    QApplication::processEvents();
    const size_t empty = StatusBytes("VmRSS:");
    if (!ResetPeak()) return 1;
    const bool loaded = c.game->LoadPGNFile(path) == 0;
    QApplication::processEvents();
    const size_t top = StatusBytes("VmHWM:");
    if (loaded && empty > 0 && top >= empty) extra = static_cast<double>(top - empty);
  }
  if (extra < 0) return 1;
  std::printf("%.0f\n", extra);
  return 0;
}
[[maybe_unused]] const bool peak_load_mode =
    benchsupport::add_child_mode(kPeakLoadArg, PeakLoadChild);

void BM_LoadPeak(benchmark::State& state) {
  const std::string path = WriteFile("peak.pgn", KnightMoves(state.range(0)));
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const double extra = RunFreshProcess(kPeakLoadArg, path);
    if (extra < 0) {
      state.SkipWithError("the load in a fresh process failed");
      break;
    }
    state.SetIterationTime(1);
    total += extra;
    ++runs;
  }
  state.counters["plies"] = static_cast<double>(state.range(0));
  if (runs > 0) {
    state.counters["peak_MB"] = total / runs / 1e6;
    state.counters["peak_bytes_per_ply"] = total / runs / static_cast<double>(state.range(0));
  }
}
BENCHMARK(BM_LoadPeak)
    ->ArgName("n")
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A short game loaded again and again: what a load costs whatever its length (the loader's set-up,
// the grid's reset, the paint after the load; the new game before each load is not timed).
void BM_LoadShort(benchmark::State& state) {
  const std::string path = WriteFile("short.pgn", KnightMoves(state.range(0)));
  Report(state, LoadAll(state, {path}, state.range(1) != 0));
}
BENCHMARK(BM_LoadShort)
    ->ArgNames({"n", "shown"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMicrosecond);

// n sibling variations on the first move, each of one ply.
std::string Siblings(int64_t n) {
  std::string text = "1. e4";
  const char* firsts[] = {"d4", "c4", "Nf3", "Nc3", "g3", "b3", "f4", "a3"};
  for (int64_t i = 0; i < n; ++i) text += std::string(" (1. ") + firsts[i % 8] + ")";
  return text + " e5 *\n";
}

void BM_LoadSiblings(benchmark::State& state) {
  const std::string path = WriteFile("siblings.pgn", Siblings(state.range(0)));
  LoadAll(state, {path}, state.range(1) != 0);
  state.counters["variations"] = static_cast<double>(state.range(0));
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_LoadSiblings)
    ->ArgNames({"n", "shown"})
    ->Args({1250, 0})
    ->Args({1250, 1})
    ->Args({2500, 0})
    ->Args({2500, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({9999, 0})
    ->Args({9999, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Clearing a loaded game of n sibling variations, as the next load or a new game does first.
void BM_ClearSiblings(benchmark::State& state) {
  const std::string path = WriteFile("siblings.pgn", Siblings(state.range(0)));
  Control& c = TheControl(true);
  for (auto _ : state) {
    state.PauseTiming();
    if (c.game->LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
    QApplication::processEvents();
    state.ResumeTiming();
    c.game->ClearGame();
  }
  state.counters["variations"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ClearSiblings)
    ->ArgName("n")
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(9999)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Variations nested n deep: every variation holds the next one after its first move.
void BM_LoadNesting(benchmark::State& state) {
  std::string open, close;
  for (int64_t i = 0; i < state.range(0); ++i) {
    open += i % 2 ? " (1... Nc6" : " (1... Nf6";
    close += ")";
  }
  const std::string path = WriteFile("nesting.pgn", "1. e4 e5" + open + close + " 2. Nf3 *\n");
  LoadAll(state, {path}, state.range(1) != 0);
  state.counters["depth"] = static_cast<double>(state.range(0));
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_LoadNesting)
    ->ArgNames({"n", "shown"})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({128, 0})
    ->Args({128, 1})
    ->Args({255, 0})
    ->Args({255, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One comment of n bytes without a blank.
void BM_LoadComment(benchmark::State& state) {
  const std::string path =
      WriteFile("comment.pgn", "1. e4 {" + std::string(static_cast<size_t>(state.range(0)), 'x') +
                                   "} e5 2. Nf3 Nc6 3. Bb5 a6 *\n");
  LoadAll(state, {path}, state.range(1) != 0);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_LoadComment)
    ->ArgNames({"n", "shown"})
    ->Args({1 << 16, 0})
    ->Args({1 << 16, 1})
    ->Args({1 << 17, 0})
    ->Args({1 << 17, 1})
    ->Args({1 << 18, 0})
    ->Args({1 << 18, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A comment of n bytes: one word without a blank, or words of five letters and a blank.
std::string CommentText(size_t n, bool blanks) {
  std::string text(n, 'x');
  if (blanks)
    for (size_t i = 5; i < n; i += 6) text[i] = ' ';
  return text;
}

// A new game, then a short game whose first move holds a comment of range(0) bytes (without a
// blank, or of words when range(1) is set) loaded from the file `name`; false, with the benchmark
// skipped, when the load fails.
bool LoadCommentGame(benchmark::State& state, Control& c, const char* name) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::string path =
      WriteFile(name, "1. e4 {" + CommentText(n, state.range(1) != 0) + "} e5 2. Nf3 Nc6 *\n");
  c.game->NewGame();
  QApplication::processEvents();
  if (c.game->LoadPGNFile(path) == 0) return true;
  state.SkipWithError("not loaded");
  return false;
}

// Showing a comment of n bytes (without a blank, or of words): the move that holds it is selected
// from the move after it, and the control paints. Also the memory the shown comment holds beyond
// the text the game keeps, and the most the process holds during the show beyond what it held
// before, per byte of the comment.
void BM_ShowComment(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Control& c = TheControl(true);
  if (!LoadCommentGame(state, c, "show.pgn")) return;
  tav::cmovelist& list = *c.game->Get_GameLine(1)->Get_MoveList();
  size_t extra = 0;
  double peak = -1;
  for (auto _ : state) {
    state.PauseTiming();
    list.SelectCell(1, 2);
    QApplication::processEvents();
    const size_t before = HeldBytes();
    const bool reset = ResetPeak();
    const size_t resident = StatusBytes("VmRSS:");
    state.ResumeTiming();
    list.SelectCell(1, 1);
    QApplication::processEvents();
    state.PauseTiming();
    const size_t top = StatusBytes("VmHWM:");
    if (reset && top >= resident) peak = static_cast<double>(top - resident);
    const size_t after = HeldBytes();
    extra = after > before ? after - before : 0;
    if (c.game->Get_tbl()->Get_TblComments()->Get_Comment().size() != n)
      state.SkipWithError("the comment box does not hold the whole comment");
    state.ResumeTiming();
  }
  c.game->NewGame();
  QApplication::processEvents();
  state.counters["MiB"] = static_cast<double>(n) / (1 << 20);
  state.counters["bytes_per_byte"] = static_cast<double>(extra) / static_cast<double>(n);
  // The most the process held during the show beyond what it held before, per byte of comment;
  // -1 where the system cannot reset its peak.
  state.counters["peak_per_byte"] = peak < 0 ? -1 : peak / static_cast<double>(n);
}
BENCHMARK(BM_ShowComment)
    ->ArgNames({"n", "blanks"})
    ->Args({1 << 18, 0})
    ->Args({1 << 19, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A key typed at the start of a shown comment of n bytes (without a blank, or of words), the
// control painted after it; the comment box has the focus, as when the user edits.
void BM_TypeInComment(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Control& c = TheControl(true);
  if (!LoadCommentGame(state, c, "type.pgn")) return;
  c.game->Get_GameLine(1)->Get_MoveList()->SelectCell(1, 1);
  plat::TextBox& box = c.ctl->Get_kComment();
  box.SetFocus();
  QApplication::processEvents();
  box.SetSelStart(0);
  size_t typed = 0;
  for (auto _ : state) {
    plat::test::SendKey(box, Qt::Key_A, "a");
    QApplication::processEvents();
    ++typed;
  }
  if (box.Text().size() != n + typed) state.SkipWithError("the keys did not reach the comment");
  c.ctl->Get_kTable().SetFocus();
  c.game->NewGame();
  QApplication::processEvents();
}
BENCHMARK(BM_TypeInComment)
    ->ArgNames({"n", "blanks"})
    ->Args({1 << 16, 0})
    ->Args({1 << 16, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Moving through a long game of knight moves in the shown control, as a user does, each step timed
// with the paint that shows it: End from the start, Home from the end, a click on a cell at the top
// of the grid while the selection is at the end (the scroll bar taken to the top first), and Down
// and Up that scroll the grid by one row. The time is the mean; the median and the slowest of the
// runs as well, in milliseconds, and the median of the processor time the step took (cpu_ms), which
// a machine busy with other work changes less.
enum Navigation : int64_t { kEnd, kHome, kFarClick, kDown, kUp };

void BM_Navigate(benchmark::State& state) {
  const int64_t plies = state.range(0);
  const auto step = static_cast<Navigation>(state.range(1));
  Control& c = TheControl(true);
  const auto main_list = [&c]() -> tav::cmovelist* {
    auto line = c.game->Get_GameLine(1);
    return line ? line->Get_MoveList() : nullptr;
  };
  tav::cmovelist* list = main_list();
  if (!list || list->Get_PlyCount() != plies) {
    c.game->NewGame();
    QApplication::processEvents();
    if (c.game->LoadPGNFile(WriteFile("navigate.pgn", KnightMoves(plies))) != 0) {
      state.SkipWithError("not loaded");
      return;
    }
    QApplication::processEvents();
    list = main_list();
  }
  plat::FlexGrid& grid = c.ctl->Get_kMoveGrid();
  c.ctl->Get_kTable().SetFocus();
  QApplication::processEvents();
  const tav::cmovecell* last_move = list->Get_LastMoveCell();
  if (!last_move || last_move->Get_Row() < 100) {
    state.SkipWithError("no long game");
    return;
  }
  const int32_t last_row = last_move->Get_Row();
  const int32_t last_col = last_move->Get_Col();
  const int32_t mid = last_row / 2;
  const auto key = [&](int qt_key) { plat::test::SendKey(c.ctl->Get_kTable(), qt_key); };
  // The selection at the last move, shown: the grid taken to its foot first, so that selecting
  // scrolls nothing. End selects the last move, not the row after it.
  const auto at_end = [&] {
    grid.SetTopRow(grid.Rows() - 1);
    list->SelectCell(last_row, last_col);
  };
  // The top row at which the middle row is the last one wholly in view.
  int32_t foot_top = mid;
  grid.SetTopRow(mid);
  while (foot_top > 1) {
    grid.SetTopRow(foot_top - 1);
    if (!grid.RowIsVisible(mid)) break;
    --foot_top;
  }
  // A cell near the top of the grid, in twips from the grid's top left.
  const int32_t click_row = 5;
  float click_x = static_cast<float>(grid.ColWidth(0)) + static_cast<float>(grid.ColWidth(1)) / 2;
  float click_y = static_cast<float>(grid.RowHeight(click_row)) / 2;
  for (int32_t r = 0; r < click_row; ++r) click_y += static_cast<float>(grid.RowHeight(r));

  const auto cpu_seconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  std::vector<double> times, cpu_times;
  for (auto _ : state) {
    switch (step) {
      case kEnd: key(Qt::Key_Home); break;
      case kHome: at_end(); break;
      case kFarClick:
        at_end();
        grid.SetTopRow(1);
        break;
      case kDown:
        list->SelectCell(mid, 2);
        grid.SetTopRow(foot_top);
        break;
      case kUp:
        list->SelectCell(mid, 1);
        grid.SetTopRow(mid);
        break;
    }
    QApplication::processEvents();
    const double cpu_start = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    switch (step) {
      case kEnd: key(Qt::Key_End); break;
      case kHome: key(Qt::Key_Home); break;
      case kFarClick: plat::test::MouseClick(grid, click_x, click_y); break;
      case kDown: key(Qt::Key_Down); break;
      case kUp: key(Qt::Key_Up); break;
    }
    QApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    cpu_times.push_back(cpu_seconds() - cpu_start);
    // Each step must have done what a user sees it do.
    const int32_t row = list->selected_row(), col = list->selected_col();
    const bool done = step == kEnd    ? row == last_row && col == last_col && grid.RowIsVisible(row)
                      : step == kHome ? row == 0 && grid.TopRow() == 1
                      : step == kFarClick ? row == click_row && col == 1 && grid.TopRow() == 1
                      : step == kDown     ? row == mid + 1 && grid.TopRow() == foot_top + 1
                                          : row == mid - 1 && grid.TopRow() == mid - 1;
    if (!done) {
      state.SkipWithError("the step did not show what it should");
      break;
    }
  }
  state.counters["plies"] = static_cast<double>(plies);
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
    std::sort(cpu_times.begin(), cpu_times.end());
    state.counters["cpu_ms"] = cpu_times[cpu_times.size() / 2] * 1e3;
  }
}
BENCHMARK(BM_Navigate)
    ->ArgNames({"n", "step"})
    ->ArgsProduct({{10000, 100000}, {kEnd, kHome, kFarClick}})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Navigate)
    ->ArgNames({"n", "step"})
    ->ArgsProduct({{10000, 100000}, {kDown, kUp}})
    ->UseManualTime()
    ->Iterations(51)
    ->Unit(benchmark::kMillisecond);

// A field of the process's status in bytes (VmRSS: resident now, VmHWM: the peak since the
// last reset); 0 when it cannot be read.
size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string name(field);
  while (std::getline(status, line))
    if (line.compare(0, name.size(), name) == 0)
      return std::stoull(line.substr(name.size())) * 1024;
  return 0;
}

// Sets the process's peak resident memory to what it holds now.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Bytes the program holds now: the allocator's, in its heap and in the large blocks it maps on
// their own, and the blocks in use for a long game's records, cells, grid and moves read, which the
// heap does not see (platform/sys/big_blocks.h); not the blocks cached for reuse.
size_t HeldBytes() {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + plat::MappedBytes();
}

// The memory a loaded game holds beyond a new game: n plies on the main line, v variations of two
// plies spread over it.
void BM_Memory(benchmark::State& state) {
  Control& c = TheControl(false);
  const int64_t plies = state.range(0);
  const std::string path = WriteFile("memory.pgn", SpreadVariationsGame(plies, state.range(1)));
  size_t kept = 0;
  for (auto _ : state) {
    c.game->NewGame();
    QApplication::processEvents();
    const size_t empty = HeldBytes();
    if (c.game->LoadPGNFile(path) != 0) state.SkipWithError("not loaded");
    QApplication::processEvents();
    kept = HeldBytes() - empty;
  }
  c.game->NewGame();
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.counters["bytes_per_ply"] = static_cast<double>(kept) / static_cast<double>(plies);
}
BENCHMARK(BM_Memory)
    ->Args({1000, 100})
    ->Args({20000, 0})
    ->Args({40000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// perft(4) from the start through the move executor of the control's game line.
void BM_Perft4(benchmark::State& state) {
  Control& c = TheControl(false);
  c.game->NewGame();
  c.game->SetStartingPosition();
  c.game->Let_GameMode(tav::kelgmPlay);
  c.game->Let_PGNLoading(true, tav::road_of({}));
  uint64_t nodes = 0;
  for (auto _ : state) nodes = gametest::Perft(*c.game->Get_GameLine(1), 1, 4);
  c.game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  if (nodes != 197281) state.SkipWithError("wrong count");
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_Perft4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
