// A file with variations loads into the same game untraced as traced, and neither road reports an
// error the other does not. Untraced, a load takes shorter roads where lines are made (squares
// opened without their frames, unchanged letters not set again, waiting window events let run by
// time); traced, it takes every step and writes it.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "roads.h"
#include "support/entry_count.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

// Sibling variations on either colour's move, nesting, comments before a variation's first move
// and on its moves, captures (captured men), castling and en passant on the main line and in
// variations.
constexpr const char* kGame =
    "1. e4 (1. d4 d5 2. c4 dxc4) (1. Nf3 {Reti} Nf6) e5 (1... c5 2. Nf3 (2. c3 d5 3. exd5 Qxd5) "
    "d6) (1... e6 {French}) 2. Nf3 Nc6 3. Bc4 (3. Bb5 a6 4. Ba4 Nf6 5. O-O) Nf6 4. d4 exd4 5. e5 "
    "(5. O-O Nxe4 6. Re1 d5) d5 6. exd6 ({Instead} 6. Bb5 Ne4) Bxd6 7. O-O O-O 8. Re1 (8. Nxd4 "
    "Nxd4 9. Qxd4 Be6 10. Bxe6 fxe6 11. Qd3 (11. Qh4 Qd7 12. Bg5 Rf7) Qe8) "
    "Bg4 *\r\n";

// Variations whose first move takes en passant, for either colour.
constexpr const char* kEnPassantGame =
    "1. e4 Nf6 2. e5 d5 3. Nf3 (3. exd6 cxd6) c5 4. Be2 c4 5. d4 Nc6 (5... cxd3 6. Bxd3) 6. O-O *";

TEST_F(ControlFixture, AFileWithVariationsLoadsAlikeTracedAndUntraced) {
  show();
  testing_support::TempDir dir;
  const std::string variations = dir.write("variations.pgn", kGame);
  const std::string en_passant = dir.write("en_passant.pgn", kEnPassantGame);

  for (const auto& [path, lines] : {std::pair{variations, 11}, std::pair{en_passant, 3}}) {
    SCOPED_TRACE(path);
    const RoadLoad plain = LoadOnRoad(*game, path, false);
    ASSERT_EQ(plain.result, 0);
    ASSERT_EQ(game->Get_GameLines(), lines);
    const std::vector<std::string> untraced = Shown(*game, *ctl);

    const RoadLoad load = NewGameThenTracedLoad(*game, path);
    const std::vector<std::string> traced = Shown(*game, *ctl);

    ASSERT_EQ(load.result, 0);
    EXPECT_GT(load.lines, 0u) << "the traced load wrote its steps";
    ASSERT_EQ(traced.size(), untraced.size());
    for (size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(untraced[i], traced[i]);
    // Neither road reports an error the other does not.
    EXPECT_EQ(plain.errors, load.errors);
    EXPECT_TRUE(plain.errors.empty()) << "a file that loads reports no error";
  }
}

// A file loaded over a game of many lines takes their place on either road: the game holds the
// new file's lines only, and each line that went is left without its board, move list and game,
// also where something still holds it. Traced, every line that goes is freed step by step and
// writes it; untraced, they go at once and nothing is written.
TEST_F(ControlFixture, ALoadLetsEveryLineOfTheGameBeforeGo) {
  show();
  testing_support::TempDir dir;
  const std::string variations = dir.write("variations.pgn", kGame);
  const std::string en_passant = dir.write("en_passant.pgn", kEnPassantGame);

  std::vector<std::vector<std::string>> shown;
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "untraced");
    ASSERT_EQ(LoadOnRoad(*game, variations, false).result, 0);
    ASSERT_EQ(game->Get_GameLines(), 11);
    std::vector<std::shared_ptr<cgameline>> before;
    for (int32_t i = 1; i <= game->Get_GameLines(); ++i) before.push_back(game->Get_GameLine(i));

    const RoadLoad load = LoadOnRoad(*game, en_passant, traced);
    ASSERT_EQ(load.result, 0);
    ASSERT_EQ(game->Get_GameLines(), 3);
    for (const auto& line : before) {
      for (int32_t i = 1; i <= game->Get_GameLines(); ++i) EXPECT_NE(game->Get_GameLine(i), line);
      EXPECT_EQ(line->Get_Board(), nullptr) << line->Get_GamelineKey();
      EXPECT_EQ(line->Get_MoveList(), nullptr) << line->Get_GamelineKey();
      EXPECT_EQ(line->Get_Game(), nullptr) << line->Get_GamelineKey();
    }
    if (traced)
      EXPECT_EQ(load.entered.count("clear_lines") ? load.entered.at("clear_lines") : 0u, 1u);
    else
      EXPECT_EQ(load.lines, 0u);
    EXPECT_TRUE(load.errors.empty());
    shown.push_back(Shown(*game, *ctl));
  }
  EXPECT_EQ(shown[0], shown[1]);
}

