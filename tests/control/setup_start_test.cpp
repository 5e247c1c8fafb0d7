// Set-up mode on a game that was played: the start position a game saves is the position its first
// move is played from. Left with nothing changed, set-up keeps the game whole; a change of the
// board or of the "Game Startup" answers starts a new game from the board as it stands, with the
// side and number chosen; "Startup position" puts the standard start position on the board.
#include <functional>

#include "control_fixture.h"
#include "platform/sys/sysfiles.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

class SetupStartTest : public ControlFixture {
 public:
  using step = std::function<void(SetupStartTest&)>;

  void SetUp() override {
    ControlFixture::SetUp();
    show();
  }

  // A new game set up by hand with the side (1 White, 2 Black) and number given: Kings on e1 and
  // e8, White's pawn on e2 and Black's on h7; then "Setup Complete" unless told.
  void set_up_by_hand(int16_t color, const std::string& number, bool complete = true) {
    answer_startup(color, number);
    game->NewGame();
    ASSERT_EQ(game->Get_GameMode(), kelgmSetup);
    drag(box_man(0), square("e1"));   // K
    drag(box_man(5), square("e2"));   // P
    drag(box_man(6), square("e8"));   // k
    drag(box_man(11), square("h7"));  // p
    if (!complete) return;
    board_menu("Setup Complete");
    ASSERT_EQ(game->Get_GameMode(), kelgmPlay);
  }

  // The main line's start and moves as the saved files hold them, checked in the three formats:
  // each file saved from the game reloaded from the one before, and each reload shows the same
  // moves in the same rows, with no message. `fen` is the FEN tag's text, "" for none.
  void expect_saved(const std::string& fen, const std::string& moves) {
    const auto main_rows = [this] { return rows(game->Get_GameLine(1)->Get_MoveList()); };
    const std::vector<std::string> shown = main_rows();
    const size_t messages = script.MsgBoxes().size();
    for (const int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
      SCOPED_TRACE(format);
      const std::string path = dir.file("game" + std::to_string(format));
      ASSERT_EQ(game->SavePGNFile(path, format), 0);
      if (format != kelsfKEL) {
        std::string saved;
        ASSERT_TRUE(plat::sys::ReadWholeFile(path, saved));
        if (fen.empty()) {
          EXPECT_EQ(saved.find("[FEN "), std::string::npos) << saved;
        } else {
          EXPECT_NE(saved.find("[FEN \"" + fen + "\"]"), std::string::npos) << saved;
          EXPECT_EQ(saved.find("[FEN "), saved.rfind("[FEN ")) << saved;  // one start only
        }
        if (format == kelsfImport) {
          // One move row a line there: the rows read as one text, single blanks between.
          std::string text;
          for (const char c : saved) {
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : c;
          }
          EXPECT_NE(text.find(" " + moves + " "), std::string::npos) << saved;
        }
      }
      game->SetStartingPosition();
      ASSERT_EQ(game->LoadPGNFile(path), 0);
      EXPECT_EQ(script.MsgBoxes().size(), messages) << last_message();
      cgameline& main = *game->Get_GameLine(1);
      EXPECT_EQ(main.Get_FENString(), fen.empty() ? "" : "[FEN \"" + fen + "\"]");
      EXPECT_EQ(main_rows(), shown);
    }
  }

  testing_support::TempDir dir;
};

