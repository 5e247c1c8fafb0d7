/*
 * Gathers the child modes and last steps registered before main, then runs either one child mode
 * or the benchmarks and the last steps, under one QApplication.
 */
#include "bench/support/qt_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <vector>

namespace benchsupport {
namespace {

struct child_mode {
  const char* arg;
  int (*run)(const char* path);
};

// Filled before main by the programs' namespace-scope calls, hence held in functions.
std::vector<child_mode>& child_modes() {
  static std::vector<child_mode> modes;
  return modes;
}
std::vector<void (*)()>& last_steps() {
  static std::vector<void (*)()> steps;
  return steps;
}

}  // namespace

bool add_child_mode(const char* arg, int (*run)(const char* path)) {
  child_modes().push_back({arg, run});
  return true;
}

bool add_last_step(void (*step)()) {
  last_steps().push_back(step);
  return true;
}

}  // namespace benchsupport

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Looked up before the benchmark library reads the arguments. A mode's name without a path falls
  // through to the benchmarks; a matching mode returns here, so no last step runs.
  for (const benchsupport::child_mode& mode : benchsupport::child_modes())
    if (argc == 3 && std::strcmp(argv[1], mode.arg) == 0) return mode.run(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // In the order they were added.
  for (void (*step)() : benchsupport::last_steps()) step();
  return 0;
}
