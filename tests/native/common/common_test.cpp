// Memory variables, address checks, base 36, blank squeezing, comparisons and file helpers.
#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "native/common/ncommon.h"
#include "support/tempdir.h"

namespace {

// Checks the shared native helpers by their results: base 36 texts, in-place text and byte work,
// memory variables, address ranges, files and system facts. Outputs are often preset to an odd
// value such as 99 or -1, so that a value written by the call shows up. The memory variable tests
// follow a handle from allocation through resizing to freeing, and also pass addresses that were
// never allocated as one. The file tests share a fixture that makes real files in a temporary
// folder, and a helper runs calls that might block on a separate thread.
std::string B36(int32_t v) {
  char buf[7];
  kovB36String(v, buf);
  return buf;
}

TEST(Base36, TextsOfNumbers) {
  EXPECT_EQ(B36(0), "000000");
  EXPECT_EQ(B36(35), "00000Z");
  EXPECT_EQ(B36(36), "000010");
  // 1000 is 27 * 36 + 28, the digits R and S, padded with zeros to six places.
  EXPECT_EQ(B36(1000), "0000RS");
  EXPECT_EQ(B36(2147483647), "ZIK0ZJ");
  // Negative numbers have no text of their own and come out as zero.
  EXPECT_EQ(B36(-5), "000000");
}

TEST(Base36, ValuesOfTexts) {
  EXPECT_EQ(kovB36Value(""), 0);
  EXPECT_EQ(kovB36Value(nullptr), 0);
  EXPECT_EQ(kovB36Value("z"), 35);
  // The hyphen counts as a zero digit and still holds its place: 1 * 1296 + 0 * 36 + 1 = 1297.
  EXPECT_EQ(kovB36Value("1-1"), 1297);
  // Only the last six characters of a longer text count.
  EXPECT_EQ(kovB36Value("XYABCDEFGH"), kovB36Value("CDEFGH"));
  EXPECT_EQ(kovB36Value("ZIK0ZJ"), 2147483647);
  // Six Z digits make 36^6 - 1 = 2176782335, which is beyond int32_t and wraps by 2^32 to this
  // negative number.
  EXPECT_EQ(kovB36Value("ZZZZZZ"), -2118184961);
  std::string text = "a-b";
  kovB36Value(text.c_str());
  EXPECT_EQ(text, "a-b");  // the caller's text is not cleaned
}

// Blanks at both ends go and inner runs shrink to one, while a tab is kept as ordinary text. The
// function rewrites its argument, so each literal is first copied into a writable buffer.
TEST(Texts, SqueezeBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  a   b  ", "a b"}, {"    ", ""},         {"a\tb", "a\tb"}, {"", ""},
               {"x", "x"},           {" a  b c ", "a b c"}};
  for (const auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    kovSqueezeBlanks(buf);
    EXPECT_STREQ(buf, c.out) << '"' << c.in << '"';
  }
}

TEST(Bytes, CompareAndAbs) {
  EXPECT_EQ(nc_Compare("abc", "abd", 0), 0);
  // The texts differ only in their third byte, so a count of 2 finds them equal and a count of 3
  // does not.
  EXPECT_EQ(nc_Compare("abc", "abd", 2), 0);
  EXPECT_EQ(nc_Compare("abc", "abd", 3), -1);
  EXPECT_EQ(nc_Compare("abd", "abc", 3), 1);
  EXPECT_EQ(nc_Compare("\xff", "\x01", 1), 1);  // unsigned bytes
  // A negative count compares nothing, just like zero.
  EXPECT_EQ(nc_Compare("a", "b", -3), 0);
  // The smallest value has no positive counterpart in its type, so the result stops at the largest
  // one.
  EXPECT_EQ(kovAbs(INT32_MIN), INT32_MAX);
  EXPECT_EQ(kovAbs16(-32000), 32000);
  EXPECT_EQ(kovAbs16(INT16_MIN), INT16_MAX);
}

