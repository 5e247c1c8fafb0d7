// Saving a game: the text of each save format (tags, FEN tags, movetext, line ends), and how the
// file is put in place: whole or not at all, through symbolic links, never over a file that is not
// a regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "files/cpgnfile.h"
#include "files/cpgnsave.h"
#include "game/cpgntags.h"
#include "files/cplxa.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "native/plxrec/plxrec.h"
#include "platform/forms/controls.h"
#include "platform/sys/sysfiles.h"
#include "platform/testing/script.h"
#include "game/game_fixture.h"
#include "support/made_game.h"
#include "support/native_library.h"
#include "support/ordinary_user.h"
#include "support/tempdir.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"

using namespace tav;
namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::string data;
  EXPECT_TRUE(plat::sys::ReadWholeFile(path, data)) << path;
  return data;
}

void Write(const std::string& path, const std::string& data) {
  ASSERT_TRUE(plat::sys::WriteWholeFile(path, data)) << path;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

const std::string kRoster0 =
    "[Event \"\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n[White \"\"]\r\n[Black \"\"]\r\n"
    "[Result \"\"]\r\n";
const std::string kRoster1 =
    "[Event \"\"][Site \"\"][Date \"\"][Round \"\"][White \"\"][Black \"\"][Result \"\"]";

// A game with its main line in play mode (and a script that answers every message box).
class Save : public gametest::GameTest {
 protected:
  void Play(const std::vector<std::pair<std::string, std::string>>& moves) {
    for (const auto& [from, to] : moves)
      ASSERT_EQ(line->MovePiece(from, to, "", "", ""), 0) << from << to;
  }
  // The worked example of a short game: 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0.
  void ScholarsMate() {
    Play({{"e2", "e4"},
          {"e7", "e5"},
          {"d1", "h5"},
          {"b8", "c6"},
          {"f1", "c4"},
          {"g8", "f6"},
          {"h5", "f7"}});
    line->Let_Result("1-0");
    tags().Let_TagValue(std::string("Event"), "Casual");
    tags().Let_TagValue(std::string("White"), "Tal");
  }
  cpgntags& tags() { return *game->Get_PGNFile()->Get_PGNTags(); }
  igamefile& file() { return *game->Get_PGNFile(); }
  int32_t SaveAs(const std::string& path, int32_t format) {
    return game->SavePGNFile(path, format);
  }

  testing_support::TempDir dir;
};

TEST_F(Save, ImportAndExportTextOfAShortGame) {
  ScholarsMate();
  const std::string tags0 =
      "[Event \"Casual\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Round \"\"]\r\n[White \"Tal\"]\r\n"
      "[Black \"\"]\r\n[Result \"1-0\"]\r\n";
  ASSERT_EQ(SaveAs(dir.file("a.pgn"), kelsfImport), 0);
  EXPECT_EQ(Read(dir.file("a.pgn")),
            tags0 + "\r\n1. e4 e5\r\n2. Qh5 Nc6\r\n3. Bc4 Nf6\r\n4. Qxf7# \r\n1-0\r\n");
  EXPECT_EQ(file().Get_FileType(), kelsfImport);
  EXPECT_EQ(file().Get_FileName(), dir.file("a.pgn"));

  ASSERT_EQ(SaveAs(dir.file("b.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("b.pgn")),
            "[Event \"Casual\"][Site \"\"][Date \"\"][Round \"\"][White \"Tal\"][Black \"\"]"
            "[Result \"1-0\"]e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7 1-0");
  EXPECT_EQ(file().Get_FileType(), kelsfExport);
  EXPECT_EQ(file().Get_FileName(), dir.file("b.pgn"));
}

// Import: every full move on a line of its own, numbered from 1 without a gap, check signs kept.
// Export: one line, no move numbers, no check signs.
TEST_F(Save, LongGameLayoutOfBothFormats) {
  std::vector<std::pair<std::string, std::string>> moves = {{"e2", "e4"}, {"e7", "e5"}};
  for (int i = 0; i < 60; ++i)
    moves.insert(moves.end(), {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}});
  moves.insert(moves.end(), {{"d1", "h5"}, {"b8", "c6"}, {"f1", "c4"}, {"g8", "f6"}, {"h5", "f7"}});
  Play(moves);
  const int plies = static_cast<int>(moves.size());

  ASSERT_EQ(SaveAs(dir.file("import.pgn"), kelsfImport), 0);
  std::vector<std::string> lines = Lines(Read(dir.file("import.pgn")));
  // Tags, a blank line, the full moves, the result of the mate, and the final line end.
  ASSERT_EQ(lines.size(), 7u + 1 + static_cast<size_t>((plies + 1) / 2) + 2);
  EXPECT_EQ(lines[7], "");
  const std::regex full_move(R"((\d+)\. (\S+)(?: (\S+))? ?)");
  for (int n = 1; n <= (plies + 1) / 2; ++n) {
    const std::string& text = lines[static_cast<size_t>(7 + n)];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, full_move)) << text;
    EXPECT_EQ(std::stoi(m[1]), n) << text;
    EXPECT_EQ(m[3].matched, 2 * n <= plies) << text;
  }
  EXPECT_EQ(lines[7 + 1], "1. e4 e5");
  EXPECT_EQ(lines[7 + 2], "2. Nf3 Nf6");
  EXPECT_EQ(lines[7 + (plies + 1) / 2], "124. Qxf7# ");
  EXPECT_EQ(lines[8 + (plies + 1) / 2], "1-0");
  EXPECT_EQ(lines.back(), "");  // the file ends with CR LF

  ASSERT_EQ(SaveAs(dir.file("export.pgn"), kelsfExport), 0);
  const std::string text = Read(dir.file("export.pgn"));
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  const std::string tags1 =
      "[Event \"\"][Site \"\"][Date \"\"][Round \"\"][White \"\"][Black \"\"][Result \"1-0\"]";
  ASSERT_EQ(text.compare(0, tags1.size(), tags1), 0);
  const std::string movetext = text.substr(tags1.size());
  EXPECT_FALSE(std::regex_search(movetext, std::regex(R"(\d+\.)")));
  EXPECT_EQ(movetext.find_first_of("+#"), std::string::npos);
  EXPECT_EQ(std::count(movetext.begin(), movetext.end(), ' '), plies);
  EXPECT_EQ(movetext.substr(movetext.size() - 16), "Bc4 Nf6 Qxf7 1-0");
}

