// The sample game files: every game loads, and the moves played on its main line are the moves its
// movetext gives, in order, as the game's own rules write them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "load_fixture.h"
#include "roundtrip.h"
#include "support/corpus.h"

namespace loadtest {

namespace {

using testing_support::CorpusDir;
using testing_support::ReadWholeFile;
using testing_support::SplitGames;

// The SAN moves of a game's movetext, read plainly: the text after the tag section, split at white
// space, move numbers ("12." and "12...") cut off, the result left out.
std::vector<std::string> SanMoves(const std::string& game) {
  size_t p = 0;
  while (true) {
    size_t line_end = game.find('\n', p);
    if (line_end == std::string::npos || game[p] != '[') break;
    p = line_end + 1;
  }
  std::istringstream in(game.substr(p));
  std::vector<std::string> moves;
  std::string token;
  while (in >> token) {
    size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    if (i > 0 && i < token.size() && token[i] == '.') {
      while (i < token.size() && token[i] == '.') ++i;
      token = token.substr(i);
    }
    if (token.empty() || token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*")
      continue;
    moves.push_back(token);
  }
  return moves;
}

std::string TagOf(const std::string& game, const std::string& name) {
  const std::string key = "[" + name + " \"";
  size_t p = game.find(key);
  if (p == std::string::npos) return std::string();
  p += key.size();
  return game.substr(p, game.find('"', p) - p);
}

}  // namespace

TEST_F(LoadTest, EveryCorpusGameLoadsAndReplaysItsMoves) {
  const std::string path = CorpusDir() + "/worldchamp1886.pgn";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "sample game files not found at " << path << " (set BREVALT_CORPUS_DIR)";
  const std::string text = ReadWholeFile(path);
  const std::vector<std::string> games = SplitGames(text);
  ASSERT_EQ(games.size(), 20u);
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string& g = games[i];
    ASSERT_EQ(Load(g), 0) << "game " << i + 1;
    EXPECT_EQ(MainMoves(), SanMoves(g)) << "game " << i + 1;
    EXPECT_EQ(Tag("White"), TagOf(g, "White"));
    EXPECT_EQ(Tag("Round"), TagOf(g, "Round"));
    EXPECT_EQ(Tag("Result"), TagOf(g, "Result"));
    EXPECT_EQ(Line(1)->Get_MoveList()->Get_Result(), TagOf(g, "Result"));
    EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tav::kelsfImport);
  }
  // The whole file loads its first game.
  ASSERT_EQ(Load(text), 0);
  EXPECT_EQ(MainMoves(), SanMoves(games[0]));
  EXPECT_TRUE(Messages().empty());
}

// Every game saved in each format loads again unchanged: tags, moves, comments, variations and
// result.
TEST_F(LoadTest, EveryCorpusGameSavesAndLoadsUnchangedInEachFormat) {
  const std::string path = CorpusDir() + "/worldchamp1886.pgn";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << "sample game files not found at " << path << " (set BREVALT_CORPUS_DIR)";
  const std::vector<std::string> games = SplitGames(ReadWholeFile(path));
  ASSERT_EQ(games.size(), 20u);
  for (size_t i = 0; i < games.size(); ++i) {
    ASSERT_EQ(Load(games[i]), 0) << "game " << i + 1;
    const std::string loaded = GameText(*game);
    const std::vector<std::string> tags = TagList(*game);
    for (int32_t format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
      const std::string saved = dir.file("corpus" + std::to_string(format));
      ASSERT_EQ(game->SavePGNFile(saved, format), 0) << "game " << i + 1 << " format " << format;
      ASSERT_EQ(game->LoadPGNFile(saved), 0) << "game " << i + 1 << " format " << format;
      EXPECT_EQ(GameText(*game), loaded) << "game " << i + 1 << " format " << format;
      EXPECT_EQ(TagList(*game), tags) << "game " << i + 1 << " format " << format;
    }
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace loadtest