TEST(Bytes, OverlappingCopy) {
  char buf[] = "abcdefgh";
  // Source and target share buf[2] to buf[4]. A plain forward byte loop would read bytes it had
  // just written and give "abababah"; the expected text shows the source as it was before the
  // copy.
  nc_Copy(buf + 2, buf, 5);
  EXPECT_STREQ(buf, "ababcdeh");
}

TEST(MemVar, AllocatedBlocksAreZeroedAndKnown) {
  nc_MemVar h = nc_MemVarAlloc(100);
  ASSERT_NE(h, 0);
  // The handle is the address of the data itself, so converting it to a pointer changes no bits.
  EXPECT_EQ(nc_MemVarPtr(h), reinterpret_cast<void*>(h));
  EXPECT_EQ(nc_MemVarSize(h), 100);
  EXPECT_TRUE(nc_MemVarValid(h));
  const auto* p = static_cast<const unsigned char*>(nc_MemVarPtr(h));
  for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);
  nc_MemVarFree(h);
  EXPECT_FALSE(nc_MemVarValid(h));
  EXPECT_EQ(nc_MemVarSize(h), 0);
}

TEST(MemVar, ForeignAndBadHandlesAreRefused) {
  int local = 0;
  void* plain = std::malloc(64);
  // Fills the block with a known pattern, so the bytes in front of the fake handle below are not
  // left to chance.
  std::memset(plain, 0x4D, 64);
  // Covers null, small numbers, a stack address, a spot inside an ordinary heap block and a
  // negative number. The checks must answer for each one without crashing.
  for (intptr_t h : {intptr_t{0}, intptr_t{16}, intptr_t{12345}, reinterpret_cast<intptr_t>(&local),
                     reinterpret_cast<intptr_t>(plain) + 16, intptr_t{-16}}) {
    EXPECT_FALSE(nc_MemVarValid(h)) << h;
    EXPECT_EQ(nc_MemVarPtr(h), nullptr);
    EXPECT_EQ(nc_MemVarSize(h), 0);
    // If this released anything, the std::free after the loop would act on a damaged heap.
    nc_MemVarFree(h);  // ignored
  }
  std::free(plain);
  EXPECT_EQ(nc_MemVarAlloc(-1), 0);
  EXPECT_EQ(nc_MemVarAlloc(NC_MEMVAR_MAX_SIZE + 1), 0);
  // Zero is a valid size and gives a real handle that must be freed; a handle of 0 means that the
  // allocation failed.
  nc_MemVar empty = nc_MemVarAlloc(0);
  EXPECT_TRUE(nc_MemVarValid(empty));
  nc_MemVarFree(empty);
}

TEST(MemVar, ResizeKeepsContentAndZeroFillsGrowth) {
  nc_MemVar h = nc_MemVarAlloc(4);
  std::memcpy(nc_MemVarPtr(h), "wxyz", 4);
  // The handle goes in by address because the block may move, so data pointers taken earlier must
  // be fetched again afterwards.
  ASSERT_EQ(nc_MemVarResize(&h, 5000), 0);
  EXPECT_EQ(nc_MemVarSize(h), 5000);
  const auto* p = static_cast<const char*>(nc_MemVarPtr(h));
  EXPECT_EQ(std::string(p, 4), "wxyz");
  for (int i = 4; i < 5000; i++) ASSERT_EQ(p[i], 0);
  ASSERT_EQ(nc_MemVarResize(&h, 2), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(nc_MemVarPtr(h)), 2), "wx");
  // A refused resize must leave both the variable and its block as they were, or the caller would
  // lose the only handle to it.
  nc_MemVar before = h;
  EXPECT_EQ(nc_MemVarResize(&h, -1), -1);
  EXPECT_EQ(h, before);
  nc_MemVar bad = 12345;
  EXPECT_EQ(nc_MemVarResize(&bad, 10), -1);
  EXPECT_EQ(bad, 12345);
  nc_MemVarFree(h);
}