// A start position is announced by SetUp "1" before its FEN tag, each tag on a line of its own.
TEST_F(Save, KeptFenTagComesWithSetUp) {
  const std::string fen = "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 30\"]";
  line->ClearLine();
  line->Let_FENString(fen);
  line->Let_FirstMoveNumber(30);
  line->Get_MoveList()->InitFirstRow();
  line->Let_BoardImage(std::string(4, ' ') + "K" + std::string(7, ' ') + "P" +
                       std::string(47, ' ') + "k" + std::string(3, ' '));
  Play({{"e2", "e4"}});

  ASSERT_EQ(SaveAs(dir.file("a.pgn"), kelsfImport), 0);
  EXPECT_EQ(Read(dir.file("a.pgn")), kRoster0 + "[SetUp \"1\"]\r\n" + fen + "\r\n\r\n30. e4\r\n");
  ASSERT_EQ(SaveAs(dir.file("b.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("b.pgn")), kRoster1 + "[SetUp \"1\"]" + fen + "e4");

  // A SetUp tag the game holds already is not written twice.
  tags().StoreFormattedRecord("[SetUp \"1\"]");
  ASSERT_EQ(SaveAs(dir.file("c.pgn"), kelsfImport), 0);
  const std::string text = Read(dir.file("c.pgn"));
  EXPECT_EQ(text, kRoster0 + "[SetUp \"1\"]\r\n" + fen + "\r\n\r\n30. e4\r\n");
}

// A main line from the initial position with Black to move states its start in every format: SetUp,
// then the FEN of that position with Black to move at move 1; each file loads back the same line.
TEST_F(Save, BlackToMoveInTheInitialPositionWritesItsFenAfterSetUp) {
  const std::string fen = "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]";
  line->SetStartingPosition();
  line->Let_FirstMoveColor(kColorBlack);
  line->Get_MoveList()->InitFirstRow();
  Play({{"e7", "e5"}, {"g1", "f3"}});
  const std::pair<int32_t, std::string> files[] = {
      {kelsfImport, kRoster0 + "[SetUp \"1\"]\r\n" + fen + "\r\n\r\n1. ... e5\r\n2. Nf3\r\n"},
      {kelsfExport, kRoster1 + "[SetUp \"1\"]" + fen + "e5 Nf3"},
      {kelsfKEL, ""},
  };
  for (const auto& [format, text] : files) {
    const std::string path = dir.file("black" + std::to_string(format));
    ASSERT_EQ(SaveAs(path, format), 0) << format;
    if (!text.empty()) {
      EXPECT_EQ(Read(path), text) << format;
    }
    ASSERT_EQ(game->LoadPGNFile(path), 0) << format;
    auto main = game->Get_GameLine(1);
    EXPECT_EQ(main->Get_FirstMoveNumber(), 1) << format;
    EXPECT_EQ(main->Get_FirstMoveColor(), kColorBlack) << format;
    tav::cmovelist& list = *main->Get_MoveList();
    ASSERT_TRUE(list.Get_MoveCell(1, 2) && list.Get_MoveCell(2, 1)) << format;
    EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_MoveDetail()->Get_PGNMove(), "e5") << format;
    EXPECT_EQ(list.Get_MoveCell(2, 1)->Get_MoveDetail()->Get_PGNMove(), "Nf3") << format;
  }
  EXPECT_TRUE(script.MsgBoxes().empty());
}

TEST_F(Save, HandSetUpPositionWritesItsFenAfterSetUp) {
  // The "Game Startup" dialog: a manual set-up with Black to move at move 20, no castling.
  script.OnModal([](plat::Form& f) {
    f.Find<plat::OptionButton>("kBoardSetup", 1)->SetValue(true);
    f.Find<plat::OptionButton>("kColorToMove", 2)->SetValue(true);
    for (const char* n : {"kWhiteCanOO", "kWhiteCanOOO", "kBlackCanOO", "kBlackCanOOO"})
      f.Find<plat::CheckBox>(n)->SetValue(plat::vbUnchecked);
    f.Find<plat::TextBox>("kFullMoves")->SetText("20");
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  game->NewGame();
  line = game->Get_GameLine(1);
  ASSERT_EQ(line->Get_BoardSetup(), 1);
  line->Let_Man(std::string("e1"), "K");
  line->Let_Man(std::string("a1"), "R");
  line->Let_Man(std::string("e8"), "k");
  game->Let_GameMode(kelgmPlay);
  Play({{"e8", "d7"}, {"a1", "a7"}});
  const std::string fen = "[FEN \"4k3/8/8/8/8/8/8/R3K3 b - - 0 20\"]";

  ASSERT_EQ(SaveAs(dir.file("a.pgn"), kelsfImport), 0);
  EXPECT_EQ(Read(dir.file("a.pgn")),
            kRoster0 + "[SetUp \"1\"]\r\n" + fen + "\r\n\r\n20. ... Kd7\r\n21. Ra7+\r\n");
  ASSERT_EQ(SaveAs(dir.file("b.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("b.pgn")), kRoster1 + "[SetUp \"1\"]" + fen + " Kd7 Ra7");

  // Kept from a load and set up again: one SetUp, the kept tag first, the current one last.
  const std::string kept = "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]";
  line->Let_FENString(kept);
  ASSERT_EQ(SaveAs(dir.file("c.pgn"), kelsfImport), 0);
  EXPECT_EQ(Read(dir.file("c.pgn")), kRoster0 + "[SetUp \"1\"]\r\n" + kept + "\r\n" + fen +
                                         "\r\n\r\n20. ... Kd7\r\n21. Ra7+\r\n");
}

// Tag values with quotes and backslashes are written as PGN strings; other bytes as they are.
TEST_F(Save, TagValuesAreEscapedInTheFile) {
  Play({{"e2", "e4"}});
  tags().Let_TagValue(std::string("Event"), "The \"Immortal\" game");
  tags().Let_TagValue(std::string("Site"), "C:\\London");
  tags().Let_TagValue(std::string("White"), "Anderssen, Adolf (\xc4\xe4) ;{x}]");
  ASSERT_EQ(SaveAs(dir.file("a.pgn"), kelsfImport), 0);
  const std::vector<std::string> lines = Lines(Read(dir.file("a.pgn")));
  EXPECT_EQ(lines[0], "[Event \"The \\\"Immortal\\\" game\"]");
  EXPECT_EQ(lines[1], "[Site \"C:\\\\London\"]");
  EXPECT_EQ(lines[4], "[White \"Anderssen, Adolf (\xc4\xe4) ;{x}]\"]");
}

// The comment being typed into the comment box is part of the saved game.
TEST_F(Save, CommentBeingEditedIsWritten) {
  Play({{"e2", "e4"}, {"e7", "e5"}});
  plat::Form form("host");
  plat::TextBox box(form, "kComment");
  CTblComments& comments = *game->Get_tbl()->Get_TblComments();
  comments.Let_kCommentText(&box);
  box.SetText("  the open game ");
  comments.Let_CommentChanged(true);
  ASSERT_EQ(SaveAs(dir.file("a.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("a.pgn")), kRoster1 + "e4 e5 {the open game}");
  EXPECT_EQ(line->Get_MoveList()->Get_MoveCell(1, 2)->Get_MoveDetail()->Get_Comment(),
            "the open game");
}

// Refused before anything is written: an unknown format, a game without lines, a game whose
// movetext cannot be written whole (a variation whose line is gone, or that names its own line).
TEST_F(Save, RefusedSavesWriteNothingAndKeepTheOldFile) {
  Play({{"e2", "e4"}});
  const std::string old_file = dir.file("old.pgn");
  Write(old_file, "old bytes\r\n");
  ASSERT_EQ(SaveAs(dir.file("kept.pgn"), kelsfImport), 0);
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Read(old_file), "old bytes\r\n") << what;
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"kept.pgn", "old.pgn"})) << what;
    EXPECT_EQ(file().Get_FileName(), dir.file("kept.pgn")) << what;
    EXPECT_EQ(file().Get_FileType(), kelsfImport) << what;
  };

  for (int32_t format : {3, -1, 1000}) {
    EXPECT_EQ(SaveAs(old_file, format), 1) << format;
    EXPECT_EQ(SaveAs(dir.file("new.pgn"), format), 1) << format;
    unchanged("format");
  }
  // A variation whose line is gone: the game cannot be written whole.
  cmovelist& list = *line->Get_MoveList();
  list.Let_GridRows(3);
  auto record = std::make_shared<cmovedetail>();
  record->Let_PGNMove("d4");
  record->Let_VaryLineKey("0001");
  cmovecell& number = *list.Get_MoveCell(2, 0);
  number.Let_CellType(kCellNumber);
  number.Let_Text("--->1.");
  cmovecell& vary = *list.Get_MoveCell(2, 1);
  vary.Let_CellType(kCellVariation);
  vary.Let_Text("d4");
  vary.Let_MoveDetail(record);
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    EXPECT_EQ(SaveAs(old_file, format), 1) << format;
    unchanged("incomplete");
  }
  // A variation whose key names the line it stands in (a damaged key): the line cannot be written
  // inside itself, so neither can the game.
  record->Let_VaryLineKey(line->Get_GamelineKey());
  record->Let_VaryLine(line);
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    EXPECT_EQ(SaveAs(old_file, format), 1) << format;
    EXPECT_EQ(SaveAs(dir.file("new.pgn"), format), 1) << format;
    unchanged("its own line");
  }
  // Taken away before the game is cleared: deleting a line whose variation names it would delete
  // it again without end.
  record->Let_VaryLine(nullptr);

  game->ClearGame();
  line.reset();
  EXPECT_EQ(SaveAs(old_file, kelsfImport), 1);
  EXPECT_EQ(SaveAs(dir.file("new.pgn"), kelsfExport), 1);
  unchanged("no line");
}

TEST_F(Save, FailedWritesLeaveTheOldFileAndNames) {
  Play({{"e2", "e4"}});
  ASSERT_EQ(SaveAs(dir.file("kept.pgn"), kelsfExport), 0);

  // A folder that does not exist, and a name that is a folder.
  EXPECT_EQ(SaveAs(dir.file("missing/a.pgn"), kelsfImport), 1);
  EXPECT_FALSE(fs::exists(dir.file("missing")));
  fs::create_directory(dir.file("folder.pgn"));
  EXPECT_EQ(SaveAs(dir.file("folder.pgn"), kelsfImport), 1);
  EXPECT_TRUE(fs::is_directory(dir.file("folder.pgn")));
  EXPECT_TRUE(fs::is_empty(dir.file("folder.pgn")));
  // A FIFO is not replaced by a regular file, and nobody waits on it.
  ASSERT_EQ(::mkfifo(dir.file("pipe.pgn").c_str(), 0644), 0);
  EXPECT_EQ(SaveAs(dir.file("pipe.pgn"), kelsfImport), 1);
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe.pgn")));

  // A folder that takes no new file whatever the user: the old file there is left as it was.
  const std::string before = Read("/proc/version");
  EXPECT_EQ(SaveAs("/proc/brevalt-save-test.pgn", kelsfImport), 1);
  EXPECT_EQ(SaveAs("/proc/version", kelsfImport), 1);
  EXPECT_EQ(Read("/proc/version"), before);

  EXPECT_EQ(file().Get_FileName(), dir.file("kept.pgn"));
  EXPECT_EQ(file().Get_FileType(), kelsfExport);
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"folder.pgn", "kept.pgn", "pipe.pgn"}));
}

