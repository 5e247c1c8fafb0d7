// The move executor on a game line: kinds of moves, refusals and what each leaves behind.
#include <map>
#include <tuple>
#include <string_view>
#include <utility>

#include "game/cgamemove.h"
#include "game_fixture.h"
#include "shared/cdebug.h"
#include "shared/error.h"
#include "shared/modstate.h"

namespace gametest {

struct MoveCase {
  const char* name;
  const char* men;       // position before the move
  int color;             // side to move
  const char* castling;  // rights before
  const char* ep;        // en passant square before
  const char* from;
  const char* to;
  const char* promote;
  const char* text;   // move text; "" for a refused move
  const char* after;  // position after an accepted move
  const char* castling_after;
  const char* ep_after;
  int status;  // opponent's king status after an accepted move
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// Each case on both roads, expecting the values the table gives: the game made and played traced
// (the executor asks the board's squares, men and position checker) or untraced (the rules on the
// letters).
class ExecutorTable
    : public RoadGameTest,
      public ::testing::WithParamInterface<std::tuple<MoveCase, testing_support::RulesRoad>> {
 protected:
  void SetUp() override { SetUpOn(std::get<1>(GetParam())); }
};

TEST_P(ExecutorTable, PlaysOrRefuses) {
  const MoveCase& c = std::get<0>(GetParam());
  Position(Image(c.men), c.color, c.castling, c.ep);
  const std::string before = Board();
  int result = Play(c.from, c.to, c.promote);
  tav::cgamemove& executor = *line->Get_MoveExecutor();
  EXPECT_EQ(executor.Get_PGNMove(), c.text);
  if (std::string(c.text).empty()) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Board(), before);
    EXPECT_EQ(line->Get_CastlingFlags(), c.castling);
    EXPECT_EQ(line->Get_EPSquare(), c.ep);
    EXPECT_EQ(line->Get_MoveList()->Get_LastMoveCell()->Get_CellType(), tav::kCellHeader);
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Board(), Image(c.after));
    EXPECT_EQ(line->Get_CastlingFlags(), c.castling_after);
    EXPECT_EQ(line->Get_EPSquare(), c.ep_after);
    EXPECT_EQ(executor.Get_KingStatus(), c.status);
    auto record = line->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get_PGNMove(), c.text);
    EXPECT_EQ(record->Get_BeforeImage(0), before);
    EXPECT_EQ(record->Get_BeforeImage(1), Board());
    EXPECT_EQ(record->Get_CastlingFlags(0), c.castling);
    EXPECT_EQ(record->Get_CastlingFlags(1), c.castling_after);
    EXPECT_EQ(record->Get_EPSquare(0), c.ep);
    EXPECT_EQ(record->Get_EPSquare(1), c.ep_after);
    EXPECT_EQ(record->Get_KingStatus(), c.status);
  }
  on().ExpectTaken("cgamemove", "Move");
  // An accepted move's text asks the opponent's king status.
  if (*c.text) on().ExpectTaken("cposition", "Get_KingStatus");
}