TEST(MemVar, TrustedFunctionsCheckTheHeader) {
  nc_MemVar h = nc_MemVarAlloc(10);
  EXPECT_EQ(nc_MemVarSizeTrusted(h), 10);
  ASSERT_EQ(nc_MemVarResizeTrusted(&h, 20), 0);
  EXPECT_EQ(nc_MemVarSizeTrusted(h), 20);
  void* plain = std::calloc(1, 64);  // a heap block without a memory variable's header
  // Pointing 16 bytes into the block keeps the bytes in front of the handle readable; they are
  // zeros from calloc and so do not form a header.
  nc_MemVar fake = reinterpret_cast<intptr_t>(plain) + 16;
  EXPECT_EQ(nc_MemVarSizeTrusted(fake), 0);
  EXPECT_EQ(nc_MemVarResizeTrusted(&fake, 5), -1);
  nc_MemVarFreeTrusted(fake);  // ignored
  std::free(plain);
  nc_MemVarFreeTrusted(h);
  EXPECT_FALSE(nc_MemVarValid(h));
}

TEST(MemVar, FreeBlockClearsTheVariable) {
  nc_MemVar var = 0;
  void* p = kovAllocFixed(&var, 10);
  ASSERT_NE(p, nullptr);
  // The call reports the block twice, as the returned pointer and as the number stored in the
  // variable.
  EXPECT_EQ(reinterpret_cast<intptr_t>(p), var);
  kovFreeBlock(&var);
  // Zeroing the variable is what makes the repeated free below harmless.
  EXPECT_EQ(var, 0);
  kovFreeBlock(&var);  // a second free does nothing
  EXPECT_EQ(kovAllocZeroed(&var, -3), nullptr);
  EXPECT_EQ(var, 0);
}

TEST(AddressChecks, MappingsDecide) {
  char stack[64] = {};
  static const char kLiteral[] = "read only";
  EXPECT_TRUE(nc_RangeWritable(stack, sizeof stack));
  EXPECT_TRUE(nc_RangeReadable(kLiteral, sizeof kLiteral));
  EXPECT_FALSE(nc_RangeWritable(kLiteral, sizeof kLiteral));
  EXPECT_FALSE(nc_RangeReadable(nullptr, 1));
  // An empty range touches no memory, so even a null start passes, whereas a negative length is
  // refused.
  EXPECT_TRUE(nc_RangeWritable(nullptr, 0));
  EXPECT_FALSE(nc_RangeWritable(stack, -1));
  // The end of this range wraps around: the top address less 4, plus 100, lands at 95. A check
  // comparing only the wrapped end would be misled.
  EXPECT_FALSE(nc_RangeReadable(reinterpret_cast<void*>(~uintptr_t{0} - 4), 100));
}

class Files : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir.file(name);
    // The unnamed stream is destroyed at the end of this statement, so the bytes are written and
    // the file is closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(Files, OpenReadAndShare) {
  std::string path = Write("a.bin", "0123456789");
  int fd = 99;
  EXPECT_EQ(kovOpenFile(dir.file("missing").c_str(), 0, 64, &fd), 4);
  // A failed open overwrites the caller's variable with 0, here replacing the 99.
  EXPECT_EQ(fd, 0);
  ASSERT_EQ(kovOpenFile(path.c_str(), 0, 16, &fd), 0);
  int second = 99;
  EXPECT_EQ(kovOpenFile(path.c_str(), 0, 64, &second), 4);  // exclusive holder refuses others
  EXPECT_EQ(second, 0);
  char buf[16];
  EXPECT_EQ(kovSeekFile(fd, 4), 0);
  EXPECT_EQ(kovReadFile(fd, buf, 3), 0);
  EXPECT_EQ(std::string(buf, 3), "456");
  // Reading 3 bytes from offset 4 left the position at 7, so only 3 of the 10 requested bytes
  // remain.
  EXPECT_EQ(kovReadFile(fd, buf, 10), 1);  // more than remains
  EXPECT_EQ(kovSeekFile(fd, -1), 1);
  EXPECT_EQ(kovFileSize(fd), 10);
  // The exclusive holder has to be closed first, or the sharing opens that follow would be
  // refused.
  kovCloseFile(fd);
  ASSERT_EQ(kovOpenFile(path.c_str(), 0, 32, &fd), 0);
  ASSERT_EQ(kovOpenFile(path.c_str(), 0, 64, &second), 0);  // two sharing readers
  kovCloseFile(fd);
  kovCloseFile(second);
  EXPECT_EQ(kovOpenFile(path.c_str(), 7, 64, &fd), 4);        // unknown access
  EXPECT_EQ(kovOpenFile(dir.path().c_str(), 0, 64, &fd), 4);  // a folder is not a file
}

