#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "shared/modstate.h"
#include "setup.h"

namespace tav {
namespace {

using testing::Place;

const std::string kEmpty(64, ' ');

TEST(BoardSquares, GetSquareByNameAndIndex) {
  cboard board;
  csquare* e4 = board.Get_Square("e4");
  ASSERT_NE(e4, nullptr);
  EXPECT_EQ(e4->Get_SquareIndex(), 28);
  EXPECT_EQ(board.Get_Square("E4"), e4);
  EXPECT_EQ(board.Get_Square(28), e4);
  EXPECT_EQ(board.Get_Square(12)->Get_ANSquare(), "e2");
  EXPECT_EQ(board.Get_Square(0)->Get_ANSquare(), "a1");
  EXPECT_EQ(board.Get_Square(63)->Get_ANSquare(), "h8");
  for (const char* none : {" e4", "e4 ", "e9", "i1", "12", "", "e", "e44", "a0"})
    EXPECT_EQ(board.Get_Square(none), nullptr) << "[" << none << "]";
  for (int32_t none : {64, -1, 1000}) EXPECT_EQ(board.Get_Square(none), nullptr) << none;
  EXPECT_EQ(board.Get_Square(square_arg()), nullptr);
  EXPECT_EQ(board.Get_Square(std::nan("")), nullptr);
}

// The untraced lookup by name finds the square Get_Square finds: the four corners and a middle
// square by their names, a name in upper case, and nothing for a name with a blank, off the board
// on either edge or of the wrong length.
TEST(BoardSquares, SquareNamedAsGetSquare) {
  cboard board;
  const struct {
    const char* name;
    int32_t index;
  } found[] = {{"a1", 0}, {"h1", 7}, {"e4", 28}, {"a8", 56}, {"h8", 63}, {"E4", 28}, {"H8", 63}};
  for (const auto& c : found) {
    csquare* square = board.square_named(c.name);
    ASSERT_NE(square, nullptr) << c.name;
    EXPECT_EQ(square->Get_SquareIndex(), c.index) << c.name;
    EXPECT_EQ(square, board.Get_Square(c.name)) << c.name;
  }
  for (const char* none : {" e4", "e4 ", "e9", "e0", "i1", "`1", "12", "", "e", "e44"})
    EXPECT_EQ(board.square_named(none), nullptr) << "[" << none << "]";
}

TEST(BoardSquares, SquareKnowsItsNamesAndColour) {
  struct Case {
    int32_t index;
    const char* name;
    int32_t file, rank;
    uint32_t color;
  } cases[] = {
      {0, "a1", 1, 1, kDarkSquareColor},   {7, "h1", 8, 1, kLightSquareColor},
      {28, "e4", 5, 4, kLightSquareColor}, {56, "a8", 1, 8, kLightSquareColor},
      {63, "h8", 8, 8, kDarkSquareColor},  {12, "e2", 5, 2, kLightSquareColor},
  };
  cboard board;
  for (const auto& c : cases) {
    csquare& s = *board.Get_Square(c.index);
    EXPECT_EQ(s.Get_ANSquare(), c.name);
    EXPECT_EQ(s.Get_File(), c.file);
    EXPECT_EQ(s.Get_Rank(), c.rank);
    EXPECT_EQ(s.Get_ANFile(), std::string(1, c.name[0]));
    EXPECT_EQ(s.Get_ANRank(), std::string(1, c.name[1]));
    EXPECT_EQ(s.normal_color(), c.color) << c.name;
    EXPECT_EQ(s.Get_Module(), "csquare(" + std::to_string(c.index) + ")");
  }
  EXPECT_EQ(board.Get_Module(), "cboard");
}

TEST(BoardSquares, ManLetterColourAndManObject) {
  cboard board;
  csquare& s = *board.Get_Square("d5");
  s.Let_Man("q");
  EXPECT_EQ(s.Get_Man(), "q");
  EXPECT_EQ(s.Get_Piece(), "Q");
  EXPECT_EQ(s.Get_ManColor(), 2);
  EXPECT_EQ(s.Get_EligibleSquares().substr(0, 6), "d6d7d8");
  board.Let_Man("e1", "K");
  EXPECT_EQ(board.Get_ManColor("e1"), 1);
  EXPECT_EQ(board.Get_ManColor("d5"), 2);
  EXPECT_EQ(board.Get_ManColor("e4"), 0);
  EXPECT_EQ(board.Get_ManColor("z9"), 0);
  EXPECT_EQ(board.Get_Piece("d5"), "Q");
  EXPECT_EQ(board.Get_Man("z9"), "");

  s.Let_Man("");
  EXPECT_EQ(s.Get_ManColor(), 0);
  EXPECT_EQ(s.Get_MoveType(), 0);
  EXPECT_EQ(s.Get_ShortMove(), "");
  EXPECT_EQ(s.Get_EligibleSquares(), "");
  EXPECT_EQ(s.Get_PathToKing("e1"), "");
  s.ExecuteMove("d6");
  EXPECT_EQ(s.Get_ShortMove(), "");
}

// The twelve man letters, each exactly one character, are the only letters that make a man; any
// other text leaves no phantom man behind: the square is empty.
TEST(BoardSquares, OnlyTheTwelveManLettersMakeAMan) {
  struct Case {
    const char* letter;
    const char* piece;
    int32_t color;
  } cases[] = {{"K", "K", 1},  {"Q", "Q", 1}, {"R", "R", 1}, {"B", "B", 1}, {"N", "N", 1},
               {"P", "P", 1},  {"k", "K", 2}, {"q", "Q", 2}, {"r", "R", 2}, {"b", "B", 2},
               {"n", "N", 2},  {"p", "P", 2}, {"", "", 0},   {" k", "", 0}, {"k ", "", 0},
               {" n ", "", 0}, {" ", "", 0},  {"x", "", 0},  {"Z", "", 0},  {"KK", "", 0},
               {"1", "", 0},   {"?", "", 0},  {"kq", "", 0}, {"\t", "", 0}};
  cboard board;
  for (const Case& c : cases) {
    board.Let_Man("e4", "R");
    board.Let_Man("e4", c.letter);
    csquare& s = *board.Get_Square("e4");
    const bool man = c.color != 0;
    EXPECT_EQ(s.Get_Man(), man ? c.letter : "") << "'" << c.letter << "'";
    EXPECT_EQ(s.Get_Piece(), c.piece) << "'" << c.letter << "'";
    EXPECT_EQ(s.Get_ManColor(), c.color) << "'" << c.letter << "'";
    EXPECT_EQ(s.Get_EligibleSquares().empty(), !man) << "'" << c.letter << "'";
    if (!man) {
      EXPECT_EQ(board.Get_BoardImage(), kEmpty) << "'" << c.letter << "'";
    }
  }
}

TEST(BoardSquares, SameLetterTwiceMakesANewManWithoutAMove) {
  cboard board;
  Place(board, "Nb1");
  csquare& s = *board.Get_Square("b1");
  s.ExecuteMove("c3");
  EXPECT_EQ(s.Get_ShortMove(), "Nc3");
  s.Let_Man("N");
  EXPECT_EQ(s.Get_ShortMove(), "");
  EXPECT_EQ(s.Get_MoveType(), 0);
}

// The board keeps the men of its squares: each square answers the move its own man judged while
// men of either colour on other squares come and go (a square emptied gives up its man, a man
// made later takes its place), and a square emptied has judged nothing.
TEST(BoardSquares, EachSquareKeepsItsOwnManWhileOthersComeAndGo) {
  cboard board;
  Place(board, "Nb1 Ng1 Pe2 ng8 pd7");
  struct Judged {
    const char* from;
    const char* to;
    const char* text;
  };
  const Judged first[] = {{"b1", "c3", "Nc3"},
                          {"g1", "f3", "Nf3"},
                          {"e2", "e4", "e4"},
                          {"g8", "f6", "Nf6"},
                          {"d7", "d5", "d5"}};
  for (const Judged& j : first) board.Get_Square(j.from)->ExecuteMove(j.to);
  // b1 and g8 give up their men; a white queen and a black rook are made after them.
  board.Let_Man("b1", "");
  board.Let_Man("g8", "");
  board.Let_Man("d1", "Q");
  board.Let_Man("a8", "r");
  board.Get_Square("d1")->ExecuteMove("d3");
  board.Get_Square("a8")->ExecuteMove("a5");
  const Judged now[] = {{"g1", "", "Nf3"}, {"e2", "", "e4"}, {"d7", "", "d5"}, {"d1", "", "Qd3"},
                        {"a8", "", "Ra5"}, {"b1", "", ""},   {"g8", "", ""},   {"c3", "", ""}};
  for (const Judged& j : now) {
    csquare& square = *board.Get_Square(j.from);
    EXPECT_EQ(square.Get_ShortMove(), j.text) << j.from;
    EXPECT_EQ(square.Get_MoveType(), *j.text ? 1 : 0) << j.from;
  }
  // The men of g1 and d7 start afresh; the others keep what they judged.
  board.Let_Man("g1", "N");
  board.Let_Man("d7", "p");
  EXPECT_EQ(board.Get_Square("g1")->Get_ShortMove(), "");
  EXPECT_EQ(board.Get_Square("d7")->Get_ShortMove(), "");
  EXPECT_EQ(board.Get_Square("e2")->Get_ShortMove(), "e4");
  EXPECT_EQ(board.Get_Square("d1")->Get_ShortMove(), "Qd3");
  EXPECT_EQ(board.Get_Square("a8")->Get_ShortMove(), "Ra5");
}

// A man replaced by one of another kind judges by the new man's rules, with no text left from the
// move judged before; both by a square's letter and by a board image, for either colour.
TEST(BoardSquares, AManOfAnotherKindJudgesByItsOwnRules) {
  struct Case {
    const char* knight;  // the knight first standing on the square
    const char* other;   // the man that takes its place
    const char* square;
    const char* knight_to;  // a knight's move from the square, no move for the other man
    const char* other_to;   // a move of the other man from the square
    const char* other_text;
  } cases[] = {
      {"N", "B", "b1", "c3", "a2", "Ba2"},
      {"n", "b", "b8", "c6", "a7", "Ba7"},
      {"N", "R", "g1", "f3", "g5", "Rg5"},
      {"n", "q", "g8", "h6", "a2", "Qa2"},
  };
  for (const Case& c : cases) {
    for (bool by_image : {false, true}) {
      cboard board;
      csquare& s = *board.Get_Square(c.square);
      const int32_t index = s.Get_SquareIndex();
      std::string image = kEmpty;
      image[static_cast<size_t>(index)] = c.knight[0];
      board.Let_BoardImage(image);
      s.ExecuteMove(c.knight_to);
      ASSERT_EQ(s.Get_ShortMove(), std::string("N") + c.knight_to) << c.square;
      if (by_image) {
        image[static_cast<size_t>(index)] = c.other[0];
        board.Let_BoardImage(image);
      } else {
        s.Let_Man(c.other);
      }
      EXPECT_EQ(s.Get_ShortMove(), "") << c.other << " " << by_image;
      EXPECT_EQ(s.Get_MoveType(), 0) << c.other << " " << by_image;
      s.ExecuteMove(c.knight_to);
      EXPECT_EQ(s.Get_ShortMove(), "") << c.other << " moved as a knight";
      s.ExecuteMove(c.other_to);
      EXPECT_EQ(s.Get_ShortMove(), c.other_text) << c.other << " " << by_image;
      EXPECT_EQ(s.Get_MoveType(), mtNormal) << c.other << " " << by_image;
    }
  }
}

TEST(BoardImage, NewBoardStartPositionAndClear) {
  cboard board;
  EXPECT_EQ(board.Get_BoardImage(), kEmpty);
  board.SetStartingPosition();
  EXPECT_EQ(board.Get_BoardImage(), kStartImage);
  board.ClearBoard();
  EXPECT_EQ(board.Get_BoardImage(), kEmpty);
  // Ranks 3 to 6 are left as they are.
  board.Let_Man("e4", "N");
  board.SetStartingPosition();
  EXPECT_EQ(board.Get_Man("e4"), "N");
}

// The image and the letters and colours read by index follow every way a man is set: a square's
// own letter, the board's, an image, the start position and a cleared board.
TEST(BoardImage, LettersByIndexFollowEveryChange) {
  cboard board;
  auto expect_agrees = [&](const std::string& image, const char* step) {
    EXPECT_EQ(board.Get_BoardImage(), image) << step;
    for (int32_t i = 0; i < 64; ++i) {
      const char letter = image[static_cast<size_t>(i)];
      EXPECT_EQ(board.letter_at(i), letter) << step << " " << i;
      const int32_t color =
          letter == ' ' ? 0 : (std::islower(static_cast<unsigned char>(letter)) ? 2 : 1);
      EXPECT_EQ(board.color_at(i), color) << step << " " << i;
      EXPECT_EQ(board.Get_ManColor(i), color) << step << " " << i;
    }
  };
  expect_agrees(kEmpty, "new");
  board.SetStartingPosition();
  expect_agrees(kStartImage, "start");
  board.Get_Square("e2")->Let_Man("");
  board.Get_Square("e4")->Let_Man("P");
  board.Let_Man("h8", "x");  // no man letter: the rook goes
  board.Let_Man("a1", "q");
  std::string image = kStartImage;
  image[12] = ' ';
  image[28] = 'P';
  image[63] = ' ';
  image[0] = 'q';
  expect_agrees(image, "squares");
  std::string other = kEmpty;
  other[4] = 'K';
  other[60] = 'k';
  other[7] = 'r';
  other[56] = 'R';
  board.Let_BoardImage(other);
  expect_agrees(other, "image");
  board.ClearBoard();
  expect_agrees(kEmpty, "cleared");
}

TEST(BoardImage, ImagesInAndOut) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {kStartImage, kStartImage},
      {"", kEmpty},
      {"x" + std::string(kStartImage).substr(1), " " + std::string(kStartImage).substr(1)},
      {"RNBQKBNRPP", "RNBQKBNRPP" + std::string(54, ' ')},
      {std::string(kStartImage) + "QQQQ", kStartImage},
      {"K1?" + std::string(61, '.'), "K" + std::string(63, ' ')},
      {std::string("k\0K", 3), "k K" + std::string(61, ' ')},
  };
  cboard board;
  for (const auto& c : cases) {
    board.SetStartingPosition();
    board.Let_BoardImage(c.in);
    EXPECT_EQ(board.Get_BoardImage(), c.out) << "[" << c.in << "]";
  }
}

