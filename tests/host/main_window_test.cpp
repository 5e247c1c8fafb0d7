// The main window: start-up from the settings file, the menus, loading through Game > Load and
// the recent-file list, Flip, help, and what closing writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

#include "host_fixture.h"
#include "platform/services/help.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"

namespace {

using host_test::HostTest;

// Twips of one pixel: what the window system may round a placement by.
const float kPixel = 15.0f;

std::vector<std::string> captions(const plat::Menu& menu) {
  std::vector<std::string> out;
  for (const plat::Menu* m : menu.Items()) out.push_back(m->Caption());
  return out;
}

TEST_F(HostTest, MenusStandAsDesigned) {
  brevalt::fMain& w = Start();
  std::vector<std::string> bar;
  for (QAction* a : w.MenuBar()->actions()) bar.push_back(a->text().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"&Game", "&Board", "&Options", "&Help"}));
  EXPECT_EQ(captions(w.mnuB), (std::vector<std::string>{"&Flip"}));
  EXPECT_EQ(captions(w.mnuH), (std::vector<std::string>{"&READ THIS FIRST", "&Contents"}));
  EXPECT_TRUE(w.mnuO.Items().empty());  // a command of its own
  // Ten recent entries between the two separators; none shows while the list is empty.
  std::vector<std::string> game = captions(w.mnuG);
  ASSERT_EQ(game.size(), 14u);
  EXPECT_EQ(game.front(), "&Load");
  EXPECT_EQ(game[1], "-");
  EXPECT_EQ(game[12], "-");
  EXPECT_EQ(game.back(), "E&xit");
  EXPECT_EQ(w.mnuMF.Count(), 10);
  for (int16_t i = 1; i <= 10; ++i) EXPECT_FALSE(w.mnuMF[i].Visible()) << i;
  EXPECT_TRUE(w.mnuGSL.Visible());
  EXPECT_FALSE(w.mnuMFL.Visible());
}

TEST_F(HostTest, FirstRunPlacesTheWindowInTheMiddleAndWritesNothingUntilClose) {
  brevalt::fMain& w = Start();
  const float sw = plat::Screen::Width(), sh = plat::Screen::Height();
  EXPECT_EQ(w.Caption(), "Brevalt");
  EXPECT_EQ(w.WindowState(), plat::vbNormal);
  EXPECT_NEAR(w.Left(), 0.1f * sw, kPixel);
  EXPECT_NEAR(w.Top(), 0.1f * sh, kPixel);
  EXPECT_NEAR(w.Width(), 0.8f * sw, kPixel);
  EXPECT_NEAR(w.Height(), 0.8f * sh, kPixel);
  // The control fills the inner area.
  EXPECT_FLOAT_EQ(w.control().width(), w.ScaleWidth());
  EXPECT_FLOAT_EQ(w.control().height(), w.ScaleHeight());
  // Start-up man sizes: board and box 18, captured 14; the chess font of the settings' defaults.
  EXPECT_EQ(w.control().board_man_size(), 18);
  EXPECT_EQ(w.control().chessbox_man_size(), 18);
  EXPECT_EQ(w.control().captured_man_size(), 14);
  EXPECT_EQ(w.control().chess_font_name(), "Chess Cases");
  EXPECT_EQ(w.control().chess_font_string(), "kqrbnplwtvmo");
  EXPECT_FALSE(plat::sys::FileExists(brevalt::paths().IniFile));

  Pick(w.mnuGX);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Key("MainWindow", "ScreenWidth"), std::to_string(static_cast<int>(std::nearbyint(sw))));
  EXPECT_EQ(Key("ChessFont", "FontName"), "Chess Cases");
  EXPECT_EQ(Key("ChessFont", "FontString"), "kqrbnplwtvmo");
  EXPECT_EQ(Key("ManSizes", "Board"), "18");
  EXPECT_EQ(Key("ManSizes", "Captured"), "14");
  EXPECT_EQ(Key("Files", "Files"), "10");
  EXPECT_EQ(Key("Files", "File10"), "");
  // Closing writes none of the display settings that only "Save as Defaults" writes.
  const std::pair<const char*, const char*> unsaved[] = {{"ManSizes", "Box"},
                                                         {"Colors", "Table"},
                                                         {"Board", "Labels"},
                                                         {"Options", "CommentStyle"},
                                                         {"Paths", "PGNLoad"}};
  for (auto [section, key] : unsaved)
    EXPECT_EQ(Key(section, key), "<none>") << section << "/" << key;

  // The next start finds the window where it was.
  const float left = w.Left(), width = w.Width();
  main.reset();
  brevalt::fMain& again = Start();
  EXPECT_NEAR(again.Left(), left, kPixel);
  EXPECT_NEAR(again.Width(), width, kPixel);
}

