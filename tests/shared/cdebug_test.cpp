/*
 * Checks the trace object by the files it leaves on disk. The fixture sets the module's trace
 * level to 1 and gives each test its own folder; configured() fills in the settings and applies
 * the level, which turns file output on. The tests then call TraceEnter and TraceExit and read the
 * numbered files back through lines_of() and body(), which strip the line ends and the clock time.
 * Depth, rotation, resets after a changed setting, size overflow and an unwritable folder are
 * covered this way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/sys/sysfiles.h"
#include "shared/cdebug.h"
#include "shared/error.h"
#include "shared/modstate.h"
#include "support/tempdir.h"

using namespace tav;
using testing_support::TempDir;

namespace {

// An unreadable file gives the same empty list as an empty one, so check the count before
// indexing.
std::vector<std::string> lines_of(const std::string& path) {
  std::string data;
  if (!plat::sys::ReadWholeFile(path, data)) return {};
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // Without this stop, npos + 2 would wrap round to 1 and the loop could go round for ever. The
    // unfinished tail is left out.
    if (end == std::string::npos) break;
    out.push_back(data.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

// The part after "hh:mm:ss ".
std::string body(const std::string& line) {
  EXPECT_TRUE(std::regex_match(line.substr(0, 9), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] ")))
      << line;
  // substr throws for a line shorter than 9 characters; the EXPECT above records a failure but
  // does not stop the test.
  return line.substr(9);
}

class CdebugTest : public ::testing::Test {
 protected:
  // The level is module state shared by the whole test program, so TearDown puts it back to 0. A
  // trace object takes it up only at ApplyLevel().
  void SetUp() override { current_module().TraceLevel = 1; }
  void TearDown() override { current_module().TraceLevel = 0; }

  // A trace object in file mode, configured as the control configures it.
  cdebug configured() {
    cdebug d(dir.path());
    d.Let_Prefix("kel");
    d.Let_RingSize(10);
    d.Let_FileCount(4);
    d.Let_MaxSizeKB(4096);
    d.ApplyLevel();
    return d;
  }

  TempDir dir;
};

TEST_F(CdebugTest, LinesCarryTimeIndentationAndValues) {
  cdebug d = configured();
  // An entry is written at the current depth and then raises it; an exit lowers it first. Both
  // cboard lines therefore stand one space in and both cking.ExecuteMove lines at the margin.
  d.TraceEnter("cking", "ExecuteMove", {"e1", "g1"});
  // A default trace_value prints nothing at all, while an empty string prints "[]": five values
  // give four brackets here.
  d.TraceEnter("cboard", "Get_Man", {trace_value(), std::string(), 7, true, 2.5});
  // An exit takes four values. The empty second one still uses a place, so "dropped fifth" is cut
  // although only three brackets are printed.
  d.TraceExit("cboard", "Get_Man", {"K", trace_value(), false, 3, "dropped fifth"});
  d.TraceExit("cking", "ExecuteMove");
  d.TraceExit("cking", "ExecuteMove");  // below depth 0 stays at 0

  auto lines = lines_of(d.trace_file_name(1));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(body(lines[0]), "cking.ExecuteMove[e1][g1]");
  EXPECT_EQ(body(lines[1]), " cboard.Get_Man[][7][True][2.5]");
  EXPECT_EQ(body(lines[2]), " cboard.Get_Man exits[K][False][3]");
  EXPECT_EQ(body(lines[3]), "cking.ExecuteMove exits");
  EXPECT_EQ(body(lines[4]), "cking.ExecuteMove exits");
  EXPECT_EQ(d.Get_Depth(), 0);
  EXPECT_EQ(d.trace_file_name(1), dir.file("kel_1.trc"));
}

TEST_F(CdebugTest, DepthIsCappedAt99) {
  cdebug d = configured();
  for (int i = 0; i < 120; ++i) d.TraceEnter("c", "p");
  EXPECT_EQ(d.Get_Depth(), 99);
  auto lines = lines_of(d.trace_file_name(1));
  ASSERT_EQ(lines.size(), 120u);
  // Line n has n spaces up to the cap: lines[99] is the first with 99, and lines[119] has no more.
  EXPECT_EQ(body(lines[99]), std::string(99, ' ') + "c.p");
  EXPECT_EQ(body(lines[119]), std::string(99, ' ') + "c.p");
  d.TraceEnter("c", "p", {"a", "b", "c", "d", "e", "f"});  // at most five values
  EXPECT_EQ(body(lines_of(d.trace_file_name(1)).back()),
            std::string(99, ' ') + "c.p[a][b][c][d][e]");
}

TEST_F(CdebugTest, OffModeWritesNothingButCountsDepth) {
  cdebug d(dir.path());
  d.Let_Prefix("kel");
  // ApplyLevel() has not been called, so the object is still off although the module's level is 1.
  d.TraceEnter("c", "p");
  d.TraceEnter("c", "q");
  EXPECT_EQ(d.Get_Depth(), 2);
  EXPECT_FALSE(plat::sys::FileExists(d.trace_file_name(1)));
  current_module().TraceLevel = 0;
  d.ApplyLevel();
  EXPECT_EQ(d.Get_Mode(), cdebug::ModeOff);
}

TEST_F(CdebugTest, RotatesThroughGenerationsAtTheSizeLimit) {
  cdebug d = configured();
  d.Let_MaxSizeKB(1);  // 1024 bytes
  // Fill the current file to exactly the limit: it is not rotated yet.
  ASSERT_TRUE(plat::sys::AppendToFile(d.trace_file_name(1), std::string(1024, 'x')));
  for (int g = 2; g <= 4; ++g)
    ASSERT_TRUE(plat::sys::AppendToFile(d.trace_file_name(g), "generation " + std::to_string(g)));
  d.TraceEnter("c", "first");
  // 1024 old bytes, 9 for the time, 7 for "c.first" and 2 for CR LF make 1042, now over the limit.
  EXPECT_EQ(plat::sys::FileLength(d.trace_file_name(1)), 1024 + 9 + 7 + 2);
  // One byte more than the limit: the next line rotates first.
  d.TraceEnter("c", "second");
  std::string g2, g3, g4;
  ASSERT_TRUE(plat::sys::ReadWholeFile(d.trace_file_name(2), g2));
  ASSERT_TRUE(plat::sys::ReadWholeFile(d.trace_file_name(3), g3));
  ASSERT_TRUE(plat::sys::ReadWholeFile(d.trace_file_name(4), g4));
  // Each file has moved up one number: the 1042 bytes are now in 2, the old 2 in 3 and the old 3
  // in 4. The old 4 is gone, since the file count is 4.
  EXPECT_EQ(g2.size(), 1024u + 18);
  EXPECT_EQ(g3, "generation 2");
  EXPECT_EQ(g4, "generation 3");
  EXPECT_FALSE(plat::sys::FileExists(d.trace_file_name(5)));
  auto current = lines_of(d.trace_file_name(1));
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(body(current[0]), " c.second");
}

TEST_F(CdebugTest, SettingsResetOnlyWhenTheyChange) {
  cdebug d = configured();
  auto touch_all = [&] {
    for (int16_t g = 1; g <= 10; ++g) plat::sys::AppendToFile(d.trace_file_name(g), "x");
  };
  touch_all();
  // Raises the depth to 1, so that a reset, which puts it back to 0, can be told from none.
  d.TraceEnter("c", "p");
  d.Let_Prefix(" kel ");  // same text once trimmed: no reset
  d.Let_FileCount(4);
  d.Let_RingSize(10);
  d.Let_MaxSizeKB(4096);
  EXPECT_TRUE(plat::sys::FileExists(d.trace_file_name(1)));
  EXPECT_EQ(d.Get_Depth(), 1);
  EXPECT_EQ(d.Get_MaxSize(), 4194304);
  EXPECT_EQ(d.Get_MaxSizeKB(), 4096);

  d.Let_FileCount(12);  // a change resets: generations 1 to 9 go, 10 stays
  for (int16_t g = 1; g <= 9; ++g) EXPECT_FALSE(plat::sys::FileExists(d.trace_file_name(g))) << g;
  EXPECT_TRUE(plat::sys::FileExists(d.trace_file_name(10)));
  EXPECT_EQ(d.Get_Depth(), 0);

  touch_all();
  d.Let_Prefix("KEL");  // another letter case is another prefix: the new prefix's files go
  EXPECT_EQ(d.Get_Prefix(), "KEL");
  // The reset after the prefix change looks for files named with "KEL", so those of the former
  // prefix stay.
  EXPECT_TRUE(plat::sys::FileExists(dir.file("kel_1.trc")));
}

TEST_F(CdebugTest, MaxSizeOverflowRaisesAndKeepsTheLimit) {
  cdebug d = configured();
  // 2097152 * 1024 is 2^31, one more than an int32_t holds; 2097151 * 1024 = 2147482624 still
  // fits. On the negative side -2097152 would give exactly -2^31, so -2097153 is the first to
  // overflow.
  EXPECT_THROW(d.Let_MaxSizeKB(2097152), Error);
  EXPECT_THROW(d.Let_MaxSizeKB(-2097153), Error);
  EXPECT_EQ(d.Get_MaxSizeKB(), 4096);
  d.Let_MaxSizeKB(2097151);
  EXPECT_EQ(d.Get_MaxSize(), 2097151 * 1024);
}

TEST_F(CdebugTest, AnUnwritableTraceFileLosesTheLineQuietly) {
  cdebug d(dir.file("no/such/folder"));
  d.ApplyLevel();
  EXPECT_NO_THROW(d.TraceEnter("c", "p"));
  // The failed write must not leave the busy flag set, and the depth still counts the entry.
  EXPECT_FALSE(d.Get_Busy());
  EXPECT_EQ(d.Get_Depth(), 1);
}

TEST_F(CdebugTest, NewObjectUsesItsLibraryFolderAndDeletesNothing) {
  cdebug d;
  EXPECT_EQ(d.Get_Prefix(), "qvd");
  EXPECT_EQ(d.Get_FileCount(), 0);
  EXPECT_EQ(d.Get_Module(), "cdebug");
  // Linked into this test program, the trace object's module is the test executable.
  EXPECT_EQ(d.Get_Folder(), plat::sys::ExecutableFolder());
}

}  // namespace
