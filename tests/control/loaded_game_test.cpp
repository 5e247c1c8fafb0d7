// A game loaded from a file and locked, as Brevalt shows it: the keys replay it, the board and the
// grid menu take no edit.
#include <fstream>
#include <functional>

#include "control_fixture.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

// The first game of the 1886 match, as the sample file holds it.
constexpr const char* kGame =
    "[Event \"World Championship 1st\"]\r\n[Site \"USA\"]\r\n[Date \"1886.??.??\"]\r\n[Round "
    "\"1\"]\r\n"
    "[White \"Zukertort, Johannes Hermann\"]\r\n[Black \"Steinitz, William\"]\r\n[Result "
    "\"0-1\"]\r\n\r\n"
    "1.d4 d5 2.c4 c6 3.e3 Bf5 4.Nc3 e6 5.Nf3 Nd7 6.a3 Bd6 7.c5 Bc7 8.b4 e5 9.Be2 Ngf6\r\n"
    "10.Bb2 e4 11.Nd2 h5 12.h3 Nf8 13.a4 Ng6 14.b5 Nh4 15.g3 Ng2+ 16.Kf1 Nxe3+\r\n"
    "17.fxe3 Bxg3 18.Kg2 Bc7 19.Qg1 Rh6 20.Kf1 Rg6 21.Qf2 Qd7 22.bxc6 bxc6 23.Rg1 Bxh3+\r\n"
    "24.Ke1 Ng4 25.Bxg4 Bxg4 26.Ne2 Qe7 27.Nf4 Rh6 28.Bc3 g5 29.Ne2 Rf6 30.Qg2 Rf3\r\n"
    "31.Nf1 Rb8 32.Kd2 f5 33.a5 f4 34.Rh1 Qf7 35.Re1 fxe3+ 36.Nxe3 Rf2 37.Qxf2 Qxf2\r\n"
    "38.Nxg4 Bf4+ 39.Kc2 hxg4 40.Bd2 e3 41.Bc1 Qg2 42.Kc3 Kd7 43.Rh7+ Ke6 44.Rh6+ Kf5\r\n"
    "45.Bxe3 Bxe3 46.Rf1+ Bf4  0-1\r\n";

class LoadedGameTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    show();
    std::string path = dir.file("game1.pgn");
    std::ofstream(path, std::ios::binary) << kGame;
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    game->Let_Locked(true);
  }
  testing_support::TempDir dir;
};

// Every change of the grid's size keeps its selected cell in view: the comment styles (wide takes
// the rows under the board away), the man sizes of the board and the captured rows, the control's
// height; with the last move selected.
TEST_F(LoadedGameTest, TheGridKeepsItsSelectedCellInViewAfterEveryChangeOfItsSize) {
  struct Change {
    const char* name;
    std::function<void(LoadedGameTest&)> make;
  };
  const Change changes[] = {
      {"comments wide", [](LoadedGameTest& t) { t.table->Get_TblComments()->Let_Style(2); }},
      {"comments normal", [](LoadedGameTest& t) { t.table->Get_TblComments()->Let_Style(1); }},
      {"comments none", [](LoadedGameTest& t) { t.table->Get_TblComments()->Let_Style(0); }},
      {"board men larger", [](LoadedGameTest& t) { t.table->Get_TblBoard()->Let_ManSize(26); }},
      {"board men smaller", [](LoadedGameTest& t) { t.table->Get_TblBoard()->Let_ManSize(10); }},
      {"captured men larger", [](LoadedGameTest& t) { t.table->Get_TblTaken()->Let_ManSize(24); }},
      {"control lower", [](LoadedGameTest& t) { t.ctl->surface().Move(0, 0.0f, 9600, 3000); }},
      {"control higher", [](LoadedGameTest& t) { t.ctl->surface().Move(0, 0.0f, 9600, 8000); }},
  };
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Back to the first layout, then the last move selected: row 46, below the rows a short grid
    // shows.
    table->Get_TblComments()->Let_Style(1);
    table->Get_TblBoard()->Let_ManSize(18);
    table->Get_TblTaken()->Let_ManSize(14);
    ctl->surface().Move(0, 0.0f, 9600, 6600);
    key(Qt::Key_End);
    ASSERT_EQ(selected(), "Bf4");
    ASSERT_EQ(grid.Row(), 46);
    change.make(*this);
    QApplication::processEvents();
    EXPECT_EQ(grid.Row(), 46);
    EXPECT_TRUE(grid.RowIsVisible(46)) << "top row " << grid.TopRow();
    // The highlighted cell is still the selected one: Up goes on from it.
    key(Qt::Key_Up);
    EXPECT_EQ(selected(), "Rf1+");
    EXPECT_TRUE(grid.RowIsVisible(46)) << "top row " << grid.TopRow();
  }
}

