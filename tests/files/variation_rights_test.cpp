// The castling rights and en passant square that a move read after a move with variations starts
// from: those of the position before it, whatever cell the variations of the move before left
// selected. The move reader needs the en passant square to take a capture, and the variations of
// the move take both as their start.
#include "files/load_fixture.h"

namespace loadtest {
namespace {

// The record of a line's first move: White's cell of row 1, else Black's.
std::shared_ptr<tav::cmovedetail> FirstRecord(const std::shared_ptr<tav::cgameline>& line) {
  tav::cmovelist& list = *line->Get_MoveList();
  for (int c : {1, 2}) {
    tav::cmovecell* cell = list.Get_MoveCell(1, c);
    if (cell && cell->Get_CellType() == tav::kCellMove) return cell->Get_MoveDetail();
  }
  return nullptr;
}

struct Case {
  const char* movetext;
  // The main line's moves, as the game writes them.
  std::vector<std::string> main;
  // Line 3 (the variation of the move after the one with a variation): its moves and the rights
  // and en passant square its first move starts from.
  std::vector<std::string> variation;
  const char* castling;
  const char* ep;
};

TEST_F(LoadTest, AMoveAfterAMoveWithVariationsStartsFromItsOwnPosition) {
  // clang-format off
  const Case cases[] = {
      // White castles in a variation of Black's move, after White's move with a variation.
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 (3. Bb5 a6) Nf6 (3... Bc5 4. O-O) 4. d3 *",
       {"e4", "e5", "Nf3", "Nc6", "Bc4", "Nf6", "d3"}, {"Bc5", "O-O"}, "KQkq", "-"},
      // Black castles in a variation of Black's move, after White's move with a variation.
      {"1. e4 e5 2. Nf3 Nf6 3. Bc4 Be7 4. d3 (4. Nc3 d6) O-O (4... d6 5. c3 O-O) *",
       {"e4", "e5", "Nf3", "Nf6", "Bc4", "Be7", "d3", "O-O"}, {"d6", "c3", "O-O"}, "KQkq", "-"},
      // White takes en passant after Black's double step that has a variation.
      {"1. e4 a6 2. e5 d5 (2... f5) 3. exd6 (3. Nf3 Nc6) Qxd6 *",
       {"e4", "a6", "e5", "d5", "exd6 e.p.", "Qxd6"}, {"Nf3", "Nc6"}, "KQkq", "d6"},
      // Black takes en passant after White's double step that has a variation.
      {"1. d4 a6 2. d5 e5 3. Nc3 e4 4. f4 (4. Nf3 b5) exf3 (4... Nf6 5. Nh3) 5. gxf3 *",
       {"d4", "a6", "d5", "e5", "Nc3", "e4", "f4", "exf3 e.p.", "gxf3"}, {"Nf6", "Nh3"},
       "KQkq", "f3"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movetext);
    ASSERT_EQ(Load(c.movetext), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MainMoves(), c.main);
    ASSERT_EQ(game->Get_GameLines(), 3);
    EXPECT_EQ(Moves(Line(3)), c.variation);
    auto first = FirstRecord(Line(3));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Get_CastlingFlags(0), c.castling);
    EXPECT_EQ(first->Get_EPSquare(0), c.ep);
  }
}

// A variation's cell in the grid of the line it branches from keeps the castling rights and en
// passant square after the variation's first move, and selecting the cell puts the line at them,
// as a variation played on the board does. Expected values worked out by hand.
TEST_F(LoadTest, AVariationCellHoldsTheRightsAfterItsMove) {
  struct RightsCase {
    const char* movetext;
    int col;  // the colour column of the variation's cell
    const char* castling;
    const char* ep;
  };
  // clang-format off
  const RightsCase cases[] = {
      // White's king steps: White keeps no castling.
      {"1. e4 e5 2. Nf3 (2. Ke2 Nc6) Nc6 *", 1, "kq", "-"},
      // Black's king steps: Black keeps no castling.
      {"1. e4 e5 2. Nf3 Nc6 (2... Ke7 3. d4) 3. Bc4 *", 2, "KQ", "-"},
      // Rooks leave their corners: White lost the king side, Black now the queen side.
      {"1. h4 (1. a4) h5 2. Rh3 (2. Nf3) a5 3. Ra3 Rh6 (3... Ra6) *", 2, "Qk", "-"},
      // A double step leaves its en passant square, for either colour.
      {"1. e4 (1. d4 d5) e5 *", 1, "KQkq", "d3"},
      {"1. e4 e5 (1... c5 2. Nf3) 2. Nf3 *", 2, "KQkq", "c6"},
  };
  // clang-format on
  for (bool traced : {false, true}) {
    for (const RightsCase& c : cases) {
      SCOPED_TRACE(std::string(c.movetext) + (traced ? " traced" : " untraced"));
      ASSERT_EQ(traced ? TracedLoad(c.movetext) : Load(c.movetext), 0);
      tav::cmovelist& list = *Line(1)->Get_MoveList();
      int row = 0;
      for (int r = 1; r < list.Get_GridRows() && row == 0; ++r) {
        tav::cmovecell* cell = list.Get_MoveCell(r, c.col);
        if (cell && cell->Get_CellType() == tav::kCellVariation) row = r;
      }
      ASSERT_GT(row, 0);
      auto record = list.Get_MoveCell(row, c.col)->Get_MoveDetail();
      ASSERT_TRUE(record);
      EXPECT_EQ(record->Get_CastlingFlags(1), c.castling);
      EXPECT_EQ(record->Get_EPSquare(1), c.ep);
      list.SelectCell(row, c.col);
      EXPECT_EQ(Line(1)->Get_CastlingFlags(), c.castling);
      EXPECT_EQ(Line(1)->Get_EPSquare(), c.ep);
    }
  }
}

}  // namespace
}  // namespace loadtest
