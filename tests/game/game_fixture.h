// Helpers of the game tests: a game with its main line in play mode, positions written as man
// letters on squares, and moves played through the line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "board/cboard.h"
#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/testing/script.h"
#include "support/fen_image.h"
#include "support/made_game.h"
#include "support/rules_road.h"

namespace gametest {

// A board image from "Ke1 Rh1 ke8 ...": a man letter followed by a square name, blank-separated.
inline std::string Image(const std::string& men) { return testing_support::ImageOfMen(men); }

// The board image of a FEN board field ("rnbqkbnr/pppppppp/8/...").
using testing_support::ImageFromFen;

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game->SetStartingPosition();
    line = game->Get_GameLine(1);
    game->Let_GameMode(tav::kelgmPlay);
  }
  void TearDown() override {
    line.reset();
    game.reset();
  }

  // Puts a position on the main line with the given side to move, rights and en passant square.
  void Position(const std::string& image, int color = 1, const std::string& castling = "-",
                const std::string& ep = "-") {
    line->ClearLine();
    line->Let_FirstMoveColor(color);
    line->Let_FirstMoveNumber(1);
    line->Get_MoveList()->InitFirstRow();
    line->Let_BoardImage(image);
    line->Let_CastlingFlags(castling);
    line->Let_EPSquare(ep);
  }

  int Play(const std::string& from, const std::string& to, const std::string& promote = "") {
    return line->MovePiece(from, to, promote, "", "");
  }

  std::string Board() { return line->Get_BoardImage(); }

  // The next promotion dialog is answered with a click on element `index` (0 queen, 1 rook,
  // 2 bishop, 3 knight); the captions it showed are kept in `shown`.
  void AnswerPromotion(int16_t index, std::string* shown = nullptr) {
    script.OnModal([index, shown](plat::Form& form) {
      if (shown) {
        shown->clear();
        for (int16_t i = 0; i < 4; ++i)
          *shown += form.Find<plat::Label>("kBoxSquare", i)->Caption();
      }
      plat::test::MouseClick(*form.Find<plat::Label>("kBoxSquare", index), 30, 30);
    });
  }

  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : script.MsgBoxes()) texts.push_back(call.text);
    return texts;
  }

  plat::test::Script script;  // answers every message box and modal form of the test
  std::unique_ptr<tav::CGame> game;
  std::shared_ptr<tav::cgameline> line;
};

// The game fixture with its game made on a road, and played on it: traced (the trace level raised
// while it is made and played; the procedures whose frames write are counted) or untraced.
class RoadGameTest : public GameTest {
 protected:
  void SetUpOn(testing_support::RulesRoad road) {
    on_.emplace(road);
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    on_.reset();
  }
  const testing_support::RoadScope& on() const { return *on_; }

 private:
  std::optional<testing_support::RoadScope> on_;
};

}  // namespace gametest
