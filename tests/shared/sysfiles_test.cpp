#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "platform/sys/sysfiles.h"
#include "support/ordinary_user.h"
#include "support/tempdir.h"

using namespace plat::sys;
using testing_support::TempDir;

namespace {

TEST(SysFilesTest, WholeFilesRoundTripEveryByte) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  std::string path = dir.file("all bytes.bin");
  ASSERT_TRUE(WriteWholeFile(path, data));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_EQ(back, data);
  EXPECT_EQ(FileLength(path), 256);

  // A rewrite replaces the whole content and leaves no temporary file behind.
  ASSERT_TRUE(WriteWholeFile(path, "short"));
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_EQ(back, "short");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(SysFilesTest, FailuresAreReportedAndLeaveTheOldFile) {
  TempDir dir;
  std::string error;
  std::string data = "unchanged";
  EXPECT_FALSE(ReadWholeFile(dir.file("missing"), data, &error));
  EXPECT_EQ(data, "unchanged");
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_FALSE(WriteWholeFile(dir.file("no/folder/x"), "x", &error));
  EXPECT_FALSE(AppendToFile(dir.file("no/folder/x"), "x"));
  EXPECT_EQ(FileLength(dir.file("missing")), 0);
  EXPECT_EQ(FileLength(dir.path()), 0);  // a folder is not a file
  DeleteFileQuietly(dir.file("missing"));
  RenameFileQuietly(dir.file("missing"), dir.file("other"));
  EXPECT_FALSE(FileExists(dir.file("other")));
}

// A folder with the sticky bit refuses the rename over another user's file. A file the caller may
// write there is written over in place only when the caller asks for it (a game save, not a file
// that readers must always find whole); one the caller may not write is never. Run as root, the
// caller is nobody and the other user root.
TEST(SysFilesTest, ARefusedRenameWritesInPlaceOnlyWhenAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs a superuser to make";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string sticky = dir.file("shared");
  ASSERT_EQ(::mkdir(sticky.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  struct Case {
    RenameRefused refused;
    mode_t mode;
    bool written;
  };
  const Case cases[] = {
      {RenameRefused::WriteInPlace, 0666, true},
      {RenameRefused::WriteInPlace, 0644, false},
      {RenameRefused::Fail, 0666, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = sticky + "/file" + std::to_string(n++);
    SCOPED_TRACE(path);
    ASSERT_TRUE(WriteWholeFile(path, "the old, longer content"));
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(testing_support::AsOrdinaryUser(
                  [&] { return WriteWholeFile(path, "new", nullptr, c.refused) ? 0 : 1; }),
              c.written ? 0 : 1);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, c.written ? "new" : "the old, longer content");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sticky), {}), n)
      << "no temporary file is left";
}

TEST(SysFilesTest, NamesUpToTheLimitOf255BytesAreWrittenNewAndOver) {
  TempDir dir;
  for (size_t length : {241u, 242u, 250u, 254u, 255u}) {
    const std::string path = dir.file(std::string(length, 'n'));
    ASSERT_TRUE(WriteWholeFile(path, "new")) << length;
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "replaced", &error)) << length << ": " << error;
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "replaced");
  }
  // Two long names that share their first 241 bytes each keep their own content.
  const std::string a = dir.file(std::string(254, 'n') + "a");
  const std::string b = dir.file(std::string(254, 'n') + "b");
  ASSERT_TRUE(WriteWholeFile(a, "a"));
  ASSERT_TRUE(WriteWholeFile(b, "b"));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(a, back));
  EXPECT_EQ(back, "a");
  ASSERT_TRUE(ReadWholeFile(b, back));
  EXPECT_EQ(back, "b");
  // Only the files written are left: no temporary file.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename().string().front(), '.');
    ++entries;
  }
  EXPECT_EQ(entries, 7u);
  // A name over the limit is refused, and leaves nothing.
  EXPECT_FALSE(WriteWholeFile(dir.file(std::string(256, 'n')), "x"));
}