// The game as a host leaves it, set-up mode begun and ended in each way that changes nothing:
// every move and variation is kept and the file saved holds the start the game was played from.
TEST_F(SetupStartTest, SetUpThatChangesNothingKeepsTheGameWhole) {
  const struct Game {
    const char* name;
    step play;
    std::string fen, moves;  // saved
  } games[] = {
      {"set up by hand, White first",
       [](SetupStartTest& t) {
         t.set_up_by_hand(1, "1");
         t.drag_moves("e2e4 e8d7");
       },
       "4k3/7p/8/8/8/8/4P3/4K3 w - - 0 1", "1. e4 Kd7"},
      {"set up by hand, Black first",
       [](SetupStartTest& t) {
         t.set_up_by_hand(2, "10");
         t.drag_moves("e8d7 e2e4 h7h5");
       },
       "4k3/7p/8/8/8/8/4P3/4K3 b - - 0 10", "10. ... Kd7 11. e4 h5"},
      {"the start position, a variation current, White's rights gone",
       [](SetupStartTest& t) {
         t.start_play();
         t.drag_moves("e2e4 e7e5 e1e2");
         t.script.PickMenuEntry("Insert Variation");
         t.click_cell(1, 2, Qt::RightButton);
         t.drag_moves("c7c5");
       },
       "", "1. e4 e5 ( 1. ... c5 ) 2. Ke2"},
      {"set up by hand with the king-side rights, both kings moved since",
       [](SetupStartTest& t) {
         t.script.OnModal([](plat::Form& f) {  // Manual setup, White to make move 1, K and k
           f.Find<plat::OptionButton>("kBoardSetup", 1)->SetValue(true);
           for (const char* n : {"kWhiteCanOOO", "kBlackCanOOO"})
             f.Find<plat::CheckBox>(n)->SetValue(plat::vbUnchecked);
           f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
         });
         t.game->NewGame();
         for (const auto& [man, at] : {std::pair{0, "e1"}, {2, "h1"}, {6, "e8"}, {8, "h8"}})
           t.drag(t.box_man(static_cast<int16_t>(man)), t.square(at));
         t.board_menu("Setup Complete");
         t.drag_moves("e1f1 e8f8 f1e1 f8e8");
       },
       "4k2r/8/8/8/8/8/8/4K2R w Kk - 0 1", "1. Kf1 Kf8 2. Ke1 Ke8"},
  };
  const struct Way {
    const char* name;
    step in_set_up;
  } ways[] = {
      {"the mode switched back", [](SetupStartTest&) {}},
      {"\"Setup Window\" left with Done",
       [](SetupStartTest& t) {
         t.script.OnModal(
             [](plat::Form& f) { f.Find<plat::CommandButton>("kDoneButton")->SetValue(true); });
         t.board_menu("Setup Window");
       }},
      {"\"Setup Window\" cancelled",
       [](SetupStartTest& t) {
         t.script.OnModal([](plat::Form& f) {
           f.Find<plat::OptionButton>("kColorToMove", 2)->SetValue(true);
           f.Find<plat::TextBox>("kFullMoves")->SetText("40");
           f.Find<plat::CommandButton>("kCancelButton")->SetValue(true);
         });
         t.board_menu("Setup Window");
       }},
      {"a man moved and put back",
       [](SetupStartTest& t) {
         t.drag("e1", "e3");
         t.drag("e3", "e1");
       }},
  };
  for (const Game& g : games) {
    for (const Way& w : ways) {
      SCOPED_TRACE(std::string(g.name) + ", " + w.name);
      g.play(*this);
      cgameline& shown = *line();
      cgameline& main = *game->Get_GameLine(1);
      const std::string board = image(), rights = main.Get_CastlingFlags();
      const std::vector<std::string> before = rows();
      game->Let_GameMode(kelgmSetup);
      w.in_set_up(*this);
      game->Let_GameMode(kelgmPlay);
      EXPECT_EQ(line(), &shown);
      EXPECT_EQ(image(), board);
      EXPECT_EQ(main.Get_CastlingFlags(), rights);
      EXPECT_EQ(rows(), before);
      expect_saved(g.fen, g.moves);
    }
  }
}

