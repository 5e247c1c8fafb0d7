#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shared/bstatic.h"
#include "shared/error.h"

using namespace tav;

namespace {

struct SquareCase {
  square_arg input;
  int32_t index;
  std::string name;
  bool valid;
};

TEST(BStaticTest, SquareArgumentsGiveIndexAndName) {
  const SquareCase cases[] = {
      {"A1", 0, "a1", true},         {"e4", 28, "e4", true},      {" a1", -1, " a1", false},
      {"a9", -1, "", false},         {"", -1, "", false},         {int32_t{64}, -1, "", false},
      {int32_t{-1}, -1, "", false},  {int32_t{0}, 0, "a1", true}, {int32_t{63}, 63, "h8", true},
      {"H8", 63, "h8", true},        {"i1", -1, "", false},       {"a0", -1, "", false},
      {square_arg(), -1, "", false}, {12.5, 12, "e2", true},      {1e12, -1, "", false},
  };
  for (const auto& c : cases) {
    int32_t index = 99;
    std::string name = "x";
    BStatic::GetSquareIndexAndAN(c.input, index, name);
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(BStatic::ValidSquare(c.input), c.valid) << c.name;
  }
}

// A square argument's index without its name: a text read as a square's name in either case,
// nothing around it; a number by its nearest whole number, a half going to the even one, within 0
// to 63. A number no whole number holds names no square and raises nothing to the caller.
TEST(BStaticTest, SquareIndexOfAnArgument) {
  const struct {
    square_arg input;
    int32_t index;
  } cases[] = {
      {"a1", 0},         {"H8", 63},        {"e4", 28},         {" e4", -1},     {"e4 ", -1},
      {"i1", -1},        {"", -1},          {square_arg(), -1}, {int32_t{0}, 0}, {int32_t{63}, 63},
      {int32_t{64}, -1}, {int32_t{-1}, -1}, {-0.5, 0},          {-0.51, -1},     {62.5, 62},
      {63.49, 63},       {63.5, -1},        {1e12, -1},         {-1e12, -1},     {std::nan(""), -1},
  };
  for (const auto& c : cases) {
    int32_t index = 99;
    EXPECT_NO_THROW(index = BStatic::square_index_of_arg(c.input));
    EXPECT_EQ(index, c.index) << (c.input.is_text() ? c.input.text()
                                                    : std::to_string(c.input.number()));
  }
}

TEST(BStaticTest, NameConversions) {
  struct Case {
    std::string name;
    int32_t index;
    int32_t file, rank;  // 0, 0: an error to the caller
  };
  const Case cases[] = {
      {"A1", 0, 1, 1}, {"e4", 28, 5, 4},  {" a1", -1, 1, 1}, {"a9", -1, 1, 9},
      {"", -1, 0, 0},  {"z5", -1, 26, 5}, {"h8", 63, 8, 8},  {"ax", -1, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BStatic::ANSquareIndex(c.name), c.index) << c.name;
    int32_t file = -7, rank = -7;
    if (c.file == 0) {
      EXPECT_THROW(BStatic::ANToFileRank(c.name, file, rank), Error) << c.name;
      EXPECT_THROW(BGenUtil::ANFile(c.name), Error);
      EXPECT_THROW(BStatic::ANRank(c.name), Error);
    } else {
      BStatic::ANFileRank(c.name, file, rank);
      EXPECT_EQ(file, c.file) << c.name;
      EXPECT_EQ(rank, c.rank) << c.name;
      EXPECT_EQ(BGenUtil::ANFile(c.name), c.file);
      EXPECT_EQ(BStatic::ANRank(c.name), c.rank);
    }
  }
}

TEST(BStaticTest, SquareANHasNoRangeCheck) {
  EXPECT_EQ(BStatic::SquareAN(0), "a1");
  EXPECT_EQ(BStatic::SquareAN(63), "h8");
  EXPECT_EQ(BStatic::SquareAN(64), "a9");
  EXPECT_EQ(BStatic::SquareAN(-1), std::string(1, char(96)) + "1");
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(BStatic::ANSquareIndex(BStatic::SquareAN(i)), i);
}

// The model's one reading of a square's name into its index, and back: a file letter "a" to "h"
// (also "A" to "H" where either case is taken) and a rank "1" to "8", nothing around them; the
// letters and digits just beyond each end name no square.
TEST(SquareNames, NameAndIndexBothWays) {
  struct Case {
    const char* name;
    int32_t lower_case;   // square_index_of(name)
    int32_t either_case;  // square_index_of(name, true)
  };
  const Case cases[] = {
      {"a1", 0, 0},    {"h1", 7, 7},    {"a8", 56, 56}, {"h8", 63, 63}, {"e4", 28, 28},
      {"E4", -1, 28},  {"A1", -1, 0},   {"H8", -1, 63}, {"i1", -1, -1}, {"I1", -1, -1},
      {"`1", -1, -1},  {"@1", -1, -1},  {"a0", -1, -1}, {"a9", -1, -1}, {"e", -1, -1},
      {"e44", -1, -1}, {" e4", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(square_index_of(c.name), c.lower_case) << c.name;
    EXPECT_EQ(square_index_of(c.name, true), c.either_case) << c.name;
  }
  EXPECT_EQ(square_name_of(0), "a1");
  EXPECT_EQ(square_name_of(7), "h1");
  EXPECT_EQ(square_name_of(56), "a8");
  EXPECT_EQ(square_name_of(63), "h8");
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(square_index_of(square_name_of(i)), i);
}

TEST(BStaticTest, ManLetters) {
  for (const char* man : {"", "   ", " k ", "K", "p", "N"})
    EXPECT_TRUE(BStatic::IsValidMan(man)) << man;
  for (const char* man : {"KK", "x", "1", "k k"}) EXPECT_FALSE(BStatic::IsValidMan(man)) << man;
}

TEST(BGenUtilTest, ColoursNamesAndPaths) {
  EXPECT_EQ(BGenUtil::OtherColor(1), 2);
  EXPECT_EQ(BGenUtil::OtherColor(2), 1);
  for (int32_t c : {0, 3, -1, 100}) EXPECT_EQ(BGenUtil::OtherColor(c), 0);

  EXPECT_EQ(BGenUtil::SquareName(1, 1), "a1");
  EXPECT_EQ(BGenUtil::SquareName(8, 8), "h8");
  EXPECT_EQ(BGenUtil::SquareName(9, 1), "i1");
  EXPECT_EQ(BGenUtil::SquareName(1, 10), "a10");
  EXPECT_THROW(BGenUtil::SquareName(200, 1), Error);
  EXPECT_THROW(BGenUtil::SquareName(-100, 1), Error);

  EXPECT_EQ(BGenUtil::JoinPath("", " name.hlp "), "name.hlp");
  EXPECT_EQ(BGenUtil::JoinPath(" /opt/x ", "a.trc"), "/opt/x/a.trc");
  EXPECT_EQ(BGenUtil::JoinPath("/opt/x/", "a.trc"), "/opt/x/a.trc");
  // Names are used literally, never as patterns.
  EXPECT_EQ(BGenUtil::JoinPath("/var/games", "*?.trc"), "/var/games/*?.trc");
}

}  // namespace