TEST_F(HostTest, AWindowSavedOnAnotherScreenWidthOrOffTheScreenGetsTheDefaultPlacement) {
  const float sw = plat::Screen::Width(), sh = plat::Screen::Height();
  const std::string width = std::to_string(static_cast<int>(std::nearbyint(sw)));
  for (const std::string& ini : std::vector<std::string>{
           "[MainWindow]\nWindowState=0,300,300,3000,3000\nScreenWidth=19200\n",
           "[MainWindow]\nWindowState=0,300,300,0,3000\nScreenWidth=" + width + "\n",
           "[MainWindow]\nWindowState=0,300,300,3000,-1\nScreenWidth=" + width + "\n",
           "[MainWindow]\nWindowState=0,-90000,300,3000,3000\nScreenWidth=" + width + "\n",
           "[MainWindow]\nWindowState=9,300,300,3000,3000\nScreenWidth=" + width + "\n",
           "[MainWindow]\nWindowState=rubbish\nScreenWidth=" + width + "\n"}) {
    Ini(ini);
    brevalt::fMain& w = Start();
    EXPECT_EQ(w.WindowState(), plat::vbNormal) << ini;
    EXPECT_NEAR(w.Left(), 0.1f * sw, kPixel) << ini;
    EXPECT_NEAR(w.Top(), 0.1f * sh, kPixel) << ini;
    EXPECT_NEAR(w.Width(), 0.8f * sw, kPixel) << ini;
    EXPECT_NEAR(w.Height(), 0.8f * sh, kPixel) << ini;
    main.reset();
  }
  Ini("[MainWindow]\nWindowState=0,300,450,3000,2400\nScreenWidth=" + width + "\n");
  brevalt::fMain& w = Start();
  EXPECT_NEAR(w.Left(), 300, kPixel);
  EXPECT_NEAR(w.Top(), 450, kPixel);
  EXPECT_NEAR(w.Width(), 3000, kPixel);
  EXPECT_NEAR(w.Height(), 2400, kPixel);
}

TEST_F(HostTest, StartUpManSizesFollowTheSettingsWithinTheirRange) {
  struct {
    const char* board;
    const char* captured;
    const char* box;
    int expect_board;
    int expect_captured;
  } cases[] = {
      {"20", "16", "9", 20, 16},
      {" 24 ", "12.5", "30", 24, 12},  // blanks ignored, halves to even
      {"20pt", "16pt", "", 20, 14},    // the board takes the number its text begins with
      {"abc", "x", "abc", 18, 14},
      {"0", "0", "0", 18, 14},
      {"-5", "-5", "-5", 18, 14},
      {"99999", "99999", "99999", 18, 14},
      // The range's both edges are taken, one past the largest is not.
      {"1", "1", "1", 1, 1},
      {"2048", "2048", "2048", 2048, 2048},
      {"2049", "2049", "2049", 18, 14},
  };
  for (const auto& c : cases) {
    Ini(std::string("[ManSizes]\nBoard=") + c.board + "\nCaptured=" + c.captured +
        "\nBox=" + c.box + "\n");
    brevalt::fMain& w = Start();
    EXPECT_EQ(w.control().board_man_size(), c.expect_board) << c.board;
    EXPECT_EQ(w.control().captured_man_size(), c.expect_captured) << c.captured;
    EXPECT_EQ(w.control().chessbox_man_size(), 18) << c.box;  // whatever the file holds
    main.reset();
  }
}

TEST_F(HostTest, DisplaySettingsReachTheControlAndUnusableOnesKeepTheirDefaults) {
  Ini("[ChessFont]\nFontName=Courier New\nFontString=KQRBNPkqrbnp\n"
      "[Board]\nLabels=False\nHighlight=0\n"
      "[Colors]\nTable=65280\nBoard=255\nLabels=0\nHighlight=16711680\n"
      "[Options]\nShowCaptured=0\nCommentStyle=2\n");
  brevalt::fMain& w = Start();
  brevalt::tavrel_site& c = w.control();
  EXPECT_EQ(c.chess_font_name(), "Courier New");
  EXPECT_EQ(c.chess_font_string(), "KQRBNPkqrbnp");
  EXPECT_FALSE(c.board_show_labels());
  EXPECT_FALSE(c.board_highlight_moves());
  EXPECT_EQ(c.back_color(), 65280u);
  EXPECT_EQ(c.board_color(), 255u);
  EXPECT_EQ(c.label_color(), 0u);
  EXPECT_EQ(c.highlight_color(), 16711680u);
  EXPECT_FALSE(c.captured_visible());
  EXPECT_EQ(c.comments_style(), 2);
  main.reset();

  Ini("[Board]\nLabels=perhaps\nHighlight=\n"
      "[Colors]\nTable=green\nBoard=-7\nLabels=16777216\nHighlight=1.5\n"
      "[Options]\nShowCaptured=often\nCommentStyle=3\n");
  brevalt::fMain& g = Start();
  brevalt::tavrel_site& d = g.control();
  EXPECT_TRUE(d.board_show_labels());
  EXPECT_TRUE(d.board_highlight_moves());
  // The colours stored with the control in the main window.
  EXPECT_EQ(d.back_color(), 12632256u);
  EXPECT_EQ(d.board_color(), 128u);
  EXPECT_EQ(d.label_color(), 16777215u);
  EXPECT_EQ(d.highlight_color(), 240u);
  EXPECT_TRUE(d.captured_visible());
  EXPECT_EQ(d.comments_style(), 1);
  main.reset();

  Ini("[Options]\nCommentStyle=-1\n");
  EXPECT_EQ(Start().control().comments_style(), 1);
}