// A change made in set-up mode on a game that was played: play begins on a new game from the board
// as it stands, with the side and number chosen, its first row laid for them; the moves dragged
// then are saved after that start and reload. Each kind of change, by White's men and Black's.
TEST_F(SetupStartTest, ASetUpChangeStartsANewGameFromTheBoardAsItStands) {
  const auto by_hand = [](int16_t color, const char* number, const char* moves) {
    return [=](SetupStartTest& t) {
      t.set_up_by_hand(color, number);
      t.drag_moves(moves);
    };
  };
  // Played by hand to: Ke1, White's pawn on e4, Kd7 and Black's pawn on h7 (h6 from Black's
  // move 10).
  const step white_first = by_hand(1, "1", "e2e4 e8d7");
  const step black_first = by_hand(2, "10", "e8d7 e2e4 h7h6");
  const auto menu = [](const char* entry) {
    return [=](SetupStartTest& t) { t.board_menu(entry); };
  };
  const auto from_start = [](const char* moves) {
    return [=](SetupStartTest& t) {
      t.start_play();
      t.drag_moves(moves);
    };
  };
  // A man dragged off the board onto the captured men of its side (0 White, 1 Black).
  const auto removed = [](const char* at, int16_t side) {
    return [=](SetupStartTest& t) { t.drag(t.square(at), t.ctl->Get_kTakenLabel()[side]); };
  };
  const step startup_position = [](SetupStartTest& t) {
    t.script.OnModal([](plat::Form& f) {
      f.Find<plat::OptionButton>("kBoardSetup", 0)->SetValue(true);
      f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
    });
    t.board_menu("Setup Window");
    EXPECT_EQ(t.image(), kStartImage);
  };
  const auto answer = [](int16_t color, const char* number) {
    return [=](SetupStartTest& t) {
      t.answer_startup(color, number);
      t.board_menu("Setup Window");
    };
  };
  const struct Case {
    const char* name;
    step play;
    step change;
    std::string first_row;  // number and White's cell before any move
    const char* moves;      // dragged after "Setup Complete"
    std::string fen, saved;
  } cases[] = {
      {"White's man placed", white_first,
       [](SetupStartTest& t) { t.drag(t.box_man(4), t.square("b1")); }, "1.|", "b1c3 d7e6",
       "8/3k3p/8/8/4P3/8/8/1N2K3 w - - 0 1", "1. Nc3 Ke6"},
      {"Black's man placed", white_first,
       [](SetupStartTest& t) { t.drag(t.box_man(10), t.square("b8")); }, "1.|", "e1d2 b8c6",
       "1n6/3k3p/8/8/4P3/8/8/4K3 w - - 0 1", "1. Kd2 Nc6"},
      {"White's man moved", white_first, [](SetupStartTest& t) { t.drag("e1", "d1"); }, "1.|",
       "d1c2 d7e6", "8/3k3p/8/8/4P3/8/8/3K4 w - - 0 1", "1. Kc2 Ke6"},
      {"Black's man moved", white_first, [](SetupStartTest& t) { t.drag("d7", "c7"); }, "1.|",
       "e1d2 c7d6", "8/2k4p/8/8/4P3/8/8/4K3 w - - 0 1", "1. Kd2 Kd6"},
      {"White's man removed", white_first, removed("e4", 0), "1.|", "e1d2 d7e6",
       "8/3k3p/8/8/8/8/8/4K3 w - - 0 1", "1. Kd2 Ke6"},
      {"Black's man removed", black_first, removed("h6", 1), "10.|...", "d7e6 e1d2",
       "8/3k4/8/8/4P3/8/8/4K3 b - - 0 10", "10. ... Ke6 11. Kd2"},
      {"\"Clear Board\", kings placed", white_first,
       [](SetupStartTest& t) {
         t.board_menu("Clear Board");
         t.drag(t.box_man(0), t.square("a1"));
         t.drag(t.box_man(6), t.square("h8"));
       },
       "1.|", "a1b2 h8g7", "7k/8/8/8/8/8/8/K7 w - - 0 1", "1. Kb2 Kg7"},
      {"\"Clear Board\" and \"Starting Position\"", black_first,
       [](SetupStartTest& t) {
         t.board_menu("Clear Board");
         t.board_menu("Starting Position");
       },
       "10.|...", "e7e5 g1f3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 10",
       "10. ... e5 11. Nf3"},
      {"the side changed to Black", white_first, answer(2, "1"), "1.|...", "d7e6 e1d2",
       "8/3k3p/8/8/4P3/8/8/4K3 b - - 0 1", "1. ... Ke6 2. Kd2"},
      {"the side changed to White", black_first, answer(1, "10"), "10.|", "e1d2 d7e6",
       "8/3k4/7p/8/4P3/8/8/4K3 w - - 0 10", "10. Kd2 Ke6"},
      {"the number changed", white_first, answer(1, "15"), "15.|", "e1d2 h7h5",
       "8/3k3p/8/8/4P3/8/8/4K3 w - - 0 15", "15. Kd2 h5"},
      // Played from the start position.
      {"the start position, Manual setup with Black to make move 10", from_start("e2e4 e7e5"),
       answer(2, "10"), "10.|...", "b8c6 g1f3",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 10", "10. ... Nc6 11. Nf3"},
      {"the start position, a variation current, Manual setup with White to make move 5",
       [](SetupStartTest& t) {
         t.start_play();
         t.drag_moves("e2e4");
         t.script.PickMenuEntry("Insert Variation");
         t.click_cell(1, 1, Qt::RightButton);
         t.drag_moves("d2d4");
       },
       answer(1, "5"), "5.|", "g1f3 g8f6",
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR w - - 0 5", "5. Nf3 Nf6"},
      {"the start position, Black's man removed", from_start("e2e4 e7e5 g1f3"), removed("b8", 1),
       "1.|", "f1c4 g8f6", "r1bqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1",
       "1. Bc4 Nf6"},
      {"the start position after a pawn's double step, Black's man removed", from_start("e2e4"),
       removed("h7", 1), "1.|", "d2d4 d7d5",
       "rnbqkbnr/ppppppp1/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "1. d4 d5"},
      {"a game loaded from its start position, Black's man moved",
       [](SetupStartTest& t) {
         ASSERT_EQ(
             t.game->LoadPGNFile(t.dir.write("loaded.pgn",
                                             "[FEN \"4k3/7p/8/8/8/8/4P3/4K3 w - - 0 1\"]\r\n\r\n"
                                             "1. e4 Kd7\r\n")),
             0);
         t.key(Qt::Key_End);  // the last move shown
       },
       [](SetupStartTest& t) { t.drag("d7", "c7"); }, "1.|", "e1d2 c7d6",
       "8/2k4p/8/8/4P3/8/8/4K3 w - - 0 1", "1. Kd2 Kd6"},
      // "Startup position" over a set-up by hand, played and not.
      {"\"Startup position\" on a game played", black_first, startup_position, "1.|", "d2d4 d7d5",
       "", "1. d4 d5"},
      {"\"Startup position\" on men set up by hand",
       [](SetupStartTest& t) { t.set_up_by_hand(1, "1", false); }, startup_position, "1.|",
       "e2e4 e7e5", "", "1. e4 e5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.play(*this);
    game->Let_GameMode(kelgmSetup);
    c.change(*this);
    const size_t messages = script.MsgBoxes().size();
    board_menu("Setup Complete");
    ASSERT_EQ(game->Get_GameMode(), kelgmPlay) << last_message();
    EXPECT_EQ(game->Get_GameLines(), 1);
    EXPECT_EQ(line(), game->Get_GameLine(1).get());
    EXPECT_TRUE(game->Get_Changed());
    plat::FlexGrid& grid = ctl->Get_kMoveGrid();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0) + "|" + grid.TextMatrix(1, 1), c.first_row);
    drag_moves(c.moves);
    EXPECT_EQ(script.MsgBoxes().size(), messages) << last_message();
    expect_saved(c.fen, c.saved);
  }
}

}  // namespace
}  // namespace tav::testing
