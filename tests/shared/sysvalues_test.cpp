/*
 * Checks the small value helpers of the platform layer: trimming, path joining, rounding to a
 * 32-bit whole number and the scope guard OnExit. Most tests run a table of inputs and expected
 * results through one function. Overflow cases go through overflow_number(), which turns the
 * raised error into its number so that it can be compared like any other value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/sys/error.h"
#include "platform/sys/onexit.h"
#include "platform/sys/sysfiles.h"
#include "platform/sys/text.h"
#include "platform/sys/whole.h"

using namespace plat::sys;

namespace {

// The default set of blanks is the space alone, and even kSpacesAndTabs leaves a carriage return
// in place, so "\r a \r" comes back unchanged.
TEST(SysValues, TrimTakesSpacesOnlyUnlessTabsAreNamed) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta b\t"), "\ta b\t");
  EXPECT_EQ(Trim(" \t a b \t ", kSpacesAndTabs), "a b");
  EXPECT_EQ(Trim("\r a \r", kSpacesAndTabs), "\r a \r");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(TrimView(" x "), "x");
}

TEST(SysValues, TrimInPlaceTakesBothEnds) {
  // clang-format off
  struct { const char* text; std::string_view blanks; const char* trimmed; } cases[] = {
      {"  a b  ", kSpaces, "a b"}, {"\ta b\t", kSpaces, "\ta b\t"},
      {" \t a b \t ", kSpacesAndTabs, "a b"},
      {"a", kSpaces, "a"}, {" a", kSpaces, "a"}, {"a ", kSpaces, "a"},
      {"    ", kSpaces, ""}, {"", kSpaces, ""}, {"\t\t", kSpacesAndTabs, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    // TrimInPlace edits its argument, so each case works on a copy. Text made only of blanks has
    // to end up empty.
    std::string s = c.text;
    TrimInPlace(s, c.blanks);
    EXPECT_EQ(s, c.trimmed) << '"' << c.text << '"';
  }
  // A long text keeps its inside whole.
  std::string long_text = "  " + std::string(100000, 'x') + " y  ";
  // Two blanks go from each end; the single space before "y" is inside the text and stays.
  TrimInPlace(long_text);
  EXPECT_EQ(long_text, std::string(100000, 'x') + " y");
}

// A slash is added unless the folder is empty or already ends in "/" or "\\". Blanks are kept,
// unlike in BGenUtil::JoinPath, which trims both parts. An empty name still gets the separator:
// "/opt/b/".
TEST(SysValues, JoinPathAddsOneSeparatorAndChangesNothingElse) {
  // clang-format off
  struct { const char* folder; const char* name; const char* joined; } cases[] = {
      {"",          "a.ini",  "a.ini"},
      {"/opt/b",    "a.ini",  "/opt/b/a.ini"},
      {"/opt/b/",   "a.ini",  "/opt/b/a.ini"},
      {"/",         "a.ini",  "/a.ini"},
      {"C:\\b\\",   "a.ini",  "C:\\b\\a.ini"},
      {"C:\\b",     "a.ini",  "C:\\b/a.ini"},
      {" /opt/b ",  " a.ini", " /opt/b / a.ini"},
      {"/opt/b",    "",       "/opt/b/"},
      {"/opt/b",    "*?.trc", "/opt/b/*?.trc"},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(JoinPath(c.folder, c.name), c.joined)
        << '"' << c.folder << "\" + \"" << c.name << '"';
}

// Returns 0 when nothing is raised, which cannot be mistaken for the overflow number 6.
int32_t overflow_number(double value) {
  try {
    WholeNumber(value);
  } catch (const plat::Error& e) {
    EXPECT_STREQ(e.what(), "Overflow");
    return e.Number();
  }
  return 0;
}

TEST(SysValues, WholeNumberRoundsHalvesToEvenWithinThe32BitRange) {
  // clang-format off
  struct { double value; int32_t whole; } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {1.4999, 1},
      {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {-3.5, -4}, {-1.4999, -1},
      {2147483647.0, 2147483647},   {2147483647.4, 2147483647},  {2147483646.5, 2147483646},
      {-2147483648.0, -2147483647 - 1}, {-2147483648.5, -2147483647 - 1},
      {-2147483647.5, -2147483647 - 1},
      // Single-precision twips as the forms store them: 2147483520 is the largest below 2^31.
      {static_cast<double>(2147483520.0f), 2147483520},
      {static_cast<double>(-2147483648.0f), -2147483647 - 1},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(WholeNumber(c.value), c.whole) << c.value;
}

// The range applies to the rounded value: 2147483647.4 is accepted, but 2147483647.5 goes to the
// even 2147483648 and overflows. NaN compares false with every bound, so a plain "below or above"
// test would let it through.
TEST(SysValues, WholeNumberRaisesOverflowOutsideTheRangeAndForNoNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double value :
       {2147483647.5, 2147483648.0, static_cast<double>(2147483648.0f), -2147483648.6,
        -2147483649.0, 1e30, -1e30, inf, -inf, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(overflow_number(value), 6) << value;
}

TEST(SysValues, OnExitRunsOnceWhenTheScopeEndsOrAnErrorLeavesIt) {
  int runs = 0;
  {
    OnExit guard([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);

  EXPECT_THROW(
      {
        OnExit guard([&] { ++runs; });
        throw std::runtime_error("leaves");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);

  {
    OnExit guard([&] { ++runs; });
    // Run() performs the action at once and uses it up: the count is 3 here and still 3 after the
    // scope ends.
    guard.Run();
    EXPECT_EQ(runs, 3);
  }
  EXPECT_EQ(runs, 3);

  // Run lets the action's error pass; at the scope's end it is dropped.
  EXPECT_THROW(
      {
        OnExit guard([] { throw plat::Error(5, "run"); });
        guard.Run();
      },
      plat::Error);
  // An error that left the guard's destructor would end the program through std::terminate, so it
  // has to be swallowed there. Code that needs to see the action's error must call Run().
  EXPECT_NO_THROW({ OnExit guard([] { throw plat::Error(5, "end"); }); });
}

}  // namespace