TEST_F(HostTest, LoadingThroughTheMenuLocksTheGameAndNamesTheWindow) {
  const std::string game = GameFile("zukertort.pgn");
  brevalt::fMain& w = Start();
  script.AnswerOpen(game);
  Pick(w.mnuGL);
  ASSERT_EQ(script.OpenDialogs().size(), 1u);
  const plat::test::FileDialogCall& d = script.OpenDialogs()[0];
  EXPECT_EQ(d.title, "Load PGN File");
  EXPECT_EQ(d.init_dir, brevalt::paths().ProgramFolder);
  EXPECT_EQ(d.default_ext, "pgn");
  EXPECT_EQ(d.file_name, "*.pgn");
  EXPECT_EQ(w.Caption(), "zukertort.pgn");
  EXPECT_EQ(w.CurrentFile(), game);
  EXPECT_TRUE(w.control().game_locked());
  EXPECT_EQ(w.RecentFiles()[0], game);
  EXPECT_TRUE(w.mnuMF[1].Visible());
  EXPECT_EQ(w.mnuMF[1].Caption(), game);
  EXPECT_TRUE(w.mnuMFL.Visible());
  EXPECT_EQ(Key("Paths", "PGNLoad"), dir.path() + "/");
  EXPECT_TRUE(script.MsgBoxes().empty());

  // The next Load starts in the folder of the last pick; a cancel changes nothing.
  script.CancelOpen();
  Pick(w.mnuGL);
  EXPECT_EQ(script.OpenDialogs()[1].init_dir, dir.path() + "/");
  EXPECT_EQ(w.Caption(), "zukertort.pgn");
  EXPECT_EQ(w.RecentFiles()[0], game);

  // Minimized, the window is called "Brevalt"; restored, it names the file again.
  w.SetWindowState(plat::vbMinimized);
  w.Redraw();
  EXPECT_EQ(w.Caption(), "Brevalt");
  w.SetWindowState(plat::vbNormal);
  w.Redraw();
  EXPECT_EQ(w.Caption(), "zukertort.pgn");
}

// The window system minimizes, restores and maximizes the window, as a person does through its
// title bar: each change of state alone sets the caption, "Brevalt" while minimized, from normal
// and from maximized, the file's name otherwise.
TEST_F(HostTest, TheWindowsStateChangeSetsTheCaption) {
  const std::string game = GameFile("zukertort.pgn");
  brevalt::fMain& w = Start();
  w.OpenGame(game);
  ASSERT_EQ(w.Caption(), "zukertort.pgn");
  QWidget* window = w.Widget();
  ASSERT_TRUE(window && window->windowHandle());
  struct Step {
    Qt::WindowState state;
    const char* caption;
  };
  const Step steps[] = {
      {Qt::WindowMinimized, "Brevalt"},       {Qt::WindowNoState, "zukertort.pgn"},
      {Qt::WindowMaximized, "zukertort.pgn"}, {Qt::WindowMinimized, "Brevalt"},
      {Qt::WindowMaximized, "zukertort.pgn"}, {Qt::WindowNoState, "zukertort.pgn"}};
  for (const Step& s : steps) {
    window->windowHandle()->setWindowStates(s.state);
    QApplication::processEvents();
    EXPECT_EQ(w.Caption(), s.caption) << s.state;
    EXPECT_EQ(window->windowTitle().toStdString(), s.caption) << s.state;
  }
}

TEST_F(HostTest, AFileThatDoesNotLoadIsReportedAndLeavesTheList) {
  const std::string good = GameFile("good.pgn");
  const std::string bad = dir.file("sub/missing.pgn");
  Ini("[Files]\nFiles=10\nFile01=" + bad + "\nFile02=" + good + "\n");
  brevalt::fMain& w = Start();
  EXPECT_EQ(w.RecentFiles()[0], bad);
  script.AnswerMsgBox(plat::vbOK);
  script.AnswerOpen(bad);
  Pick(w.mnuGL);
  ASSERT_EQ(script.MsgBoxes().size(), 1u);
  EXPECT_EQ(script.MsgBoxes()[0].text, bad + " cannot be opened: No such file or directory.");
  EXPECT_EQ(script.MsgBoxes()[0].title, "Brevalt");
  EXPECT_EQ(script.MsgBoxes()[0].buttons, plat::vbOKOnly);
  EXPECT_EQ(w.CurrentFile(), "");
  EXPECT_EQ(w.Caption(), "Brevalt");
  EXPECT_FALSE(w.control().game_locked());
  EXPECT_EQ(w.RecentFiles()[0], good);  // the gap closed
  EXPECT_EQ(w.RecentFiles()[1], "");
  EXPECT_FALSE(w.mnuMF[2].Visible());
  // The dialog's folder follows the pick even though the load failed.
  EXPECT_EQ(Key("Paths", "PGNLoad"), dir.path() + "/sub/");

  // The last file failing too empties the list and hides the lower separator.
  plat::sys::DeleteFileQuietly(good);
  script.AnswerMsgBox(plat::vbOK);
  Pick(w.mnuMF[1]);
  EXPECT_EQ(script.MsgBoxes().size(), 2u);
  EXPECT_EQ(w.RecentFiles()[0], "");
  EXPECT_FALSE(w.mnuMF[1].Visible());
  EXPECT_FALSE(w.mnuMFL.Visible());
  EXPECT_TRUE(w.mnuGSL.Visible());
}