TEST_F(Save, ReadOnlyFolderRefusesTheSave) {
  Play({{"e2", "e4"}});
  const std::string folder = dir.file("ro");
  fs::create_directory(folder);
  Write(folder + "/old.pgn", "old bytes");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  struct Restore {
    std::string path;
    ~Restore() { ::chmod(path.c_str(), 0755); }
  } restore{folder};
  const std::string probe = folder + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    GTEST_SKIP() << "running with rights that ignore permission bits (root): a read-only folder "
                    "cannot be made here; FailedWritesLeaveTheOldFileAndNames covers a folder that "
                    "refuses every writer";
  }
  EXPECT_EQ(SaveAs(folder + "/old.pgn", kelsfImport), 1);
  EXPECT_EQ(SaveAs(folder + "/new.pgn", kelsfImport), 1);
  EXPECT_EQ(Read(folder + "/old.pgn"), "old bytes");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"old.pgn"});
}

TEST_F(Save, ReplacesALongerFileWholeAndKeepsItsPermissions) {
  Play({{"e2", "e4"}});
  const std::string path = dir.file("a.pgn");
  Write(path, std::string(10000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(SaveAs(path, kelsfExport), 0);
  EXPECT_EQ(Read(path), kRoster1 + "e4");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"a.pgn"});
}

