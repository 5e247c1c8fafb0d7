// The utility library's exports, called through the library loaded by name.
#include "native/vesklib/vesklib.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/fork_loop.h"
#include "support/native_library.h"
#include "support/tempdir.h"

namespace {

using testing_support::NativeLibrary;

// Loads the utility library by name, looks up its exports and checks the result and the bytes each
// call leaves behind. Text exports take the room in a buffer from its run of blanks up to the
// terminator, so the tests fill a buffer with blanks before a call and read it back up to the
// first terminator. The fixture gives its tests a loaded library and a temporary folder; the
// start-up tests load the library themselves, because the time zone or the shut-down has to come
// at a set point around loading. The last tests fork while threads call the library, and pass
// addresses that cannot be read or written.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// The text a function left in a blank-filled buffer (up to the first terminator).
std::string TextOf(const std::string& buffer) { return std::string(buffer.c_str()); }

constexpr const char* kCopyright = "Copyright (C) 2026 Brevalt";

// GoogleTest builds a new fixture for each test, so one test's shut-down of the library or its
// files do not carry over through these members.
class Vesklib : public ::testing::Test {
 protected:
  NativeLibrary lib{"libvesklib.so"};
  testing_support::TempDir dir;

  // A fatal failure in SetUp keeps the test body from running, so no test looks up exports in a
  // library that did not load.
  void SetUp() override { ASSERT_TRUE(lib.loaded()) << lib.error(); }

