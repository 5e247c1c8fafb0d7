// The start-up edit of a game line: the FEN object takes the line's values, runs the "Game Startup"
// dialog, and the line takes the answers after "Done" and keeps its values after "Cancel".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/testing/script.h"
#include "support/made_game.h"

using namespace tav;

namespace {

// Each test queues an answer for the dialog, makes the call that opens it, then reads the outcome
// from the line, its FEN object and the game. The answer runs inside that call, so it has to be
// queued first. Tests that call NewGame fetch the line again, so that their checks apply to the
// new game's line.
class StartupEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game->SetStartingPosition();
    line = game->Get_GameLine(1);
  }
  void TearDown() override {
    line.reset();
    game.reset();
  }

  // Answers the next dialog: `body` gets its form and presses a button.
  void Answer(std::function<void(plat::Form&)> body) { script.OnModal(std::move(body)); }

  // Option buttons share a name and differ by index: "kBoardSetup" 0 is the start position and 1
  // the manual setup, while "kColorToMove" 2 is Black.
  static plat::OptionButton& Option(plat::Form& f, const char* name, int16_t index) {
    return *f.Find<plat::OptionButton>(name, index);
  }
  static plat::TextBox& Box(plat::Form& f, const char* name) {
    return *f.Find<plat::TextBox>(name);
  }
  // Setting the button's value to true counts as a click, which is how an answer ends the dialog.
  static void Press(plat::Form& f, const char* name) {
    f.Find<plat::CommandButton>(name)->SetValue(true);
  }
  static void Untick(plat::Form& f) {
    for (const char* n : {"kWhiteCanOO", "kWhiteCanOOO", "kBlackCanOO", "kBlackCanOOO"})
      f.Find<plat::CheckBox>(n)->SetValue(plat::vbUnchecked);
  }

  // Declared first, so it is destroyed last and outlives the game and the line.
  plat::test::Script script;
  std::unique_ptr<CGame> game;
  std::shared_ptr<cgameline> line;
};

TEST_F(StartupEdit, DoneWritesTheAnswersToTheLine) {
  // Cleared first, so that the flag found set after the edit can only come from the edit.
  game->Let_Changed(false);
  Answer([](plat::Form& f) {
    EXPECT_TRUE(Option(f, "kBoardSetup", 0).Value());  // a new line starts from the start position
    Option(f, "kBoardSetup", 1).SetValue(true);
    Option(f, "kColorToMove", 2).SetValue(true);
    // Index 0 is the entry for no square, so e3, on the fifth file, is at 5. It suits Black to
    // move, being the square a white pawn skips from e2 to e4.
    f.Find<plat::ComboBox>("kEPSquare")->SetListIndex(5);  // e3
    Untick(f);
    Box(f, "kFullMoves").SetText("20");
    Box(f, "kFiftyMoveClock").SetText("5");
    Press(f, "kDoneButton");
  });
  line->EditBoardSetup();
  EXPECT_EQ(line->Get_BoardSetup(), 1);
  EXPECT_EQ(line->Get_FirstMoveColor(), 2);
  EXPECT_EQ(line->Get_EPSquare(), "e3");
  EXPECT_EQ(line->Get_CastlingFlags(), "-");
  EXPECT_EQ(line->Get_FirstMoveNumber(), 20);
  EXPECT_TRUE(game->Get_Changed());
  ASSERT_NE(line->Get_SetupFEN(), nullptr);
  EXPECT_EQ(line->Get_SetupFEN()->Get_FiftyMoveClock(), 5);
}