// A recent file's entry shows a path too wide for a menu shortened in the middle with "...": the
// start and the end of its folder, and its file's name whole; the Game menu stays as narrow as
// that. A path that fits shows whole. The entry still opens the file by its whole path.
TEST_F(HostTest, ALongRecentPathIsShortenedInTheMiddle) {
  std::string deep = dir.path();
  for (int i = 0; deep.size() < 220; ++i) deep += "/folder-of-games-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  const std::string long_path = deep + "/zukertort-steinitz.pgn";  // about 240 characters
  ASSERT_TRUE(plat::sys::WriteWholeFile(long_path, "[Event \"x\"]\n\n1. e4 e5 *\n"));
  const std::string short_path = GameFile("short.pgn");
  Ini("[Files]\nFiles=10\nFile01=" + long_path + "\nFile02=" + short_path + "\n");
  brevalt::fMain& w = Start();
  EXPECT_EQ(w.mnuMF[2].Caption(), short_path);
  const std::string shown = w.mnuMF[1].Caption();
  const size_t dots = shown.find("...");
  ASSERT_NE(dots, std::string::npos) << shown;
  EXPECT_EQ(shown.find("...", dots + 3), std::string::npos) << shown;
  EXPECT_LT(shown.size(), long_path.size() / 2) << shown;
  // What stands before the dots starts the path, what stands after ends it, the name included.
  const std::string head = shown.substr(0, dots), tail = shown.substr(dots + 3);
  EXPECT_GT(head.size(), 10u) << shown;
  EXPECT_EQ(long_path.compare(0, head.size(), head), 0) << shown;
  ASSERT_GE(tail.size(), std::string("/zukertort-steinitz.pgn").size()) << shown;
  EXPECT_EQ(long_path.compare(long_path.size() - tail.size(), tail.size(), tail), 0) << shown;
  // The Game menu keeps well within the screen: less than two thirds of its width.
  ASSERT_TRUE(w.mnuMF[1].ParentMenu());
  QMenu* game_menu = w.mnuMF[1].ParentMenu()->SubMenu();
  ASSERT_TRUE(game_menu);
  EXPECT_LT(game_menu->sizeHint().width(),
            plat::Screen::Width() / plat::Screen::TwipsPerPixelX() * 2 / 3);
  // The entry opens the file by its whole path.
  Pick(w.mnuMF[1]);
  EXPECT_EQ(w.CurrentFile(), long_path);
  EXPECT_EQ(w.Caption(), "zukertort-steinitz.pgn");
  EXPECT_EQ(w.mnuMF[1].Caption(), shown);
}

// A recent file that cannot be opened is reported with the system's reason, one that opens but
// does not load as not a valid PGN file; either way its entry leaves the list.
TEST_F(HostTest, ARecentFileThatCannotBeOpenedIsReportedWithTheReason) {
  const std::string folder = dir.file("games");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {dir.file("removed/game.pgn"), " cannot be opened: No such file or directory."},
      {folder, " cannot be opened: Is a directory."},
      {GameFile("empty.pgn", ""), " is not a valid PGN file."},
      {GameFile("binary.pgn", std::string("\x01\x02\x03\x00zz", 6)), " is not a valid PGN file."},
  };
  const std::string good = GameFile("good.pgn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Ini("[Files]\nFiles=10\nFile01=" + c.file + "\nFile02=" + good + "\n");
    brevalt::fMain& w = Start();
    ASSERT_EQ(w.mnuMF[1].Caption(), c.file);
    const size_t before = script.MsgBoxes().size();
    script.AnswerMsgBox(plat::vbOK);
    Pick(w.mnuMF[1]);
    ASSERT_EQ(script.MsgBoxes().size(), before + 1);
    EXPECT_EQ(script.MsgBoxes().back().text, c.file + c.message);
    EXPECT_EQ(script.MsgBoxes().back().title, "Brevalt");
    EXPECT_EQ(w.RecentFiles()[0], good);
    EXPECT_EQ(w.mnuMF[1].Caption(), good);
    EXPECT_FALSE(w.mnuMF[2].Visible());
    main.reset();
  }
}