// An untraced load over a game one of whose lines still traces (it was made while the module
// traced and kept its flag) frees that line step by step, and the line writes it.
TEST_F(ControlFixture, AnUntracedLoadFreesALineThatTracesStepByStep) {
  show();
  testing_support::TempDir dir;
  const std::string variations = dir.write("variations.pgn", kGame);
  ASSERT_EQ(LoadOnRoad(*game, variations, false).result, 0);
  const std::shared_ptr<cgameline> tracing = game->Get_GameLine(3);
  const module_state saved = current_module();
  auto trace = std::make_shared<testing_support::EntryCount>("cgameline", "FreeObjects");
  current_module().TraceObject = trace;
  current_module().TraceLevel = 1;
  tracing->SetTrace();
  current_module().TraceLevel = 0;

  ASSERT_EQ(game->LoadPGNFile(variations), 0);
  current_module() = saved;
  EXPECT_EQ(tracing->Get_Board(), nullptr);
  EXPECT_EQ(trace->count, 1u);
}

// A traced load takes every step of building the game and writes it: each move it adds is selected
// as it comes, where the untraced build spares those selections and shows the game once at the end.
TEST_F(ControlFixture, ATracedLoadSelectsEachMoveItAdds) {
  show();
  testing_support::TempDir dir;
  const std::string path = dir.write("en_passant.pgn", kEnPassantGame);
  const RoadLoad load = NewGameThenTracedLoad(*game, path);
  ASSERT_EQ(load.result, 0);
  // Eleven plies on the main line and two in each of the two variations.
  const auto selections = load.entered.find("SelectCell");
  ASSERT_NE(selections, load.entered.end());
  EXPECT_GE(selections->second, 15u);
}

// A traced load reads each move as its trace shows, asking the men of the move's letter for their
// squares in turn, where the untraced reading judges them on the board's letters: an h-pawn's step
// asks all eight pawns of its side, the h-pawn last.
TEST_F(ControlFixture, ATracedLoadAsksTheMenForEachMoveItReads) {
  show();
  testing_support::TempDir dir;
  const std::string path = dir.write("h_pawns.pgn", "1. h4 h5 *");
  const RoadLoad load = NewGameThenTracedLoad(*game, path);
  ASSERT_EQ(load.result, 0);
  const auto asked = load.entered.find("Get_EligibleSquares");
  ASSERT_NE(asked, load.entered.end()) << "the moves were read through the men";
  EXPECT_GE(asked->second, 16u);
}