TEST_F(StartupEdit, CancelLeavesTheLineAsItWas) {
  // This first edit only gives the line values that differ from a new line's; the second one is
  // the edit under test.
  Answer([](plat::Form& f) {
    Option(f, "kBoardSetup", 1).SetValue(true);
    Option(f, "kColorToMove", 2).SetValue(true);
    // One right of the four is removed, so "KQkq" becomes "Qkq".
    f.Find<plat::CheckBox>("kWhiteCanOO")->SetValue(plat::vbUnchecked);
    Box(f, "kFullMoves").SetText("12");
    Box(f, "kFiftyMoveClock").SetText("4");
    Press(f, "kDoneButton");
  });
  line->EditBoardSetup();
  line->Let_EPSquare("");  // the line's own "-"
  game->Let_Changed(false);

  // The next edit offers the line's values and the clock of the last edit; Cancel keeps them all.
  Answer([](plat::Form& f) {
    EXPECT_TRUE(Option(f, "kBoardSetup", 1).Value());
    EXPECT_TRUE(Option(f, "kColorToMove", 2).Value());
    EXPECT_EQ(f.Find<plat::ComboBox>("kEPSquare")->ListIndex(), 0);
    EXPECT_EQ(f.Find<plat::CheckBox>("kWhiteCanOO")->Value(), plat::vbUnchecked);
    EXPECT_EQ(Box(f, "kFullMoves").Text(), "12");
    EXPECT_EQ(Box(f, "kFiftyMoveClock").Text(), "4");
    // These answers differ from the line's values (0 against 1, 77 against 12), so a cancelled
    // edit that still wrote them would show.
    Option(f, "kBoardSetup", 0).SetValue(true);
    Box(f, "kFullMoves").SetText("77");
    Press(f, "kCancelButton");
  });
  line->EditBoardSetup();
  EXPECT_EQ(line->Get_BoardSetup(), 1);
  EXPECT_EQ(line->Get_FirstMoveColor(), 2);
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(line->Get_CastlingFlags(), "Qkq");
  EXPECT_EQ(line->Get_FirstMoveNumber(), 12);
  // The FEN object holds what it took from the line, and its own clock.
  cfen& fen = *line->Get_SetupFEN();
  EXPECT_EQ(fen.Get_EPSquare(), "-");
  EXPECT_EQ(fen.Get_CastlingFlags(), "Qkq");
  EXPECT_EQ(fen.Get_FiftyMoveClock(), 4);
  // Proves that both dialogs opened; had the second not, its checks would never have run and the
  // line would look unchanged anyway.
  EXPECT_EQ(script.ModalForms().size(), 2u);
}

TEST_F(StartupEdit, ANewGameFromAManualSetupWritesItsFenWhenPlayBegins) {
  Answer([](plat::Form& f) {
    Option(f, "kBoardSetup", 1).SetValue(true);
    Option(f, "kColorToMove", 2).SetValue(true);
    Untick(f);
    // Ticked after all four are cleared, so the castling field is "k" whatever the dialog offered.
    f.Find<plat::CheckBox>("kBlackCanOO")->SetValue(plat::vbChecked);
    Box(f, "kFullMoves").SetText("30");
    Press(f, "kDoneButton");
  });
  game->NewGame();
  line = game->Get_GameLine(1);
  ASSERT_TRUE(line);
  EXPECT_EQ(game->Get_GameMode(), kelgmSetup);
  EXPECT_EQ(line->Get_BoardImage(), std::string(64, ' '));
  line->PlacePiece("K", "e1");
  line->PlacePiece("P", "e2");
  line->PlacePiece("k", "e8");
  line->PlacePiece("r", "h8");
  // The pieces must stand before this switch, since the FEN is taken from the board when play
  // begins.
  game->Let_GameMode(kelgmPlay);
  // Rank 8 reads four empty squares, the king on e8, two empty squares and the rook on h8: "4k2r".
  // The clock was not answered and stays 0.
  const std::string tag = "[FEN \"4k2r/8/8/8/8/8/4P3/4K3 b k - 0 30\"]";
  EXPECT_EQ(line->Get_SetupFEN()->Get_FENString(), tag);
  // With start position 0, rfind can match only at the very beginning, so this checks that the
  // saved text opens with the tag and a blank.
  EXPECT_EQ(line->Get_SaveBuffer(0, 0, 1).rfind(tag + " ", 0), 0u);
  ASSERT_EQ(line->MovePiece("e8", "g8", "", "", ""), 0);  // Black castles first, as move 30
  cmovelist& list = *line->Get_MoveList();
  // Column 0 holds the move number, 1 White's move and 2 Black's; White's cell is filled with
  // "..." because Black begins.
  EXPECT_EQ(list.Get_MoveCell(1, 0)->Get_Text(), "30.");
  EXPECT_EQ(list.Get_MoveCell(1, 1)->Get_Text(), "...");
  EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_Text(), "O-O");
}

TEST_F(StartupEdit, ANewGameFromTheStartPositionIsReadyToPlay) {
  // Done is pressed with nothing altered, so the checks below show the dialog's defaults.
  Answer([](plat::Form& f) { Press(f, "kDoneButton"); });
  game->NewGame();
  line = game->Get_GameLine(1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Get_BoardSetup(), 0);
  EXPECT_EQ(game->Get_GameMode(), kelgmPlay);
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_EQ(line->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(line->Get_CastlingFlags(), "KQkq");
  EXPECT_EQ(line->MovePiece("e2", "e4", "", "", ""), 0);
}

// Needs no game: Edit gets a null line and must return before opening a dialog, leaving the
// full-move number at the 1 set by SetStartingPosition.
TEST(CfenEdit, WithoutALineNothingIsShown) {
  plat::test::Script script;
  cfen fen;
  fen.SetStartingPosition();
  fen.Edit(nullptr);
  EXPECT_TRUE(script.ModalForms().empty());
  EXPECT_EQ(fen.Get_FullMoves(), 1);
}

}  // namespace
