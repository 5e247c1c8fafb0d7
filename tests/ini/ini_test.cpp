// The ini engine: names without regard to case, first match wins, other lines kept byte for byte,
// files made on demand, whole-file writes that leave the old file on failure, no length limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ini/unwritable_dir.h"
#include "platform/ini/ini.h"
#include "platform/sys/sysfiles.h"
#include "support/tempdir.h"

namespace {

using plat::ini::GetPrivateProfileString;
using plat::ini::WritePrivateProfileString;

std::string read_file(const std::string& path) {
  std::string data;
  plat::sys::ReadWholeFile(path, data);
  return data;
}
void write_file(const std::string& path, const std::string& data) {
  ASSERT_TRUE(plat::sys::WriteWholeFile(path, data));
}

TEST(IniRead, NamesMatchWithoutCaseAndTheFirstMatchWins) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  write_file(ini,
             "; Settings\n"
             "key=outside\n"
             "[ManSizes]\n"
             ";Board=7\n"
             "#Board=8\n"
             "  #Box=5\n"
             "  Board =  20  \n"
             "board=21\n"
             "Odd line without equals\n"
             "Path=C:\\a=b\n"
             "[Other]\n"
             "Board=30\n"
             "[MANSIZES]\n"
             "Box=9\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"ManSizes", "Board", "20"},      // blanks around name and value are not part of them
      {"mansizes", "BOARD", "20"},      // case of both names ignored; the first key wins
      {" ManSizes ", " Board", "20"},   // blanks around the asked names too
      {"ManSizes", "Path", "C:\\a=b"},  // only the first "=" separates
      {"Other", "Board", "30"},
      {"ManSizes", "Box", "dflt"},     // the second section of that name is never reached
      {"ManSizes", ";Board", "dflt"},  // comments are no keys
      {"ManSizes", "#Board", "dflt"},  // "#" begins a comment as ";" does
      {"ManSizes", "#Box", "dflt"},    // also after blanks
      {"ManSizes", "key", "dflt"},     // a key before every section belongs to none
      {"Missing", "Board", "dflt"},
      {"ManSizes", "Captured", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", ini), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(GetPrivateProfileString("ManSizes", "Board", "dflt", dir.file("missing.ini")), "dflt");
}

// Every letter from "a" to "z" matches its capital, the first and last ones too, in section and
// key names, read and written; the signs next to the letters in the character table ("@" and "`"
// before them, "[" and "{" after them) stay apart.
TEST(IniRead, EachLetterMatchesItsCapitalAndTheSignsBesideTheLettersDoNot) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  write_file(ini, "[az]\n" + lower + "=all\na=first\nz=last\nk@=at\nk[=bracket\n[ZA]\nm=other\n");
  struct Case {
    std::string section;
    std::string key;
    const char* expected;
  } cases[] = {
      {"AZ", upper, "all"}, {"aZ", "A", "first"},    {"Az", "Z", "last"},
      {"za", "M", "other"}, {"az", "k`", "dflt"},  // "`" is no "@"
      {"az", "k{", "dflt"},                        // "{" is no "["
      {"az", "K@", "at"},   {"AZ", "K[", "bracket"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", ini), c.expected)
        << c.section << "/" << c.key;
  // One letter at a time in capitals: the same key.
  for (size_t i = 0; i < lower.size(); ++i) {
    std::string key = lower;
    key[i] = upper[i];
    EXPECT_EQ(GetPrivateProfileString("az", key, "dflt", ini), "all") << key;
  }
  // A write in capitals replaces the value of the key, whose name keeps its spelling; a sign beside
  // the letters makes a new key.
  ASSERT_TRUE(WritePrivateProfileString("AZ", "Z", "LAST", ini));
  ASSERT_TRUE(WritePrivateProfileString("Az", "A", "FIRST", ini));
  ASSERT_TRUE(WritePrivateProfileString("az", "k`", "grave", ini));
  EXPECT_EQ(
      read_file(ini),
      "[az]\n" + lower + "=all\na=FIRST\nz=LAST\nk@=at\nk[=bracket\nk`=grave\n[ZA]\nm=other\n");
}

TEST(IniRead, CarriageReturnLineBreaksAndLongValuesComeBackWhole) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  const std::string long_value(500, 'x');
  write_file(ini, "[Files]\r\nFile01=" + long_value + "\r\nFile02=\r\n");
  EXPECT_EQ(GetPrivateProfileString("Files", "File01", "", ini), long_value);
  EXPECT_EQ(GetPrivateProfileString("Files", "File02", "dflt", ini), "");  // present but empty
}

TEST(IniWrite, AMissingFileIsMadeAndValuesReadBack) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("new.ini");
  ASSERT_TRUE(
      WritePrivateProfileString("MainWindow", "WindowState", "0,1536,1152,12288,9216", ini));
  ASSERT_TRUE(WritePrivateProfileString("MainWindow", "ScreenWidth", "19200", ini));
  ASSERT_TRUE(WritePrivateProfileString("Files", "File01", "", ini));
  EXPECT_EQ(
      read_file(ini),
      "[MainWindow]\nWindowState=0,1536,1152,12288,9216\nScreenWidth=19200\n[Files]\nFile01=\n");
  EXPECT_EQ(GetPrivateProfileString("mainwindow", "windowstate", "", ini),
            "0,1536,1152,12288,9216");
}

TEST(IniWrite, OtherLinesAndCommentsAreKeptAndKeysStayInPlace) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  const std::string before =
      "; my settings\r\n"
      "[Board]\r\n"
      "  LABELS = True   \r\n"
      "# keep me\r\n"
      "Highlight=False\r\n"
      "\r\n"
      "[Colors]\r\n"
      "Table=1\r\n";
  write_file(ini, before);
  // A known key keeps its place and spelling, a new key goes to the end of its section (before the
  // blank line), a new section to the end of the file, each with the file's own line breaks.
  ASSERT_TRUE(WritePrivateProfileString("board", "Labels", "False", ini));
  ASSERT_TRUE(WritePrivateProfileString("BOARD", "Extra", "1", ini));
  ASSERT_TRUE(WritePrivateProfileString("Options", "CommentStyle", "2", ini));
  EXPECT_EQ(read_file(ini),
            "; my settings\r\n"
            "[Board]\r\n"
            "LABELS=False\r\n"
            "# keep me\r\n"
            "Highlight=False\r\n"
            "Extra=1\r\n"
            "\r\n"
            "[Colors]\r\n"
            "Table=1\r\n"
            "[Options]\r\n"
            "CommentStyle=2\r\n");
}

