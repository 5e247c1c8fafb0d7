// A file whose reading stops (a move that cannot be played, a bracket or brace without its closer)
// still loads: the user is told once, the game keeps every tag, line, move and variation read
// before the stop, the lines not reached are empty, and the load answers 0.
#include <regex>
#include <string>
#include <vector>

#include "files/cpgnload.h"
#include "load_fixture.h"
#include "platform/sys/sysfiles.h"
#include "roundtrip.h"

namespace loadtest {

namespace {

// The first game of the 1886 world championship match, as the sample games hold it.
const char* kTags =
    "[Event \"World Championship 1st\"]\n[Site \"USA\"]\n[Date \"1886.??.??\"]\n[Round \"1\"]\n"
    "[White \"Zukertort, Johannes Hermann\"]\n[Black \"Steinitz, William\"]\n[Result \"0-1\"]\n\n";
const std::vector<std::string> kPlies = {
    "d4", "d5",  "c4", "c6",  "e3",  "Bf5",  "Nc3", "e6",    "Nf3",  "Nd7", "a3", "Bd6",
    "c5", "Bc7", "b4", "e5",  "Be2", "Ngf6", "Bb2", "e4",    "Nd2",  "h5",  "h3", "Nf8",
    "a4", "Ng6", "b5", "Nh4", "g3",  "Ng2+", "Kf1", "Nxe3+", "fxe3", "Bxg3"};

// The movetext of the plies, numbered; `at` (from 1) is replaced by `bad` and `before` goes in
// front of the ply `at` (after its number).
std::string Movetext(size_t count, size_t at = 0, const std::string& bad = "",
                     const std::string& before = "") {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
    if (i + 1 == at) text += before;
    text += i + 1 == at && !bad.empty() ? bad : kPlies[i];
    text += i % 8 == 7 ? "\n" : " ";
  }
  return text;
}

std::vector<std::string> FirstPlies(size_t count) {
  return std::vector<std::string>(kPlies.begin(), kPlies.begin() + static_cast<long>(count));
}

}  // namespace

// An illegal or unreadable move at ply k, or a "{" or "[" without its closer before ply k, keeps
// the k - 1 plies before it, the tags and the position they reach; the main line is shown at its
// start, in play mode, and the loader's message is the only one.
TEST_F(LoadTest, AStoppedLoadKeepsEveryPlyReadBeforeTheStop) {
  struct Case {
    size_t ply;          // the ply the reading stops at
    const char* bad;     // what stands there instead of the game's move ("" keeps it)
    const char* before;  // what goes in front of it
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {1,  "gx",  "",                "White's move 'gx' is illegal."},
      {2,  "Ke7", "",                "Black's move 'Ke7' is illegal."},
      {17, "Ke5", "",                "White's move 'Ke5' is illegal."},
      {18, "gx",  "",                "Black's move 'gx' is illegal."},
      {34, "Qh1", "",                "Black's move 'Qh1' is illegal."},
      {1,  "",    "{never closed ",  "Major error"},
      {18, "",    "{never closed ",  "Major error"},
      {9,  "",    "[%clk 0:59:58 ",  "Major error"},
      {34, "",    "[%eval ",         "Major error"},
      // A move that cannot be played before the cut stops the reading first, with its own message.
      {20, "Kd2 {never closed", "",  "Black's move 'Kd2' is illegal."},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ply) + " " + c.bad + c.before);
    // The same plies read whole: the position the stopped load must reach.
    ASSERT_EQ(Load(kTags + Movetext(c.ply - 1) + "*"), 0);
    Line(1)->Get_MoveList()->MoveLast();
    const std::string reached = Line(1)->Get_Board()->Get_BoardImage();
    ASSERT_EQ(MainMoves(), FirstPlies(c.ply - 1));

    plat::test::Script local;
    ASSERT_EQ(Load(kTags + Movetext(kPlies.size(), c.ply, c.bad, c.before) + "0-1\n"), 0);
    ASSERT_EQ(local.MsgBoxes().size(), 1u);
    EXPECT_EQ(local.MsgBoxes()[0].text, c.message);
    EXPECT_EQ(local.MsgBoxes()[0].title, "PGN File Error");
    EXPECT_EQ(game->Get_GameLines(), 1);
    EXPECT_EQ(MainMoves(), FirstPlies(c.ply - 1));
    EXPECT_EQ(Tag("Event"), "World Championship 1st");
    EXPECT_EQ(Tag("Black"), "Steinitz, William");
    EXPECT_EQ(Tag("Result"), "0-1");
    EXPECT_EQ(game->Get_GameMode(), tav::kelgmPlay);
    ASSERT_EQ(game->Get_CurrentGameLine(), Line(1));
    tav::cmovelist& list = *Line(1)->Get_MoveList();
    EXPECT_EQ(list.selected_row(), 0);
    EXPECT_EQ(list.selected_col(), 0);
    list.MoveLast();
    EXPECT_EQ(Line(1)->Get_Board()->Get_BoardImage(), reached);
  }
}

