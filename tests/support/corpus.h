// The sample game files written by other programs: where they are, and the games of a file.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The folder of the sample game files: the environment variable BREVALT_CORPUS_DIR when it is set,
// else the folder the test was built to look in (BREVALT_DEFAULT_CORPUS_DIR).
inline std::string CorpusDir() {
  const char* dir = std::getenv("BREVALT_CORPUS_DIR");
  return dir && *dir ? std::string(dir) : std::string(BREVALT_DEFAULT_CORPUS_DIR);
}

// The whole content of a file, or nothing when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The games of a file: each begins with its "[Event" tag at the start of a line.
inline std::vector<std::string> SplitGames(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t p = text.find("[Event "); p != std::string::npos; p = text.find("[Event ", p + 1))
    if (p == 0 || text[p - 1] == '\n') starts.push_back(p);
  std::vector<std::string> games;
  for (size_t i = 0; i < starts.size(); ++i)
    games.push_back(
        text.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]));
  return games;
}

}  // namespace testing_support