TEST(SysFilesTest, AReadHeldToALimit) {
  TempDir dir;
  const std::string path = dir.file("ten");
  ASSERT_TRUE(WriteWholeFile(path, "0123456789"));
  std::string data = "kept";
  std::string error;
  EXPECT_FALSE(ReadWholeFile(path, data, &error, 9));
  EXPECT_EQ(data, "kept");
  EXPECT_NE(error.find("ten"), std::string::npos);
  ASSERT_TRUE(ReadWholeFile(path, data, nullptr, 10));
  EXPECT_EQ(data, "0123456789");
}

// One open reads a regular file whole, after its start was judged; what is not read leaves the
// caller's bytes alone.
TEST(SysFilesTest, ARegularFileReadWithItsStartJudgedFirst) {
  TempDir dir;
  const std::string path = dir.file("ten");
  ASSERT_TRUE(WriteWholeFile(path, "0123456789"));
  std::string seen;
  auto keep = [&](std::string_view start) {
    seen = std::string(start);
    return true;
  };
  std::string data = "kept";
  ASSERT_TRUE(ReadRegularFile(path, data, 10, 4, keep));
  EXPECT_EQ(seen, "0123");
  EXPECT_EQ(data, "0123456789");
  // A start longer than the file is all of it; an empty file is read as empty.
  ASSERT_TRUE(ReadRegularFile(path, data, 100, 64, keep));
  EXPECT_EQ(seen, "0123456789");
  EXPECT_EQ(data, "0123456789");
  ASSERT_TRUE(WriteWholeFile(dir.file("empty"), ""));
  ASSERT_TRUE(ReadRegularFile(dir.file("empty"), data, 100, 4, keep));
  EXPECT_EQ(seen, "");
  EXPECT_EQ(data, "");

  // Refused: a start the judge refuses, a file one byte over the limit, a missing file, a folder,
  // a FIFO (not opened, so nobody waits for a writer).
  data = "kept";
  EXPECT_FALSE(ReadRegularFile(path, data, 10, 4, [](std::string_view) { return false; }));
  EXPECT_FALSE(ReadRegularFile(path, data, 9, 4, keep));
  EXPECT_FALSE(ReadRegularFile(dir.file("missing"), data, 100, 4, keep));
  EXPECT_FALSE(ReadRegularFile(dir.path(), data, 100, 4, keep));
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadRegularFile(fifo, data, 100, 4, keep));
  EXPECT_EQ(data, "kept");

  // A file larger than one read block comes whole, and a link reaches the file it names.
  std::string large;
  for (int i = 0; i < 200000; ++i) large += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(WriteWholeFile(dir.file("large"), large));
  ASSERT_EQ(::symlink(dir.file("large").c_str(), dir.file("link").c_str()), 0);
  ASSERT_TRUE(ReadRegularFile(dir.file("link"), data, large.size(), 4096, keep));
  EXPECT_EQ(seen, large.substr(0, 4096));
  EXPECT_EQ(data, large);
  EXPECT_FALSE(ReadRegularFile(dir.file("link"), data, large.size() - 1, 4096, keep));
}

TEST(SysFilesTest, AppendAddsToTheEnd) {
  TempDir dir;
  std::string path = dir.file("log");
  ASSERT_TRUE(AppendToFile(path, "one\r\n"));
  ASSERT_TRUE(AppendToFile(path, "two\r\n"));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_EQ(back, "one\r\ntwo\r\n");
  RenameFileQuietly(path, dir.file("log2"));
  EXPECT_TRUE(FileExists(dir.file("log2")));
  DeleteFileQuietly(dir.file("log2"));
  EXPECT_FALSE(FileExists(dir.file("log2")));
}

TEST(SysFilesTest, PathsAndClock) {
  EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(FolderOf("/c.txt"), "/");
  EXPECT_EQ(FolderOf("c.txt"), "");
  EXPECT_EQ(FileNameOf("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExecutableName(), "test_shared");
  EXPECT_EQ(ModuleFolderOf(reinterpret_cast<const void*>(&FolderOf)), ExecutableFolder());
  EXPECT_TRUE(std::regex_match(LocalTimeHMS(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
}

}  // namespace