TEST(BoardImage, CapturedMen) {
  struct Case {
    std::string image;
    int32_t color;
    std::string captured;
  } cases[] = {
      {kStartImage, 1, ""},
      {kStartImage, 2, ""},
      {kEmpty, 1, "KQRRBBNNPPPPPPPP"},
      {kEmpty, 2, "kqrrbbnnpppppppp"},
      {kStartImage, 0, ""},
      {kStartImage, 3, ""},
  };
  cboard board;
  // The board's procedure and the count on its letters (the untraced drawing's) agree.
  auto captured = [&board](int32_t color) {
    const std::string on_letters = board.captured_on_letters(color);
    EXPECT_EQ(on_letters, board.Get_CapturedManString(color)) << "colour " << color;
    return on_letters;
  };
  for (const auto& c : cases) {
    board.Let_BoardImage(c.image);
    EXPECT_EQ(captured(c.color), c.captured);
  }
  board.SetStartingPosition();
  board.Let_Man("g1", "");
  board.Let_Man("a2", "");
  board.Let_Man("h2", "");
  EXPECT_EQ(captured(1), "NPP");
  EXPECT_EQ(captured(2), "");
  // A promoted pawn: two queens and seven pawns leave the pawn captured.
  board.SetStartingPosition();
  board.Let_Man("a2", "");
  board.Let_Man("a8", "Q");
  EXPECT_EQ(captured(1), "P");
  EXPECT_EQ(captured(2), "r");
  // A missing king comes first.
  board.Let_Man("e1", "");
  EXPECT_EQ(captured(1), "KP");
}