// A file whose reading stops at an illegal move loads what was read before it: the loader's
// message is the only one, and the file is named and listed as after any good load.
TEST_F(HostTest, AnIllegalMoveGivesTheLoadersMessageAndTheMovesBeforeIt) {
  // From the start position no king reaches e3 in one move.
  const std::string bad = GameFile("illegal.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n");
  const std::string good = GameFile("good.pgn");
  brevalt::fMain& w = Start();
  script.AnswerOpen(good);
  Pick(w.mnuGL);
  ASSERT_EQ(w.Caption(), "good.pgn");
  host_test::RealMessageBoxes loader;
  script.AnswerOpen(bad);
  Pick(w.mnuGL);
  ASSERT_EQ(loader.seen.size(), 1u);
  EXPECT_EQ(loader.seen[0].first, "PGN File Error");
  EXPECT_EQ(loader.seen[0].second, "White's move 'Ke3' is illegal.");
  EXPECT_TRUE(script.MsgBoxes().empty());
  EXPECT_EQ(w.CurrentFile(), bad);
  EXPECT_EQ(w.RecentFiles()[0], bad);
  EXPECT_EQ(w.RecentFiles()[1], good);
  EXPECT_TRUE(w.mnuMF[2].Visible());
  EXPECT_EQ(w.Caption(), "illegal.pgn");
  w.Redraw();
  EXPECT_EQ(w.Caption(), "illegal.pgn");
}

// A message box of the control with a title of its own keeps it under the program's name: a file
// whose first move is the other side's shows one box, the loader's.
TEST_F(HostTest, TheControlsMessageBoxKeepsItsOwnTitle) {
  // Black is to move in the start position; the file's first move is White's.
  const std::string wrong_side = GameFile(
      "wrong_side.pgn",
      "[Event \"x\"]\n[SetUp \"1\"]\n"
      "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n\n1. d4 *\n");
  plat::SetAppTitle("Brevalt");
  brevalt::fMain& w = Start();
  host_test::RealMessageBoxes control;
  script.AnswerMsgBox(plat::vbOK);
  script.AnswerOpen(wrong_side);
  Pick(w.mnuGL);
  plat::SetAppTitle("");
  ASSERT_EQ(control.seen.size(), 1u);
  EXPECT_EQ(control.seen[0], std::make_pair(std::string("PGN File Error"),
                                            std::string("White's move 'd4' is illegal.")));
}

TEST_F(HostTest, RecentFilesGoToTheTopOnceAndTheEleventhDropsTheOldest) {
  brevalt::fMain& w = Start();
  std::vector<std::string> files;
  for (int i = 1; i <= 11; ++i) files.push_back(GameFile("g" + std::to_string(i) + ".pgn"));
  for (int i = 0; i < 10; ++i) {
    script.AnswerOpen(files[i]);
    Pick(w.mnuGL);
  }
  EXPECT_EQ(w.RecentFiles()[0], files[9]);
  EXPECT_EQ(w.RecentFiles()[9], files[0]);
  // Opening slot 5 again moves it to the top without a copy.
  Pick(w.mnuMF[5]);
  EXPECT_EQ(w.RecentFiles()[0], files[5]);
  EXPECT_EQ(w.RecentFiles()[1], files[9]);
  EXPECT_EQ(w.RecentFiles()[5], files[4]);
  EXPECT_EQ(w.RecentFiles()[9], files[0]);
  EXPECT_EQ(w.mnuMF[1].Caption(), files[5]);
  // The eleventh file pushes the oldest out.
  script.AnswerOpen(files[10]);
  Pick(w.mnuGL);
  EXPECT_EQ(w.RecentFiles()[0], files[10]);
  EXPECT_EQ(w.RecentFiles()[9], files[1]);
  for (const std::string& f : w.RecentFiles()) EXPECT_NE(f, files[0]);

  Close();
  EXPECT_EQ(Key("Files", "File01"), files[10]);
  EXPECT_EQ(Key("Files", "File10"), files[1]);
}

// Ten files read from the ini: each entry of the menu, the first and the tenth included, shows and
// opens the file of its own slot, which then goes to the top.
TEST_F(HostTest, EachOfTheTenRecentEntriesOpensItsOwnFile) {
  std::vector<std::string> order;  // the order as the rule leaves them: an opened file to the top
  std::string ini = "[Files]\nFiles=10\n";
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "r" + std::to_string(i) + ".pgn";
    order.push_back(GameFile(name, "[Event \"" + name + "\"]\n\n1. e4 e5 *\n"));
    ini += "File" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + order.back() + "\n";
  }
  Ini(ini);
  brevalt::fMain& w = Start();
  ASSERT_EQ(w.mnuMF.Count(), 10);
  // Entry 10 first, then each other entry down to 1, and entry 10 again.
  for (int16_t entry : {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 10}) {
    SCOPED_TRACE(entry);
    const std::string file = order[static_cast<size_t>(entry - 1)];
    ASSERT_TRUE(w.mnuMF[entry].Visible());
    ASSERT_EQ(w.mnuMF[entry].Caption(), file);
    Pick(w.mnuMF[entry]);
    EXPECT_EQ(w.CurrentFile(), file);
    EXPECT_EQ(w.Caption(), file.substr(file.rfind('/') + 1));
    order.erase(order.begin() + entry - 1);
    order.insert(order.begin(), file);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(w.RecentFiles()[i], order[i]) << i;
  }
  EXPECT_TRUE(script.MsgBoxes().empty());
}