// Saving through a symbolic link writes the file that the link names; the link stays a link.
TEST_F(Save, SymbolicLinksAreFollowedToTheirFile) {
  Play({{"e2", "e4"}});
  const std::string expected = kRoster1 + "e4";
  fs::create_directory(dir.file("games"));
  fs::create_directory(dir.file("links"));
  Write(dir.file("games/real.pgn"), "old");
  fs::create_symlink("../games/real.pgn", dir.file("links/relative.pgn"));
  fs::create_symlink(dir.file("links/relative.pgn"), dir.file("links/chain.pgn"));
  fs::create_symlink(dir.file("games/new.pgn"), dir.file("links/dangling.pgn"));

  ASSERT_EQ(SaveAs(dir.file("links/chain.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("games/real.pgn")), expected);
  EXPECT_TRUE(fs::is_symlink(dir.file("links/chain.pgn")));
  EXPECT_TRUE(fs::is_symlink(dir.file("links/relative.pgn")));
  EXPECT_EQ(fs::read_symlink(dir.file("links/relative.pgn")), "../games/real.pgn");
  EXPECT_EQ(file().Get_FileName(), dir.file("links/chain.pgn"));

  ASSERT_EQ(SaveAs(dir.file("links/dangling.pgn"), kelsfExport), 0);
  EXPECT_EQ(Read(dir.file("games/new.pgn")), expected);
  EXPECT_TRUE(fs::is_symlink(dir.file("links/dangling.pgn")));

  // Links that loop name no file.
  fs::create_symlink(dir.file("links/loop2.pgn"), dir.file("links/loop1.pgn"));
  fs::create_symlink(dir.file("links/loop1.pgn"), dir.file("links/loop2.pgn"));
  EXPECT_EQ(SaveAs(dir.file("links/loop1.pgn"), kelsfExport), 1);

  EXPECT_EQ(Listing(dir.file("games")), (std::vector<std::string>{"new.pgn", "real.pgn"}));
  EXPECT_EQ(Listing(dir.file("links")),
            (std::vector<std::string>{"chain.pgn", "dangling.pgn", "loop1.pgn", "loop2.pgn",
                                      "relative.pgn"}));
}

// The PGN text a KEL file holds, read as a reader takes it: the record's segment 1, expanded,
// without its header (n, then m at position n + 1, the text from position 5m + 2 on).
struct KelFile {
  std::string segment0;
  bool compressed = false;
  size_t header = 0;
  std::string text;
};
KelFile ReadKel(const std::string& bytes) {
  KelFile kel;
  cplxa record;
  record.Let_PlxString(bytes);
  record.Let_Segment(0);
  record.GetDataString(kel.segment0);
  record.Let_Segment(1);
  kel.compressed = record.Get_BlockSize() < 0;
  std::string data;
  EXPECT_EQ(record.ReadData(0, record.Get_DataSize(), data, 0), 0);
  record.FreePlx();
  if (data.size() < 2) return kel;
  const size_t n = static_cast<unsigned char>(data[0]);
  const size_t m = static_cast<unsigned char>(data[n]);
  kel.header = 5 * m + 1;
  if (data.size() >= kel.header) kel.text = data.substr(kel.header);
  return kel;
}

class SaveKel : public Save {
 protected:
  void SetUp() override {
    Save::SetUp();
    ASSERT_TRUE(plx.loaded()) << plx.error();
    open_before = OpenRecords();
  }
  void TearDown() override {
    EXPECT_EQ(OpenRecords(), open_before) << "a record slot was lost";
    Save::TearDown();
  }
  int32_t OpenRecords() { return NATIVE_EXPORT(plx, plx_PlxCount)(); }

  testing_support::NativeLibrary plx{"libplxrec.so"};
  int32_t open_before = 0;
};

// A KEL file is a record: segment 0 the copyright text (CR LF), segment 1 compressed, holding a
// random header and the text of the export format. Two saves differ and hold the same game.
TEST_F(SaveKel, RecordHoldsTheExportTextBehindARandomHeader) {
  ScholarsMate();
  tags().Let_TagValue(std::string("Site"),
                      "K\xf8"
                      "benhavn \"centre\"");
  ASSERT_EQ(SaveAs(dir.file("game.pgn"), kelsfExport), 0);
  const std::string text = Read(dir.file("game.pgn"));

  ASSERT_EQ(SaveAs(dir.file("a.kel"), kelsfKEL), 0);
  EXPECT_EQ(file().Get_FileType(), kelsfKEL);
  EXPECT_EQ(file().Get_FileName(), dir.file("a.kel"));
  ASSERT_EQ(SaveAs(dir.file("b.kel"), kelsfKEL), 0);
  const std::string a = Read(dir.file("a.kel"));
  const std::string b = Read(dir.file("b.kel"));
  EXPECT_EQ(a.substr(0, 4), "PLXA");
  EXPECT_NE(a, b);
  for (const std::string* bytes : {&a, &b}) {
    const KelFile kel = ReadKel(*bytes);
    EXPECT_EQ(kel.segment0, "\r\n");
    EXPECT_TRUE(kel.compressed);
    EXPECT_GE(kel.header, 101u);
    EXPECT_LE(kel.header, 1001u);
    EXPECT_EQ(kel.text, text);
  }
}

TEST_F(SaveKel, ManySavesKeepTheRecordTableFree) {
  Play({{"e2", "e4"}, {"e7", "e5"}});
  for (int i = 0; i < 200; ++i) ASSERT_EQ(SaveAs(dir.file("a.kel"), kelsfKEL), 0) << i;
  EXPECT_EQ(ReadKel(Read(dir.file("a.kel"))).text, kRoster1 + "e4 e5");
}

// Without a free record the KEL save fails and the old file stays as it was.
TEST_F(SaveKel, NoFreeRecordFailsTheSave) {
  Play({{"e2", "e4"}});
  Write(dir.file("a.kel"), "old bytes");
  std::vector<std::unique_ptr<cplxa>> held;
  for (int32_t i = OpenRecords(); i < 99; ++i) {
    held.push_back(std::make_unique<cplxa>());
    held.back()->CreatePlx("FILL", 1);
  }
  EXPECT_EQ(SaveAs(dir.file("a.kel"), kelsfKEL), 1);
  EXPECT_EQ(SaveAs(dir.file("b.kel"), kelsfKEL), 1);
  for (auto& h : held) h->FreePlx();
  EXPECT_EQ(Read(dir.file("a.kel")), "old bytes");
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"a.kel"});
  EXPECT_NE(file().Get_FileType(), kelsfKEL);
  ASSERT_EQ(SaveAs(dir.file("a.kel"), kelsfKEL), 0);
}

// A name of up to 255 bytes, the most a name may have, is saved in every format, new and over an
// old file, and loads back.
TEST_F(SaveKel, NamesUpTo255BytesSaveInEveryFormat) {
  Play({{"e2", "e4"}, {"e7", "e5"}});
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    for (size_t length : {241u, 242u, 250u, 251u, 255u}) {
      std::string name(length - 4, static_cast<char>('a' + format));
      name += ".pgn";
      const std::string path = dir.file(name);
      ASSERT_EQ(SaveAs(path, format), 0) << format << " " << length;
      ASSERT_EQ(SaveAs(path, format), 0) << format << " " << length;
      EXPECT_EQ(file().Get_FileName(), path);
    }
  }
  EXPECT_EQ(Listing(dir.path()).size(), 15u);  // no temporary file left
  for (const std::string& name : Listing(dir.path())) {
    ASSERT_EQ(game->LoadPGNFile(dir.file(name)), 0) << name.size();
    EXPECT_EQ(
        game->Get_GameLine(1)->Get_MoveList()->Get_LastMoveCell()->Get_MoveDetail()->Get_PGNMove(),
        "e5");
  }
}