constexpr const char* kKings = "Ke1 ke8";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moves, ExecutorTable,
    ::testing::Combine(::testing::Values(
        // En passant square after pawn moves.
        MoveCase{"DoubleStepWhite", "Ke1 Pe2 ke8", 1, "-", "-", "e2", "e4", "", "e4", "Ke1 Pe4 ke8", "-", "e3", 0},
        MoveCase{"DoubleStepBlack", "Ke1 pd7 ke8", 2, "-", "-", "d7", "d5", "", "d5", "Ke1 pd5 ke8", "-", "d6", 0},
        MoveCase{"SingleStep", "Ke1 Pe2 ke8", 1, "-", "e6", "e2", "e3", "", "e3", "Ke1 Pe3 ke8", "-", "-", 0},
        // Castling, both sides, with the rights it strikes.
        MoveCase{"WhiteShort", "Ke1 Ra1 Rh1 ke8", 1, "KQkq", "-", "e1", "g1", "", "O-O", "Kg1 Ra1 Rf1 ke8", "kq", "-", 0},
        MoveCase{"WhiteLong", "Ke1 Ra1 Rh1 ke8", 1, "KQkq", "-", "e1", "c1", "", "O-O-O", "Kc1 Rd1 Rh1 ke8", "kq", "-", 0},
        MoveCase{"BlackShort", "Ke1 ke8 ra8 rh8", 2, "KQkq", "-", "e8", "g8", "", "O-O", "Ke1 kg8 ra8 rf8", "KQ", "-", 0},
        MoveCase{"BlackLong", "Ke1 ke8 ra8 rh8", 2, "KQkq", "-", "e8", "c8", "", "O-O-O", "Ke1 kc8 rd8 rh8", "KQ", "-", 0},
        MoveCase{"CastlingGivesCheck", "Ke1 Rh1 kf8", 1, "K", "-", "e1", "g1", "", "O-O+", "Kg1 Rf1 kf8", "-", "-", 1},
        // Castling refused by the castling test.
        MoveCase{"NoRightsAtAll", "Ke1 Ra1 Rh1 ke8", 1, "-", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"OnlyOtherRights", "Ke1 Ra1 Rh1 ke8", 1, "Qkq", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"BlackRightIsNotWhite", "Ke1 Ra1 Rh1 ke8", 1, "k", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"PassedSquareAttacked", "Ke1 Rh1 ke8 bc4", 1, "K", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"LandingSquareAttacked", "Ke1 Rh1 ke8 rg7", 1, "K", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"king_in_check", "Ke1 Rh1 ke8 re7", 1, "K", "-", "e1", "g1", "", "", "", "", "", 0},
        MoveCase{"OnlyB1Attacked", "Ke1 Ra1 ke8 rb7", 1, "Q", "-", "e1", "c1", "", "O-O-O", "Kc1 Rd1 ke8 rb7", "-", "-", 0},
        MoveCase{"BlackLongD8Attacked", "Ke1 Rd2 ke8 ra8", 2, "q", "-", "e8", "c8", "", "", "", "", "", 0},
        MoveCase{"BlackLongC8Attacked", "Ke1 Rc2 ke8 ra8", 2, "q", "-", "e8", "c8", "", "", "", "", "", 0},
        // En passant: right after the double step only.
        MoveCase{"EnPassant", "Ke1 Pe5 ke8 pd5", 1, "-", "d6", "e5", "d6", "", "exd6 e.p.", "Ke1 Pd6 ke8", "-", "-", 0},
        MoveCase{"EnPassantWithCheck", "Ke1 Pe5 kc7 pd5", 1, "-", "d6", "e5", "d6", "", "exd6 e.p.+", "Ke1 Pd6 kc7", "-", "-", 1},
        MoveCase{"EnPassantTooLate", "Ke1 Pe5 ke8 pd5", 1, "-", "-", "e5", "d6", "", "", "", "", "", 0},
        MoveCase{"EnPassantOtherFile", "Ke1 Pe5 ke8 pd5 pf5", 1, "-", "f6", "e5", "d6", "", "", "", "", "", 0},
        MoveCase{"EnPassantOtherRank", "Ke1 Pe5 ke8 pd5", 1, "-", "d3", "e5", "d6", "", "", "", "", "", 0},
        MoveCase{"EnPassantOtherRankBlack", "Ke1 Pd4 ke8 pe4", 2, "-", "d6", "e4", "d3", "", "", "", "", "", 0},
        // The taken pawn alone shut a diagonal: its square emptied opens it to the mover's own king
        // (refused), or to the other king (check), for White on the sixth rank, Black on the third.
        MoveCase{"EnPassantOpensDiagonalToOwnKingWhite", "Ka2 Pe5 pd5 bf7 kh8", 1, "-", "d6", "e5", "d6", "", "", "", "", "", 0},
        MoveCase{"EnPassantOpensDiagonalToOwnKingBlack", "Kh1 Bf2 Pd4 pe4 ka7", 2, "-", "d3", "e4", "d3", "", "", "", "", "", 0},
        MoveCase{"EnPassantOpensDiagonalToOwnKingByQueen", "Kh1 Pe5 pd5 qa8 kh8", 1, "-", "d6", "e5", "d6", "", "", "", "", "", 0},
        MoveCase{"EnPassantOpensDiagonalCheckWhite", "Ka1 Ba2 Pe5 pd5 kg8", 1, "-", "d6", "e5", "d6", "", "exd6 e.p.+", "Ka1 Ba2 Pd6 kg8", "-", "-", 1},
        MoveCase{"EnPassantOpensDiagonalCheckBlack", "Kg1 Pd4 pe4 ba7 kh8", 2, "-", "d3", "e4", "d3", "", "exd3 e.p.+", "Kg1 pd3 ba7 kh8", "-", "-", 1},
        // Promotion.
        MoveCase{"PromoteQueen", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "Q", "e8=Q", "Ka1 Qe8 kh7", "-", "-", 0},
        MoveCase{"PromoteBlackQueen", "Kh1 pe2 ka8", 2, "-", "-", "e2", "e1", "q", "e1=Q+", "Kh1 qe1 ka8", "-", "-", 1},
        MoveCase{"PromoteLetterTakesMoversColour", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "n", "e8=N", "Ka1 Ne8 kh7", "-", "-", 0},
        MoveCase{"PromoteToKing", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "K", "", "", "", "", 0},
        MoveCase{"PromoteToPawn", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "P", "", "", "", "", 0},
        MoveCase{"PromoteToNonsense", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "x", "", "", "", "", 0},
        MoveCase{"PromoteTwoLetters", "Ka1 Pe7 kh7", 1, "-", "-", "e7", "e8", "QQ", "", "", "", "", 0},
        MoveCase{"PromotePinned", "Ka7 Pe7 rh7 kh1", 1, "-", "-", "e7", "e8", "Q", "", "", "", "", 0},
        MoveCase{"PromoteBesideOwnKing", "Kh8 pe2 kd2", 2, "-", "-", "e2", "e1", "r", "e1=R", "Kh8 re1 kd2", "-", "-", 0},
        MoveCase{"PromoteCapturePinned", "Ka7 Pe7 rh7 nd8 kh1", 1, "-", "-", "e7", "d8", "Q", "", "", "", "", 0},
        // The own-king test.
        MoveCase{"PinnedMan", "Ke1 Ne2 ke8 re7", 1, "KQkq", "e6", "e2", "c3", "", "", "", "", "", 0},
        MoveCase{"PinnedDoubleStep", "Ke1 Pd2 ke8 ba5", 1, "KQ", "e6", "d2", "d4", "", "", "", "", "", 0},
        MoveCase{"KingOntoAttackedSquare", "Ke1 Ra1 ke8 rd8", 1, "KQkq", "-", "e1", "d1", "", "", "", "", "", 0},
        // King statuses.
        MoveCase{"Mate", "Kg6 Qa7 kg8", 1, "-", "-", "a7", "g7", "", "Qg7#", "Kg6 Qg7 kg8", "-", "-", 2},
        MoveCase{"Stalemate", "Kg6 Qa7 kh8", 1, "-", "-", "a7", "f7", "", "Qf7", "Kg6 Qf7 kh8", "-", "-", 3},
        MoveCase{"Check", "Kg1 Qa1 kg8", 1, "-", "-", "a1", "a8", "", "Qa8+", "Kg1 Qa8 kg8", "-", "-", 1},
        // A double step whose check the en passant capture removes is check, not mate.
        MoveCase{"EnPassantEscapesMate", "Ka4 Pc5 kh8 pb7 rb1 nc2 nc7 be1", 2, "-", "-", "b7", "b5", "", "b5+", "Ka4 Pc5 kh8 pb5 rb1 nc2 nc7 be1", "-", "b6", 1},
        // An en passant capture as the only reply: no stalemate.
        MoveCase{"EnPassantAvoidsStalemate", "Kf1 Pd2 Pe3 Qb6 ka8 pe4", 1, "-", "-", "d2", "d4", "", "d4", "Kf1 Pd4 Pe3 Qb6 ka8 pe4", "-", "d3", 0},
        // Rights struck by the squares a move leaves, and by a rook taken on its corner.
        MoveCase{"QueenLeavesE1", "Qe1 Kf2 ke8", 1, "KQkq", "-", "e1", "b1", "", "Qb1", "Qb1 Kf2 ke8", "kq", "-", 0},
        MoveCase{"NoEnPassantNoMate", "Ka4 Pc5 kh8 pb7 rb1 nc2 nc7 be1", 2, "-", "-", "b7", "b6", "", "b6", "Ka4 Pc5 kh8 pb6 rb1 nc2 nc7 be1", "-", "-", 0},
        MoveCase{"BishopTakesRookH8", "Ke1 Bb2 ke8 rh8", 1, "KQkq", "-", "b2", "h8", "", "Bxh8", "Ke1 Bh8 ke8", "KQq", "-", 0},
        MoveCase{"RookTakesRookA8", "Ke1 Ra1 ke8 ra8", 1, "KQkq", "-", "a1", "a8", "", "Rxa8+", "Ke1 Ra8 ke8", "Kk", "-", 1},
        MoveCase{"RookFromH1", "Ke1 Rh1 ke8", 1, "KQkq", "-", "h1", "h2", "", "Rh2", "Ke1 Rh2 ke8", "Qkq", "-", 0},
        MoveCase{"RookFromA1", "Ke1 Ra1 ke8", 1, "KQkq", "-", "a1", "a2", "", "Ra2", "Ke1 Ra2 ke8", "Kkq", "-", 0},
        MoveCase{"RookFromH8", "Ke1 ke8 rh8", 2, "KQkq", "-", "h8", "h7", "", "Rh7", "Ke1 ke8 rh7", "KQq", "-", 0},
        MoveCase{"RookFromA8", "Ke1 ke8 ra8", 2, "KQkq", "-", "a8", "a7", "", "Ra7", "Ke1 ke8 ra7", "KQk", "-", 0},
        MoveCase{"BishopTakesRookH1", "Ke1 Rh1 ke8 bb7", 2, "KQkq", "-", "b7", "h1", "", "Bxh1", "Ke1 bh1 ke8", "Qkq", "-", 0},
        MoveCase{"KnightTakesRookA1", "Ke1 Ra1 ke8 nb3", 2, "KQkq", "-", "b3", "a1", "", "Nxa1", "Ke1 na1 ke8", "Kkq", "-", 0},
        MoveCase{"BishopTakesRookA8", "Ke1 Bg2 ke8 ra8", 1, "KQkq", "-", "g2", "a8", "", "Bxa8", "Ke1 Ba8 ke8", "KQk", "-", 0},
        // Mate and stalemate where the only squares of the defender's men hold men of its own.
        MoveCase{"BackRankMateWhite", "Kg1 Rd1 kg8 pf7 pg7 ph7", 1, "-", "-", "d1", "d8", "", "Rd8#", "Kg1 Rd8 kg8 pf7 pg7 ph7", "-", "-", 2},
        MoveCase{"BackRankMateBlack", "Kg1 Pf2 Pg2 Ph2 kg8 rd8", 2, "-", "-", "d8", "d1", "", "Rd1#", "Kg1 Pf2 Pg2 Ph2 kg8 rd1", "-", "-", 2},
        MoveCase{"HemmedInStalemateBlack", "Kg1 Pa6 Pc6 ka8 pa7 bb8 pc7", 1, "-", "-", "g1", "h1", "", "Kh1", "Kh1 Pa6 Pc6 ka8 pa7 bb8 pc7", "-", "-", 3},
        MoveCase{"HemmedInStalemateWhite", "Ka1 Pa2 Bb1 Pc2 pa3 pc3 kg8", 2, "-", "-", "g8", "h8", "", "Kh8", "Ka1 Pa2 Bb1 Pc2 pa3 pc3 kh8", "-", "-", 3},
        // Refused by the man.
        MoveCase{"EmptySquare", kKings, 1, "KQkq", "-", "d4", "d5", "", "", "", "", "", 0},
        MoveCase{"ManRefuses", "Ke1 Nb1 ke8", 1, "KQkq", "-", "b1", "b3", "", "", "", "", "", 0},
        // A position whose side not to move stands in check: its king is still never taken.
        MoveCase{"KingIsNeverTaken", "Ke1 Qe2 ke8", 1, "-", "-", "e2", "e8", "", "", "", "", "", 0},
        MoveCase{"KingIsNeverTakenByAPawn", "Ke1 Pe6 kd7", 1, "-", "-", "e6", "d7", "", "", "", "", "", 0}),
        testing_support::kBothRoads),
    [](const ::testing::TestParamInfo<std::tuple<MoveCase, testing_support::RulesRoad>>& param) {
      return std::string(std::get<0>(param.param).name) + "_" +
             testing_support::RoadName(std::get<1>(param.param));
    });