// A stopped load replaces the game shown, and a later load replaces it in turn.
TEST_F(LoadTest, AStoppedLoadReplacesTheOldGameAndALaterLoadReplacesIt) {
  ASSERT_EQ(Load("[Event \"Old\"]\n[Annotator \"A\"]\n1. e4 (1. d4) e5 *"), 0);
  game->Let_Changed(true);
  ASSERT_EQ(Load("[Event \"Stopped\"]\n1. c4 e5 2. Ke3 *"), 0);
  EXPECT_EQ(Tag("Event"), "Stopped");
  EXPECT_EQ(Tag("Annotator"), "");
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"c4", "e5"}));
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_EQ(game->Get_PGNFile()->Get_FileName().substr(dir.path().size()), "/game2.pgn");

  ASSERT_EQ(Load("[Event \"Next\"]\n1. d4 (1. e4 e5) d5 *"), 0);
  EXPECT_EQ(Tag("Event"), "Next");
  EXPECT_EQ(GameText(*game), "1w: d4 (e4 e5) d5 *");
}

// A stop ends the line it stands in, there; every other line is built as in a whole load, with
// its own moves, comments and nested variations. A line that hangs on a move the stop left out,
// a variation left without moves and, after a "{" or "[" without its closer, a line whose mark
// stands after it, leave no cell and no line. Each stopped file gives the game of its whole
// counterpart, written by hand without what the stop leaves out, on both roads; saved in each
// format, it reads back as the same game without a message.
TEST_F(LoadTest, AStopKeepsEveryOtherLineAsAWholeLoadBuildsIt) {
  struct Case {
    const char* stopped;
    const char* whole;
    const char* message;
  };
  // A result right after the refused move is still read, as the line's end.
  // clang-format off
  const Case cases[] = {
      // In the main line, after a variation, on either colour's move.
      {"1. e4 (1. d4 d5) e5 2. Ke3 *",
       "1. e4 (1. d4 d5) e5 *", "White's move 'Ke3' is illegal."},
      {"1. e4 (1. d4 d5 (1... Nf6 2. c4)) e5 (1... c5 {Sicilian} 2. Nf3) 2. Nf3 (2. f4 $1 exf4) Nc6 3. Bb5 Ke6 *",
       "1. e4 (1. d4 d5 (1... Nf6 2. c4)) e5 (1... c5 {Sicilian} 2. Nf3) 2. Nf3 (2. f4 $1 exf4) Nc6 3. Bb5 *",
       "Black's move 'Ke6' is illegal."},
      // Inside a variation: the lines after it in the file stay whole; the one that hangs on the
      // refused move goes.
      {"1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. Kd3 (2. c4 e6) Nf6) e5 (1... c5 2. Nf3) 2. Nf3 (2. f4 exf4) Nc6 *",
       "1. e4 (1. d4 d5 (1... Nf6 2. c4)) e5 (1... c5 2. Nf3) 2. Nf3 (2. f4 exf4) Nc6 *",
       "White's move 'Kd3' is illegal."},
      // Inside a nested variation, for Black too.
      {"1. e4 (1. d4 d5 (1... Nf6 2. c4 g6 3. Ke3) 2. c4 (2. Nf3 Nf6) e6) e5 *",
       "1. e4 (1. d4 d5 (1... Nf6 2. c4 g6) 2. c4 (2. Nf3 Nf6) e6) e5 *",
       "White's move 'Ke3' is illegal."},
      {"1. d4 d5 2. c4 (2. Nf3 Nf6 (2... c5 3. dxc5 Ke6) 3. e3) e6 (2... c6 3. Nc3) *",
       "1. d4 d5 2. c4 (2. Nf3 Nf6 (2... c5 3. dxc5) 3. e3) e6 (2... c6 3. Nc3) *",
       "Black's move 'Ke6' is illegal."},
      // A variation whose first move is refused (the other side's) leaves neither cell nor line.
      {"1. e4 e5 2. Nf3 (2... Nc6) Nc6 (2... d6 3. d4) 3. Bb5 *",
       "1. e4 e5 2. Nf3 Nc6 (2... d6 3. d4) 3. Bb5 *", "Black's move 'Nc6' is illegal."},
      {"1. e4 (1. e5) (1. d4 d5) e5 *",
       "1. e4 (1. d4 d5) e5 *", "White's move 'e5' is illegal."},
      // A second refused move, in another line, ends that line too, without a word.
      {"1. e4 (1. d4 Kd7 2. c4) e5 (1... c5 2. Ke3) 2. Nf3 *",
       "1. e4 (1. d4) e5 (1... c5) 2. Nf3 *", "Black's move 'Kd7' is illegal."},
      // A "{" left open after variations: the variations read before it stay whole.
      {"1. e4 (1. d4 d5 (1... Nf6)) e5 (1... c5) 2. Nf3 {never closed (2. f4) 2... Nc6 *",
       "1. e4 (1. d4 d5 (1... Nf6)) e5 (1... c5) 2. Nf3", "Major error"},
      // A "[" left open in a variation ends it there; the lines whose marks stand after it in the
      // file go, also one built before the cut was met.
      {"1. e4 (1. d4 [%eval d5) e5 (1... c5 2. Nf3) 2. Nf3 *",
       "1. e4 (1. d4) e5 2. Nf3 *", "Major error"},
      {"1. e4 (1. d4 d5 (1... Nf6 [%eval 2. c4) 2. c4) e5 (1... c5) 2. Nf3 *",
       "1. e4 (1. d4 d5 (1... Nf6) 2. c4) e5 2. Nf3 *", "Major error"},
      // Of two cuts, the one that stands first in the file ends the reading, though read second.
      {"1. e4 (1. d4 [%eval d5) e5 (1... c5) 2. Nf3 {never closed 2... Nc6 *",
       "1. e4 (1. d4) e5 2. Nf3", "Major error"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopped);
    ASSERT_EQ(Load(std::string("[Event \"W\"]\n") + c.whole), 0);
    ASSERT_TRUE(Messages().empty());
    const std::string whole = GameText(*game);
    const int lines = game->Get_GameLines();

    for (const bool traced : {false, true}) {
      plat::test::Script local;
      const std::string text = std::string("[Event \"S\"]\n") + c.stopped + "\n";
      ASSERT_EQ(traced ? TracedLoad(text) : Load(text), 0);
      ASSERT_EQ(local.MsgBoxes().size(), 1u);
      EXPECT_EQ(local.MsgBoxes()[0].text, c.message);
      EXPECT_EQ(GameText(*game), whole) << (traced ? "traced" : "untraced");
      EXPECT_EQ(game->Get_GameLines(), lines);
      EXPECT_EQ(Tag("Event"), "S");
    }
    // No save writes a variation without moves, and each reads back as the same game.
    for (int format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
      plat::test::Script local;
      ASSERT_EQ(Load(std::string("[Event \"S\"]\n") + c.stopped), 0);
      const std::string path = dir.file("stopped" + std::to_string(format) + ".pgn");
      ASSERT_EQ(game->SavePGNFile(path, format), 0);
      if (format != tav::kelsfKEL) {
        std::string saved;
        ASSERT_TRUE(plat::sys::ReadWholeFile(path, saved));
        EXPECT_FALSE(std::regex_search(saved, std::regex(R"(\([\s0-9.]*\))"))) << saved;
      }
      ASSERT_EQ(game->LoadPGNFile(path), 0);
      EXPECT_EQ(local.MsgBoxes().size(), 1u) << "format " << format;
      EXPECT_EQ(GameText(*game), whole) << "format " << format;
      EXPECT_EQ(game->Get_GameLines(), lines) << "format " << format;
    }
  }
}