// Every line of a loaded game shows alike whichever road made it: each one selected in turn paints
// the same labels, comment and captured men.
TEST_F(ControlFixture, EachLoadedLineShowsAlikeTracedAndUntraced) {
  show();
  testing_support::TempDir dir;
  const std::string path = dir.write("variations.pgn", kGame);
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  const std::vector<std::string> untraced = ShownLines(*game, *ctl);

  ASSERT_EQ(NewGameThenTracedLoad(*game, path).result, 0);
  const std::vector<std::string> traced = ShownLines(*game, *ctl);

  ASSERT_EQ(traced.size(), untraced.size());
  for (size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(untraced[i], traced[i]);
}

// Files of many variations: siblings under either colour's move and under a move in the middle of
// a line, variations nested in variations, castling and en passant just after a move with
// variations (main line and variations), a comment before a variation's first move.
// clang-format off
constexpr const char* kBusyGames[] = {
    "1. e4 (1. d4) (1. c4 e5) (1. Nf3 (1. g3) d5) e5 (1... c5 (1... c6 2. d4 (2. Nc3 d5) d5) 2. Nf3) "
    "(1... e6) 2. Nf3 Nc6 3. Bc4 (3. Bb5 a6) Nf6 (3... Bc5 4. O-O (4. c3 Nf6 5. d4) Nf6) 4. d3 "
    "(4. Nc3) Be7 (4... d6 5. c3 Be7 6. O-O O-O) 5. O-O ({Quiet} 5. h3) O-O 1-0\r\n",
    "1. e4 a6 2. e5 d5 (2... f5 3. exf6 (3. d4)) (2... b5) 3. exd6 (3. Nf3 Nc6 (3... Bf5)) Qxd6 "
    "4. d4 (4. Nc3) (4. f4 (4. c3)) e5 5. dxe5 *\r\n",
    "1. e4 e5 (1... c5 (1... c6 (1... e6 (1... d5 2. exd5 (2. e5 c5 (2... Bf5)) Qxd5)))) 2. Nf3 "
    "*\r\n",
};
// clang-format on

// Loads a file untraced, then traced into the same control: what the game holds and shows after
// each load, then after each of its lines is shown with its last cell selected.
struct BothRoads {
  std::vector<std::string> untraced, traced, untraced_lines, traced_lines;
  std::vector<std::string> untraced_errors, traced_errors;
};

BothRoads LoadBothRoads(CGame& game, tavrel& ctl, const std::string& path) {
  BothRoads roads;
  const RoadLoad plain = LoadOnRoad(game, path, false);
  EXPECT_EQ(plain.result, 0);
  roads.untraced_errors = plain.errors;
  QApplication::processEvents();
  roads.untraced = Shown(game, ctl);
  roads.untraced_lines = ShownLines(game, ctl);

  const RoadLoad load = NewGameThenTracedLoad(game, path);
  EXPECT_EQ(load.result, 0);
  EXPECT_GT(load.lines, 0u) << "the traced load wrote its steps";
  roads.traced_errors = load.errors;
  QApplication::processEvents();
  roads.traced = Shown(game, ctl);
  roads.traced_lines = ShownLines(game, ctl);
  game.NewGame();
  QApplication::processEvents();
  return roads;
}

// Each file loads on both roads to the same shown game, lines and (no) errors.
void ExpectLoadAlike(CGame& game, tavrel& ctl, std::span<const char* const> texts) {
  testing_support::TempDir dir;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::string path = dir.write("game.pgn", text);
    const BothRoads roads = LoadBothRoads(game, ctl, path);
    EXPECT_EQ(roads.untraced, roads.traced);
    EXPECT_EQ(roads.untraced_lines, roads.traced_lines);
    EXPECT_EQ(roads.untraced_errors, roads.traced_errors);
    EXPECT_TRUE(roads.untraced_errors.empty()) << "a file that loads reports no error";
  }
}

TEST_F(ControlFixture, FilesOfManyVariationsLoadAlikeTracedAndUntraced) {
  show();
  ExpectLoadAlike(*game, *ctl, kBusyGames);
}

// Games of every start and end a list is built from: a single ply, a start position with Black to
// move (at move 1 and later), mates by either side and a stalemate (the line takes its result),
// comments on the main line's moves and before its first move, a draw, and variations after which
// the main line goes on with Black's move in a row of its own.
// clang-format off
constexpr const char* kShapedGames[] = {
    "1. e4 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\r\n\r\n"
    "1... e5 2. Nf3 Nc6 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 37\"]\r\n\r\n"
    "37... Kd7 38. e4 (38. Kd2 Ke6) Ke6 39. Kf2 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 52\"]\r\n\r\n"
    "52. e4 Kd7 53. e5 *\r\n",
    "1. f3 e5 2. g4 Qh4# 0-1\r\n",
    "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\r\n",
    "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 8. Qxb8 Qh7 "
    "9. Qxc8 Kg6 10. Qe6 1/2-1/2\r\n",
    "{A quiet start} 1. e4 {best by test} e5 {the same} 2. Nf3 Nc6 {the knight} 3. Bb5 a6 "
    "1/2-1/2\r\n",
    "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 (2. f4 exf4) Nc6 (2... d6 3. d4) 3. Bb5 *\r\n",
    // An en passant square with a man on it is none, for either side to move; promotions on both
    // last ranks.
    "[SetUp \"1\"]\r\n[FEN \"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1\"]\r\n\r\n"
    "1. exd6 Kd7 2. Ke2 Kxd6 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"4k3/8/8/8/3pP3/4N3/8/4K3 b - e3 0 1\"]\r\n\r\n1... dxe3 2. Kf1 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"k7/4P3/8/8/8/8/3p4/6K1 w - - 0 1\"]\r\n\r\n"
    "1. e8=Q+ Kb7 2. Kf2 d1=N+ *\r\n",
};
// clang-format on