// clang-format on

TEST_F(GameTest, RefusedMoveKeepsTheKingStatusOfTheLastAcceptedMove) {
  Position(Image("Kg1 Qa1 kg8 nc6"), 1, "-", "-");
  ASSERT_EQ(Play("a1", "a8"), 0);
  EXPECT_EQ(line->Get_MoveExecutor()->Get_KingStatus(), 1);
  EXPECT_EQ(Play("c6", "e5"), 1);  // leaves the black king in check
  EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), "");
  EXPECT_EQ(line->Get_MoveExecutor()->Get_KingStatus(), 1);
}

// Counts the procedures entered, by "class.procedure".
class EnteredTrace : public tav::cdebug {
 public:
  std::map<std::string, int, std::less<>> entered;
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<tav::trace_value>) override {
    ++entered[std::string(cls) + "." + std::string(proc)];
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::trace_value>) override {}
  void TraceError(std::string_view, std::string_view, int32_t, int32_t, std::string_view) override {
  }
};

// A move takes the road of its line's objects as well as the module's. A game made while the level
// is 1 and played after it fell to 0 untold keeps its flags: the pawn judges 1.e4 in its own
// procedure (csquare.ExecuteMove, cpawn.ExecuteMove) and the checker tells the king status, as with
// the level still 1. A game made at level 0 writes none of these lines whatever the level: its
// objects do not trace, and the mover's own check is asked of the letters; with the level at 1 the
// opponent's status for the move's text is still asked of a scratch board, which is made traced
// (one board, where the traced game makes two: its mover's check too). A game told that the level
// fell (SetTrace reaches the line's board, squares and men) writes no line at all, as one made at
// 0.
TEST(ExecutorRoad, AMoveTakesTheRoadOfItsLineMadeTracedAfterTheLevelFalls) {
  struct Case {
    const char* name;
    int made;    // the level while the game is made
    int told;    // the level the game is told of (SetTrace) before the move; -1: not told
    int played;  // the level while the move is played
    bool men_entered;
    int scratch_boards;  // boards made traced during the move
  };
  const Case kCases[] = {
      {"made and played traced", 1, -1, 1, true, 2},
      {"made traced, played untraced", 1, -1, 0, true, 0},
      {"made traced, told untraced", 1, 0, 0, false, 0},
      {"made untraced, played traced", 0, -1, 1, false, 1},
      {"made and played untraced", 0, -1, 0, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const tav::module_state saved = tav::current_module();
    auto trace = std::make_shared<EnteredTrace>();
    tav::current_module().TraceObject = trace;
    tav::current_module().TraceLevel = c.made;
    {
      plat::test::Script script;
      auto game = testing_support::MakeGame();
      game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
      game->SetStartingPosition();
      game->Let_GameMode(tav::kelgmPlay);
      auto line = game->Get_GameLine(1);
      if (c.told >= 0) {
        tav::current_module().TraceLevel = c.told;
        game->SetTrace();
      }
      trace->entered.clear();
      tav::current_module().TraceLevel = c.played;
      EXPECT_EQ(line->MovePiece("e2", "e4", "", "", ""), 0);
      EXPECT_EQ(line->Get_BoardImage(), Image("Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pe4 "
                                              "Pf2 Pg2 Ph2 pa7 pb7 pc7 pd7 pe7 pf7 pg7 ph7 ra8 nb8 "
                                              "bc8 qd8 ke8 bf8 ng8 rh8"));
      const auto count = [&](const char* proc) {
        const auto it = trace->entered.find(proc);
        return it == trace->entered.end() ? 0 : it->second;
      };
      EXPECT_EQ(count("cpawn.ExecuteMove") > 0, c.men_entered);
      EXPECT_EQ(count("csquare.ExecuteMove") > 0, c.men_entered);
      EXPECT_EQ(count("cboard.Get_KingStatus") > 0, c.men_entered);
      EXPECT_EQ(count("cboard.Class_Initialize"), c.scratch_boards);
      if (!c.men_entered && c.played == 0) {
        EXPECT_TRUE(trace->entered.empty());
      }
      line.reset();
      tav::current_module().TraceLevel = c.made;
      game.reset();
    }
    tav::current_module() = saved;
  }
}

// A trace object that fails as the square given (by index) of a board made traced is linked to
// its board: the board's making stops there, its frame catching the error, with its squares from
// that one on not open; the level falls to 0 at once, so that what is made after it does not trace.
class LinkFailingTrace : public tav::cdebug {
 public:
  int links_before_failing = -1;  // -1: never fails
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<tav::trace_value>) override {
    if (cls != "csquare" || proc != "Let_Board" || links_before_failing < 0) return;
    if (links_before_failing-- > 0) return;
    tav::current_module().TraceLevel = 0;
    throw tav::Error(tav::errObjectMissing, "trace failed");
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::trace_value>) override {}
  void TraceError(std::string_view, std::string_view, int32_t, int32_t, std::string_view) override {
  }
};