TEST_F(HostTest, NamesThatDifferOnlyInCaseAreTwoFiles) {
  const std::string lower = GameFile("game.pgn");
  const std::string upper = GameFile("GAME.pgn");
  brevalt::fMain& w = Start();
  script.AnswerOpen(lower);
  Pick(w.mnuGL);
  script.AnswerOpen(upper);
  Pick(w.mnuGL);
  EXPECT_EQ(w.RecentFiles()[0], upper);
  EXPECT_EQ(w.RecentFiles()[1], lower);
  // Blanks around a path are not part of it: the same file comes back to the top once.
  w.AddRecentFile(" " + lower + " ");
  EXPECT_EQ(w.RecentFiles()[1], upper);
  EXPECT_EQ(w.RecentFiles()[2], "");
}

TEST_F(HostTest, TheRecentCountShowsAndSavesThatManyWhileAllTenSlotsTakePart) {
  std::vector<std::string> files;
  for (int i = 1; i <= 5; ++i) files.push_back(GameFile("f" + std::to_string(i) + ".pgn"));
  Ini("[Files]\nFiles=3\nFile01=" + files[0] + "\nFile02=\nFile03=" + files[2] +
      "\nFile04=/old/kept.pgn\n");
  brevalt::fMain& w = Start();
  EXPECT_EQ(w.RecentCount(), 3);
  EXPECT_EQ(w.mnuMF.Count(), 3);
  EXPECT_TRUE(w.mnuMF[1].Visible());
  EXPECT_FALSE(w.mnuMF[2].Visible());  // an empty slot between filled ones
  EXPECT_TRUE(w.mnuMF[3].Visible());
  EXPECT_EQ(w.RecentFiles()[3], "");  // slot 4 lies beyond the count and is not read
  // Three more files push the first one beyond the menu; opened again, it comes back to the top.
  for (int i : {1, 3, 4}) {
    script.AnswerOpen(files[i]);
    Pick(w.mnuGL);
  }
  EXPECT_EQ(w.RecentFiles()[3], files[0]);  // [f5, f4, f2, f1, "", f3]
  script.AnswerOpen(files[0]);
  Pick(w.mnuGL);
  EXPECT_EQ(w.RecentFiles()[0], files[0]);
  int copies = 0;
  for (const std::string& f : w.RecentFiles()) copies += f == files[0];
  EXPECT_EQ(copies, 1);
  Close();
  EXPECT_EQ(Key("Files", "Files"), "3");
  EXPECT_EQ(Key("Files", "File03"), files[3]);  // [f1, f5, f4, f2, f3]
  EXPECT_EQ(Key("Files", "File04"), "/old/kept.pgn");
}

TEST_F(HostTest, ARecentCountOutsideZeroToTenIsHeldToIt) {
  const std::string game = GameFile("a.pgn");
  struct {
    const char* value;
    int count;
  } cases[] = {{"0", 0}, {"-4", 0}, {"none", 0}, {"50", 10}, {"2.5", 2}, {"3.5", 4}};
  for (const auto& c : cases) {
    Ini(std::string("[Files]\nFiles=") + c.value + "\nFile01=" + game + "\n");
    brevalt::fMain& w = Start();
    EXPECT_EQ(w.RecentCount(), c.count) << c.value;
    EXPECT_EQ(w.mnuMF[1].Visible(), c.count > 0) << c.value;
    EXPECT_EQ(w.mnuMFL.Visible(), c.count > 0) << c.value;
    Close();
    EXPECT_EQ(Key("Files", "Files"), std::to_string(c.count)) << c.value;
    if (c.count == 0) {
      EXPECT_EQ(Key("Files", "File01"), game) << "no File key is written";
    }
    main.reset();
  }
}

TEST_F(HostTest, NoLoadOrRecentFileCommandRunsInsideALoad) {
  const std::string first = GameFile("first.pgn");
  const std::string second = GameFile("second.pgn");
  Ini("[Files]\nFile01=" + second + "\n");
  brevalt::fMain& w = Start();
  bool ran = false;
  bool menus_off = false;
  // Commands that come in while the load processes pending events.
  QTimer::singleShot(0, [&] {
    ran = true;
    EXPECT_TRUE(w.loading());
    menus_off = !w.mnuGL.Enabled() && !w.mnuMF[1].Enabled();
    w.mnuGL.Click();
    w.mnuMF[1].Click();
  });
  script.AnswerOpen(first);
  Pick(w.mnuGL);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(menus_off);
  EXPECT_EQ(script.OpenDialogs().size(), 1u);
  EXPECT_EQ(w.CurrentFile(), first);
  EXPECT_EQ(w.RecentFiles()[0], first);
  EXPECT_EQ(w.RecentFiles()[1], second);
  EXPECT_FALSE(w.loading());
  EXPECT_TRUE(w.mnuGL.Enabled());
  EXPECT_TRUE(w.mnuMF[1].Enabled());
}