// In a folder with the sticky bit (as /tmp) only a file's owner may replace it. Another user's
// game file that the user may write is written over in place, in every format, and keeps its owner
// and permission bits; one the user may not write is refused and stays as it was. Run as root, the
// user is nobody and the other user root.
TEST_F(SaveKel, AWritableFileOfAnotherUserInAStickyFolderIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs a superuser to make";
  Play({{"e2", "e4"}});
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string sticky = dir.file("shared");
  fs::create_directory(sticky);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  // What a save holds of the game: a KEL file's text, the other formats' whole bytes.
  auto game_text = [](int32_t format, const std::string& bytes) {
    return format == kelsfKEL ? ReadKel(bytes).text : bytes;
  };
  const std::string old_bytes(3000, 'x');  // longer than any save here
  int n = 0;
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    const std::string elsewhere = dir.file("elsewhere" + std::to_string(format));
    ASSERT_EQ(SaveAs(elsewhere, format), 0);
    for (mode_t mode : {0666, 0644}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", mode 0" << std::oct << mode);
      const std::string path = sticky + "/game" + std::to_string(n++) + ".pgn";
      Write(path, old_bytes);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      struct stat before {};
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      const std::vector<std::string> names = Listing(sticky);
      const bool writable = mode == 0666;
      EXPECT_EQ(testing_support::AsOrdinaryUser([&] { return SaveAs(path, format); }),
                writable ? 0 : 1);
      const std::string after_bytes = Read(path);
      if (writable) {
        EXPECT_EQ(game_text(format, after_bytes), game_text(format, Read(elsewhere)));
      } else {
        EXPECT_EQ(after_bytes, old_bytes);
      }
      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
      EXPECT_EQ(after.st_uid, 0u) << "keeps its owner";
      EXPECT_EQ(after.st_mode & 07777, mode) << "and its permission bits";
      EXPECT_EQ(Listing(sticky), names) << "no other file was made or removed";
    }
  }
}

