/*
 * Tables of small positions pin down how each kind of chessman lists its candidate squares, words
 * and types its moves, and names its path to the enemy king. A position is a string of men, each a
 * letter, upper case for White and lower case for Black, followed by its square. Each test puts
 * such a string on a board, asks the man through its square and compares the answer as exact text,
 * so order counts as well as content. Two tables run once traced and once untraced against the
 * same expected values. The last test needs no expected values: it judges random boards in both
 * ways and compares the results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/cbishop.h"
#include "board/cboard.h"
#include "board/cking.h"
#include "board/cknight.h"
#include "board/cpawn.h"
#include "board/cqueen.h"
#include "board/crook.h"
#include "board/csquare.h"
#include "setup.h"
#include "shared/bstatic.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/rules_road.h"

namespace tav {
namespace {

using testing::Place;

// The expected list is one string of two-character square names without separators, so a right set
// of squares in the wrong order still fails.
struct EligibleCase {
  const char* men;  // the first token is the man asked
  const char* list;
};

// The tables run on both roads, each expecting the values it gives: a board made traced, whose
// men answer, or one made untraced, whose letters answer.
class MenOnRoad : public ::testing::TestWithParam<testing_support::RulesRoad> {};
// GoogleTest runs each MenOnRoad test once for each value in kBothRoads, so a row added to a table
// has to hold for both.
INSTANTIATE_TEST_SUITE_P(Roads, MenOnRoad, testing_support::kBothRoads,
                         testing_support::RoadParamName);

TEST_P(MenOnRoad, EligibleSquareOrderOfEveryKind) {
  // Candidates are not yet legal moves. With "Bd4 Pe5 nc3" the north-east line ends on e5 and
  // lists it although White's own pawn stands there, while the move table refuses d4-e5. In the
  // other direction, "Pe5 pd5" lists e6 alone, yet the move table accepts e5-d6 as en passant;
  // castling squares are likewise left out here and accepted there.
  const EligibleCase cases[] = {
      // bishop: ne, se, sw, nw; the first occupied square ends a line, whoever's man it is
      {"Bd4", "e5f6g7h8e3f2g1c3b2a1c5b6a7"},
      {"Ba1", "b2c3d4e5f6g7h8"},
      {"Bd4 Pe5 nc3", "e5e3f2g1c3c5b6a7"},
      // rook: n, e, s, w
      {"Rh8", "h7h6h5h4h3h2h1g8f8e8d8c8b8a8"},
      {"Ra1 na4 Ke1", "a2a3a4b1c1d1e1"},
      // queen: n, ne, e, se, s, sw, w, nw
      {"Qd4", "d5d6d7d8e5f6g7h8e4f4g4h4e3f2g1d3d2d1c3b2a1c4b4a4c5b6a7"},
      {"Qa1", "a2a3a4a5a6a7a8b2c3d4e5f6g7h8b1c1d1e1f1g1h1"},
      // knight: ur, ru, rd, dr, dl, ld, lu, ul, whatever stands there
      {"Na1", "b3c2"},
      {"Nb1", "c3d2a3"},
      {"Ng1", "h3e2f3"},
      {"Nh1", "f2g3"},
      {"Nh8", "g6f7"},
      {"Nd4", "e6f5f3e2c2b3b5c6"},
      {"Ne5", "f7g6g4f3d3c4c6d7"},
      {"Ng1 Pf3 ph3", "h3e2f3"},
      // king: by file, then by rank; own men skipped, no castling squares
      {"Ke4", "d3d4d5e3e5f3f4f5"},
      {"Kh8", "g7g8h7"},
      {"Ke1 Qd1 Bf1 Pd2 Pe2 Pf2", ""},
      {"ke4 pe5 Pd5", "d3d4d5e3f3f4f5"},
      // pawn: push, capture towards a, capture towards h, double step
      {"Pe2", "e3e4"},
      {"Pe2 nd3 Nf3", "e3d3e4"},
      {"Pe2 Ne3", ""},
      {"Pe2 ne4", "e3"},
      {"ph7 Pg6", "h6g6h5"},
      {"Pa1", "a2"},
      {"Pe8", ""},
      {"pe1", ""},
      {"Pa4 pb5", "a5b5"},
      {"Ph4 pg5", "h5g5"},
      {"Pe5 pd5", "e6"},
  };
  // One object serves the whole table, so the ExpectTaken checks below the loop can cover what any
  // of the rows set off.
  testing_support::RulesOnRoad rules(GetParam());
  for (const auto& c : cases) {
    rules.Set(testing_support::ImageOfMen(c.men));
    // The token is a one-letter man and a two-character square, so substr(1, 2) turns "Bd4 Pe5
    // nc3" into "d4", the man being asked.
    EXPECT_EQ(rules.Eligible(std::string(c.men).substr(1, 2)), c.list) << c.men;
  }
  for (const char* cls : {"cbishop", "crook", "cqueen", "cknight"})
    rules.scope().ExpectTaken(cls, "eligible_squares");
  rules.scope().ExpectTaken("cking", "eligible_squares");
  // The pawn has a procedure for each colour, so the table has to keep both white and black pawns
  // among the men asked.
  rules.scope().ExpectTaken("cpawn", "eligible_squares_w");
  rules.scope().ExpectTaken("cpawn", "eligible_squares_b");
}

// An empty text goes with type 0 and means the move is refused. In the table, type 1 is an
// ordinary move or capture, 2 castling, 3 en passant and 4 a pawn reaching its last rank.
struct MoveCase {
  const char* men;
  const char* from;
  const char* to;
  const char* text;
  int32_t type;
};

TEST_P(MenOnRoad, MoveTextsQualifiersAndTypes) {
  // A qualifier appears only when another man of the same kind and colour also reaches the target.
  // Going to d3, Bf1 beside Bb5 is told apart by file, "Bfd3"; beside Bf5 it shares the file, so
  // the rank is used, "B1d3"; beside both Bf5 and Bb1 neither is enough, giving "Bf1d3". Ba1 does
  // not reach d3, so the text stays "Bd3". Castling needs each square between king and rook empty,
  // so Nb1 stops e1-c1 although the king does not cross b1. Giving check adds no mark, as "Be6"
  // against ke8 shows.
  const MoveCase cases[] = {
      // bishop
      {"Bd4 Pe5 nc3", "d4", "e5", "", 0},
      {"Bd4 Pe5 nc3", "d4", "c3", "Bxc3", 1},
      {"bd4 Pe5", "d4", "e5", "Bxe5", 1},
      {"Bd4", "d4", "d4", "", 0},
      {"Bd4", "d4", "d5", "", 0},
      {"Bd4 ke8 Pf6", "d4", "g7", "", 0},
      {"Bf1 Bb5", "f1", "d3", "Bfd3", 1},
      {"Bf1 Bf5", "f1", "d3", "B1d3", 1},
      {"Bf1 Bf5 Bb1", "f1", "d3", "Bf1d3", 1},
      {"Bf1 bb5", "f1", "d3", "Bd3", 1},
      {"Bf1 Ba1", "f1", "d3", "Bd3", 1},
      {"Bc1 ke8 Bh3", "h3", "e6", "Be6", 1},
      {"Bf1 Bb5 Ka4 qe8", "f1", "d3", "Bfd3", 1},  // a pinned candidate still counts
      {"Bc6 ke8", "c6", "e8", "Bxe8", 1},
      // rook
      {"Ra1 Rh1", "a1", "d1", "Rad1", 1},
      {"Ra1 Rh1", "h1", "d1", "Rhd1", 1},
      {"Ra1 Ra5", "a1", "a3", "R1a3", 1},
      {"Ra1 Ra5", "a5", "a3", "R5a3", 1},
      {"Ra1 rh1", "a1", "d1", "Rd1", 1},
      {"Ra1 Ra3", "a3", "a5", "Ra5", 1},
      {"rd8 Pd2", "d8", "d2", "Rxd2", 1},
      {"Ra1 Pa4", "a1", "a4", "", 0},
      {"Ra1 Pa4", "a1", "a5", "", 0},
      // queen
      {"Qd1 Qh5", "d1", "d5", "Qdd5", 1},
      {"Qa1 Qa8", "a1", "a4", "Q1a4", 1},
      {"Qa1 Qa4 Qd1", "a1", "d4", "Qa1d4", 1},
      {"qd8 Pd7", "d8", "d7", "Qxd7", 1},
      {"Qd1 qh5", "d1", "d5", "Qd5", 1},
      {"Qd1 Pd2", "d1", "d3", "", 0},
      // knight
      {"Ng1 Pf3 ph3", "g1", "f3", "", 0},
      {"Ng1 Pf3 ph3", "g1", "h3", "Nxh3", 1},
      {"Ng1 Pf3 ph3", "g1", "e2", "Ne2", 1},
      {"Ng1", "g1", "g3", "", 0},
      {"Nb1 Nf3", "b1", "d2", "Nbd2", 1},
      {"Ng1 Ng5", "g1", "f3", "N1f3", 1},
      {"Nc3 Ne3 Nc7", "c3", "d5", "Nc3d5", 1},
      {"Ng1 ne5", "g1", "f3", "Nf3", 1},
      {"ng8 Pe4 Nd2", "g8", "f6", "Nf6", 1},
      {"Nf6 ke8", "f6", "e8", "Nxe8", 1},
      // king
      {"Ke1 Rh1", "e1", "g1", "O-O", 2},
      {"Ke1 rh1", "e1", "g1", "", 0},
      {"Ke1 Rh1 Bf1", "e1", "g1", "", 0},
      {"Ke1 Ra1", "e1", "c1", "O-O-O", 2},
      {"Ke1 Ra1 Nb1", "e1", "c1", "", 0},
      {"Ke1 Ra1 Qd1", "e1", "c1", "", 0},
      {"Ke1 Ra1 bc1", "e1", "c1", "", 0},
      {"ke8 ra8 nb8", "e8", "c8", "", 0},
      {"ke8 ra8 qd8", "e8", "c8", "", 0},
      {"ke8 ra8 Bc8", "e8", "c8", "", 0},
      {"ke8 rh8 bf8", "e8", "g8", "", 0},
      {"ke8 rh8 Ng8", "e8", "g8", "", 0},
      {"ke8 rh8", "e8", "g8", "O-O", 2},
      {"ke8 ra8", "e8", "c8", "O-O-O", 2},
      {"Ke1 Rh1 rh8", "e1", "g8", "", 0},
      {"ke8 Rh1 rh8", "e8", "g1", "", 0},
      {"Ke4 pe5", "e4", "e5", "Kxe5", 1},
      {"Ke4 Pe5", "e4", "e5", "", 0},
      {"Ke1", "e1", "e2", "Ke2", 1},
      {"ke8", "e8", "d7", "Kd7", 1},
      {"Ke1", "e1", "e3", "", 0},
      // pawn
      {"Pe2", "e2", "e4", "e4", 1},
      {"Pe2", "e2", "e3", "e3", 1},
      {"Pe2 ne3", "e2", "e4", "", 0},
      {"Pe2 Nf3 nd3", "e2", "f3", "", 0},
      {"Pe2 Nf3 nd3", "e2", "d3", "exd3", 1},
      {"Pa1", "a1", "a2", "a2", 1},
      {"Pa1", "a1", "a3", "", 0},
      {"pa8", "a8", "a7", "a7", 1},
      {"Pe8", "e8", "e7", "", 0},
      {"Pe5 pd5", "e5", "d6", "exd6 e.p.", 3},
      {"Pe5 nd5", "e5", "d6", "", 0},
      {"pd4 Pe4", "d4", "e3", "dxe3 e.p.", 3},
      // en passant only from the fifth rank (White) or the fourth (Black)
      {"Pe4 pd4", "e4", "d5", "", 0},
      {"Pe6 pd6", "e6", "d7", "", 0},
      {"Pe3 pf3", "e3", "f4", "", 0},
      {"pd5 Pe5", "d5", "e4", "", 0},
      {"pd3 Pc3", "d3", "c2", "", 0},
      {"pd6 Pe6", "d6", "e5", "", 0},
      {"Pe5 nd6", "e5", "d6", "exd6", 1},
      {"Pe7 nd8", "e7", "d8", "exd8", 4},
      {"Pe7", "e7", "e8", "e8", 4},
      {"pe2", "e2", "e1", "e1", 4},
      {"pe2 Nf1", "e2", "f1", "exf1", 4},
      {"Pe4", "e4", "e3", "", 0},
      {"Pe4", "e4", "f4", "", 0},
      {"Pe3", "e3", "e5", "", 0},
      {"Pe4", "e4", "c5", "", 0},
      {"Pe4 Pd5", "e4", "d5", "", 0},
      {"Pe4", "e4", "d5", "", 0},
      {"Pe4", "e4", "e4", "", 0},
  };
  testing_support::RulesOnRoad rules(GetParam());
  for (const auto& c : cases) {
    cboard& board = rules.Set(testing_support::ImageOfMen(c.men));
    // The image is taken after Set and before Judge, so the last comparison in the loop sees only
    // what judging did.
    const std::string before = board.Get_BoardImage();
    const judged_move judged = rules.Judge(c.from, c.to);
    EXPECT_EQ(judged.text, c.text) << c.men << " " << c.from << "-" << c.to;
    EXPECT_EQ(judged.type, c.type) << c.men << " " << c.from << "-" << c.to;
    EXPECT_EQ(board.Get_BoardImage(), before) << "judging changed the board: " << c.men;
  }
  for (const char* cls : {"cbishop", "crook", "cqueen", "cknight"})
    rules.scope().ExpectTaken(cls, "dup_moves");
  // Castling has one procedure for each colour and the pawn has one for each colour of advance and
  // of capture, so rows for both colours must stay in the table.
  for (const char* proc : {"castle_white", "castle_black", "standard_move"})
    rules.scope().ExpectTaken("cking", proc);
  for (const char* proc : {"advance_w", "advance_b", "capture_w", "capture_b"})
    rules.scope().ExpectTaken("cpawn", proc);
}

// A man keeps the text and type of the last move it judged until the next one, so a refusal has to
// reset both, or a caller would read the earlier move as accepted.
TEST(Men, RefusedMoveWipesTheMoveBeforeIt) {
  cboard board;
  Place(board, "Qd1 Nb1 Pe2 Ke1 Ra1 Bc1");
  // Read before any ExecuteMove, these show that a newly placed man starts with an empty text and
  // type 0.
  for (const char* square : {"d1", "b1", "e2", "e1", "a1", "c1"}) {
    csquare& s = *board.Get_Square(square);
    EXPECT_EQ(s.Get_ShortMove(), "");
    EXPECT_EQ(s.Get_MoveType(), 0);
  }
  csquare& knight = *board.Get_Square("b1");
  knight.ExecuteMove("c3");
  EXPECT_EQ(knight.Get_ShortMove(), "Nc3");
  knight.ExecuteMove("b3");
  EXPECT_EQ(knight.Get_ShortMove(), "");
  EXPECT_EQ(knight.Get_MoveType(), 0);
  // The good move is repeated because b3 already left the text empty; without it the check after
  // "zz" would pass even if nothing were wiped.
  knight.ExecuteMove("c3");
  knight.ExecuteMove("zz");  // no square
  EXPECT_EQ(knight.Get_ShortMove(), "");
  EXPECT_EQ(knight.Get_MoveType(), 0);
}

TEST(Men, ModuleNames) {
  struct Case {
    std::unique_ptr<ichessman> man;
    const char* name;
  };
  Case cases[] = {
      {std::make_unique<cking>(), "cking"},     {std::make_unique<cqueen>(), "cqueen"},
      {std::make_unique<crook>(), "crook"},     {std::make_unique<cbishop>(), "cbishop"},
      {std::make_unique<cknight>(), "cknight"}, {std::make_unique<cpawn>(), "cpawn"}};
  // The loop takes a reference because each case owns its man through a unique_ptr, which cannot
  // be copied.
  for (auto& c : cases) {
    EXPECT_EQ(c.man->Module(), c.name);
    EXPECT_EQ(c.man->ShortMove(), "");
    EXPECT_EQ(c.man->MoveType(), 0);
    // A man not yet handed a board answers empty.
    EXPECT_EQ(c.man->EligibleSquares("e4"), "");
  }
}

// The king field is the square asked about. It may be empty, which leaves the man to find the king
// itself, or it may name a square where no king stands.
struct PathCase {
  const char* men;
  const char* from;
  const char* king;
  const char* path;
};

TEST(Men, PathsToTheKing) {
  // A path is the man's letter, its own square, then the squares up to and including the king's:
  // Bc1 against kf4 gives "Bc1d2e3f4". A man in between, or a king of the same colour, gives an
  // empty path. Asking about a3 for Ra1 against ka8 still returns the line through to a8. Knights
  // name just the two end squares. A pawn repeats its own square in place of the king's, "Pe4e4",
  // and a king ignores the square asked about and writes an upper-case K for either colour.
  const PathCase cases[] = {
      {"Bc1 kf4", "c1", "f4", "Bc1d2e3f4"},
      {"Bc1 kf4", "c1", "", "Bc1d2e3f4"},
      {"Bc1 kd2", "c1", "d2", "Bc1d2"},
      {"bf8 Kb4", "f8", "b4", "bf8e7d6c5b4"},
      {"Bc1 kf4 Pe3", "c1", "f4", ""},
      {"Bc1 kf4 pd2", "c1", "f4", ""},
      {"Bc1 kc4", "c1", "c4", ""},
      {"Bc1 Kf4", "c1", "", ""},
      {"Bc1", "c1", "e3", "Bc1d2e3f4g5h6"},  // an empty target on a line: the whole line
      {"Ra1 ka8", "a1", "a8", "Ra1a2a3a4a5a6a7a8"},
      {"Ra1 ka8", "a1", "", "Ra1a2a3a4a5a6a7a8"},
      {"Ra1 ka8 pa5", "a1", "a8", ""},
      {"Ra1 ka8 pa5", "a1", "", ""},
      {"Ra1 ka2", "a1", "a2", "Ra1a2"},
      {"Ra1 Ka8", "a1", "", ""},
      {"Ra1 ka8", "a1", "a3", "Ra1a2a3a4a5a6a7a8"},
      {"Ra1", "a1", "b2", ""},
      {"Ra1", "a1", "a1", ""},
      {"re8 Ke1", "e8", "e1", "re8e7e6e5e4e3e2e1"},
      {"Qd1 kd8", "d1", "d8", "Qd1d2d3d4d5d6d7d8"},
      {"qh4 Ke1", "h4", "e1", "qh4g3f2e1"},
      {"qh4 Ke1", "h4", "", "qh4g3f2e1"},
      {"Qd1 kd2", "d1", "d2", "Qd1d2"},
      {"Qd1 kd8 Nd5", "d1", "d8", ""},
      {"Qd4 kh8 ka7", "d4", "",
       "Qd4e5f6g7h8"},  // the first line, in compass order, ending on a king
      {"Nf6 ke8", "f6", "e8", "Nf6e8"},
      {"nf3 Ke1", "f3", "e1", "nf3e1"},
      {"Nf6 ke7", "f6", "e7", ""},
      {"Nf6 kf8", "f6", "f8", ""},
      {"Nf6 ke8", "f6", "", "Nf6e8"},
      {"Nf6 Ke8", "f6", "", ""},
      {"Ke4 ke5", "e4", "", "Ke4e5"},
      {"Ke4 ke5", "e4", "a1", "Ke4e5"},
      {"ke5 Ke4", "e5", "", "Ke5e4"},
      {"Ke4 ke6", "e4", "e6", ""},
      {"Pe4 kd5", "e4", "", "Pe4e4"},
      {"Pe4 kf5", "e4", "h8", "Pe4e4"},
      {"pd5 Ke4", "d5", "e4", "pd5d5"},
      {"Pe4 ke5", "e4", "e5", ""},
      {"Pe4 kd3", "e4", "d3", ""},
      {"Pe4 Kd5", "e4", "d5", ""},
      {"Pa4 kb5", "a4", "", "Pa4a4"},
      {"Ph4 kg5", "h4", "", "Ph4h4"},
      {"Pe8 kd8", "e8", "", ""},
      {"pa1", "a1", "", ""},
  };
  for (const auto& c : cases) {
    // A new board for each case keeps men of the previous position from blocking a line.
    cboard board;
    Place(board, c.men);
    EXPECT_EQ(board.Get_Square(c.from)->Get_PathToKing(c.king), c.path)
        << c.men << " to " << c.king;
  }
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// Drops every trace line.
class QuietTrace : public cdebug {
 public:
  // Both overrides are empty so that judge_all can raise the trace level without the base class's
  // handling of each line running.
  void TraceEnter(std::string_view, std::string_view, std::initializer_list<trace_value>) override {
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {}
};

// Every man's candidate squares and every move from each man to each square, judged on a board made
// and judged with the trace level raised or at 0: the squares, and the text and type of each
// move, one line per board.
std::vector<std::string> judge_all(const std::vector<std::string>& images, bool traced) {
  // The module state is shared beyond this function, so a copy is taken before the trace settings
  // change and put back before returning.
  module_state saved = current_module();
  current_module().TraceObject = std::make_shared<QuietTrace>();
  // The level has to be set before the loop makes its boards, since a board takes its way of
  // answering from the level in force when it is made.
  current_module().TraceLevel = traced ? 1 : 0;
  std::vector<std::string> judged;
  for (const std::string& image : images) {
    cboard board;
    board.Let_BoardImage(image);
    std::string line;
    for (int32_t from = 0; from < 64; ++from) {
      // The image holds one character for each square, in the same index order that Get_Square
      // takes, and a blank marks an empty square.
      if (image[static_cast<size_t>(from)] == ' ') continue;
      csquare& square = *board.Get_Square(from);
      line += square.Get_EligibleSquares() + ": ";
      for (int32_t to = 0; to < 64; ++to) {
        // The target runs over the whole board, the man's own square included, so refusals are
        // compared as well as accepted moves.
        square.ExecuteMove(BStatic::SquareAN(to));
        // Each target adds one entry, such as "Nc3/1 " for a move or "/0 " for a refusal, so a
        // difference between two lines can be traced back to its man and target.
        line += square.Get_ShortMove() + "/" + std::to_string(square.Get_MoveType()) + " ";
      }
    }
    // Despite its name, ExecuteMove must leave the men where they are; otherwise later squares of
    // the same image would be judged on a changed position.
    EXPECT_EQ(board.Get_BoardImage(), image);
    judged.push_back(line);
  }
  current_module() = saved;
  return judged;
}

// Traced, the men ask the board and its squares for every name; untraced, they read the board's
// letters by square index. Both name the same candidate squares and judge every move alike.
TEST(Men, TracedAndUntracedJudgeEveryMoveAlike) {
  // The images are drawn once and passed to both runs, so equal indexes refer to the same
  // position.
  const std::vector<std::string> images = testing::RandomImages(120);
  const std::vector<std::string> untraced = judge_all(images, false);
  const std::vector<std::string> traced = judge_all(images, true);
  // A mismatch ends the test here, before the loop indexes both vectors by the same i.
  ASSERT_EQ(untraced.size(), traced.size());
  for (size_t i = 0; i < images.size(); ++i)
    EXPECT_EQ(untraced[i], traced[i]) << "[" << images[i] << "]";
  // The boards hold every kind of move.
  std::string all;
  for (const std::string& line : untraced) all += line;
  // Two runs could agree simply because no board offered a given kind of move, so the joined text
  // is searched for each. An en passant entry reads "exd6 e.p./3", which "e.p./3" finds, and "/4"
  // finds a pawn on its last rank. Searching the untraced lines is enough, since the traced ones
  // were just compared with them.
  for (const char* kind : {"O-O/2", "O-O-O/2", "e.p./3", "/4", "x"})
    EXPECT_NE(all.find(kind), std::string::npos) << kind;
}

}  // namespace
}  // namespace tav