TEST_F(HostTest, FlipTurnsTheBoardAndHelpOpensItsTopics) {
  brevalt::fMain& w = Start();
  EXPECT_EQ(w.control().board_orientation(), 1);
  Pick(w.mnuBF);
  EXPECT_EQ(w.control().board_orientation(), 2);
  Pick(w.mnuBF);
  EXPECT_EQ(w.control().board_orientation(), 1);
  w.control().set_board_orientation(7);
  Pick(w.mnuBF);
  EXPECT_EQ(w.control().board_orientation(), 1);

  Pick(w.mnuHR);
  Pick(w.mnuHC);
  ASSERT_EQ(script.HelpRequests().size(), 2u);
  EXPECT_EQ(script.HelpRequests()[0].file, brevalt::paths().HelpFile);
  EXPECT_EQ(script.HelpRequests()[0].command, plat::HELP_CONTEXT);
  EXPECT_EQ(script.HelpRequests()[0].data, 1);
  EXPECT_EQ(script.HelpRequests()[1].command, plat::HELP_CONTENTS);
  EXPECT_EQ(script.HelpRequests()[1].data, 0);
  // The help file beside the program holds the topic that "READ THIS FIRST" opens.
  std::string help;
  ASSERT_TRUE(plat::sys::ReadWholeFile(brevalt::paths().HelpFile, help));
  EXPECT_NE(help.find("<a name=\"context-1\">Read this first</a>"), std::string::npos);
}

TEST_F(HostTest, ResizeTablePutsTheControlAtItsMinimumSizeAndRedrawFitsItAgain) {
  brevalt::fMain& w = Start();
  brevalt::tavrel_site& c = w.control();
  w.Move(300, 300, 15000, 12000);
  const int32_t width18 = c.min_width(), height18 = c.min_height();
  ASSERT_GT(width18, 5);
  ASSERT_GT(height18, 5);
  w.ResizeTable();
  EXPECT_FLOAT_EQ(c.left(), 0);
  EXPECT_FLOAT_EQ(c.top(), 0);
  EXPECT_FLOAT_EQ(c.width(), static_cast<float>(width18));
  EXPECT_FLOAT_EQ(c.height(), static_cast<float>(height18));
  // Larger men need a larger table; hiding the captured men takes height, not width.
  c.set_board_man_size(24);
  EXPECT_GT(c.min_width(), width18);
  EXPECT_GT(c.min_height(), height18);
  c.set_board_man_size(18);
  c.set_captured_visible(false);
  EXPECT_LT(c.min_height(), height18);
  w.ResizeTable();
  EXPECT_FLOAT_EQ(c.height(), static_cast<float>(c.min_height()));
  w.Redraw();
  EXPECT_FLOAT_EQ(c.width(), w.ScaleWidth());
  EXPECT_FLOAT_EQ(c.height(), w.ScaleHeight());
}

// A window stretched far beyond the desktop is held to it, as the system the forms come from holds
// its windows (one many times the screen's size would take seconds to paint at every layout), and
// at every size the control fills the window with its move grid against the control's right edge.
TEST_F(HostTest, AWindowNeverOutgrowsTheDesktopAndTheGridFollowsEveryResize) {
  const std::string game = GameFile("game.pgn");
  brevalt::fMain& w = Start();
  script.AnswerOpen(game);
  Pick(w.mnuGL);
  ASSERT_EQ(w.CurrentFile(), game);
  brevalt::tavrel_site& c = w.control();
  const float desktop_width = plat::Screen::Width(), desktop_height = plat::Screen::Height();
  const float twips = plat::Screen::TwipsPerPixelX();
  struct Size {
    float width, height;
  };
  const Size sizes[] = {{4 * desktop_width, 4 * desktop_height},
                        {20000 * twips, 20000 * twips},
                        {0.8f * desktop_width, 0.8f * desktop_height}};
  for (const Size& size : sizes) {
    w.Move(0, 0, size.width, size.height);
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_LE(w.Width(), desktop_width);
    EXPECT_LE(w.Height(), desktop_height);
    EXPECT_EQ(w.Widget()->width(), plat::TwipsToPixelsX(w.Width()));
    EXPECT_FLOAT_EQ(c.width(), w.ScaleWidth());
    EXPECT_FLOAT_EQ(c.height(), w.ScaleHeight());
    // The table reaches the grid's right edge, the control's, and is 3 pixels wider.
    EXPECT_NEAR(c.min_width(), c.width() + 3 * twips, 1);
  }
  EXPECT_NEAR(w.Width(), 0.8f * desktop_width, twips);
  EXPECT_NEAR(w.Height(), 0.8f * desktop_height, twips);
}

