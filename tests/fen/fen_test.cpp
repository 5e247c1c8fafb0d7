#include <gtest/gtest.h>

#include <string>

#include "game/cfen.h"
#include "game/fennumber.h"
#include "shared/error.h"

using namespace tav;

namespace {

const std::string kStartImage = "RNBQKBNRPPPPPPPP" + std::string(32, ' ') + "pppppppprnbqkbnr";
const std::string kStartBoard = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

std::string Tag(const std::string& record) { return "[FEN \"" + record + "\"]"; }

struct Fields {
  std::string fen_board;
  int32_t color;
  std::string castling;
  std::string ep;
  int32_t clock;
  int32_t full;
};

void ExpectFields(const cfen& f, const Fields& want) {
  EXPECT_EQ(f.Get_FENBoard(), want.fen_board);
  EXPECT_EQ(f.Get_ColorToMove(), want.color);
  EXPECT_EQ(f.Get_CastlingFlags(), want.castling);
  EXPECT_EQ(f.Get_EPSquare(), want.ep);
  EXPECT_EQ(f.Get_FiftyMoveClock(), want.clock);
  EXPECT_EQ(f.Get_FullMoves(), want.full);
}

TEST(CfenBuild, NewObjectWritesTheEmptyRecord) {
  cfen f;
  EXPECT_EQ(f.Get_B64Board(), std::string(64, ' '));
  EXPECT_EQ(f.Get_BoardSetup(), 0);
  EXPECT_EQ(f.Get_FENString(), "[FEN \"8/8/8/8/8/8/8/8 b - - 0 0\"]");
  EXPECT_EQ(f.Get_Module(), "cfen");
}

TEST(CfenBuild, FieldsAsStored) {
  struct Case {
    int32_t color;
    std::string castling, ep;
    int32_t clock, full;
    std::string record;
  };
  const Case cases[] = {
      {1, "KQkq", "", 0, 1, "8/8/8/8/8/8/8/8 w KQkq - 0 1"},
      {2, "-", "-", 3, 40, "8/8/8/8/8/8/8/8 b - - 3 40"},  // "-" as the dialog answers it
      {7, "kq", "e3", -2, -1, "8/8/8/8/8/8/8/8 b kq e3 -2 -1"},
      {0, "qK", "", 0, 0, "8/8/8/8/8/8/8/8 b qK - 0 0"},  // letters kept as given
  };
  for (const auto& c : cases) {
    cfen f;
    f.Let_ColorToMove(c.color);
    f.Let_CastlingFlags(c.castling);
    f.Let_EPSquare(c.ep);
    f.Let_FiftyMoveClock(c.clock);
    f.Let_FullMoves(c.full);
    EXPECT_EQ(f.Get_FENString(), Tag(c.record)) << c.record;
  }
}

TEST(CfenParse, StandardStartRoundTrips) {
  cfen f;
  const std::string tag = Tag(kStartBoard + " w KQkq - 0 1");
  f.Let_FENString(tag);
  EXPECT_EQ(f.Get_B64Board(), kStartImage);
  ExpectFields(f, {kStartBoard, 1, "KQkq", "", 0, 1});
  EXPECT_EQ(f.Get_FENString(), tag);
}

// Each record is read into an object that holds the standard start position, so that fields the
// record leaves out show that they keep their values.
TEST(CfenParse, TableOfRecords) {
  struct Case {
    std::string tag;
    Fields want;
  };
  const Case cases[] = {
      {Tag("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 33"), {"4k3/8/8/3pP3/8/8/8/4K3", 1, "", "d6", 0, 33}},
      {Tag("8/8/8/8/8/8/8/8 b Kq E3 12 7"), {"8/8/8/8/8/8/8/8", 2, "Kq", "e3", 12, 7}},
      // several blanks count as one
      {Tag("8/8/8/8/8/8/8/8   b   kq   -   4   9"), {"8/8/8/8/8/8/8/8", 2, "kq", "", 4, 9}},
      // "-" for the clock reads 0, for the full-move number 1
      {Tag("8/8/8/8/8/8/8/8 w - - - -"), {"8/8/8/8/8/8/8/8", 1, "", "", 0, 1}},
      // colour letters: case does not count, anything else is 0
      {Tag("8/8/8/8/8/8/8/8 W"), {"8/8/8/8/8/8/8/8", 1, "KQkq", "", 0, 1}},
      {Tag("8/8/8/8/8/8/8/8 B"), {"8/8/8/8/8/8/8/8", 2, "KQkq", "", 0, 1}},
      {Tag("8/8/8/8/8/8/8/8 x"), {"8/8/8/8/8/8/8/8", 0, "KQkq", "", 0, 1}},
      // only the board: the five other values stay
      {Tag("8/8/8/8/8/8/8/k6K"), {"8/8/8/8/8/8/8/k6K", 1, "KQkq", "", 0, 1}},
      // numbers: leading number, halves to even, no number is 0
      {Tag("8/8/8/8/8/8/8/8 w - - 2.5 1.5"), {"8/8/8/8/8/8/8/8", 1, "", "", 2, 2}},
      {Tag("8/8/8/8/8/8/8/8 w - - x 12 trailing"), {"8/8/8/8/8/8/8/8", 1, "", "", 0, 12}},
      // the frame is optional piece by piece
      {"[FEN 8/8/8/8/8/8/8/8 b - - 5 6]", {"8/8/8/8/8/8/8/8", 2, "", "", 5, 6}},
      {"FEN \"8/8/8/8/8/8/8/8 b - - 5 6\"", {"8/8/8/8/8/8/8/8", 2, "", "", 5, 6}},
  };
  for (const auto& c : cases) {
    cfen f;
    f.SetStartingPosition();
    f.Let_FENString(c.tag);
    SCOPED_TRACE(c.tag);
    ExpectFields(f, c.want);
  }
}

TEST(CfenParse, EmptyOrFrameOnlyTagChangesNothing) {
  for (const std::string tag : {"", "[FEN \"\"]", "[]", "FEN"}) {
    cfen f;
    f.SetStartingPosition();
    f.Let_FENString(tag);
    ExpectFields(f, {kStartBoard, 1, "KQkq", "", 0, 1});
    EXPECT_EQ(f.Get_B64Board(), kStartImage);
  }
}

TEST(CfenParse, StartUpKindIsNeverTouched) {
  cfen f;
  f.Let_BoardSetup(1);
  f.Let_FENString(Tag("8/8/8/8/8/8/8/8 w - - 0 1"));
  f.ClearBoard();
  f.SetStartingPosition();
  EXPECT_EQ(f.Get_BoardSetup(), 1);
}

// A clock outside 32 bits ends the parse at that field: the fields before it are taken, the
// full-move number keeps its old value.
TEST(CfenParse, ClockOutOfRangeEndsTheParseThere) {
  cfen f;
  f.SetStartingPosition();
  f.Let_FENString(Tag("8/8/8/8/8/8/8/8 b q e6 99999999999 40"));
  ExpectFields(f, {"8/8/8/8/8/8/8/8", 2, "q", "e6", 0, 1});
}

TEST(CfenBoard, FenBoardToImageAndBack) {
  struct Case {
    std::string fen_board, image;
  };
  const Case cases[] = {
      {kStartBoard, kStartImage},
      {"8/8/8/8/8/8/8/8", std::string(64, ' ')},
      {"4k3/8/8/8/8/8/8/R3K2R", "R   K  R" + std::string(48, ' ') + "    k   "},
      {"7p/8/8/8/8/8/8/P7", "P" + std::string(62, ' ') + "p"},
  };
  for (const auto& c : cases) {
    cfen f;
    f.Let_FENBoard(c.fen_board);
    EXPECT_EQ(f.Get_B64Board(), c.image) << c.fen_board;
    cfen g;
    g.Let_B64Board(c.image);
    EXPECT_EQ(g.Get_FENBoard(), c.fen_board) << c.fen_board;
  }
}

TEST(CfenBoard, EmptyTextsMeanTheEmptyBoard) {
  cfen f;
  f.SetStartingPosition();
  f.Let_FENBoard("");
  EXPECT_EQ(f.Get_FENBoard(), "8/8/8/8/8/8/8/8");
  EXPECT_EQ(f.Get_B64Board(), std::string(64, ' '));
  f.SetStartingPosition();
  f.Let_B64Board("");
  EXPECT_EQ(f.Get_B64Board(), std::string(64, ' '));
  EXPECT_EQ(f.Get_FENBoard(), "8/8/8/8/8/8/8/8");
}

// No test of the FEN board: the image simply comes out malformed; a board takes it only through
// its length-safe image setter.
TEST(CfenBoard, MalformedBoardsGiveMalformedImages) {
  cfen f;
  f.Let_FENBoard("9/8/8/8/8/8/8/8");
  EXPECT_EQ(f.Get_B64Board().size(), 65u);
  f.Let_FENBoard("8/8");
  EXPECT_EQ(f.Get_B64Board(), std::string(16, ' '));
  f.Let_FENBoard("x0/8/8/8/8/8/8/8");
  EXPECT_EQ(f.Get_B64Board(), std::string(56, ' ') + "x0");
}

TEST(CfenBoard, ShortAndLongImages) {
  cfen f;
  f.Let_B64Board("RN");  // past the end reads as nothing
  EXPECT_EQ(f.Get_FENBoard(), "///////RN");
  f.Let_B64Board(std::string(64, ' ') + "KQ");  // beyond 64 is not read
  EXPECT_EQ(f.Get_FENBoard(), "8/8/8/8/8/8/8/8");
  f.Let_B64Board("K  ");  // a run of blanks is ended by the end of the image
  EXPECT_EQ(f.Get_FENBoard(), "///////K2");
}

TEST(CfenFields, SettersStoreAsTheyShould) {
  cfen f;
  f.Let_EPSquare("E6");
  EXPECT_EQ(f.Get_EPSquare(), "e6");
  f.Let_CastlingFlags("qK");
  EXPECT_EQ(f.Get_CastlingFlags(), "qK");
  f.SetStartingPosition();
  f.ClearBoard();
  ExpectFields(f, {"8/8/8/8/8/8/8/8", 0, "", "", 0, 0});
  EXPECT_EQ(f.Get_B64Board(), std::string(64, ' '));
}

TEST(FenNumberRule, Table) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"", 0},
                        {"x", 0},
                        {"12", 12},
                        {"012", 12},
                        {"1.5", 2},
                        {"2.5", 2},
                        {"0.5", 0},
                        {".5", 0},
                        {"3.", 3},
                        {"-4", -4},
                        {"+7", 7},
                        {"5abc", 5},
                        {"1.2.3", 1},
                        {"-", 0},
                        {".", 0},
                        {"2147483647", 2147483647},
                        {"-2147483648", -2147483648}};
  for (const auto& c : cases) EXPECT_EQ(fen_number(c.text), c.value) << c.text;
  EXPECT_THROW(fen_number("2147483648"), Error);
  EXPECT_THROW(fen_number(std::string(400, '9')), Error);
}

}  // namespace