TEST_F(Save, VariationLineTextBeginsWithItsMark) {
  game->CreateGameLine("0001");
  auto third = game->CreateGameLine("0002");
  ASSERT_EQ(third->Get_Index(), 3);
  cpgnsave writer;
  writer.Let_Game(game.get());
  bool complete = true;
  const std::string text = writer.gameline_buffer(*third, complete);
  EXPECT_EQ(text.substr(0, 20), "\r\n[Gameline: 0003]\r\n");
  EXPECT_TRUE(complete);
  EXPECT_EQ(writer.gameline_buffer(*line, complete).find("[Gameline"), std::string::npos);
}

TEST(SaveLines, AddCrlfsBreaksAtBlanksWithinEightyCharacters) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += (i ? " " : "") + std::string(9, static_cast<char>('a' + i));
  ASSERT_EQ(text.size(), 199u);
  const std::vector<std::string> lines = Lines(cpgnsave::add_crlfs(text));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], text.substr(0, 79));  // eight words: the blank at position 80 ends it
  EXPECT_EQ(lines[1], text.substr(80, 79));
  EXPECT_EQ(lines[2], text.substr(160));
  EXPECT_EQ(lines[3], "");

  EXPECT_EQ(cpgnsave::add_crlfs("   short text  "), "short text\r\n");
  EXPECT_EQ(cpgnsave::add_crlfs(std::string(80, 'x')), std::string(80, 'x') + "\r\n");
  EXPECT_EQ(cpgnsave::add_crlfs(""), "\r\n");
  // No blank within the first 80 characters: cut at 80.
  EXPECT_EQ(cpgnsave::add_crlfs(std::string(100, 'y') + " z"),
            std::string(80, 'y') + "\r\n" + std::string(20, 'y') + " z\r\n");
}

}  // namespace