TEST_F(LoadedGameTest, KeysReplayALockedGameThatTakesNoEdit) {
  EXPECT_EQ(game->Get_GameMode(), kelgmPlay);
  EXPECT_EQ(list().Get_PlyCount(), 92);
  key(Qt::Key_End);
  EXPECT_EQ(selected(), "Bf4");
  key(Qt::Key_Home);
  EXPECT_EQ(image().substr(8, 8), "PPPPPPPP");
  key(Qt::Key_Down);
  EXPECT_EQ(selected(), "d4");
  EXPECT_EQ(man("d4"), "P");

  std::string before = image();
  drag("d7", "d5");
  EXPECT_EQ(image(), before);
  EXPECT_EQ(list().Get_PlyCount(), 92);
  script.PickMenuEntry("");
  click_cell(1, 1, Qt::RightButton);
  ASSERT_FALSE(script.Popups().empty());
  EXPECT_EQ(script.Popups().back().entries, std::vector<std::string>{"View Tags"});
  EXPECT_FALSE(game->Get_Changed());
}

// The comment box after a load shows the game's opening comment, then each selected move's own;
// a second load replaces what the first one showed.
TEST_F(ControlFixture, CommentBoxShowsTheLoadedGamesComments) {
  show();
  testing_support::TempDir dir;
  const std::string first = dir.file("first.pgn");
  std::ofstream(first, std::ios::binary)
      << "{Before the first move} 1. e4 {King's pawn} e5 2. Nf3 Nc6 {Knight out} *\r\n";
  const std::string second = dir.file("second.pgn");
  std::ofstream(second, std::ios::binary) << "{The second game} 1. d4 d5 *\r\n";
  plat::TextBox& box = ctl->Get_kComment();

  ASSERT_EQ(game->LoadPGNFile(first), 0);
  EXPECT_EQ(box.Text(), "Before the first move");
  key(Qt::Key_Down);
  EXPECT_EQ(selected(), "e4");
  EXPECT_EQ(box.Text(), "King's pawn");
  key(Qt::Key_Down);
  EXPECT_EQ(box.Text(), "");
  key(Qt::Key_End);
  EXPECT_EQ(selected(), "Nc6");
  EXPECT_EQ(box.Text(), "Knight out");

  ASSERT_EQ(game->LoadPGNFile(second), 0);
  EXPECT_EQ(box.Text(), "The second game");
  EXPECT_FALSE(game->Get_Changed());
}

// The board as its squares show it, a1 first: each square's caption, a blank for an empty one.
std::string shown_board(ControlFixture& f) {
  std::string shown;
  for (char rank = '1'; rank <= '8'; ++rank)
    for (char file = 'a'; file <= 'h'; ++file) {
      const std::string caption = f.square(std::string{file, rank}).Caption();
      shown += caption.empty() ? ' ' : caption[0];
    }
  return shown;
}

// A game that gives no position of its own, without moves and without a FEN, or one whose
// reading stops at its first move, stands at the start position with no man captured, whatever
// key is pressed; its comment shows and its grid holds no move. A FEN without moves shows the FEN.
TEST_F(ControlFixture, AGameWithoutMovesShowsItsStartPosition) {
  // The start position by the rules of chess, a1 first.
  const std::string start =
      std::string("RNBQKBNR") + "PPPPPPPP" + std::string(32, ' ') + "pppppppp" + "rnbqkbnr";
  // White king e1 and rook h1, Black king e8: the FEN's own board.
  const std::string fen_board =
      std::string("    K  R") + std::string(48, ' ') + std::string("    k   ");
  struct Case {
    const char* name;
    const char* text;
    std::string board;
    const char* comment;
    const char* message;  // the loader's message, "" for none
  };
  const Case cases[] = {
      {"tags, a comment and a result",
       "[Event \"Casual\"]\n[PlyCount \"0\"]\n\n{Nothing played yet.} *\n", start,
       "Nothing played yet.", ""},
      {"no tags, only a result", "*\n", start, "", ""},
      {"stopped at White's first move", "[Event \"x\"]\n\n{Opened} 1. e5 e4 *\n", start, "Opened",
       "White's move 'e5' is illegal."},
      {"a FEN and no moves", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 1\"]\n\n*\n",
       fen_board, "", ""},
  };
  show();
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t boxes = script.MsgBoxes().size();
    // A game played on before: its board and captured men must not stay.
    start_play();
    drag_moves("e2e4 d7d5 e4d5");
    ASSERT_EQ(list().Get_PlyCount(), 3);
    const std::string path = dir.file("game.pgn");
    std::ofstream(path, std::ios::binary) << c.text;
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    EXPECT_EQ(script.MsgBoxes().size(), boxes + (*c.message ? 1 : 0));
    if (*c.message) {
      EXPECT_EQ(last_message(), c.message);
    }
    EXPECT_EQ(list().Get_PlyCount(), 0);
    EXPECT_EQ(ctl->Get_kComment().Text(), c.comment);
    for (int k : {0, int{Qt::Key_Down}, int{Qt::Key_End}, int{Qt::Key_Home}}) {
      if (k) key(k);
      EXPECT_EQ(shown_board(*this), c.board) << k;
      EXPECT_EQ(image(), c.board) << k;
      if (c.board != start) continue;
      for (int16_t side : {0, 1})
        EXPECT_EQ(ctl->Get_kTakenLabel()[side].Caption(), "") << side << " " << k;
    }
  }
}

}  // namespace
}  // namespace tav::testing
