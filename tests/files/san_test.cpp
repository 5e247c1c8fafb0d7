#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/cboard.h"
#include "board/letterrules.h"
#include "board/setup.h"
#include "files/cpgnmove.h"
#include "game/cfen.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"

namespace tav {
namespace {

using testing::Image;
using testing::Place;

// The image of `men` after the changes in `after`: "Pd6" puts a man there, "-e5" empties a square.
std::string ImageAfter(const std::string& men, const std::string& after) {
  cboard board;
  Place(board, men);
  std::istringstream in(after);
  std::string token;
  while (in >> token) {
    if (token[0] == '-')
      board.Let_Man(token.substr(1, 2), "");
    else
      board.Let_Man(token.substr(1, 2), token.substr(0, 1));
  }
  return board.Get_BoardImage();
}

struct SanCase {
  const char* men;
  const char* ep;
  const char* move;
  const char* from;  // "" when the move is not found
  const char* to;
  const char* promote;
  const char* opinion;
  const char* after;  // the squares that change when the move is found
};

const SanCase kCases[] = {
    // Pawn captures take their pawn from the written file only, for both colours.
    {"Pc4 Pe4 nd5", "-", "Wexd5", "e4", "d5", "", "", "-e4 Pd5"},
    {"pc5 pe5 Nd4", "-", "Bexd4", "e5", "d4", "", "", "-e5 pd4"},
    {"Pc4 Pe4 nd5", "-", "Wcxd5", "c4", "d5", "", "", "-c4 Pd5"},
    // A pawn off the file, and a pawn blocked, make no move.
    {"nd5 Pc4 Pd4", "-", "Wd5", "", "d5", "", "", ""},
    {"Pe2", "-", "We4", "e2", "e4", "", "", "-e2 Pe4"},
    {"Pe2 ne3", "-", "We4", "", "e4", "", "", ""},
    {"pe7", "-", "Be5", "e7", "e5", "", "", "-e7 pe5"},
    // Two knights reach d7: the first in index order, or the one the file or rank names.
    {"Nf6 Nb8", "-", "WNd7", "f6", "d7", "", "", "-f6 Nd7"},
    {"Nf6 Nb8", "-", "WNbd7", "b8", "d7", "", "", "-b8 Nd7"},
    {"Nf6 Nb8", "-", "WNcd7", "", "d7", "", "", ""},
    {"nf6 nb8", "-", "BNbd7", "b8", "d7", "", "", "-b8 nd7"},
    {"nf6 nb8", "-", "BNfd7", "f6", "d7", "", "", "-f6 nd7"},
    {"Re1 Re8", "-", "WR1e2", "e1", "e2", "", "", "-e1 Re2"},
    {"Re1 Re8", "-", "WR8e2", "e8", "e2", "", "", "-e8 Re2"},
    {"Re1 Re8", "-", "WRe2", "e1", "e2", "", "", "-e1 Re2"},
    {"re1 re8", "-", "BR8e2", "e8", "e2", "", "", "-e8 re2"},
    // A man that could reach the square by its kind of move but is blocked is passed over for the
    // next one in index order; for both colours, along files, ranks and diagonals, and for pawns.
    {"Ra1 Nb1 Rh1", "-", "WRd1", "h1", "d1", "", "", "-h1 Rd1"},
    {"Ra1 Rh1", "-", "WRd1", "a1", "d1", "", "", "-a1 Rd1"},
    {"rd1 nd3 rd8", "-", "BRd5", "d8", "d5", "", "", "-d8 rd5"},
    {"Bb4 Pc5 Bf8", "-", "WBd6", "f8", "d6", "", "", "-f8 Bd6"},
    {"qa1 pb2 qh8", "-", "BQd4", "h8", "d4", "", "", "-h8 qd4"},
    {"Qd1 Pd2 Qa4", "-", "WQd4", "a4", "d4", "", "", "-a4 Qd4"},
    {"Pe2 Pe3", "-", "We4", "e3", "e4", "", "", "-e3 Pe4"},
    {"pe6 pe7", "-", "Be5", "e6", "e5", "", "", "-e6 pe5"},
    {"Pe3", "-", "We5", "", "e5", "", "", ""},
    {"pe6", "-", "Be4", "", "e4", "", "", ""},
    {"pe4 pe7", "-", "Be5", "e7", "e5", "", "", "-e7 pe5"},
    {"Pd3 Pf3 ne4", "-", "Wdxe4", "d3", "e4", "", "", "-d3 Pe4"},
    {"pd5 pf5 Ne4", "-", "Bfxe4", "f5", "e4", "", "", "-f5 pe4"},
    {"Pe5", "-", "We4", "", "e4", "", "", ""},
    {"Ke1", "-", "WKe3", "", "e3", "", "", ""},
    {"ke8 Qd8", "-", "BKxd8", "e8", "d8", "", "", "-e8 kd8"},
    {"Nb1 Ng1", "-", "WNe2", "g1", "e2", "", "", "-g1 Ne2"},
    {"Nb1 Ng1", "-", "WNc3", "b1", "c3", "", "", "-b1 Nc3"},
    // A pinned knight is passed over for the free one, though it comes first in index order.
    {"Ka5 Nb6 Nf6 bc7", "-", "WNd7", "f6", "d7", "", "", "-f6 Nd7"},
    {"ka4 nb3 nf3 Bc2", "-", "BNd2", "f3", "d2", "", "", "-f3 nd2"},
    // The same men with the bishop of the mover's own colour pin nothing.
    {"Ka5 Nb6 Nf6 Bc7", "-", "WNd7", "b6", "d7", "", "", "-b6 Nd7"},
    // A pinned man that alone reaches the square makes no move; nor does a king walk into check.
    {"Ke1 Ne2 re8", "-", "WNc3", "", "c3", "", "", ""},
    {"ke8 ne7 Re1", "-", "BNc6", "", "c6", "", "", ""},
    {"Ke1 ne2 rh2", "-", "WKxe2", "", "e2", "", "", ""},
    {"Ke1 ne2", "-", "WKxe2", "e1", "e2", "", "", "-e1 Ke2"},
    {"kd1 Pe2", "-", "BKxe2", "d1", "e2", "", "", "-d1 ke2"},
    // A whole origin square names the man, even when another comes first in index order.
    {"Qa1 Qh4", "-", "WQh4e1", "h4", "e1", "", "", "-h4 Qe1"},
    {"Qa1 Qh4", "-", "WQa1e1", "a1", "e1", "", "", "-a1 Qe1"},
    {"Qa1 Qh4", "-", "WQe1", "a1", "e1", "", "", "-a1 Qe1"},
    {"Qa1 Qh4", "-", "WQb2e1", "", "e1", "", "", ""},
    {"qa8 qh5", "-", "BQh5e8", "h5", "e8", "", "", "-h5 qe8"},
    // ... where the other man shares the named man's file, so the rank must be read too, or its
    // rank, so the file must be read too; for both colours.
    {"Qh1 Qh4", "-", "WQh4e1", "h4", "e1", "", "", "-h4 Qe1"},
    {"Qb4 Qh4", "-", "WQh4e1", "h4", "e1", "", "", "-h4 Qe1"},
    {"qh5 qh8", "-", "BQh8e8", "h8", "e8", "", "", "-h8 qe8"},
    {"qb5 qh5", "-", "BQh5e8", "h5", "e8", "", "", "-h5 qe8"},
    // Annotations glued to the move, in the order written; check and mate marks are dropped.
    {"Pe2", "-", "We4!?", "e2", "e4", "", "!?", "-e2 Pe4"},
    {"Pe2", "-", "We4?!", "e2", "e4", "", "?!", "-e2 Pe4"},
    {"Pe2", "-", "We4! ?", "e2", "e4", "", "!?", "-e2 Pe4"},
    {"Pe2", "-", "We4+!", "e2", "e4", "", "!", "-e2 Pe4"},
    {"Pe2", "-", "We4!+", "", "4!", "", "", ""},
    {"Ng1", "-", "WNf3+?", "g1", "f3", "", "?", "-g1 Nf3"},
    {"Ng1", "-", "WNf3+", "g1", "f3", "", "", "-g1 Nf3"},
    {"Ng1", "-", "WNf3#", "g1", "f3", "", "", "-g1 Nf3"},
    {"Ng1", "-", "WNf3++", "g1", "f3", "", "", "-g1 Nf3"},
    {"ng8", "-", "BNf6??", "g8", "f6", "", "??", "-g8 nf6"},
    // Promotions with and without "=", letters of either case taking the mover's colour.
    {"Pe7", "-", "We8=Q", "e7", "e8", "Q", "", "-e7 Qe8"},
    {"Pe7", "-", "We8Q", "e7", "e8", "Q", "", "-e7 Qe8"},
    {"Pe7", "-", "We8=q", "e7", "e8", "Q", "", "-e7 Qe8"},
    {"pd2", "-", "Bd1=Q", "d2", "d1", "q", "", "-d2 qd1"},
    {"pd2", "-", "Bd1N", "d2", "d1", "n", "", "-d2 nd1"},
    {"pd2", "-", "Bd1=r", "d2", "d1", "r", "", "-d2 rd1"},
    {"Pc7 Pe7 nd8", "-", "Wexd8=Q", "e7", "d8", "Q", "", "-e7 Qd8"},
    {"Pe7 nf8", "-", "Wexf8=N+", "e7", "f8", "N", "", "-e7 Nf8"},
    {"pg2 Rh1", "-", "Bgxh1=R#", "g2", "h1", "r", "", "-g2 rh1"},
    {"pa2 Nb1", "-", "Baxb1B", "a2", "b1", "b", "", "-a2 bb1"},
    // Without "=" and in lower case, as some programs write it.
    {"Pe7", "-", "We8q", "e7", "e8", "Q", "", "-e7 Qe8"},
    {"Ph7 ng8", "-", "Whxg8n+", "h7", "g8", "N", "", "-h7 Ng8"},
    {"pa2", "-", "Ba1r", "a2", "a1", "r", "", "-a2 ra1"},
    {"pb2 Nc1", "-", "Bbxc1b#", "b2", "c1", "b", "", "-b2 bc1"},
    // Only a queen, rook, bishop or knight can be promoted to.
    {"Pe7", "-", "We8=K", "", "e8", "", "", ""},
    {"Pe7", "-", "We8=P", "", "e8", "", "", ""},
    {"pd2", "-", "Bd1=k", "", "d1", "", "", ""},
    // Nor does any man but a pawn promote.
    {"Pe7 Nd6", "-", "WNe8Q", "", "8Q", "", "", ""},
    // "=" alone is an annotation: the pawn steps without promoting.
    {"Pe7", "-", "We8=", "e7", "e8", "", "=", "-e7 Pe8"},
    // Castling, with letter O or digit zero; played as written, without a test.
    {"Ke1 Rh1", "-", "WO-O", "e1", "g1", "", "", "-e1 -h1 Kg1 Rf1"},
    {"Ke1 Ra1", "-", "W0-0-0", "e1", "c1", "", "", "-e1 -a1 Kc1 Rd1"},
    {"Ke1 Ra1", "-", "WO-O-O", "e1", "c1", "", "", "-e1 -a1 Kc1 Rd1"},
    {"ke8 rh8", "-", "B0-0", "e8", "g8", "", "", "-e8 -h8 kg8 rf8"},
    {"ke8 ra8", "-", "BO-O-O+", "e8", "c8", "", "", "-e8 -a8 kc8 rd8"},
    {"Rh1", "-", "WO-O", "e1", "g1", "", "", "-h1 Kg1 Rf1"},
    {"Ke1 Rh1", "-", "Wo-o", "", "-o", "", "", ""},
    // En passant against the line's en passant square, for both colours and from both sides.
    {"Pe5 pd5", "d6", "Wexd6", "e5", "d6", "", "", "-e5 -d5 Pd6"},
    {"Pc5 pd5", "d6", "Wcxd6", "c5", "d6", "", "", "-c5 -d5 Pd6"},
    {"pd4 Pe4", "e3", "Bdxe3", "d4", "e3", "", "", "-d4 -e4 pe3"},
    {"pf4 Pe4", "e3", "Bfxe3", "f4", "e3", "", "", "-f4 -e4 pe3"},
    {"Pe5 pd5", "-", "Wexd6", "", "d6", "", "", ""},
    // ... also written without the capture mark.
    {"Pe5 pd5", "d6", "Wed6", "e5", "d6", "", "", "-e5 -d5 Pd6"},
    {"pd4 Pe4", "e3", "Bde3", "d4", "e3", "", "", "-d4 -e4 pe3"},
    // Taking en passant would open the king's rank to the rook: no move, the board unchanged.
    {"Ka5 Pe5 pd5 rh5", "d6", "Wexd6", "", "d6", "", "", ""},
    {"ka4 pe4 Pd4 Rh4", "d3", "Bexd3", "", "d3", "", "", ""},
    // A bishop onto the en passant square is a bishop move.
    {"Bb4", "d6", "WBd6", "b4", "d6", "", "", "-b4 Bd6"},
    // Any first letter but "W" is Black.
    {"pe5 Pe2", "-", "we4", "e5", "e4", "", "", "-e5 pe4"},
    {"pe5 Pe2", "-", "be4", "e5", "e4", "", "", "-e5 pe4"},
    // Capture marks: the first "x", else the first "X"; a second mark stays and spoils the move.
    {"Nb8", "-", "WNXd7", "b8", "d7", "", "", "-b8 Nd7"},
    {"Nb8", "-", "WNxxd7", "", "d7", "", "", ""},
    // Blanks around the move, a mark before it, and a move that ends on no rank.
    {"Pe2", "-", " We4 ", "e2", "e4", "", "", "-e2 Pe4"},
    {"Ng1", "-", "W+Nf3", "", "f3", "", "", ""},
    {"Pe2 Ng1", "-", "WNf3e4", "", "e4", "", "", ""},
    // Moves that no man can make.
    {"Ke1", "-", "W", "", "", "", "", ""},
    {"Ke1", "-", "", "", "", "", "", ""},
    {"Ke1", "-", "WNe4", "", "e4", "", "", ""},
    {"Qa1 Pa2", "-", "WQa8", "", "a8", "", "", ""},
    {"Ke1", "-", "BKe2", "", "e2", "", "", ""},
    {"Pe2", "-", "WZe4", "", "e4", "", "", ""},
    {"Pe2", "-", "Wi9", "", "i9", "", "", ""},
    {"Pe2", "-", "WE4", "", "E4", "", "", ""},
    {"Pe2", "-", "We4 e.p.", "", "p.", "", "", ""},
    {"Ng1", "-", "WNf", "", "Nf", "", "", ""},
};

// The origin, target, promotion and annotation the reader found for a case of the table.
void ExpectFound(cpgnmove& reader, const SanCase& c) {
  EXPECT_EQ(reader.Get_FromSquare(), c.from);
  EXPECT_EQ(reader.Get_ToSquare(), c.to);
  EXPECT_EQ(reader.Get_PromoteTo(), c.promote);
  EXPECT_EQ(reader.Get_Opinion(), c.opinion);
}

TEST(SanReader, TableOfMoves) {
  for (const SanCase& c : kCases) {
    SCOPED_TRACE(std::string(c.move) + " on " + c.men + " ep " + c.ep);
    cboard board;
    Place(board, c.men);
    cpgnmove reader;
    reader.Let_Board(&board, false);
    reader.Let_EPSquare(c.ep);
    reader.Let_PGNMove(c.move);
    EXPECT_EQ(reader.Get_PGNMove(), c.move);
    ExpectFound(reader, c);
    EXPECT_EQ(board.Get_BoardImage(), ImageAfter(c.men, c.after));
  }
}

// Bound to letters alone, the reader finds the same moves and plays them on the letters.
TEST(SanReader, ReadingOnLettersFindsTheSameMoves) {
  for (const SanCase& c : kCases) {
    SCOPED_TRACE(std::string(c.move) + " on " + c.men + " ep " + c.ep);
    cboard board;
    Place(board, c.men);
    board_letters letters = letters_of(board);
    cpgnmove reader;
    reader.set_letters(&letters);
    reader.Let_EPSquare(c.ep);
    reader.Let_PGNMove(c.move);
    ExpectFound(reader, c);
    EXPECT_EQ(std::string(letters.begin(), letters.end()), ImageAfter(c.men, c.after));
  }
}

// With tracing on the reader asks every man of the letter for its squares and takes each tried move
// back: it finds the same origins and leaves the same boards.
class CountingTrace : public cdebug {
 public:
  void TraceEnter(std::string_view, std::string_view proc,
                  std::initializer_list<trace_value>) override {
    ++entries;
    if (proc == "Get_EligibleSquares") ++squares_asked;
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {}
  uint64_t entries = 0;
  uint64_t squares_asked = 0;  // a square asked for the squares its man may go to
};

TEST(SanReader, TracedReadingFindsTheSameMoves) {
  auto trace = std::make_shared<CountingTrace>();
  const module_state saved = current_module();
  current_module().TraceObject = trace;
  current_module().TraceLevel = 1;
  for (const SanCase& c : kCases) {
    SCOPED_TRACE(std::string(c.move) + " on " + c.men + " ep " + c.ep);
    cboard board;
    Place(board, c.men);
    ASSERT_TRUE(board.traced());
    cpgnmove reader;
    reader.Let_Board(&board, true);
    reader.Let_EPSquare(c.ep);
    const uint64_t asked_before = trace->squares_asked;
    reader.Let_PGNMove(c.move);
    // A move found by a man's reach (any but a castling) was found by asking the men's squares.
    if (*c.from && std::string_view(c.move).find("O-O") == std::string_view::npos &&
        std::string_view(c.move).find("0-0") == std::string_view::npos) {
      EXPECT_GT(trace->squares_asked, asked_before) << "the men were asked";
    }
    EXPECT_EQ(reader.Get_FromSquare(), c.from);
    EXPECT_EQ(reader.Get_ToSquare(), c.to);
    EXPECT_EQ(reader.Get_PromoteTo(), c.promote);
    EXPECT_EQ(board.Get_BoardImage(), ImageAfter(c.men, c.after));
  }
  current_module() = saved;
  EXPECT_GT(trace->entries, 0u);
}

TEST(SanReader, EachMoveRenewsWhatTheLastOneReported) {
  cboard board;
  Place(board, "Ng1 Pe7");
  cpgnmove reader;
  reader.Let_Board(&board, false);
  reader.Let_EPSquare("-");
  reader.Let_PGNMove("We8=Q!");
  EXPECT_EQ(reader.Get_FromSquare(), "e7");
  EXPECT_EQ(reader.Get_PromoteTo(), "Q");
  reader.Let_PGNMove("WQd4");
  EXPECT_EQ(reader.Get_FromSquare(), "");
  EXPECT_EQ(reader.Get_Opinion(), "");
  EXPECT_EQ(reader.Get_PromoteTo(), "");
  reader.Let_PGNMove("WNf3");
  EXPECT_EQ(reader.Get_FromSquare(), "g1");
  EXPECT_EQ(reader.Get_PromoteTo(), "");
  EXPECT_EQ(board.Get_BoardImage(), Image("Nf3 Qe8"));
}

TEST(SanReader, WithoutABoardNothingIsFound) {
  cpgnmove reader;
  reader.Let_PGNMove("We4");
  EXPECT_EQ(reader.Get_FromSquare(), "");
  reader.Let_PGNMove("WO-O");
  EXPECT_EQ(reader.Get_FromSquare(), "");
}

// On its own letters the reader carries what each move tells of the kings to the next move: a
// king the last move checked may still not be left in check, whichever side gave it; and letters
// that take another position know nothing of its kings.
TEST(SanReader, OnItsOwnLettersAKingLeftInCheckIsStillRefused) {
  struct Line {
    const char* men;
    const char* moves;    // found, one after another
    const char* refused;  // then refused: it leaves the king the last move checked in check
  };
  const Line lines[] = {
      {"Ka1 Qd1 ke8 ph7", "WKb1 Bh6 WQe2", "Bh5"},
      {"Ka1 Ph2 ke8 qd8", "Wh3 BKf7 Wh4 BQd4", "Wh5"},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.men);
    cpgnmove reader;
    ASSERT_TRUE(reader.set_image(Image(line.men)));
    reader.Let_EPSquare("-");
    std::istringstream in(line.moves);
    std::string move;
    while (in >> move) {
      reader.Let_PGNMove(move);
      ASSERT_NE(reader.Get_FromSquare(), "") << move;
    }
    const board_letters before = reader.letters();
    reader.Let_PGNMove(line.refused);
    EXPECT_EQ(reader.Get_FromSquare(), "");
    EXPECT_EQ(reader.letters(), before);
  }
  // White's king found out of check on a1, then the letters take a position where a knight
  // checks it there: a rook's move that leaves it so is refused.
  cpgnmove reader;
  ASSERT_TRUE(reader.set_image(Image("Ka1 Rh1 ke8")));
  reader.Let_EPSquare("-");
  reader.Let_PGNMove("WRh2");
  ASSERT_EQ(reader.Get_FromSquare(), "h1");
  ASSERT_TRUE(reader.set_image(Image("Ka1 Rh1 ke8 nb3")));
  reader.Let_PGNMove("WRh2");
  EXPECT_EQ(reader.Get_FromSquare(), "");
  // An image that is no board's is not taken.
  EXPECT_FALSE(reader.set_image("K"));
  EXPECT_FALSE(reader.set_image(std::string(63, ' ') + "X"));
}

// A whole game read move by move reaches the published final position: Paris 1858, Morphy against
// the Duke of Brunswick and Count Isouard ("the Opera game").
TEST(SanReader, OperaGameReachesItsFinalPosition) {
  const char* moves =
      "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ "
      "Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#";
  cboard board;
  board.SetStartingPosition();
  cpgnmove reader;
  reader.Let_Board(&board, false);
  reader.Let_EPSquare("-");
  std::istringstream in(moves);
  std::string move;
  bool white = true;
  while (in >> move) {
    reader.Let_PGNMove((white ? "W" : "B") + move);
    ASSERT_NE(reader.Get_FromSquare(), "") << move;
    white = !white;
  }
  cfen fen;
  fen.Let_FENString("[FEN \"1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17\"]");
  EXPECT_EQ(board.Get_BoardImage(), fen.Get_B64Board());
}

}  // namespace
}  // namespace tav