TEST(BoardRules, MoveQualifier) {
  struct Case {
    const char* from;
    const char* others;
    const char* qualifier;
  } cases[] = {
      {"b1", "f3", "b"}, {"a1", "a5", "1"}, {"d4", "d8h4", "d4"}, {"B1", "F3", "b"},
      {"f1", "b5", "f"}, {"f1", "f5", "1"}, {"f1", "b1f5", "f1"}, {"c3", "", "c"},
  };
  cboard board;
  for (const auto& c : cases)
    for (const char* target : {"d3", "h8", ""})
      EXPECT_EQ(board.MoveQualifier(c.from, target, c.others), c.qualifier)
          << c.from << " " << c.others;
}

TEST(BoardRules, WhyInvalidTexts) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {0, "Valid position"},
      {1, "No white king"},
      {2, "No black king"},
      {3, "Too many kings"},
      {4, "Too many white pawns"},
      {5, "Too many black pawns"},
      {6, "Too many white men"},
      {7, "Too many black men"},
      {8, "Pawn(s) on 1st rank"},
      {9, "White is checkmated"},
      {10, "Black is checkmated"},
      {11, "White is stalemated."},
      {12, "Black is stalemated."},
      {13, "Black is in check with White to move."},
      {14, "White is in check with Black to move."},
      {15, "(Unknown)"},
      {-1, "(Unknown)"},
  };
  cboard board;
  for (const auto& c : cases) EXPECT_EQ(board.WhyInvalid(c.code), c.text) << c.code;
}