namespace {

// The header as a reader takes it apart: n, then m at position n + 1, then the text from
// position 5m + 2 on.
TEST(KelHeader, LayoutAsTheReaderTakesIt) {
  CGame game = testing_support::ViewGame();
  game.Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  cpgnsave writer;
  writer.Let_Game(&game);
  std::set<std::string> headers;
  for (int i = 0; i < 200; ++i) {
    const std::string h = writer.kel_header();
    const int n = static_cast<unsigned char>(h[0]);
    ASSERT_GE(n, 10);
    ASSERT_LE(n, 50);
    const int m = static_cast<unsigned char>(h[static_cast<size_t>(n)]);  // position n + 1
    ASSERT_GE(m, 20);
    ASSERT_LE(m, 200);
    ASSERT_EQ(h.size(), static_cast<size_t>(5 * m + 1));
    EXPECT_EQ(h.find('\0'), std::string::npos);
    // Five bytes repeated, but for the byte that carries m.
    for (size_t p = 1; p + 5 < h.size(); ++p) {
      if (p != static_cast<size_t>(n) && p + 5 != static_cast<size_t>(n)) {
        ASSERT_EQ(h[p], h[p + 5]) << p;
      }
    }
    headers.insert(h);
  }
  EXPECT_GT(headers.size(), 190u);  // drawn anew for every header

  writer.set_copyright_text();
  EXPECT_EQ(writer.copyright_text(), "\r\n");
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t r = writer.random_integer(1, 5);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 5);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