// Runs `call` on a thread; a call still waiting after a few seconds is freed by opening the
// FIFO's writing end, and counts as a hang.
static bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& call) {
  // Written by the worker and polled here, hence atomic. The worker holds references to locals, so
  // this function may not return before joining it.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  // Waits for at most 500 steps of 10 ms, about five seconds.
  for (int i = 0; i < 500 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The answer is taken before the writer opens, since a call freed by the writer also sets the
  // flag but must count as a hang.
  bool returned = done;
  int writer = -1;
  // The writer frees a call that waits for one; a call that stays blocked even then cannot be
  // joined, and the run ends here with a message rather than at the suite's time limit.
  for (int i = 0; i < 500 && !done; i++) {
    // A non-blocking open for writing fails while no reader has the FIFO open, so it is tried
    // again each round until it succeeds.
    if (writer < 0) writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!done) {
    std::fprintf(stderr, "FAILED: a call on the FIFO %s still blocks after its writer opened\n",
                 fifo.c_str());
    std::fflush(stderr);
    // Joining would block forever, and destroying a thread that is still joinable would terminate
    // the program without this message.
    std::_Exit(1);
  }
  worker.join();
  if (writer >= 0) ::close(writer);
  return returned;
}

TEST_F(Files, AFifoIsRefusedWithoutWaitingForAWriter) {
  std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int fd = 99;
  int16_t opened = 0;
  EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { opened = kovOpenFile(fifo.c_str(), 0, 64, &fd); }));
  EXPECT_EQ(opened, 4);
  if (opened == 0) kovCloseFile(fd);
  // Seven blanks give the call a text to overwrite, so an empty result shows that it ended the
  // text at the first character.
  char text[8] = "       ";
  int16_t left = -1;
  EXPECT_TRUE(ReturnsWithoutWaiting(fifo, [&] { left = nc_FileVersionText(fifo.c_str(), text); }));
  EXPECT_EQ(left, 0);
  EXPECT_STREQ(text, "");
}

TEST_F(Files, NamesAndSizes) {
  std::string path = Write("b.bin", "abc");
  EXPECT_EQ(kovFileExists(path.c_str()), -1);
  // Existence is reported as -1, and a folder counts as existing too.
  EXPECT_EQ(kovFileExists(dir.path().c_str()), -1);
  EXPECT_EQ(kovFileExists(dir.file("none").c_str()), 0);
  EXPECT_EQ(kovFileSizeByName(path.c_str()), 3);
  EXPECT_EQ(kovFileSizeByName(dir.file("none").c_str()), 0);
  kovDeleteFile(path.c_str());
  EXPECT_EQ(kovFileExists(path.c_str()), 0);
  kovDeleteFile(path.c_str());  // a missing file is no error

  std::string big = dir.file("big.bin");
  int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 31), 0);  // sparse: 2 GiB
  ::close(fd);
  // 2^31 is one more than int32_t can hold, so the 32-bit call gives 0 and only the 64-bit call
  // gives the size.
  EXPECT_EQ(kovFileSizeByName(big.c_str()), 0);
  EXPECT_EQ(nc_FileSizeByName64(big.c_str()), int64_t{1} << 31);
}

TEST_F(Files, CreateTruncatesAndWritesAreReported) {
  std::string path = Write("c.bin", "old content");
  int fd = kovCreateFile(path.c_str());
  ASSERT_NE(fd, NC_INVALID_FILE);
  EXPECT_EQ(kovFileSize(fd), 0);
  EXPECT_EQ(kovWriteFile(fd, "new", 3), 0);
  kovCloseFile(fd);
  EXPECT_EQ(kovFileSizeByName(path.c_str()), 3);
  EXPECT_EQ(kovCreateFile(dir.file("no/such/folder").c_str()), NC_INVALID_FILE);

  // Linux fails writes to this device as if the disk were full; the check is skipped where it
  // cannot be opened.
  int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_EQ(kovWriteFile(full, "x", 1), 1);
    ::close(full);
  }
}