// A board made traced whose making an error stopped has not all its squares open, and its letters
// read as no image; its line, told that the level fell, plays on the untraced road all the same.
// The line still judges each move by the rules on the letters it has (ranks 1 to 5 here): a man
// pinned to its king is refused, a pawn's double step and a rook's capture giving check are
// taken, each record holding the letters before and after its move.
TEST(ExecutorRoad, ABoardWhoseMakingStoppedHasItsMovesJudgedByTheLine) {
  const tav::module_state saved = tav::current_module();
  {
    plat::test::Script script;
    auto game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    game->Let_GameMode(tav::kelgmPlay);
    auto trace = std::make_shared<LinkFailingTrace>();
    tav::current_module().TraceObject = trace;
    trace->links_before_failing = 40;  // a1 to h5 linked, a6 not
    tav::current_module().TraceLevel = 1;
    auto line = std::make_shared<tav::cgameline>();
    line->Initialize(game.get());
    ASSERT_EQ(tav::current_module().TraceLevel, 0);
    line->SetTrace();
    ASSERT_TRUE(line->road().untraced());
    tav::cboard& board = *line->Get_Board();
    ASSERT_TRUE(board.letters_view().empty());
    for (const auto& [square, man] : {std::pair{"e1", "K"}, {"e2", "B"}, {"a2", "P"}, {"e5", "r"}})
      board.Get_Square(square)->Let_Man(man);
    const std::string start = Image("Ke1 Be2 Pa2 re5");

    EXPECT_EQ(line->MovePiece("e2", "d3", "", "", ""), 1);  // the bishop is pinned
    EXPECT_EQ(std::string(tav::letters_of(board).begin(), tav::letters_of(board).end()), start);

    EXPECT_EQ(line->MovePiece("a2", "a4", "", "", ""), 0);
    EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), "a4");
    EXPECT_EQ(line->Get_EPSquare(), "a3");
    auto record = line->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get_BeforeImage(0), start);
    EXPECT_EQ(record->Get_BeforeImage(1), Image("Ke1 Be2 Pa4 re5"));

    EXPECT_EQ(line->MovePiece("e5", "e2", "", "", ""), 0);
    EXPECT_EQ(line->Get_MoveExecutor()->Get_PGNMove(), "Rxe2+");
    EXPECT_EQ(line->Get_MoveExecutor()->Get_KingStatus(), tav::ksCheck);
    record = line->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get_BeforeImage(1), Image("Ke1 re2 Pa4"));
    line->FreeObjects();
  }
  tav::current_module() = saved;
}

}  // namespace gametest
