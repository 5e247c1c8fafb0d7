// The main of the benchmark programs that make widgets (qt_main.cpp, the target bench_qt_main).
// The benchmark library's own main cannot serve them: it makes no QApplication, which must stand
// before the first widget is made and until the last one is gone. A program adds what its main
// does beside the benchmarks through these, each called once at namespace scope.
#pragma once

namespace benchsupport {

// Started as `program <arg> <path>`, the program answers `run(path)` in place of running the
// benchmarks: a measurement that needs a fresh process of its own. Answers true.
bool add_child_mode(const char* arg, int (*run)(const char* path));

// `step` runs after the benchmarks, while the QApplication still stands: the program's widgets
// kept across benchmarks are let go there. Answers true.
bool add_last_step(void (*step)());

}  // namespace benchsupport