TEST_F(Files, ReplaceFileIsAllOrNothing) {
  std::string path = Write("d.bin", "old");
  ASSERT_EQ(nc_ReplaceFile(path.c_str(), "brand new", 9), 0);
  std::ifstream in(path, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, "brand new");
  EXPECT_EQ(nc_ReplaceFile(dir.file("no/such/x").c_str(), "a", 1), 1);
  // A null pointer is accepted with a length of 0 and empties the file.
  EXPECT_EQ(nc_ReplaceFile(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(kovFileSizeByName(path.c_str()), 0);
}

// A name the file system can hold can be replaced, new or over an old file, up to the 255-byte
// limit of a name; two long names that differ only at the end keep their own contents.
TEST_F(Files, ReplaceFileTakesNamesUpToTheLimit) {
  for (size_t length : {250u, 251u, 254u, 255u}) {
    SCOPED_TRACE(length);
    std::string name = dir.file(std::string(length, 'n'));
    ASSERT_EQ(nc_ReplaceFile(name.c_str(), "one", 3), 0);
    // The first call creates the file and this one replaces it, so both paths run at each length.
    ASSERT_EQ(nc_ReplaceFile(name.c_str(), "second", 6), 0);
    EXPECT_EQ(kovFileSizeByName(name.c_str()), 6);
  }
  // Differs from the 255-byte name above only in its last byte, so shortening names anywhere along
  // the way would mix up the two files.
  std::string other = dir.file(std::string(254, 'n') + "m");
  ASSERT_EQ(nc_ReplaceFile(other.c_str(), "other", 5), 0);
  EXPECT_EQ(kovFileSizeByName(dir.file(std::string(255, 'n')).c_str()), 6);
  EXPECT_EQ(kovFileSizeByName(other.c_str()), 5);
  EXPECT_EQ(nc_ReplaceFile(dir.file(std::string(256, 'n')).c_str(), "x", 1), 1);
}

TEST(System, OsTypeTableAndTimes) {
  EXPECT_EQ(nc_OsTypeFrom(1, 4, 0), 0);
  EXPECT_EQ(nc_OsTypeFrom(1, 4, 10), 2);
  EXPECT_EQ(nc_OsTypeFrom(1, 4, 90), 4);
  EXPECT_EQ(nc_OsTypeFrom(2, 4, 0), 1);
  EXPECT_EQ(nc_OsTypeFrom(2, 5, 0), 3);
  EXPECT_EQ(nc_OsTypeFrom(2, 6, 1), 5);
  // The version parts start at -1, a value that the check on the major number rejects if the call
  // leaves it unwritten.
  int32_t platform = 0, major = -1, minor = -1, build = -1;
  nc_OsVersionInfo(&platform, &major, &minor, &build);
  EXPECT_EQ(platform, 2);
  EXPECT_GT(major, 0);
  int32_t local[9] = {}, zulu[9] = {};
  nc_LocalAndZulu(local, zulu);
  // The nine slots fit the order of struct tm, with years since 1900 at index 5 and a month from 0
  // to 11 at index 4.
  EXPECT_GE(zulu[5], 126);
  EXPECT_LE(zulu[4], 11);
}

// The difference is counted in hours west of UTC, so Central Europe gives -1 and the US East Coast
// 5. Both zones have summer time, yet one value is expected all year round.
TEST(System, ZuluDifferenceFollowsTheZone) {
  const char* old = std::getenv("TZ");
  // Copied because the setenv calls below may invalidate the pointer from getenv; afterwards that
  // pointer only tells whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  EXPECT_EQ(nc_ReadZuluDif(), -1);
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
  EXPECT_EQ(nc_ReadZuluDif(), 5);
  // An unset TZ and an empty one mean different zones, so a variable that was missing is removed
  // again. Later tests in this process would otherwise run in the wrong zone.
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