// A window smaller than the table after a load (420 x 300 pixels): the control gets the room its
// table needs, and the window's inner area scrolls to all of it; a large window again shows the
// control over the inner area without scroll bars.
TEST_F(HostTest, AWindowSmallerThanTheTableScrollsToAllOfIt) {
  const std::string game = GameFile("game.pgn");
  brevalt::fMain& w = Start();
  script.AnswerOpen(game);
  Pick(w.mnuGL);
  ASSERT_EQ(w.CurrentFile(), game);
  brevalt::tavrel_site& c = w.control();
  const float twips = plat::Screen::TwipsPerPixelX();
  w.Move(0, 0, 420 * twips, 300 * twips);
  ASSERT_LT(w.ScaleWidth(), 420 * twips + 1);
  // The table with the grid beside the board is wider, and higher, than the window.
  EXPECT_GT(c.width(), w.ScaleWidth());
  EXPECT_GT(c.height(), w.ScaleHeight());
  EXPECT_GE(c.width() + 3 * twips, static_cast<float>(c.min_width()));
  EXPECT_GE(c.height() + 3 * twips, static_cast<float>(c.min_height()));
  auto* area = w.Widget()->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  const QWidget* view = area->viewport();
  EXPECT_EQ(area->horizontalScrollBar()->maximum(),
            plat::TwipsToPixelsX(c.width()) - view->width());
  EXPECT_EQ(area->verticalScrollBar()->maximum(),
            plat::TwipsToPixelsY(c.height()) - view->height());
  // Only the height short: the control is as wide as the inner area beside the vertical scroll
  // bar, and the window scrolls down only.
  w.Move(0, 0, plat::Screen::Width() * 0.8f, 300 * twips);
  EXPECT_FLOAT_EQ(c.width(), w.ScaleWidth() - w.ScrollBarSize());
  EXPECT_GT(c.height(), w.ScaleHeight());
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(area->horizontalScrollBar()->isVisibleTo(area));
  // Large again.
  w.Move(0, 0, plat::Screen::Width() * 0.8f, plat::Screen::Height() * 0.8f);
  EXPECT_FLOAT_EQ(c.width(), w.ScaleWidth());
  EXPECT_FLOAT_EQ(c.height(), w.ScaleHeight());
  EXPECT_FALSE(area->horizontalScrollBar()->isVisibleTo(area));
  EXPECT_FALSE(area->verticalScrollBar()->isVisibleTo(area));
  EXPECT_NEAR(c.min_width(), c.width() + 3 * twips, 1);
}

TEST_F(HostTest, ClosingWhileMaximizedKeepsTheLastNormalRectangle) {
  brevalt::fMain& w = Start();
  w.Move(600, 450, 6000, 4500);
  w.SetWindowState(plat::vbMaximized);
  w.control().set_board_man_size(24);
  Close();
  std::string placement = Key("MainWindow", "WindowState");
  EXPECT_EQ(placement.substr(0, 2), "2,") << placement;
  brevalt::placement p = brevalt::ReadWindowPlacement("MainWindow");
  EXPECT_EQ(p.state, 2);
  EXPECT_NEAR(p.left, 600, kPixel);
  EXPECT_NEAR(p.width, 6000, kPixel);
  EXPECT_NEAR(p.height, 4500, kPixel);
  EXPECT_EQ(Key("ManSizes", "Board"), "24");
}

}  // namespace

namespace {

// A control that cannot be made is an error naming it, not a window without a control.
TEST(HostControl, AControlThatCannotBeMadeIsAnErrorNamingIt) {
  plat::Form form("fMain");
  try {
    brevalt::tavrel_site site(form, "PTavrel.nowhere");
    ADD_FAILURE() << "a site without its control";
  } catch (const brevalt::control_unavailable& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("PTavrel.nowhere"), std::string::npos) << what;
    // The control library stands beside the tests, but serves no such class.
    EXPECT_NE(what.find(brevalt::tavrel_site::kLibrary), std::string::npos) << what;
    EXPECT_NE(what.find("does not serve it"), std::string::npos) << what;
  }
}

// Help through the real viewer: the topic "READ THIS FIRST" opens, then the contents page.
TEST(HostHelp, TheHelpEntriesOpenTheirTopicsInTheViewer) {
  testing_support::TempDir dir;
  brevalt::paths() = {dir.path() + "/", dir.path() + "/", dir.file("brevalt.ini"),
                      BREVALT_HELP_FILE};
  brevalt::fMain w;
  w.end_program = [] {};
  w.Show();
  w.mnuHR.Action()->trigger();
  plat::HelpViewerState s = plat::HelpViewer();
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.file, BREVALT_HELP_FILE);
  EXPECT_EQ(s.anchor, "context-1");
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* browser = qobject_cast<QTextBrowser*>(top)) {
      EXPECT_EQ(browser->documentTitle().toStdString(), "Brevalt Help");
      browser->grab().save(BREVALT_SCREENSHOT_DIR "/brevalt-help.png");
    }
  w.mnuHC.Action()->trigger();
  EXPECT_EQ(plat::HelpViewer().anchor, "");
  plat::WinHelp(BREVALT_HELP_FILE, plat::HELP_QUIT, 0);
  EXPECT_FALSE(plat::HelpViewer().open);
}

}  // namespace