TEST(BoardRules, BoardStackComesOffInReverseOrder) {
  cboard board;
  board.SetStartingPosition();
  const std::string a = board.Get_BoardImage();
  board.PushBoard();
  Place(board, "Qd4");
  const std::string b = board.Get_BoardImage();
  board.PushBoard();
  board.ClearBoard();
  board.PopBoard();
  EXPECT_EQ(board.Get_BoardImage(), b);
  board.PopBoard();
  EXPECT_EQ(board.Get_BoardImage(), a);
  board.ClearBoard();
  board.PopBoard();  // empty stack: nothing changes
  EXPECT_EQ(board.Get_BoardImage(), kEmpty);
}

TEST(BoardRules, HighlightMovesIsInertAndAbstractionTypeIsKept) {
  cboard board;
  board.Let_HighlightMoves(true);
  EXPECT_FALSE(board.Get_HighlightMoves());
  EXPECT_EQ(board.Get_AbstractionType(), 0);
  board.Let_AbstractionType(1);
  EXPECT_EQ(board.Get_AbstractionType(), 1);
}

TEST(BoardLifecycle, ScratchBoardLockIsStoredAndFreedBoardAnswersEmpty) {
  cboard board;
  board.Let_Locked(true);  // no game: the table is not reached, the value stays
  EXPECT_TRUE(board.Get_Locked());
  EXPECT_EQ(board.Get_Gameline(), nullptr);
  board.SetStartingPosition();
  board.FreeObjects();
  EXPECT_EQ(board.Get_Square("e1"), nullptr);
  EXPECT_EQ(board.Get_Man("e1"), "");
  EXPECT_EQ(board.Get_BoardImage(), "");
  board.Let_BoardImage(kStartImage);
  board.SetStartingPosition();
  EXPECT_EQ(board.Get_KingStatus(1, 2), 0);
}

