// A file whose reading stops (a move that cannot be played, a bracket or brace without its closer)
// still loads: the user is told once, the game keeps every tag, line, move and variation read
// before the stop, the lines not reached are empty, and the load answers 0.
#include <string>
#include <vector>

#include "files/cpgnload.h"
#include "load_fixture.h"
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

// The lines that the variation cells of a line open, in grid order.
std::vector<std::shared_ptr<tav::cgameline>> VariationLines(tav::cgameline& line) {
  std::vector<std::shared_ptr<tav::cgameline>> lines;
  for (const tav::cmovecell* cell : CellsOfType(line, tav::kCellVariation))
    lines.push_back(cell->Get_MoveDetail() ? cell->Get_MoveDetail()->Get_VaryLine() : nullptr);
  return lines;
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

// A bad move in a variation keeps the main line whole and every line read before; the variation
// keeps its moves before the bad one; the lines after it are empty, and showing one of them shows
// an empty variation. The same holds for a KEL file.
TEST_F(LoadTest, ABadMoveInAVariationKeepsTheMainLineAndTheLinesReadBefore) {
  const std::string text =
      "[Event \"V\"]\n1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. Kd3 Nf6) e5 (1... c5 2. Nf3) 2. Nf3 "
      "(2. f4 exf4) Nc6 *\n";
  plat::test::Script local;
  ASSERT_EQ(Load(text), 0);
  ASSERT_EQ(local.MsgBoxes().size(), 1u);
  EXPECT_EQ(local.MsgBoxes()[0].text, "White's move 'Kd3' is illegal.");
  EXPECT_EQ(GameText(*game), "1w: e4 (d4 d5 ()) e5 () Nf3 () Nc6 *");
  // The variation read shows its first move in its cell.
  EXPECT_EQ(FindCell(Line(1), tav::kCellVariation)->Get_Text(), "d4");
  EXPECT_EQ(Tag("Event"), "V");
  EXPECT_EQ(Tag("Result"), "*");

  // Opening the empty variation under "e5" shows a line with no move, from the position after e4.
  const auto varied = VariationLines(*Line(1));
  ASSERT_EQ(varied.size(), 3u);
  auto empty = varied[1];
  ASSERT_TRUE(empty);
  EXPECT_TRUE(Moves(empty).empty());
  game->SelectGameLine(empty->Get_Index());
  EXPECT_EQ(game->Get_CurrentGameLine(), empty);
  EXPECT_EQ(empty->Get_FirstMoveColor(), tav::kColorBlack);
  EXPECT_EQ(empty->Get_Board()->Get_BoardImage(),
            Image("Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pe4 Pf2 Pg2 Ph2 "
                  "ra8 nb8 bc8 qd8 ke8 bf8 ng8 rh8 pa7 pb7 pc7 pd7 pe7 pf7 pg7 ph7"));
  empty->Get_MoveList()->MoveLast();
  EXPECT_TRUE(Moves(empty).empty());
  game->SelectGameLine(1);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
}

// A bracket without its closer in a variation stops the reading there: the main line and the
// variation's moves before the cut are kept, and a variation read after it, in the file a later
// line, stays empty.
TEST_F(LoadTest, ACutInAVariationLeavesTheLinesAfterItEmpty) {
  plat::test::Script local;
  ASSERT_EQ(Load("[Event \"C\"]\n1. e4 (1. d4 [%eval d5) e5 (1... c5 2. Nf3) 2. Nf3 *\n"), 0);
  ASSERT_EQ(local.MsgBoxes().size(), 1u);
  EXPECT_EQ(local.MsgBoxes()[0].text, "Major error");
  EXPECT_EQ(GameText(*game), "1w: e4 (d4) e5 () Nf3 *");
  EXPECT_EQ(Tag("Event"), "C");
  const auto varied = VariationLines(*Line(1));
  ASSERT_EQ(varied.size(), 2u);
  ASSERT_TRUE(varied[1]);
  EXPECT_TRUE(Moves(varied[1]).empty());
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
