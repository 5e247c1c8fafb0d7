#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "platform/sys/sysfiles.h"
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

TEST(SysFilesTest, AReadHeldToALimitAndAReadOfTheStart) {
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
  ASSERT_TRUE(ReadFileStart(path, 4, data));
  EXPECT_EQ(data, "0123");
  ASSERT_TRUE(ReadFileStart(path, 64, data));
  EXPECT_EQ(data, "0123456789");
  EXPECT_FALSE(ReadFileStart(dir.file("missing"), 4, data));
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
