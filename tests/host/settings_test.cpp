// The settings file's values and placements: readers that give the default for what they cannot
// use, placements that fall back to the default placement, paths joined and split, and where the
// ini file goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/bmain.h"
#include "host_fixture.h"
#include "ini/unwritable_dir.h"
#include "support/scoped_env.h"

namespace {

using namespace brevalt;
using host_test::HostTest;

TEST(HostValues, NumbersAndTruthValuesReadAsTheyStandOrNotAtAll) {
  EXPECT_EQ(parse_number("18"), 18.0);
  EXPECT_EQ(parse_number(" -2.5 "), -2.5);
  EXPECT_EQ(parse_number("1e1"), 10.0);
  for (const char* bad : {"", "abc", "18pt", "0x10", "&H10", "inf", "nan", "1e999", "--1", "+"})
    EXPECT_FALSE(parse_number(bad).has_value()) << bad;
  EXPECT_EQ(leading_number("20pt"), 20.0);
  EXPECT_EQ(leading_number(" 7,5"), 7.0);
  EXPECT_EQ(leading_number("abc"), 0.0);
  EXPECT_EQ(leading_number("1e999"), 0.0);
  EXPECT_EQ(parse_truth("True"), true);
  EXPECT_EQ(parse_truth("FALSE"), false);
  EXPECT_EQ(parse_truth("-1"), true);
  EXPECT_EQ(parse_truth("0"), false);
  EXPECT_FALSE(parse_truth("yes").has_value());
  // Halves to even, both edges of the range kept, one past either edge refused.
  EXPECT_EQ(rounded_in_range(12.5, 1, 2048), 12);
  EXPECT_EQ(rounded_in_range(13.5, 1, 2048), 14);
  EXPECT_EQ(rounded_in_range(1, 1, 2048), 1);
  EXPECT_EQ(rounded_in_range(2048, 1, 2048), 2048);
  EXPECT_FALSE(rounded_in_range(0.4, 1, 2048).has_value());
  EXPECT_FALSE(rounded_in_range(2049, 1, 2048).has_value());
}

TEST(HostValues, PathsJoinAndSplitAtTheLastSeparator) {
  EXPECT_EQ(JoinPath(" /opt/brevalt ", " brevalt.ini "), "/opt/brevalt/brevalt.ini");
  EXPECT_EQ(JoinPath("/opt/brevalt/", "brevalt.ini"), "/opt/brevalt/brevalt.ini");
  EXPECT_EQ(JoinPath("C:\\Games\\", "a.pgn"), "C:\\Games\\a.pgn");
  EXPECT_EQ(JoinPath("", "brevalt.ini"), "brevalt.ini");
  struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {" /home/a/games/x.pgn ", "/home/a/games/", "x.pgn"},
      {"C:\\Games\\x.pgn", "C:\\Games\\", "x.pgn"},
      {"/home/a\\b/x.pgn", "/home/a\\b/", "x.pgn"},
      {"x.pgn", "", "x.pgn"},
      {"/home/a/", "/home/a/", ""},
      {"   ", "", ""},
  };
  for (const auto& c : cases) {
    std::string folder = "?", name = "?";
    SplitPath(c.path, folder, name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST_F(HostTest, TypedReadersGiveTheDefaultForWhatTheyCannotUse) {
  Ini("[T]\n"
      "Size= 20 \nHalf=12.5\nWord=big\nZero=0\nHuge=99999999999\nEmpty=\nBlank=   \n"
      "Yes=True\nNo=false\nOne=1\nMaybe=perhaps\n"
      "Red=255\nSystem=-2147483633\nSystemU=2147483663\nNegative=-5\nWide=16777216\nFrac=1.5\n");
  EXPECT_EQ(read_ini_whole("T", "Size", 18, 1, 2048), 20);
  EXPECT_EQ(read_ini_whole("T", "Half", 18, 1, 2048), 12);
  for (const char* key : {"Word", "Zero", "Huge", "Empty", "Blank", "Missing"})
    EXPECT_EQ(read_ini_whole("T", key, 18, 1, 2048), 18) << key;
  EXPECT_TRUE(read_ini_truth("T", "Yes", false));
  EXPECT_FALSE(read_ini_truth("T", "No", true));
  EXPECT_TRUE(read_ini_truth("T", "One", false));
  EXPECT_FALSE(read_ini_truth("T", "Maybe", false));
  EXPECT_TRUE(read_ini_truth("T", "Maybe", true));
  EXPECT_TRUE(read_ini_truth("T", "Missing", true));
  EXPECT_EQ(read_ini_color("T", "Red", 7), 255u);
  EXPECT_EQ(read_ini_color("T", "System", 7), 0x8000000Fu);  // the button face, as a signed Long
  EXPECT_EQ(read_ini_color("T", "SystemU", 7), 0x8000000Fu);
  for (const char* key : {"Negative", "Wide", "Frac", "Word", "Missing"})
    EXPECT_EQ(read_ini_color("T", key, 7), 7u) << key;
}

// A placement saved on a screen 19200 twips wide, read on screens of other sizes.
TEST_F(HostTest, APlacementFromAnotherScreenWidthGivesTheDefaultPlacement) {
  screen_info wide{19200, 14400, {{0, 0, 19200, 14400}}};
  screen_info narrow{15360, 11520, {{0, 0, 15360, 11520}}};
  SaveWindowPlacement("MainWindow", 0, 1536, 1152, 12288, 9216, wide);
  EXPECT_EQ(Key("MainWindow", "WindowState"), "0,1536,1152,12288,9216");
  EXPECT_EQ(Key("MainWindow", "ScreenWidth"), "19200");

  placement same = ReadWindowPlacement("MainWindow", wide);
  EXPECT_EQ(same.state, 0);
  EXPECT_FLOAT_EQ(same.left, 1536);
  EXPECT_FLOAT_EQ(same.top, 1152);
  EXPECT_FLOAT_EQ(same.width, 12288);
  EXPECT_FLOAT_EQ(same.height, 9216);

  placement other = ReadWindowPlacement("MainWindow", narrow);
  EXPECT_EQ(other.state, 0);
  EXPECT_FLOAT_EQ(other.left, 1536);    // 10% of 15360
  EXPECT_FLOAT_EQ(other.top, 1152);     // 10% of 11520
  EXPECT_FLOAT_EQ(other.width, 12288);  // 80% of 15360
  EXPECT_FLOAT_EQ(other.height, 9216);  // 80% of 11520

  // Halves to even: 10% of 15365 is 1536.5.
  screen_info odd{15365, 11525, {{0, 0, 15365, 11525}}};
  placement d = default_placement(odd);
  EXPECT_FLOAT_EQ(d.left, 1536);
  EXPECT_FLOAT_EQ(d.top, 1152);  // 1152.5
  EXPECT_FLOAT_EQ(d.width, 12292);
  EXPECT_FLOAT_EQ(d.height, 9220);
}

TEST_F(HostTest, APlacementThatCannotBeUsedGivesTheDefaultPlacement) {
  screen_info screen{15360, 11520, {{0, 0, 15360, 11520}}};
  screen_info two{15360, 11520, {{0, 0, 15360, 11520}, {15360, 0, 15360, 11520}}};
  const placement fallback = default_placement(screen);
  struct {
    const char* value;
    bool usable;
  } cases[] = {
      {"2,100,200,3000,4000", true},
      {"1, 100 , 200 ,3000, 4000 ", true},
      {"0,-500,-300,3000,4000", true},  // partly off the screen: still on it
      {"0,100,200,3000", false},        // four fields
      {"0,100,200,3000,abc", false},    // a height that is no number
      {"3,100,200,3000,4000", false},   // no such window state
      {"-1,100,200,3000,4000", false},
      {"0,100,200,0,4000", false},       // no width
      {"0,100,200,3000,-4000", false},   // negative height
      {"0,16000,200,3000,4000", false},  // right of the only screen
      {"0,100,-9000,3000,4000", false},  // above it
      {"0,100,200,1e30,4000", false},    // beyond any screen's twips
      {"*", false},
  };
  for (const auto& c : cases) {
    SaveWindowPlacement("W", 0, 0, 0, 1, 1, screen);
    ASSERT_TRUE(plat::ini::WritePrivateProfileString("W", "WindowState", c.value,
                                                     brevalt::paths().IniFile));
    placement p = ReadWindowPlacement("W", screen);
    if (c.usable) {
      EXPECT_FLOAT_EQ(p.width, 3000) << c.value;
    } else {
      EXPECT_EQ(p.state, 0) << c.value;
      EXPECT_FLOAT_EQ(p.left, fallback.left) << c.value;
      EXPECT_FLOAT_EQ(p.width, fallback.width) << c.value;
      EXPECT_FLOAT_EQ(p.height, fallback.height) << c.value;
    }
  }
  // On a second screen to the right, the same placement stands.
  ASSERT_TRUE(plat::ini::WritePrivateProfileString("W", "WindowState", "0,16000,200,3000,4000",
                                                   brevalt::paths().IniFile));
  EXPECT_FLOAT_EQ(ReadWindowPlacement("W", two).left, 16000);
}

TEST_F(HostTest, TheIniFileGoesBesideTheProgramOrToTheUserConfigFolder) {
  program_paths beside = find_program_paths(dir.path(), "brevalt");
  EXPECT_EQ(beside.IniFile, dir.path() + "/brevalt.ini");
  EXPECT_EQ(beside.HelpFile, dir.path() + "/brevalt.hlp");

  std::string program = dir.file("bin");
  std::filesystem::create_directory(program);
  std::string config = dir.file("config");
  testing_support::ScopedEnv env("XDG_CONFIG_HOME", config);
  {
    testing_support::UnwritableDir lock(program);
    if (lock.Writable()) {
      GTEST_SKIP() << "this machine lets the test make no folder that refuses new files";
    }
    program_paths p = find_program_paths(program, "brevalt");
    EXPECT_EQ(p.ProgramFolder, config + "/brevalt");
    EXPECT_EQ(p.IniFile, config + "/brevalt/brevalt.ini");
    EXPECT_EQ(p.HelpFile, program + "/brevalt.hlp");  // help stays beside the program
    EXPECT_TRUE(std::filesystem::is_directory(config + "/brevalt"));
    brevalt::paths() = p;
    WriteIni("Paths", "PGNLoad", std::string("/games/"));
    EXPECT_EQ(ReadIni("Paths", "PGNLoad", ""), "/games/");
  }
}

// With the program's folder read-only, the settings file that stands beside the program is where
// the user's settings start: read at once, copied to the user's folder at the first start, whose
// writes never touch the file beside the program; later starts keep the user's copy. Where no
// copy can be made, the file beside the program is read in place.
TEST_F(HostTest, ASettingsFileBesideAReadOnlyProgramIsReadAndWritesStartFromIt) {
  const std::string program = dir.file("bin");
  std::filesystem::create_directory(program);
  const std::string beside = program + "/brevalt.ini";
  const std::string settings =
      "[ManSizes]\nBoard=24\n[Colors]\nBoard=8421376\n[Files]\nFile01=/games/kept.pgn\n";
  ASSERT_TRUE(plat::sys::WriteWholeFile(beside, settings));
  const std::string config = dir.file("config");
  testing_support::ScopedEnv env("XDG_CONFIG_HOME", config);
  testing_support::UnwritableDir lock(program);
  if (lock.Writable())
    GTEST_SKIP() << "this machine lets the test make no folder that refuses new files";

  brevalt::paths() = find_program_paths(program, "brevalt");
  EXPECT_EQ(brevalt::paths().IniFile, config + "/brevalt/brevalt.ini");
  EXPECT_EQ(ReadIni("ManSizes", "Board", "18"), "24");
  EXPECT_EQ(ReadIni("Colors", "Board", "128"), "8421376");
  EXPECT_EQ(ReadIni("Files", "File01", ""), "/games/kept.pgn");
  WriteIni("ManSizes", "Board", std::string("20"));
  EXPECT_EQ(ReadIni("ManSizes", "Board", "18"), "20");
  EXPECT_EQ(ReadIni("Files", "File01", ""), "/games/kept.pgn");
  std::string untouched;
  ASSERT_TRUE(plat::sys::ReadWholeFile(beside, untouched));
  EXPECT_EQ(untouched, settings);

  // The next start reads the user's settings, not the file beside the program again.
  brevalt::paths() = find_program_paths(program, "brevalt");
  EXPECT_EQ(ReadIni("ManSizes", "Board", "18"), "20");

  // No folder of the user's can be made (its parent is a file): the file beside the program is
  // read where it stands.
  const std::string blocked = dir.file("blocked");
  ASSERT_TRUE(plat::sys::WriteWholeFile(blocked, "a file, not a folder"));
  ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  brevalt::paths() = find_program_paths(program, "brevalt");
  EXPECT_EQ(brevalt::paths().IniFile, beside);
  EXPECT_EQ(ReadIni("ManSizes", "Board", "18"), "24");
  EXPECT_EQ(ReadIni("Files", "File01", ""), "/games/kept.pgn");
}

}  // namespace
