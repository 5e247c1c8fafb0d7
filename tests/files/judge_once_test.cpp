// A move read from a file is judged once: untraced by the rules on the reader's letters, whose
// judgement the line then plays, traced through the men as the line plays it. Both roads take and
// refuse the same moves, in the same words, for both colours.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "load_fixture.h"

namespace loadtest {

namespace {

int Index(const std::string& square) { return (square[1] - '1') * 8 + (square[0] - 'a'); }

// The position after the line's last move.
std::string AfterLastMove(const std::shared_ptr<tav::cgameline>& line) {
  tav::cmovecell* cell = line->Get_MoveList()->Get_LastMoveCell();
  return cell && cell->Get_MoveDetail() ? cell->Get_MoveDetail()->Get_BeforeImage(1) : "";
}

}  // namespace

class JudgeOnce : public LoadTest, public ::testing::WithParamInterface<bool> {
 protected:
  int LoadOnRoad(const std::string& text) { return GetParam() ? TracedLoad(text) : Load(text); }
};

TEST_P(JudgeOnce, PromotionsOnBothLastRanksForBothColours) {
  struct Case {
    const char* fen;
    const char* moves;
    const char* square;
    char man;
    const char* text;
  };
  // clang-format off
  for (const Case& c : {
    // White onto rank 8, pushing and taking; the new queen checks along the rank.
    Case{"7k/4P3/8/8/8/8/8/K7 w - - 0 1", "1. e8=Q", "e8", 'Q', "e8=Q+"},
    Case{"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "1. exd8=N", "d8", 'N', "exd8=N"},
    // A man written in lower case is the mover's.
    Case{"7k/4P3/8/8/8/8/8/K7 w - - 0 1", "1. e8=n", "e8", 'N', "e8=N"},
    // Black onto rank 1, pushing and taking; the new rook checks along the rank.
    Case{"k7/8/8/8/8/8/3p4/7K b - - 0 1", "1... d1=R", "d1", 'r', "d1=R+"},
    Case{"k7/8/8/8/8/8/3p4/2N4K b - - 0 1", "1... dxc1=B", "c1", 'b', "dxc1=B"},
    Case{"k7/8/8/8/8/8/3p4/7K b - - 0 1", "1... d1=N", "d1", 'n', "d1=N"},
  }) {
    // clang-format on
    const std::string file = std::string("[FEN \"") + c.fen + "\"]\n" + c.moves + " *";
    ASSERT_EQ(LoadOnRoad(file), 0) << file;
    EXPECT_EQ(MainMoves(), std::vector<std::string>{c.text}) << file;
    const std::string after = AfterLastMove(Line(1));
    ASSERT_EQ(after.size(), 64u) << file;
    EXPECT_EQ(after[static_cast<size_t>(Index(c.square))], c.man) << file;
    // The pawn is gone.
    EXPECT_EQ(std::count(after.begin(), after.end(), c.man >= 'a' ? 'p' : 'P'), 0) << file;
    EXPECT_TRUE(Messages().empty()) << file << ": " << Messages().front();
  }
}

TEST_P(JudgeOnce, IllegalMovesAreRefusedWithTheLoadersWords) {
  struct Case {
    const char* text;
    const char* message;
  };
  // clang-format off
  for (const Case& c : {
    // A pawn onto its last rank that names no man, or a king.
    Case{"[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8 *", "White's move 'e8' is illegal."},
    Case{"[FEN \"k7/8/8/8/8/8/3p4/7K b - - 0 1\"]\n1... d1 *", "Black's move 'd1' is illegal."},
    Case{"[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8=K *", "White's move 'e8=K' is illegal."},
    // En passant onto the square named, but no pawn passed it.
    Case{"[FEN \"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1\"]\n1. exd6 *",
         "White's move 'exd6' is illegal."},
    // En passant that opens the rank to the mover's king.
    Case{"[FEN \"4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1\"]\n1. bxc6 *",
         "White's move 'bxc6' is illegal."},
    Case{"[FEN \"8/8/8/8/R4pPk/8/8/4K3 b - g3 0 1\"]\n1... fxg3 *",
         "Black's move 'fxg3' is illegal."},
    // En passant whose taken pawn alone shut a diagonal to the mover's king, for both colours.
    Case{"[FEN \"7k/5b2/8/3pP3/8/8/K7/8 w - d6 0 1\"]\n1. exd6 *",
         "White's move 'exd6' is illegal."},
    Case{"[FEN \"8/k7/8/8/3Pp3/8/5B2/7K b - d3 0 1\"]\n1... exd3 *",
         "Black's move 'exd3' is illegal."},
    // The double step shut a check on a diagonal, and en passant opens it again: the king then
    // stands in check, also where each king's place is known from the moves before, and a move
    // that leaves it so is refused.
    Case{"[FEN \"6k1/3p3p/8/4P3/8/8/8/KB6 w - - 0 1\"]\n1. Ba2+ d5 2. exd6 h6 *",
         "Black's move 'h6' is illegal."},
    Case{"[FEN \"1b5k/8/8/8/4p3/8/3P3P/6K1 b - - 0 1\"]\n1... Ba7+ 2. d4 exd3 3. h3 *",
         "White's move 'h3' is illegal."},
    // Castling without the right, and out of check.
    Case{"[FEN \"4k3/8/8/8/8/8/8/4K2R w - - 0 1\"]\n1. O-O *", "White's move 'O-O' is illegal."},
    Case{"[FEN \"r3k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\n1... O-O-O *",
         "Black's move 'O-O-O' is illegal."},
    Case{"[FEN \"4k3/8/8/8/8/8/8/r3K2R w K - 0 1\"]\n1. O-O *", "White's move 'O-O' is illegal."},
    // Castling after the right went earlier in the game: the king went home again, or the rook.
    Case{"[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\"]\n1. Kd1 Kd8 2. Ke1 Ke8 3. O-O-O *",
         "White's move 'O-O-O' is illegal."},
    Case{"[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\"]\n1. Rh2 Rh7 2. Rh1 Rh8 3. Kd1 O-O *",
         "Black's move 'O-O' is illegal."},
    // A king stepping next to the other king, for each side.
    Case{"[FEN \"8/8/8/8/8/4k3/8/4K3 w - - 0 1\"]\n1. Ke2 *", "White's move 'Ke2' is illegal."},
    Case{"[FEN \"8/8/4k3/8/4K3/8/8/8 b - - 0 1\"]\n1... Ke5 *", "Black's move 'Ke5' is illegal."},
  }) {
    // clang-format on
    plat::test::Script local;
    // The load stops at the move, keeps what it read before it and answers 0.
    EXPECT_EQ(LoadOnRoad(c.text), 0) << c.text;
    ASSERT_EQ(local.MsgBoxes().size(), 1u) << c.text;
    EXPECT_EQ(local.MsgBoxes().back().text, c.message);
    EXPECT_EQ(local.MsgBoxes().back().title, "PGN File Error");
    EXPECT_TRUE(local.ModalForms().empty()) << c.text;
  }
}

// An en passant capture that empties the one square shutting a diagonal between a bishop and the
// other king gives check, for both colours: the check the double step shut is open again.
TEST_P(JudgeOnce, EnPassantThatOpensADiagonalToTheOtherKingChecks) {
  struct Case {
    const char* fen;
    const char* moves;
    std::vector<std::string> texts;
  };
  for (const Case& c : {
           Case{"6k1/3p3p/8/4P3/8/8/8/KB6 w - - 0 1",
                "1. Ba2+ d5 2. exd6+ Kf8",
                {"Ba2+", "d5", "exd6 e.p.+", "Kf8"}},
           Case{"1b5k/8/8/8/4p3/8/3P3P/6K1 b - - 0 1",
                "1... Ba7+ 2. d4 exd3 3. Kf1",
                {"Ba7+", "d4", "exd3 e.p.+", "Kf1"}},
       }) {
    const std::string file = std::string("[FEN \"") + c.fen + "\"]\n" + c.moves + " *";
    ASSERT_EQ(LoadOnRoad(file), 0) << file;
    EXPECT_EQ(MainMoves(), c.texts) << file;
    EXPECT_TRUE(Messages().empty()) << file << ": " << Messages().front();
  }
}

// Of two men that reach the target, the one pinned to its king comes first in square order; the
// other one makes the move.
TEST_P(JudgeOnce, TheManWhoseMoveLeavesItsKingInCheckIsPassedOver) {
  struct Case {
    const char* fen;
    const char* moves;
    const char* from;
    const char* to;
    const char* pinned;
  };
  for (const Case& c : {Case{"4r2k/8/2N5/8/8/8/4N3/4K3 w - - 0 1", "1. Nd4", "c6", "d4", "e2"},
                        Case{"1n2k3/4n3/8/8/8/8/8/4R2K b - - 0 1", "1... Nc6", "b8", "c6", "e7"}}) {
    const std::string file = std::string("[FEN \"") + c.fen + "\"]\n" + c.moves + " *";
    ASSERT_EQ(LoadOnRoad(file), 0) << file;
    auto record = Line(1)->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail();
    ASSERT_TRUE(record) << file;
    EXPECT_EQ(record->Get_MoveSquare(0), c.from) << file;
    EXPECT_EQ(record->Get_MoveSquare(1), c.to) << file;
    const std::string after = record->Get_BeforeImage(1);
    ASSERT_EQ(after.size(), 64u);
    EXPECT_EQ(after[static_cast<size_t>(Index(c.from))], ' ') << file;
    EXPECT_NE(after[static_cast<size_t>(Index(c.pinned))], ' ') << file;
  }
}

// Castlings on both wings, rights taken by a king, a rook and a capture, and en passant captures
// for both colours: each move's position before it is the one the move before left, the last one
// is the worked-out position, and the rights and en passant square after each move are the ones
// the rules give.
TEST_P(JudgeOnce, CastlingsAndEnPassantCapturesOfBothColoursEndInThePositionTheRulesGive) {
  struct Case {
    const char* fen;
    const char* moves;
    const char* last;  // the position after the last move
    // The rights after each move: none from the start (a FEN's "-") is "" until a king or rook
    // leaves its home square, when the rights are written again ("-" for none).
    std::vector<std::string> castling;
    std::vector<std::string> ep;  // the en passant square after each move
  };
  const char* kCorners = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  // clang-format off
  for (const Case& c : {
    Case{kCorners, "1. O-O O-O-O", "Ra1 Rf1 Kg1 kc8 rd8 rh8", {"kq", "-"}, {"-", "-"}},
    Case{kCorners, "1. O-O-O O-O", "Kc1 Rd1 Rh1 ra8 rf8 kg8", {"kq", "-"}, {"-", "-"}},
    Case{kCorners, "1. Rxa8+ Ke7", "Ke1 Rh1 Ra8 ke7 rh8", {"Kk", "K"}, {"-", "-"}},
    Case{"4k3/3p4/8/4P3/5p2/8/6P1/4K3 b - - 0 1", "1... d5 2. exd6 Kf7 3. g4 fxg3",
         "Ke1 Pd6 kf7 pg3", {"", "", "-", "-", "-"}, {"d6", "-", "-", "g3", "-"}},
    Case{"8/4P2k/8/8/8/8/3p3K/8 w - - 0 1", "1. e8=Q d1=R", "Qe8 Kh2 rd1 kh7", {"", ""},
         {"-", "-"}},
    // Double steps one after the other on one file: the square moves from rank 3 to rank 6, or
    // back.
    Case{"4k3/3p4/8/8/8/8/3P4/4K3 w - - 0 1", "1. d4 d5", "Ke1 Pd4 pd5 ke8", {"", ""},
         {"d3", "d6"}},
    Case{"4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1", "1... e5 2. e4", "Ke1 Pe4 pe5 ke8", {"", ""},
         {"e6", "e3"}},
  }) {
    // clang-format on
    const std::string file = std::string("[FEN \"") + c.fen + "\"]\n" + c.moves + " *";
    ASSERT_EQ(LoadOnRoad(file), 0) << file;
    std::vector<std::shared_ptr<tav::cmovedetail>> records;
    tav::cmovelist& list = *Line(1)->Get_MoveList();
    for (int r = 1; r < list.Get_GridRows(); ++r)
      for (int col = 1; col <= 2; ++col)
        if (tav::cmovecell* cell = list.Get_MoveCell(r, col);
            cell && cell->Get_CellType() == tav::kCellMove && cell->Get_MoveDetail())
          records.push_back(cell->Get_MoveDetail());
    ASSERT_EQ(records.size(), c.castling.size()) << file;
    for (size_t i = 0; i < records.size(); ++i) {
      if (i > 0)
        EXPECT_EQ(records[i]->Get_BeforeImage(0), records[i - 1]->Get_BeforeImage(1))
            << file << " move " << i + 1;
      EXPECT_EQ(records[i]->Get_CastlingFlags(1), c.castling[i]) << file << " move " << i + 1;
      EXPECT_EQ(records[i]->Get_EPSquare(1), c.ep[i]) << file << " move " << i + 1;
    }
    EXPECT_EQ(records.back()->Get_BeforeImage(1), Image(c.last)) << file;
    EXPECT_TRUE(Messages().empty()) << file << ": " << Messages().front();
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, JudgeOnce, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& road) {
                           return road.param ? "Traced" : "Untraced";
                         });

}  // namespace loadtest