// A "{" without its "}" among the tag pairs: the tags before it are kept, the text after it is the
// comment that never closes, and the load stops there with its message and answers 0, the old game
// replaced.
TEST_F(LoadTest, ABraceLeftOpenAmongTheTagPairsStopsTheLoadAndKeepsTheTagsBefore) {
  ASSERT_EQ(Load("[Event \"Old\"]\n1. d4 d5 *"), 0);
  plat::test::Script local;
  ASSERT_EQ(Load("[Event \"E\"]\n{unclosed\n[Site \"S\"]\n1. e4 *\n"), 0);
  ASSERT_EQ(local.MsgBoxes().size(), 1u);
  EXPECT_EQ(local.MsgBoxes()[0].text, "Major error");
  EXPECT_EQ(local.MsgBoxes()[0].title, "PGN File Error");
  EXPECT_EQ(Tag("Event"), "E");
  EXPECT_EQ(Tag("Site"), "");
  EXPECT_TRUE(MainMoves().empty());
  EXPECT_EQ(game->Get_GameLines(), 1);
}

// A game kept from a stopped file saves and loads back as the same game in each format, without a
// message.
TEST_F(LoadTest, AGameKeptFromAStoppedFileSavesAndLoadsBackUnchanged) {
  for (const std::string text :
       {"[Event \"V\"]\n1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. Kd3 Nf6) e5 (1... c5 2. Nf3) 2. Nf3 "
        "(2. f4 exf4) Nc6 *\n",
        "[Event \"M\"]\n{start} 1. d4 d5 {kept} 2. c4 {never closed 2... e6 *\n"}) {
    for (int format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
      SCOPED_TRACE(text + " format " + std::to_string(format));
      ASSERT_EQ(Load(text), 0);
      const std::string kept = GameText(*game);
      plat::test::Script local;
      const std::string path = dir.file("kept" + std::to_string(format) + ".pgn");
      ASSERT_EQ(game->SavePGNFile(path, format), 0);
      ASSERT_EQ(game->LoadPGNFile(path), 0);
      EXPECT_TRUE(local.MsgBoxes().empty());
      EXPECT_EQ(GameText(*game), kept);
      EXPECT_EQ(Tag("Event"), text.substr(8, 1));
    }
  }
}

}  // namespace loadtest