TEST(IniWrite, TheLastLineWithoutABreakGetsOne) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  write_file(ini, "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", ini));
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "3", ini));
  EXPECT_EQ(read_file(ini), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST(IniWrite, NamesOrValuesThatWouldBreakTheLinesAreRefused) {
  testing_support::TempDir dir;
  const std::string ini = dir.file("a.ini");
  write_file(ini, "[Files]\nFile01=a\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } refused[] = {
      {"Files", "File01", "a\n[Evil]\nx=1"},
      {"Files", "File01", "a\rb"},
      {"Fi]les", "File01", "b"},
      {"Files", "Fi=le", "b"},
      {"Files", ";File", "b"},
      {"Files", "#File", "b"},
      {"Files", " #File", "b"},
      {"Files", "[File", "b"},
      {"", "File01", "b"},
      {"Files", " ", "b"},
  };
  for (const auto& r : refused)
    EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, r.value, ini)) << r.key;
  EXPECT_EQ(read_file(ini), "[Files]\nFile01=a\n");
}

TEST(IniWrite, AFolderThatTakesNoFilesLeavesTheOldFile) {
  testing_support::TempDir dir;
  const std::string folder = dir.file("ro");
  std::filesystem::create_directory(folder);
  const std::string ini = folder + "/a.ini";
  write_file(ini, "[A]\nx=1\n");
  testing_support::UnwritableDir lock(folder);
  if (lock.Writable())
    GTEST_SKIP() << "this machine lets the test make no folder that refuses new files";
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", ini));
  EXPECT_FALSE(WritePrivateProfileString("A", "y", "2", folder + "/new.ini"));
  EXPECT_EQ(GetPrivateProfileString("A", "x", "", ini), "1");
  EXPECT_FALSE(plat::sys::FileExists(folder + "/new.ini"));
}

TEST(IniWrite, APathOf500CharactersWorks) {
  testing_support::TempDir dir;
  std::string folder = dir.path();
  while (folder.size() + 61 < 420) folder += "/" + std::string(60, 'd');
  std::filesystem::create_directories(folder);
  std::string ini = folder + "/" + std::string(500 - folder.size() - 1 - 4, 'n') + ".ini";
  ASSERT_EQ(ini.size(), 500u);
  const std::string value = std::string(300, 'v');
  ASSERT_TRUE(WritePrivateProfileString("Paths", "PGNLoad", value, ini));
  EXPECT_EQ(GetPrivateProfileString("Paths", "PGNLoad", "", ini), value);
}

}  // namespace