TEST(BoardLifecycle, ChessFontChangedAndSetTraceBeforeInitControlsTouchNothing) {
  cboard board;
  board.SetStartingPosition();
  board.ChessFontChanged();
  board.SetTrace();
  EXPECT_EQ(board.Get_BoardImage(), kStartImage);
  EXPECT_EQ(board.Get_Square("e1")->Get_SquareControl(), kNoSquareLabel);
}

// Records the trace lines instead of writing them.
class RecordingTrace : public cdebug {
 public:
  std::vector<std::string> lines;
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<trace_value> values) override {
    std::string line = "> " + std::string(cls) + "." + std::string(proc);
    for (const auto& v : values) line += v.rendered();
    lines.push_back(line);
  }
  void TraceExit(std::string_view cls, std::string_view proc,
                 std::initializer_list<trace_value> values) override {
    std::string line = "< " + std::string(cls) + "." + std::string(proc);
    for (const auto& v : values) line += v.rendered();
    lines.push_back(line);
  }
};

TEST(BoardTrace, BoardSquaresAndMenTraceWhileTheLevelIsRaised) {
  auto trace = std::make_shared<RecordingTrace>();
  module_state saved = current_module();
  current_module().TraceObject = trace;
  current_module().TraceLevel = 1;
  {
    cboard board;
    Place(board, "Nb1 Bc1 Rh1 Qd1");
    board.Get_Man("b1");
    board.Get_Square("b1")->ExecuteMove("c3");
    board.Get_Square("c1")->Get_EligibleSquares();
    board.Get_Square("h1")->Get_EligibleSquares();
    board.Get_Square("d1")->Get_EligibleSquares();
  }
  current_module() = saved;
  auto has = [&](const std::string& line) {
    return std::find(trace->lines.begin(), trace->lines.end(), line) != trace->lines.end();
  };
  EXPECT_TRUE(has("> cboard.Get_Man[b1]"));
  EXPECT_TRUE(has("< cboard.Get_Man[N]"));
  EXPECT_TRUE(has("> csquare.ExecuteMove[c3]"));
  EXPECT_TRUE(has("> cknight.ExecuteMove[b1][c3]"));
  EXPECT_TRUE(has("< cknight.execute_move"));
  // Creation and release of the traced classes.
  EXPECT_TRUE(has("> cboard.Class_Initialize"));
  EXPECT_TRUE(has("< csquare.Class_Initialize"));
  EXPECT_TRUE(has("> cposition.Class_Initialize"));
  EXPECT_TRUE(has("> cboard.Class_Terminate"));
  EXPECT_TRUE(has("< csquare.Class_Terminate"));
  // Each ray and each jump is a procedure of its own, with the squares it found as its result.
  for (const char* jump : {"ur", "ru", "rd", "dr", "dl", "ld", "lu", "ul"})
    EXPECT_TRUE(has(std::string("> cknight.square_") + jump)) << jump;
  EXPECT_TRUE(has("< cknight.square_ur[c3]"));
  EXPECT_TRUE(has("< cknight.square_dl[]")) << "off the board";
  for (const char* ray : {"ne", "se", "sw", "nw"})
    EXPECT_TRUE(has(std::string("> cbishop.squares_") + ray)) << ray;
  EXPECT_TRUE(has("< cbishop.squares_nw[b2a3]"));
  for (const char* ray : {"n", "e", "s", "w"})
    EXPECT_TRUE(has(std::string("> crook.squares_") + ray)) << ray;
  EXPECT_TRUE(has("< crook.squares_w[g1f1e1d1]"));
  for (const char* ray : {"n", "ne", "e", "se", "s", "sw", "w", "nw"})
    EXPECT_TRUE(has(std::string("> cqueen.squares_") + ray)) << ray;
  EXPECT_TRUE(has("< cqueen.squares_w[c1]"));
  // A square is an object: the exit line of Get_Square carries no value.
  EXPECT_TRUE(has("> cboard.Get_Square[b1]"));
  EXPECT_TRUE(has("< cboard.Get_Square"));
  for (const std::string& line : trace->lines)
    EXPECT_EQ(line.find("[Object]"), std::string::npos) << line;
}