TEST_F(ControlFixture, GamesOfEveryShapeLoadAlikeTracedAndUntraced) {
  show();
  ExpectLoadAlike(*game, *ctl, kShapedGames);
}

// Files whose reading stops: an illegal move in the main line, in a variation (the lines after it
// stay empty) and in a nested one; a pawn reaching the last rank without its man, or naming one
// short of it; a variation's first move of the other side; a brace and a bracket without their
// closers, after a move with variations.
// clang-format off
constexpr const char* kStoppedGames[] = {
    "[Event \"x\"]\r\n\r\n1. e4 e5 2. Nf3 Nc6 3. Ke3 Nf6 *\r\n",
    "1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. Kd3 Nf6) e5 (1... c5 2. Nf3) 2. Nf3 (2. f4 exf4) Nc6 *\r\n",
    "1. e4 e5 (1... c5 2. Nf3 (2. c3 d5 3. exd5 Qxd5 4. Qb7) d6) 2. Nf3 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\r\n\r\n1. Kb2 Kg7 2. e8 *\r\n",
    "1. e4 (1. d4) e5 {never closed 2. Nf3 *\r\n",
    "1. e4 e5 (1... c5) 2. Nf3 [%clk 0:59:58 Nc6 *\r\n",
    // A promotion's man named short of the last rank; a variation that begins with the other
    // side's move, under either colour's move and nested.
    "[SetUp \"1\"]\r\n[FEN \"k7/8/8/8/4P3/8/8/4K3 w - - 0 1\"]\r\n\r\n1. Kd1 Kb7 2. e5=Q Ka6 *\r\n",
    "[SetUp \"1\"]\r\n[FEN \"4k3/8/8/8/8/3p4/8/K7 b - - 0 1\"]\r\n\r\n1... d2=Q *\r\n",
    "1. e4 e5 (1. d4 d5 2. c4) 2. Nf3 *\r\n",
    "1. e4 (1... e5) 1... c5 *\r\n",
    "1. e4 e5 (1... c5 2. Nf3 (2... Nc6) d6) 2. Nf3 *\r\n",
    // Lines after a stop, nested, beside an empty variation, after two cuts; castling that names
    // a man, an en passant square in capitals, a first move of the other side after a FEN.
    "1. e4 (1. d4 d5 (1... Nf6 2. c4 g6 3. Ke3) 2. c4 (2. Nf3 Nf6) e6) e5 () (1... c5) *\r\n",
    "1. e4 (1. d4 [%eval d5) e5 (1... c5) 2. Nf3 {never closed 2... Nc6 *\r\n",
    "[FEN \"r3k3/p7/8/8/3pP3/8/7P/4K2R b Kq E3 0 1\"]\r\n\r\n1... dxe3 (1... O-O-O=Q) 2. O-O=Q *\r\n",
    "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\r\n\r\n1. Nf3 *\r\n",
};
// clang-format on

TEST_F(ControlFixture, StoppedFilesLoadAlikeTracedAndUntraced) {
  show();
  ExpectLoadAlike(*game, *ctl, kStoppedGames);
}

// A new game's line lets the window events waiting run while it is half made: first when it has
// its board and move list but no move executor yet, and again once it is cleared.
TEST_F(ControlFixture, ANewLineLetsWaitingEventsRunWhileItIsHalfMade) {
  // Held by the events themselves: one still waiting when the test ends runs harmlessly later.
  struct Seen {
    std::vector<bool> executor_there;
    std::vector<bool> board_there;
  };
  auto seen = std::make_shared<Seen>();
  CGame* const shown = game;
  auto look = [seen, shown] {
    auto line = shown->Get_GameLine(1);
    seen->executor_there.push_back(line && line->Get_MoveExecutor() != nullptr);
    seen->board_there.push_back(line && line->Get_Board() != nullptr &&
                                line->Get_MoveList() != nullptr);
  };
  QMetaObject::invokeMethod(
      qApp,
      [look] {
        look();
        // Posted from the first run, it waits for the next time events run.
        QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  game->NewGame();
  const Seen during = *seen;
  QApplication::processEvents();
  EXPECT_EQ(during.executor_there, (std::vector<bool>{false, true}));
  EXPECT_EQ(during.board_there, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace tav::testing
