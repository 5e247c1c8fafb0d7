// Helpers shared by the benchmark programs: the per-ply counters and the sample game files.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace benchsupport {

// A folder for the files a benchmark program writes, removed when the program ends.
inline testing_support::TempDir& Dir() {
  static testing_support::TempDir dir;
  return dir;
}

// Writes `text` to the file `name` in that folder and answers its path.
inline std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = Dir().file(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A game of `plies` knight moves on its main line with `variations` variations of two plies spread
// over it, for the memory a loaded game holds.
inline std::string SpreadVariationsGame(int64_t plies, int64_t variations) {
  const int64_t groups = plies / 4;
  if (variations > groups) variations = groups;
  std::string text;
  for (int64_t i = 0; i < groups; ++i)
    text += variations > 0 && i * variations / groups != (i + 1) * variations / groups
                ? "Nf3 (Nc3 Nc6) Nf6 Ng1 Ng8\n"
                : "Nf3 Nf6 Ng1 Ng8\n";
  return text + "*\n";
}

// Adds the ply count and the time per ply to a benchmark's counters.
inline void Report(benchmark::State& state, int64_t plies) {
  state.counters["plies"] = static_cast<double>(plies);
  state.counters["us_per_ply"] =
      benchmark::Counter(static_cast<double>(state.iterations() * plies),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The folder of the sample game files: BREVALT_CORPUS_DIR when it is set, else shared/corpus
// beside the source tree (as for the tests).
inline std::string CorpusDir() {
  const char* dir = std::getenv("BREVALT_CORPUS_DIR");
  return dir && *dir ? std::string(dir) : std::string(BREVALT_DEFAULT_CORPUS_DIR);
}

// The games of the sample file, each from its "[Event " line; none when the file is missing.
inline std::vector<std::string> CorpusGames() {
  std::ifstream in(CorpusDir() + "/worldchamp1886.pgn", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<std::string> games;
  size_t start = all.find("[Event ");
  while (start != std::string::npos) {
    size_t next = all.find("\n[Event ", start);
    games.push_back(
        all.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start));
    start = next == std::string::npos ? next : next + 1;
  }
  return games;
}

}  // namespace benchsupport