// Men set while the level is 0 trace once their square is told of a raised level (SetTrace), and
// not before: a square not told keeps its men untraced.
TEST(BoardTrace, MenSetUntracedTraceOnceTheirSquareIsTold) {
  auto trace = std::make_shared<RecordingTrace>();
  module_state saved = current_module();
  current_module().TraceObject = trace;
  current_module().TraceLevel = 0;
  {
    cboard board;
    Place(board, "Nb1 nb8 Pe2 pe7");
    current_module().TraceLevel = 1;
    board.Get_Square("b1")->ExecuteMove("c3");
    board.Get_Square("e7")->Get_EligibleSquares();
    const size_t untold = trace->lines.size();
    board.Get_Square("b8")->SetTrace();
    board.Get_Square("b8")->ExecuteMove("c6");
    board.Get_Square("e2")->SetTrace();
    board.Get_Square("e2")->Get_EligibleSquares();
    current_module().TraceLevel = 0;
    auto has = [&](size_t from, const std::string& line) {
      return std::find(trace->lines.begin() + static_cast<ptrdiff_t>(from), trace->lines.end(),
                       line) != trace->lines.end();
    };
    for (const std::string& line : std::vector<std::string>(
             trace->lines.begin(), trace->lines.begin() + static_cast<ptrdiff_t>(untold))) {
      EXPECT_EQ(line.find("cknight"), std::string::npos) << line;
      EXPECT_EQ(line.find("cpawn"), std::string::npos) << line;
    }
    EXPECT_TRUE(has(untold, "> cknight.ExecuteMove[b8][c6]"));
    EXPECT_TRUE(has(untold, "> cpawn.Get_EligibleSquares"));
    EXPECT_EQ(board.Get_Square("b8")->Get_ShortMove(), "Nc6");
  }
  current_module() = saved;
}

