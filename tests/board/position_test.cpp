#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "board/cposition.h"
#include "board/letterrules.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "setup.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/made_game.h"
#include "support/entry_count.h"
#include "support/rules_road.h"

namespace tav {
namespace {

using testing::Place;
using testing_support::RulesOnRoad;
using testing_support::RulesRoad;

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

struct StateCase {
  std::string men_or_image;  // men ("Ke1 ke8") or, when 64 long, a board image
  int32_t first_move;
  int32_t state;
};

// A board image given as men ("Ke1 ke8") or, when 64 long, as itself.
std::string image_of(const std::string& text) {
  return text.size() == 64 ? text : testing_support::ImageOfMen(text);
}

// The tables run on both roads, each expecting the values it gives: a line and its board made
// traced (the position checker's procedures answer) or untraced (the rules on the letters answer).
class PositionOnRoad : public ::testing::TestWithParam<RulesRoad> {};
INSTANTIATE_TEST_SUITE_P(Roads, PositionOnRoad, testing_support::kBothRoads,
                         testing_support::RoadParamName);

TEST_P(PositionOnRoad, CodesZeroToFourteen) {
  const std::string seventeen_white = "RNBQKBNRPPPPPPPPQ" + repeat(' ', 47);
  const std::string seventeen_each =
      "RNBQKBNRPPPPPPPPQ" + repeat(' ', 23) + "q" + repeat(' ', 7) + "pppppppprnbqkbnr";
  const std::string seventeen_black =
      "    K   " + repeat(' ', 32) + "q" + repeat(' ', 7) + "pppppppprnbqkbnr";
  const StateCase cases[] = {
      {"Ke1 ke8", 1, 0},
      {"", 1, 1},
      {"Qd1 qd8", 1, 2},
      {"Ke1 Kd1", 1, 2},
      {"Ke1 Kd1 ke8", 1, 3},
      {"Ke1 ke8 kd8", 1, 3},
      {"Ke1 ke8 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 Pa3 pa7 pb7 pc7 pd7 pe7 pf7 pg7 ph7 pa6", 1, 4},
      {"Ke1 ke8 pa7 pb7 pc7 pd7 pe7 pf7 pg7 ph7 pa6", 1, 5},
      {seventeen_each, 1, 6},
      {seventeen_white + "", 1, 2},
      {seventeen_black, 1, 7},
      {"Ke1 ke8 Pa1", 1, 8},
      {"Ke1 ke8 ph8", 1, 8},
      {"Ke1 ke8 pd1", 2, 8},
      {"Kh1 ra1 rb2 ke8", 1, 9},
      {"Kh1 ra1 rb2 ke8", 2, 9},
      {"ke8 Ra8 Rb7 Kh1", 2, 10},
      {"Kh1 qf2 ke8", 1, 11},
      {"Kh1 qf2 ke8", 2, 0},
      {"kh8 Qf7 Ke1", 2, 12},
      {"kh8 Qf7 Ke1", 0, 12},
      {"kh8 Qf7 Ke1", 1, 0},
      // The side that does not move first may not stand in check.
      {"Ke1 ke8 Re2", 1, 13},
      {"Ke1 ke8 Re2", 2, 0},
      {"Ke1 ke8 re2", 2, 14},
      {"Ke1 ke8 re2", 1, 0},
      {"Ke1 ke8 Re7 re2", 1, 13},
      {"Ke1 ke8 Re7 re2", 2, 14},
      {"Ke1 ke8 Re7 re2", 0, 0},
  };
  RulesOnRoad rules(GetParam());
  for (const auto& c : cases) {
    cboard& board = rules.Set(image_of(c.men_or_image));
    const std::string before = board.Get_BoardImage();
    EXPECT_EQ(rules.PositionState(c.first_move), c.state)
        << "[" << c.men_or_image << "] first " << c.first_move;
    EXPECT_EQ(board.Get_BoardImage(), before);
  }
  rules.scope().ExpectTaken("cposition", "count_pawns_X1");
  rules.scope().ExpectTaken("cposition", "is_checkmate");
  rules.scope().ExpectTaken("cposition", "is_stalemate");
}

TEST(PositionState, BoardAsksItsCheckerWithTheLinesFirstMoveColour) {
  CGame game = testing_support::ViewGame();
  cgameline line;
  line.Initialize(&game);
  cboard& board = *line.Get_Board();
  EXPECT_EQ(board.Get_Gameline(), &line);
  Place(board, "Ke1 ke8 Re2");
  EXPECT_EQ(board.Get_PositionState(line.road()), 13);
  EXPECT_EQ(board.WhyInvalid(board.Get_PositionState(line.road())),
            "Black is in check with White to move.");
  line.Let_FirstMoveColor(2);
  EXPECT_EQ(board.Get_PositionState(line.road()), 0);
  board.ClearBoard();
  board.SetStartingPosition();
  EXPECT_EQ(board.Get_PositionState(line.road()), 0);
  line.FreeObjects();
}

// The set-up check takes its line's road: a line that traces (made so, or told so) runs the
// position checker, whose frame writes; one that does not (made so, or told so) asks the letters.
// Both give the same state.
TEST(PositionState, TheCheckerRunsOnTheRoadOfATracedLine) {
  struct Case {
    const char* name;
    int32_t made;  // the level while the line is made
    int32_t told;  // the level when the line's SetTrace runs; -1: it is not told
    size_t checks;
  };
  const Case kCases[] = {
      {"made traced", 1, -1, 2},
      {"made untraced", 0, -1, 0},
      {"made traced, told off", 1, 0, 0},
      {"made untraced, told on", 0, 1, 2},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("cposition", "Get_PositionState");
    current_module().TraceObject = trace;
    current_module().TraceLevel = c.made;
    CGame game = testing_support::ViewGame();
    auto line = std::make_unique<cgameline>();
    line->Initialize(&game);
    if (c.told >= 0) {
      current_module().TraceLevel = c.told;
      line->SetTrace();
    }
    cboard& board = *line->Get_Board();
    Place(board, "Ke1 ke8 Re2");
    trace->count = 0;
    EXPECT_EQ(board.Get_PositionState(line->road()), 13);  // Black in check, White to move
    line->Let_FirstMoveColor(2);
    EXPECT_EQ(board.Get_PositionState(line->road()), 0);
    EXPECT_EQ(trace->count, c.checks);
    line->FreeObjects();
    line.reset();
    current_module().TraceLevel = 0;
  }
  current_module() = saved;
}

// A set-up whose side to move has an en passant capture as its only move, or as its only answer
// to a pawn's check, is valid with the line's en passant square; without the square it is not.
TEST_P(PositionOnRoad, EnPassantSquareOfTheLineCountsAsAMove) {
  struct Case {
    const char* men;
    int32_t first_move;
    const char* ep;
    int32_t without;
  };
  const Case cases[] = {
      {"Kf1 Pd4 Pe3 Qb6 ka8 pe4", 2, "d3", 12},
      {"Ka4 Pc5 kh8 pb5 rb1 nc2 nc7 be1", 1, "b6", 9},
  };
  RulesOnRoad rules(GetParam());
  for (const Case& c : cases) {
    cboard& board = rules.Set(testing_support::ImageOfMen(c.men));
    const std::string before = board.Get_BoardImage();
    EXPECT_EQ(rules.PositionState(c.first_move, c.ep), 0) << c.men;
    EXPECT_EQ(rules.PositionState(c.first_move, "-"), c.without) << c.men;
    EXPECT_EQ(board.Get_BoardImage(), before);
  }
  rules.scope().ExpectTaken("cposition", "can_capture_en_passant");
}

TEST(PositionState, UnboundBoardGivesValid) {
  cboard board;
  EXPECT_EQ(board.Get_PositionState(board.road()), 0);
}

struct StatusCase {
  const char* name;
  const char* men;
  int32_t king;
  int32_t mover;
  const char* ep;
  int32_t status;
};

class KingStatusOnRoad : public ::testing::TestWithParam<RulesRoad> {};
INSTANTIATE_TEST_SUITE_P(Roads, KingStatusOnRoad, testing_support::kBothRoads,
                         testing_support::RoadParamName);

// The king's status asked of a board made traced (its position checker, on a scratch copy) or of
// the letters of one made untraced.
TEST_P(KingStatusOnRoad, CheckMateStalemateAndTheirEscapes) {
  const StatusCase cases[] = {
      {"no king of that colour", "Ke1 Qd7 Qf7", 2, 1, "", 0},
      {"start position", kStartImage, 1, 2, "", 0},
      {"plain check", "Ke1 ke8 Re2", 2, 1, "", 1},
      {"back-rank mate", "ke8 Ra8 Rb7 Kh1", 2, 1, "", 2},
      {"back-rank mate, a rook blocks", "Kh1 Pg2 Ph2 ra1 Rd4 ke8", 1, 2, "", 1},
      {"back-rank mate, nothing blocks", "Kh1 Pg2 Ph2 ra1 ke8", 1, 2, "", 2},
      {"knight check, attacker taken", "ka8 pb7 nb8 Nb6 Kh3 rb1", 2, 1, "", 1},
      {"double check: mate though the knight could be taken", "ka8 pb7 nb8 Nb6 Ra1 Kh3 rb1", 2, 1,
       "", 2},
      {"pinned knight cannot block", "Kh1 Ph2 Nf3 ra1 ba8 ph3 ke8", 1, 2, "", 2},
      {"free knight blocks", "Kh1 Ph2 Nf3 ra1 ph3 ke8", 1, 2, "", 1},
      {"no stepping back along the checking line", "Ka4 ra8 Pb3 Pb4 Pb5 ke8", 1, 2, "", 2},
      {"unprotected adjacent checker is taken by the king", "Kh1 Pg2 Ph2 rg1 ke8", 1, 2, "", 1},
      {"protected adjacent checker", "Kh1 Pg2 Ph2 rg1 bc5 ke8", 1, 2, "", 2},
      {"king steps out of a rook check", "Kh1 rh2 ke8 ra2", 1, 2, "", 1},
      {"stalemate", "kh8 Qf7 Ke1", 2, 1, "", 3},
      {"stalemate not looked for when the colours agree", "kh8 Qf7 Ke1", 2, 2, "", 0},
      {"stalemate by the enemy king's squares", "Ka1 kb3 nc3", 1, 2, "", 3},
      {"hemmed-in men, stalemate", "Ka1 Pa2 Pe5 pa3 nd2 pe6 kh8", 1, 2, "", 3},
      {"a man that can move: no stalemate", "Ka1 Pa2 Pe5 pa3 nd2 kh8", 1, 2, "", 0},
      // A bishop whose only squares hold men of its own side has no move.
      {"bishop hemmed in by its own pawns, stalemate", "Ka1 Pa2 Bb1 Pc2 pa3 pc3 kg8", 1, 2, "", 3},
      {"bishop hemmed in by its own pawns, stalemate, Black", "ka8 pa7 bb8 pc7 Pa6 Pc6 Kg1", 2, 1,
       "", 3},
      {"a bishop with a free line: no stalemate", "Ka1 Pa2 Bb1 pa3 pc3 kg8", 1, 2, "", 0},
      // An en passant capture onto the line's en passant square counts as a reply.
      {"only move is en passant, none given", "Ka1 Pa2 Pe5 pa3 nd2 pe6 pd5 kh8", 1, 2, "", 3},
      {"only move is en passant", "Ka1 Pa2 Pe5 pa3 nd2 pe6 pd5 kh8", 1, 2, "d6", 0},
      {"only move is en passant, other square given", "Ka1 Pa2 Pe5 pa3 nd2 pe6 pd5 kh8", 1, 2, "f6",
       3},
      {"none given as -", "Ka1 Pa2 Pe5 pa3 nd2 pe6 pd5 kh8", 1, 2, "-", 3},
      {"pawn check removed only en passant, none given",
       "kf5 pe5 pe6 pf6 pg6 pg5 pg4 pf4 Pe4 Pd3 Kh1", 2, 1, "", 2},
      {"pawn check removed only en passant", "kf5 pe5 pe6 pf6 pg6 pg5 pg4 pf4 Pe4 Pd3 Kh1", 2, 1,
       "e3", 1},
      {"an en passant capture that exposes the king",
       "kf5 pe5 pe6 pf6 pg6 pg5 pg4 pf4 Pe4 Pd3 Kh1 Rf1", 2, 1, "e3", 2},
      // A pawn's double step blocks the check; its single step would not.
      {"White's double step blocks", "Kh1 Bg1 Ph2 Pe2 ba8 kc8", 1, 2, "", 1},
      {"Black's double step blocks", "kh8 bg8 ph7 pe7 Ba1 Kc1", 2, 1, "", 1},
      {"a pawn past its start rank has no double step", "Kh1 Bg1 Ph2 Pd3 ba8 kc8", 1, 2, "", 2},
      {"a pawn past its start rank has no double step, Black", "kh8 bg8 ph7 pd6 Ba1 Kc1", 2, 1, "",
       2},
  };
  RulesOnRoad rules(GetParam());
  for (const auto& c : cases) {
    cboard& board = rules.Set(image_of(c.men));
    const std::string before = board.Get_BoardImage();
    EXPECT_EQ(rules.KingStatus(c.king, c.mover, c.ep), c.status) << c.name;
    EXPECT_EQ(board.Get_BoardImage(), before) << c.name;
    // The board's own stack is empty again: a pop changes nothing.
    board.PopBoard();
    EXPECT_EQ(board.Get_BoardImage(), before) << c.name;
  }
  rules.scope().ExpectTaken("cposition", "is_checkmate");
  rules.scope().ExpectTaken("cposition", "is_stalemate");
  rules.scope().ExpectTaken("cposition", "can_capture_en_passant");
}

TEST(KingStatus, CheckerWorksOnTheBoardItIsHandedAndPutsItBack) {
  cposition checker;
  cboard board;
  Place(board, "Kh1 Ph2 Nf3 ra1 ba8 ph3 ke8 Kb5");  // two white kings: the first in square order
  const std::string before = board.Get_BoardImage();
  EXPECT_EQ(checker.Get_KingStatus(&board, 1, 2), 2);
  EXPECT_EQ(board.Get_BoardImage(), before);
  EXPECT_EQ(checker.Get_KingStatus(&board, 7, 1), 0);  // any colour but 1 is Black
  EXPECT_EQ(checker.Get_KingStatus(nullptr, 1, 2), 0);
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// Each square on rank 3 and rank 6 behind a pawn that may just have stepped two squares.
std::vector<std::string> en_passant_squares(const std::string& image) {
  std::vector<std::string> squares = {""};
  for (int32_t file = 0; file < 8; ++file) {
    const std::string name(1, static_cast<char>('a' + file));
    if (image[static_cast<size_t>(24 + file)] == 'P') squares.push_back(name + "3");
    if (image[static_cast<size_t>(32 + file)] == 'p') squares.push_back(name + "6");
  }
  return squares;
}

// The board's untraced king status and check test read the men's letters by square index; the
// position checker asks the men themselves. Both give the same answer on every board.
TEST(KingStatus, LetterSearchAgreesWithTheMenOnRandomBoards) {
  cposition checker;
  int32_t seen[4] = {};
  for (const std::string& image : testing::RandomImages(5000)) {
    cboard board;
    board.Let_BoardImage(image);
    for (int32_t king : {1, 2}) {
      const bool in_check = checker.Get_KingStatus(&board, king, king) != ksNone;
      EXPECT_EQ(board.king_in_check(king), in_check) << "[" << image << "] king " << king;
      for (const std::string& ep : en_passant_squares(image)) {
        const int32_t mover = 3 - king;
        const int32_t expected = checker.Get_KingStatus(&board, king, mover, ep);
        EXPECT_EQ(board.Get_KingStatus(king, mover, ep), expected)
            << "[" << image << "] king " << king << " ep " << ep;
        ++seen[expected];
      }
    }
    EXPECT_EQ(board.Get_BoardImage(), image);
  }
  // The boards reach every status.
  for (int32_t status = 0; status < 4; ++status) EXPECT_GT(seen[status], 20) << status;
}

}  // namespace
}  // namespace tav