  std::string PlainFile() {
    std::string path = dir.file("plain.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path) << "no version here";
    return path;
  }
};

// One call of an export and what it gave, written as "result" or "result text".
struct Call {
  const char* what;
  // The call is stored, not made, while the table is built; it runs when the loop reaches its row.
  std::function<std::string()> call;
  std::string expected;
};

// Looks up every export first and stops if one is missing, then compares one line of text per row.
// A row joins the numeric result with what the call wrote, so a single comparison covers both.
TEST_F(Vesklib, EveryExportAnswersAsSpecified) {
  auto exe_version = NATIVE_EXPORT(lib, exeGetFileVersion);
  auto copy_var = NATIVE_EXPORT(lib, kovCopyVar);
  auto free_space = NATIVE_EXPORT(lib, kovMemFreeSpace);
  auto alloc = NATIVE_EXPORT(lib, vesk_AllocateMemVar);
  auto b36_string = NATIVE_EXPORT(lib, vesk_B36String);
  auto b36_value = NATIVE_EXPORT(lib, vesk_B36Value);
  auto buffer_valid = NATIVE_EXPORT(lib, vesk_BufferIsValid);
  auto clip_empty = NATIVE_EXPORT(lib, vesk_ClipboardIsEmpty);
  auto disk_kb = NATIVE_EXPORT(lib, vesk_DiskFreeKB);
  auto disk_mb = NATIVE_EXPORT(lib, vesk_DiskFreeMB);
  auto empty_clip = NATIVE_EXPORT(lib, vesk_EmptyClipboard);
  auto free_var = NATIVE_EXPORT(lib, vesk_FreeMemVar);
  auto clip_dib = NATIVE_EXPORT(lib, vesk_GetClipboardDib);
  auto dll_path = NATIVE_EXPORT(lib, vesk_GetDllPath);
  auto dll_version = NATIVE_EXPORT(lib, vesk_GetDllVersion);
  auto copyright = NATIVE_EXPORT(lib, vesk_GetFileCopyright);
  auto file_version = NATIVE_EXPORT(lib, vesk_GetFileVersion);
  auto os_info = NATIVE_EXPORT(lib, vesk_GetOSVersionInfo);
  auto var_valid = NATIVE_EXPORT(lib, vesk_MemVarIsValid);
  auto var_ptr = NATIVE_EXPORT(lib, vesk_MemVarPtr);
  auto var_size = NATIVE_EXPORT(lib, vesk_MemVarSize);
  auto os_type = NATIVE_EXPORT(lib, vesk_OSType);
  auto compare = NATIVE_EXPORT(lib, vesk_VarCompare);
  auto var_copy = NATIVE_EXPORT(lib, vesk_VarCopy);
  auto var_ptr_of = NATIVE_EXPORT(lib, vesk_VarPtr);
  auto zulu = NATIVE_EXPORT(lib, vesk_ZuluHourDifference);
  auto wep = NATIVE_EXPORT(lib, WEP);
  // The pointers are checked before the table runs, since calling a null one would end the whole
  // test program instead of failing this test.
  for (const void* f :
       {(const void*)exe_version,  (const void*)copy_var,     (const void*)free_space,
        (const void*)alloc,        (const void*)b36_string,   (const void*)b36_value,
        (const void*)buffer_valid, (const void*)clip_empty,   (const void*)disk_kb,
        (const void*)disk_mb,      (const void*)empty_clip,   (const void*)free_var,
        (const void*)clip_dib,     (const void*)dll_path,     (const void*)dll_version,
        (const void*)copyright,    (const void*)file_version, (const void*)os_info,
        (const void*)var_valid,    (const void*)var_ptr,      (const void*)var_size,
        (const void*)os_type,      (const void*)compare,      (const void*)var_copy,
        (const void*)var_ptr_of,   (const void*)zulu,         (const void*)wep})
    ASSERT_NE(f, nullptr);

  const std::string self = lib.path();
  const std::string plain = PlainFile();
  const std::string version = VESKLIB_EXPECTED_VERSION;
  auto text_call = [](auto fn, const std::string& file, size_t capacity) {
    std::string buf = Blanks(capacity);
    auto result = fn(file.c_str(), buf.data());
    return std::to_string(result) + " " + TextOf(buf);
  };
  // Six digits and a terminator fill the seven bytes. For 1000 the digits are 27 and 28, as 27 *
  // 36 + 28 = 1000, which gives 0000RS. In the other direction a character that is no digit counts
  // as zero but keeps its place, so "1-1" is 36 * 36 + 1 = 1297, and ZZZZZZ, 2176782335, wraps in
  // 32 bits to -2118184961.
  auto b36 = [&](int32_t n) {
    char buf[7];
    int32_t r = b36_string(n, buf);
    return std::to_string(r) + " " + buf;
  };
  // A 64-bit parameter takes the 32-bit results as well as handles and addresses without cutting
  // them.
  auto n = [](int64_t v) { return std::to_string(v); };
  char writable[16] = {};
  // The tests need bytes that can be read but not written. The constant array serves as a target
  // that the validity check and the copy must turn down, with its text unchanged afterwards.
  static const char kReadOnly[] = "read-only bytes";
  const std::string abc = "abc", abd = "abd";
  struct utsname u;
  ASSERT_EQ(::uname(&u), 0);
  const int kernel_major = std::atoi(u.release);
  // Reading starts just past the first dot and atoi stops at the next character that is no digit,
  // so a release starting with 6.8.0 gives 6 and 8.
  const int kernel_minor = std::atoi(std::strchr(u.release, '.') + 1);
  // The expected type follows the running kernel, so the row holds on different machines: 4.19
  // gives 1, 5.0 gives 3, and 5.15 or 6.8 gives 5.
  const int expected_os_type = kernel_major <= 4 ? 1 : (kernel_minor == 0 ? 3 : 5);

  // The rows hold references to the locals above, so the table must not outlive this function. The
  // order of the rows is free, as each one prepares its own buffers and frees the blocks it
  // allocates.
  std::vector<Call> table = {
      {"exeGetFileVersion(library, 199 blanks)", [&] { return text_call(exe_version, self, 199); },
       "0 " + version},
      {"exeGetFileVersion(library, 3 blanks)", [&] { return text_call(exe_version, self, 3); },
       "4 " + version.substr(0, 3)},
      {"exeGetFileVersion(plain file)", [&] { return text_call(exe_version, plain, 20); }, "0 "},
      {"vesk_GetFileVersion(library, 199 blanks)",
       [&] { return text_call(file_version, self, 199); }, "0 " + version},
      {"vesk_GetFileVersion(missing file)",
       [&] { return text_call(file_version, dir.file("missing"), 20); }, "0 "},
      {"vesk_GetFileCopyright(library, 199 blanks)",
       [&] { return text_call(copyright, self, 199); }, std::string("0 ") + kCopyright},
      {"vesk_GetFileCopyright(library, 9 blanks)", [&] { return text_call(copyright, self, 9); },
       "17 Copyright"},
      {"vesk_GetFileCopyright(plain file)", [&] { return text_call(copyright, plain, 20); }, "0 "},
      {"vesk_GetDllVersion(200 bytes)",
       [&] {
         std::string buf = Blanks(199);
         const auto r = dll_version(buf.data());
         return n(r) + " " + TextOf(buf);
       },
       "0 " + version},
      {"kovCopyVar(dst, \"abc\", 3)",
       [&] {
         char dst[4] = {};
         const auto r = copy_var(dst, abc.data(), 3);
         return n(r) + " " + dst;
       },
       "0 abc"},
      {"kovCopyVar(dst, src, -1)",
       [&] {
         // The x shows that a negative count copies nothing: it would be overwritten if the count
         // were taken as a large unsigned number.
         char dst[4] = {'x', 0};
         const auto r = copy_var(dst, abc.data(), -1);
         return n(r) + " " + dst;
       },
       "0 x"},
      {"kovMemFreeSpace()", [&] { return n(free_space()); }, "1048576"},
      {"vesk_AllocateMemVar(16, 0): valid, size, first byte",
       [&] {
         intptr_t h = alloc(16, 0);
         // A valid block answers -1, not 1. The last of the 16 bytes is read, so the row also
         // covers the end of the block, and all of this must happen before the block is freed.
         std::string r = n(var_valid(h)) + " " + n(var_size(h)) + " " +
                         n(static_cast<unsigned char*>(var_ptr(h))[15]);
         free_var(&h);
         return r;
       },
       "-1 16 0"},
      {"vesk_AllocateMemVar(-1, 0)", [&] { return n(alloc(-1, 0)); }, "0"},
      {"vesk_B36String(0)", [&] { return b36(0); }, "0 000000"},
      {"vesk_B36String(1000)", [&] { return b36(1000); }, "0 0000RS"},
      {"vesk_B36String(2147483647)", [&] { return b36(2147483647); }, "0 ZIK0ZJ"},
      {"vesk_B36Value(\"\")", [&] { return n(b36_value("")); }, "0"},
      {"vesk_B36Value(\"1-1\")", [&] { return n(b36_value("1-1")); }, "1297"},
      {"vesk_B36Value(\"ZZZZZZ\")", [&] { return n(b36_value("ZZZZZZ")); }, "-2118184961"},
      {"vesk_BufferIsValid(stack, 16)", [&] { return n(buffer_valid(writable, 16)); }, "-1"},
      {"vesk_BufferIsValid(read-only data, 4)",
       [&] { return n(buffer_valid(const_cast<char*>(kReadOnly), 4)); }, "0"},
      {"vesk_BufferIsValid(null, 16)", [&] { return n(buffer_valid(nullptr, 16)); }, "0"},
      {"vesk_BufferIsValid(stack, -1)", [&] { return n(buffer_valid(writable, -1)); }, "0"},
      {"vesk_ClipboardIsEmpty(0)", [&] { return n(clip_empty(0)); }, "0"},
      {"vesk_EmptyClipboard(0)", [&] { return n(empty_clip(0)); }, "1"},
      {"vesk_GetClipboardDib(0)", [&] { return n(clip_dib(0)); }, "0"},
      {"vesk_DiskFreeKB(missing folder)",
       [&] { return n(disk_kb(dir.file("missing/deeper").c_str())); }, "-1"},
      {"vesk_DiskFreeMB(missing folder)",
       [&] { return n(disk_mb(dir.file("missing/deeper").c_str())); }, "-1"},
      {"vesk_FreeMemVar(&h) twice: results and variable",
       [&] {
         // The first call sets the variable to 0, so the second one gets an empty variable instead
         // of the old address and still answers 0.
         intptr_t h = alloc(8, 1);
         int32_t first = free_var(&h);
         intptr_t after_first = h;
         int32_t second = free_var(&h);
         return n(first) + " " + n(after_first) + " " + n(second) + " " + n(h);
       },
       "0 0 0 0"},
      {"vesk_FreeMemVar(null)", [&] { return n(free_var(nullptr)); }, "0"},
      {"vesk_GetDllPath(\"libvesklib.so\")",
       [&] {
         std::string buf = Blanks(4096);
         const auto r = dll_path("libvesklib.so", buf.data());
         return n(r) + " " + TextOf(buf);
       },
       "0 " + std::filesystem::canonical(self).string()},
      {"vesk_GetDllPath(\"libnosuch.so\"): buffer untouched",
       [&] {
         // The brackets and the whole buffer, not just its text, show that a name that is not
         // found leaves all eight blanks in place.
         std::string buf = Blanks(8);
         const auto r = dll_path("libnosuch.so", buf.data());
         return n(r) + " [" + buf + "]";
       },
       "1 [        ]"},
      {"vesk_GetOSVersionInfo: result, platform, major",
       [&] {
         // The -1 values show whether the call wrote each number. The build is passed but left out
         // of the compared text.
         int32_t platform = -1, major = -1, minor = -1, build = -1;
         int32_t r = os_info(&platform, &major, &minor, &build);
         return n(r) + " " + n(platform) + " " + n(major) + " " + n(minor);
       },
       "0 2 " + n(kernel_major) + " " + n(kernel_minor)},
      {"vesk_MemVarIsValid(0)", [&] { return n(var_valid(0)); }, "0"},
      {"vesk_MemVarIsValid(stack address)",
       [&] { return n(var_valid(reinterpret_cast<intptr_t>(writable))); }, "0"},
      {"vesk_MemVarPtr(h) is h",
       [&] {
         // A handle is the address of its block, which the fork test below relies on when it
         // writes through the handle directly.
         intptr_t h = alloc(4, 0);
         bool same = reinterpret_cast<intptr_t>(var_ptr(h)) == h;
         free_var(&h);
         return n(same);
       },
       "1"},
      {"vesk_MemVarPtr(stack address)",
       [&] { return n(var_ptr(reinterpret_cast<intptr_t>(writable)) == nullptr); }, "1"},
      {"vesk_MemVarSize(0)", [&] { return n(var_size(0)); }, "0"},
      {"vesk_OSType()", [&] { return n(os_type()); }, n(expected_os_type)},
      {"vesk_VarCompare(\"abc\", \"abd\", 3)",
       [&] { return n(compare(abc.data(), abd.data(), 3)); }, "-1"},
      {"vesk_VarCompare(\"abd\", \"abc\", 3)",
       [&] { return n(compare(abd.data(), abc.data(), 3)); }, "1"},
      {"vesk_VarCompare(\"abc\", \"abd\", 2)",
       [&] { return n(compare(abc.data(), abd.data(), 2)); }, "0"},
      {"vesk_VarCompare(\"\\x80\", \"\\x01\", 1): bytes are unsigned",
       [&] { return n(compare("\x80", "\x01", 1)); }, "1"},
      {"vesk_VarCompare(a, b, 0)", [&] { return n(compare(abc.data(), abd.data(), 0)); }, "0"},
      {"vesk_VarCopy(dst, 2, \"abcdef\", 1, 3)",
       [&] {
         // Three bytes from offset 1 of the source, "bcd", land at offset 2 of the target, and the
         // dots on both sides show that nothing else was written.
         char dst[8] = "......";
         const auto r = var_copy(dst, 2, "abcdef", 1, 3);
         return n(r) + " " + dst;
       },
       "0 ..bcd."},
      {"vesk_VarCopy(dst + 1, -1, \"abc\", 0, 3): offsets count from the address",
       [&] {
         // The target address is dst + 1 and its offset is -1, so the copy starts at dst[0]. A
         // negative offset is valid as long as the resulting address can be written.
         char dst[8] = "......";
         const auto r = var_copy(dst + 1, -1, "abc", 0, 3);
         return n(r) + " " + dst;
       },
       "0 abc..."},
      {"vesk_VarCopy(read-only data, 0, \"abc\", 0, 3): refused",
       [&] { return n(var_copy(const_cast<char*>(kReadOnly), 0, "abc", 0, 3)) + " " + kReadOnly; },
       "0 read-only bytes"},
      {"kovCopyVar(null, \"abc\", 3): refused", [&] { return n(copy_var(nullptr, abc.data(), 3)); },
       "0"},
      {"vesk_VarCompare(unmapped, \"abc\", 3)",
       [&] { return n(compare(reinterpret_cast<const void*>(16), abc.data(), 3)); }, "0"},
      {"vesk_VarPtr(12345)", [&] { return n(var_ptr_of(12345)); }, "12345"},
      {"vesk_ZuluHourDifference() within a day", [&] { return n(zulu() >= -14 && zulu() <= 12); },
       "1"},
  };
  // Expectations do not stop the loop, so one run reports every row that differs, each with its
  // label.
  for (const Call& row : table) {
    EXPECT_EQ(row.call(), row.expected) << row.what;
  }
}

TEST_F(Vesklib, VarCompareUsesTheWhole32BitCount) {
  auto compare = NATIVE_EXPORT(lib, vesk_VarCompare);
  // A count of 40000 is too large for a signed 16-bit number and would turn negative there. Only
  // the last byte differs, so 40000 bytes must compare as less while 39999 bytes compare as equal.
  std::vector<unsigned char> a(40000, 7), b(40000, 7);
  b.back() = 8;
  EXPECT_EQ(compare(a.data(), b.data(), 40000), -1);
  EXPECT_EQ(compare(a.data(), b.data(), 39999), 0);
}

TEST_F(Vesklib, CopiesHandleOverlappingRanges) {
  auto var_copy = NATIVE_EXPORT(lib, vesk_VarCopy);
  auto copy_var = NATIVE_EXPORT(lib, kovCopyVar);
  char forward[] = "abcdefgh";
  // The target lies two bytes above the source. A plain copy from the low end would read bytes it
  // had already overwritten and give abababah.
  EXPECT_EQ(var_copy(forward, 2, forward, 0, 5), 0);
  EXPECT_STREQ(forward, "ababcdeh");
  char backward[] = "abcdefgh";
  // Here the target lies below the source, where a copy from the high end would give gfgfgfgh. The
  // two cases together require the direction to suit the overlap.
  EXPECT_EQ(copy_var(backward, backward + 2, 5), 0);
  EXPECT_STREQ(backward, "cdefgfgh");
}

TEST_F(Vesklib, AnyFlagGivesAZeroFilledBlock) {
  // Flag 65536 asks for a block that is not cleared; blocks are zero-filled all the same, so no
  // stale heap bytes reach a caller.
  auto alloc = NATIVE_EXPORT(lib, vesk_AllocateMemVar);
  auto var_ptr = NATIVE_EXPORT(lib, vesk_MemVarPtr);
  auto free_var = NATIVE_EXPORT(lib, vesk_FreeMemVar);
  auto var_valid = NATIVE_EXPORT(lib, vesk_MemVarIsValid);
  for (int32_t flag : {0, 1, 65536, -1}) {
    intptr_t h = alloc(4096, flag);
    ASSERT_NE(h, 0) << flag;
    const auto* bytes = static_cast<const unsigned char*>(var_ptr(h));
    EXPECT_EQ(std::count(bytes, bytes + 4096, 0), 4096) << flag;
    // Freeing clears the variable, so the old handle is kept apart to ask about the block itself
    // and not about 0.
    intptr_t copy = h;
    free_var(&h);
    EXPECT_EQ(var_valid(copy), 0) << "a freed block is no longer valid";
  }
}

TEST_F(Vesklib, DiskFreeSpaceOfDrivesAndPaths) {
  auto disk_kb = NATIVE_EXPORT(lib, vesk_DiskFreeKB);
  auto disk_mb = NATIVE_EXPORT(lib, vesk_DiskFreeMB);
  // Free space may move a little between two calls; compare within a small margin.
  auto expect_near_path = [&](const char* drive, const std::string& path) {
    struct statvfs fs;
    ASSERT_EQ(::statvfs(path.c_str(), &fs), 0);
    // The count of free blocks is widened before it is multiplied by the block size, so the
    // product is not cut to 32 bits where the field is that narrow.
    const uint64_t bytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    // The exports return 32-bit numbers, so large values stop at the maximum: 3 TiB is 3221225472
    // KB and is expected as 2147483647. Megabytes are capped on their own from the byte count, not
    // from the capped kilobytes.
    const int64_t kb = std::min<uint64_t>(bytes / 1024, INT32_MAX);
    const int64_t mb = std::min<uint64_t>(bytes / 1048576, INT32_MAX);
    // The margin is 64 MB in both units, 64 * 1024 for kilobytes and 64 for megabytes.
    EXPECT_NEAR(disk_kb(drive), kb, 64 * 1024) << drive;
    EXPECT_NEAR(disk_mb(drive), mb, 64) << drive;
    // On a nearly full disk the margin alone would let the error result -1 pass.
    EXPECT_GE(disk_kb(drive), 0) << drive;
  };
  // An empty name, a bare letter, a letter with a colon in either case and a drive path all have
  // to report the root file system.
  for (const char* drive : {"", "c", "c:", "D:", "d:\\data"}) expect_near_path(drive, "/");
  expect_near_path(dir.path().c_str(), dir.path());
  expect_near_path("/dev/shm", "/dev/shm");
  EXPECT_NEAR(disk_kb(nullptr), disk_kb(""), 64 * 1024) << "no drive names the current one";
  const std::string file = PlainFile();
  EXPECT_NEAR(disk_kb(file.c_str()), disk_kb(dir.path().c_str()), 64 * 1024)
      << "a file names the file system that holds it";
}

TEST_F(Vesklib, DllPathIsCutToTheBufferAndSeesOtherLibraries) {
  auto dll_path = NATIVE_EXPORT(lib, vesk_GetDllPath);
  const std::string full = std::filesystem::canonical(lib.path()).string();
  std::string small = Blanks(5);
  EXPECT_EQ(dll_path(lib.path().c_str(), small.data()), 0);
  // The whole string is compared, so all five bytes must hold path characters. Unlike the version
  // exports, this one returns 0 even though the text was cut.
  EXPECT_EQ(small, full.substr(0, 5)) << "cut to the capacity, no terminator written";
  std::string buf = Blanks(4096);
  // The test program already has the C library loaded, so its name can be found without opening it
  // here.
  EXPECT_EQ(dll_path("libc.so.6", buf.data()), 0);
  EXPECT_EQ(std::filesystem::path(TextOf(buf)).filename(), "libc.so.6");
  EXPECT_TRUE(std::filesystem::exists(TextOf(buf)));
  std::string untouched = Blanks(6);
  EXPECT_EQ(dll_path("", untouched.data()), 1);
  EXPECT_EQ(dll_path(nullptr, untouched.data()), 1);
  // An existing file is not enough: the name must belong to a loaded library, otherwise the result
  // is 1 and the buffer keeps its blanks.
  EXPECT_EQ(dll_path(PlainFile().c_str(), untouched.data()), 1);
  EXPECT_EQ(untouched, Blanks(6));
}

// Loads the library afresh (so that its start-up runs) with TZ set to `zone`.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // The text is copied at once because the pointer from getenv may no longer hold the old value
    // after setenv.
    if (had_) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Tells a TZ that was not set from one set to an empty text; the first has to be removed again,
  // not set to nothing.
  bool had_ = false;
  std::string old_;
};

TEST(VesklibStartUp, HourDifferenceIsFoundWhenLoadedAndKept) {
  struct ZoneCase {
    const char* zone;
    int32_t hours;
  };
  // The difference is UTC minus local standard time in whole hours. CET is one hour ahead and
  // gives -1 on any date, summer time included; five hours behind gives 5; and +05:30 gives -5,
  // the half hour being dropped towards zero.
  for (ZoneCase c : {ZoneCase{"UTC0", 0}, ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", -1},
                     ZoneCase{"<-05>5", 5}, ZoneCase{"<+0530>-5:30", -5}}) {
    // The zone must be set before the library is loaded, since the value is found at load time.
    // Destruction runs the other way round, so the library goes before the old zone returns.
    ZoneScope zone(c.zone);
    NativeLibrary lib("libvesklib.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    auto zulu = NATIVE_EXPORT(lib, vesk_ZuluHourDifference);
    EXPECT_EQ(zulu(), c.hours) << c.zone;
    ::setenv("TZ", "<+03>-3", 1);
    ::tzset();
    // Computing the value again at this point would give -3.
    EXPECT_EQ(zulu(), c.hours) << "a zone changed while loaded is not seen";
  }
}

TEST(VesklibStartUp, ShutDownFreesTheVersionOnceAndLoadingAgainRestoresIt) {
  {
    // The inner block ends this library's life before the second load; with both objects alive at
    // once, the start-up would not run again.
    NativeLibrary lib("libvesklib.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    auto wep = NATIVE_EXPORT(lib, WEP);
    auto dll_version = NATIVE_EXPORT(lib, vesk_GetDllVersion);
    std::string buf = Blanks(199);
    EXPECT_EQ(dll_version(buf.data()), 0);
    EXPECT_EQ(TextOf(buf), VESKLIB_EXPECTED_VERSION);
    EXPECT_EQ(wep(0), 1);
    // The earlier version text is wiped, so an empty text afterwards must come from this call. The
    // result stays 0 even when there is no version to give.
    buf = Blanks(199);
    EXPECT_EQ(dll_version(buf.data()), 0);
    EXPECT_EQ(TextOf(buf), "") << "no version after the shut-down";
    EXPECT_EQ(wep(0), 1) << "a second shut-down frees nothing";
  }  // unloading runs the shut-down a third time
  NativeLibrary again("libvesklib.so");
  ASSERT_TRUE(again.loaded());
  std::string buf = Blanks(199);
  NATIVE_EXPORT(again, vesk_GetDllVersion)(buf.data());
  EXPECT_EQ(TextOf(buf), VESKLIB_EXPECTED_VERSION);
}

// Threads of the parent shut the library down and read its version without pause while it forks
// (a shut-down after the first finds nothing to free: it holds the version's lock nearly all its
// time), and, where the heap is the C library's, make and free memory variables; every child reads
// the version (none, after the shut-down) and makes, fills and frees a memory variable. Without
// the version's lock held across the fork, a child that finds it taken waits for ever.
TEST_F(Vesklib, AChildOfAForkReadsTheVersionAndUsesMemoryVariables) {
  auto wep = NATIVE_EXPORT(lib, WEP);
  auto dll_version = NATIVE_EXPORT(lib, vesk_GetDllVersion);
  auto alloc = NATIVE_EXPORT(lib, vesk_AllocateMemVar);
  auto free_var = NATIVE_EXPORT(lib, vesk_FreeMemVar);
  auto var_size = NATIVE_EXPORT(lib, vesk_MemVarSize);
  // The first shut-down comes before any thread or fork, so every child can expect an empty
  // version, whatever the threads are doing at that moment.
  ASSERT_EQ(wep(0), 1);
  testing_support::ForkLoop loop;
  for (int i = 0; i < 2; ++i) {
    loop.Hammer([wep] { wep(0); });
    loop.Hammer([dll_version] {
      char text[200];
      dll_version(text);
    });
  }
  // The child allocates memory too, so a heap lock held by another thread at the fork would matter
  // to it. The C library keeps its own heap usable in the child; with a sanitizer's heap this load
  // is left out.
  if (!testing_support::kSanitizerHeap)
    loop.Hammer([alloc, free_var] {
      intptr_t var = alloc(1 << 16, 0);
      free_var(&var);
    });
  // The child reports through its return code, because a failed expectation there would be
  // recorded only in the child's own copy of the memory. The code names the step: 2 for the
  // version, 3 for making the block, 4 for freeing it.
  const std::string failed = loop.Run(40, [&] {
    std::string text = Blanks(199);
    if (dll_version(text.data()) != 0 || TextOf(text) != "") return 2;
    intptr_t var = alloc(100000, 0);
    if (var == 0 || var_size(var) != 100000) return 3;
    // Writing every byte shows that the child really has the whole block, not just a handle with
    // the right size.
    std::memset(reinterpret_cast<void*>(var), 0x5A, 100000);
    return free_var(&var) == 0 && var == 0 ? 0 : 4;
  });
  // The threads call into the library, so they have to end before the fixture unloads it.
  loop.Stop();
  EXPECT_EQ(failed, "");
}

}  // namespace

// Garbage addresses for every export that takes one: unmapped pages, a read-only page for output,
// and a small number that is no address at all. Each call answers as for an unusable argument.
TEST_F(Vesklib, GarbageAddressesGiveTheSpecifiedAnswerNeverACrash) {
  // Any access to this page raises a fault, while the next one can be read but not written.
  void* none = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  void* read_only = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(none, MAP_FAILED);
  ASSERT_NE(read_only, MAP_FAILED);
  // The second address is six bytes before the end of the page, so an eight-byte access starts in
  // unusable memory and crosses the page boundary; it is also not aligned for a 32-bit number.
  const std::vector<void*> outputs = {none, static_cast<char*>(none) + 4090, read_only,
                                      reinterpret_cast<void*>(uintptr_t{16})};
  // The read-only page is absent here because it is a usable input: it is filled with zeros and
  // reads as an empty text.
  const std::vector<const char*> inputs = {static_cast<const char*>(none),
                                           reinterpret_cast<const char*>(uintptr_t{16})};
  const std::string own = lib.path();

  auto exe_version = NATIVE_EXPORT(lib, exeGetFileVersion);
  auto copy_var = NATIVE_EXPORT(lib, kovCopyVar);
  auto b36_string = NATIVE_EXPORT(lib, vesk_B36String);
  auto b36_value = NATIVE_EXPORT(lib, vesk_B36Value);
  auto buffer_valid = NATIVE_EXPORT(lib, vesk_BufferIsValid);
  auto disk_kb = NATIVE_EXPORT(lib, vesk_DiskFreeKB);
  auto disk_mb = NATIVE_EXPORT(lib, vesk_DiskFreeMB);
  auto free_var = NATIVE_EXPORT(lib, vesk_FreeMemVar);
  auto dll_path = NATIVE_EXPORT(lib, vesk_GetDllPath);
  auto dll_version = NATIVE_EXPORT(lib, vesk_GetDllVersion);
  auto file_copyright = NATIVE_EXPORT(lib, vesk_GetFileCopyright);
  auto file_version = NATIVE_EXPORT(lib, vesk_GetFileVersion);
  auto os_version = NATIVE_EXPORT(lib, vesk_GetOSVersionInfo);
  auto valid = NATIVE_EXPORT(lib, vesk_MemVarIsValid);
  auto ptr = NATIVE_EXPORT(lib, vesk_MemVarPtr);
  auto size = NATIVE_EXPORT(lib, vesk_MemVarSize);
  auto compare = NATIVE_EXPORT(lib, vesk_VarCompare);
  auto var_copy = NATIVE_EXPORT(lib, vesk_VarCopy);

  for (void* bad : outputs) {
    SCOPED_TRACE(bad);
    auto* text = static_cast<char*>(bad);
    auto* number = static_cast<int32_t*>(bad);
    // The input path is good and only the output is bad. The result is 0, not the number of
    // characters that found no room.
    EXPECT_EQ(exe_version(own.c_str(), text), 0);
    EXPECT_EQ(file_version(own.c_str(), text), 0);
    EXPECT_EQ(file_copyright(own.c_str(), text), 0);
    // The library is found, so the answer is 0 although the path cannot be written; a bad name, in
    // the second loop, gives 1.
    EXPECT_EQ(dll_path("libvesklib.so", text), 0);
    EXPECT_EQ(dll_version(text), 0);
    EXPECT_EQ(b36_string(1234, text), 0);
    EXPECT_EQ(os_version(number, number, number, number), 0);
    EXPECT_EQ(buffer_valid(bad, 8), 0);
    EXPECT_EQ(copy_var(bad, "abcdefgh", 8), 0);
    EXPECT_EQ(var_copy(bad, 0, "abcdefgh", 0, 8), 0);
    EXPECT_EQ(free_var(static_cast<intptr_t*>(bad)), 0);
  }
  for (const char* bad : inputs) {
    SCOPED_TRACE(static_cast<const void*>(bad));
    std::string buffer = Blanks(20);
    EXPECT_EQ(exe_version(bad, buffer.data()), 0);
    // A version call that cannot read its path still empties a usable buffer, so the caller does
    // not take the blanks for a version.
    EXPECT_EQ(TextOf(buffer), "");
    EXPECT_EQ(file_version(bad, buffer.data()), 0);
    EXPECT_EQ(file_copyright(bad, buffer.data()), 0);
    EXPECT_EQ(dll_path(bad, buffer.data()), 1);
    EXPECT_EQ(b36_value(bad), 0);
    EXPECT_EQ(disk_kb(bad), -1);
    EXPECT_EQ(disk_mb(bad), -1);
    intptr_t handle = reinterpret_cast<intptr_t>(bad);
    EXPECT_EQ(valid(handle), 0);
    EXPECT_EQ(ptr(handle), nullptr);
    EXPECT_EQ(size(handle), 0);
    // The variable itself can be written and only its value is bad, unlike in the first loop,
    // where the address of the variable is the bad one.
    EXPECT_EQ(free_var(&handle), 0);
    EXPECT_EQ(handle, 0) << "a variable holding no block is cleared";
    char into[8] = {};
    EXPECT_EQ(copy_var(into, bad, 8), 0);
    EXPECT_EQ(var_copy(into, 0, bad, 0, 8), 0);
    // All eight bytes are compared by length, since a comparison up to the first terminator would
    // miss bytes written after a zero.
    EXPECT_EQ(std::string(into, 8), std::string(8, '\0'));
    // The result 0 also means equal, so a caller cannot tell an unreadable operand from a match by
    // the result alone.
    EXPECT_EQ(compare(bad, "abcdefgh", 8), 0);
    EXPECT_EQ(compare("abcdefgh", bad, 8), 0);
  }
  munmap(none, 4096);
  munmap(read_only, 4096);
}