// A board's squares take the road of their own flag, which can differ from the board's: squares
// made traced on a board told afterwards that tracing is off, a board told that it is on while
// its squares (not linked to labels yet) are not, and objects that keep the flag they were made
// with while the level changes. Each ends every set-up change as an untraced board does; the
// squares that trace write a Let_Man line for each square set (all 64 for an image and for a
// clearing, one for a man) and make a new man object for each man set (32, 32, 1, 0 and 2 men),
// those that do not write none, and the board writes its own lines only when it traces.
TEST(BoardTrace, SquaresAndTheirBoardEachKeepTheirOwnRoad) {
  struct Case {
    const char* name;
    int32_t made;   // the level while the board is made
    int32_t told;   // the level when the board's SetTrace runs; -1: it is not told
    int32_t level;  // the level during the set-up changes
    size_t square_lines;
    size_t men_made;
    bool board_lines;
  };
  const Case kCases[] = {
      {"squares traced, board not", 1, 0, 0, 3 * 64 + 1 + 64, 32 + 32 + 1 + 2, false},
      {"board traced, squares not", 0, 1, 1, 0, 0, true},
      {"made traced, level switched off", 1, -1, 0, 3 * 64 + 1 + 64, 32 + 32 + 1 + 2, true},
      {"made untraced, level switched on", 0, -1, 1, 0, 0, false},
  };
  // After 1.e4 e5 2.Nf3, and a lone king each.
  const std::string kOpened =
      "RNBQKB R"
      "PPPP PPP"
      "     N  "
      "    P   "
      "    p   "
      "        "
      "pppp ppp"
      "rnbqkbnr";
  const std::string kKings = "    K   " + std::string(48, ' ') + "    k   ";
  auto changes = [&](cboard& board) {
    board.Let_BoardImage(kStartImage);
    board.Let_BoardImage(kOpened);
    board.Let_Man("e4", "p");  // the same kind of man, of the other colour
    board.ClearBoard();
    board.Let_BoardImage(kKings);
  };
  // What a board holds: its image, each square's colour, and each man's squares.
  auto held = [](cboard& board) {
    std::vector<std::string> out{board.Get_BoardImage()};
    for (int32_t i = 0; i < 64; ++i)
      out.push_back(std::to_string(board.Get_ManColor(i)) +
                    board.Get_Square(i)->Get_EligibleSquares());
    return out;
  };
  const module_state saved = current_module();
  current_module().TraceLevel = 0;
  cboard plain;
  changes(plain);
  const std::vector<std::string> expected = held(plain);
  EXPECT_EQ(expected[0], kKings);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<RecordingTrace>();
    current_module().TraceObject = trace;
    current_module().TraceLevel = c.made;
    auto board = std::make_unique<cboard>();
    if (c.told >= 0) {
      current_module().TraceLevel = c.told;
      board->SetTrace();
    }
    current_module().TraceLevel = c.level;
    trace->lines.clear();
    changes(*board);
    size_t square_lines = 0;
    size_t men_made = 0;
    bool board_lines = false;
    for (const std::string& line : trace->lines) {
      if (line == "> csquare.Let_Man") ++square_lines;
      if (line == "> csquare.get_man_object") ++men_made;
      if (line.rfind("> cboard.", 0) == 0) board_lines = true;
    }
    EXPECT_EQ(square_lines, c.square_lines);
    EXPECT_EQ(men_made, c.men_made);
    EXPECT_EQ(board_lines, c.board_lines);
    current_module().TraceLevel = 0;
    EXPECT_EQ(held(*board), expected);
    board.reset();
  }
  current_module() = saved;
}

// With the trace level at 0 no procedure reaches the trace object.
TEST(BoardTrace, NothingIsTracedWhileTheLevelIsZero) {
  auto trace = std::make_shared<RecordingTrace>();
  module_state saved = current_module();
  current_module().TraceObject = trace;
  current_module().TraceLevel = 0;
  {
    cboard board;
    board.SetStartingPosition();
    board.Get_KingStatus(1, 2);
    board.Get_Square("b1")->ExecuteMove("c3");
    board.Get_Square("d1")->Get_EligibleSquares();
  }
  current_module() = saved;
  EXPECT_TRUE(trace->lines.empty()) << trace->lines.front();
}

}  // namespace
}  // namespace tav
