// The game's public interface: lock, mode, load and save results, new game, starting position,
// orientation and board access through the current line.
#include <utility>
#include <vector>

#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/igamefile.h"
#include "game_fixture.h"
#include "view/CTblBoard.h"
#include "view/ctbl.h"

namespace gametest {

using tav::kelgmPlay;
using tav::kelgmSetup;

TEST_F(GameTest, ModesSwitchTheTable) {
  tav::ctbl& table = *game->Get_tbl();
  game->Let_GameMode(kelgmSetup);
  EXPECT_FALSE(table.Get_ShowMoveGrid());
  EXPECT_TRUE(table.Get_ShowChessBox());

  game->Let_PGNLoading(true, tav::road_of({}));
  game->Let_GameMode(kelgmPlay);
  EXPECT_FALSE(table.Get_ShowMoveGrid());
  EXPECT_FALSE(table.Get_ShowChessBox());
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());

  game->Let_GameMode(kelgmSetup);
  game->Let_GameMode(2);
  EXPECT_EQ(game->Get_GameMode(), 2);
  EXPECT_FALSE(table.Get_ShowMoveGrid());
  EXPECT_TRUE(table.Get_ShowChessBox());

  game->Let_GameMode(kelgmPlay);
  EXPECT_TRUE(table.Get_ShowMoveGrid());
  EXPECT_FALSE(table.Get_ShowChessBox());
}

TEST_F(GameTest, LockReachesTheBoardView) {
  game->Let_Locked(true);
  EXPECT_TRUE(game->Get_Locked());
  EXPECT_TRUE(game->Get_tbl()->Get_TblBoard()->Get_GameLocked());
  game->Let_Locked(false);
  EXPECT_FALSE(game->Get_tbl()->Get_TblBoard()->Get_GameLocked());
}

TEST_F(GameTest, OrientationRedrawsOnlyOnChange) {
  tav::ctbl& table = *game->Get_tbl();
  int32_t draws = table.draw_count();
  game->Let_Orientation(1);
  EXPECT_EQ(table.draw_count(), draws);
  game->Let_Orientation(2);
  EXPECT_EQ(game->Get_Orientation(), 2);
  EXPECT_EQ(table.draw_count(), draws + 1);
}

TEST_F(GameTest, LoadAndSaveResults) {
  ASSERT_EQ(Play("e2", "e4"), 0);
  EXPECT_TRUE(game->Get_Changed());
  EXPECT_EQ(game->SavePGNFile("no-such-folder/game.pgn"), 1);  // a failed save keeps the mark
  EXPECT_TRUE(game->Get_Changed());
  EXPECT_EQ(game->LoadPGNFile("missing.pgn"), 1);
  EXPECT_TRUE(game->Get_Changed());  // a failed load leaves the game as it was
  EXPECT_EQ(game->Get_PGNFile()->Get_FileName(), "");
}

TEST_F(GameTest, NewGameLeavesOneMainLineAtTheStart) {
  game->CreateGameLine(game->Get_UniqueKey());
  ASSERT_EQ(Play("e2", "e4"), 0);
  game->NewGame();
  EXPECT_EQ(game->Get_GameLines(), 1);
  auto main = game->Get_CurrentGameLine();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->Get_GamelineKey(), "MAIN");
  EXPECT_EQ(main->Get_Index(), 1);
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_EQ(game->Get_BoardImage(), tav::kStartImage);
  EXPECT_EQ(game->Get_GameMode(), kelgmPlay);
}

TEST_F(GameTest, StartingPositionMakesTheMainLineLineOne) {
  game->CreateGameLine(game->Get_UniqueKey());
  game->SetStartingPosition();
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_EQ(game->Get_CurrentGameLine()->Get_GamelineKey(), "MAIN");
  EXPECT_EQ(game->Get_BoardImage(), tav::kStartImage);
}

TEST_F(GameTest, BoardAccessWithoutCurrentLine) {
  EXPECT_EQ(game->Get_Man("e1"), "K");
  game->Let_Man(28, "Q");
  EXPECT_EQ(game->Get_ManColor("e4"), 1);
  game->ClearGame();
  EXPECT_EQ(game->Get_Man("e1"), "");
  EXPECT_EQ(game->Get_ManColor("e1"), 0);
  EXPECT_EQ(game->Get_BoardImage(), "");
  game->Let_Man("e1", "K");
  game->ManMoved("e2", "P", "e4", "");
  game->Let_AbstractionType(1);
  EXPECT_EQ(game->Get_AbstractionType(), 0);
}

// Every four-digit key is held: the key search gives up after one round, the list cannot take the
// move into a variation, and the move is reported as not played with the line as before it.
TEST_F(GameTest, FailedHandOverReportsFailureAndRestores) {
  for (int i = 1; i < 10000; ++i) {
    std::string digits = "0000" + std::to_string(i);
    game->CreateGameLine(digits.substr(digits.size() - 4));
  }
  game->CreateGameLine("0000");
  EXPECT_EQ(game->Get_UniqueKey(), "");
  tav::cmovelist& list = *line->Get_MoveList();
  auto* cell = list.Get_MoveCell(1, 1);
  cell->Let_CellType(tav::kCellVariation);
  cell->Let_Text("???");
  auto placeholder = std::make_shared<tav::cmovedetail>();
  for (int i : {0, 1}) {
    placeholder->Let_BeforeImage(i, tav::kStartImage);
    placeholder->Let_CastlingFlags(i, "KQkq");
  }
  cell->Let_MoveDetail(placeholder);
  list.SelectCell(1, 1);
  EXPECT_EQ(Play("e2", "e4"), 1);
  EXPECT_EQ(Board(), tav::kStartImage);
  EXPECT_EQ(line->Get_EPSquare(), "-");
  EXPECT_EQ(cell->Get_Text(), "???");
  EXPECT_FALSE(game->Get_Changed());
}

}  // namespace gametest

#include "platform/forms/form.h"
#include "view/CTblCaptured.h"

namespace gametest {

// The two captured-men labels of a form, bound to the game's table: White's men, then Black's.
struct TakenLabels {
  plat::Form form{"fTable"};
  plat::Label white{form, "kTakenLabel"};
  plat::Label black{form, "kTakenLabel"};
  explicit TakenLabels(tav::CGame& game) {
    tav::CTblCaptured& taken = *game.Get_tbl()->Get_TblTaken();
    taken.Let_kTakenLabel(0, &white);
    taken.Let_kTakenLabel(1, &black);
  }
};

// The captured men follow the line's board: pieces on the first line, pawns on the second.
TEST_F(GameTest, CapturedMenFollowTheBoard) {
  TakenLabels taken(*game);
  plat::Label& white = taken.white;
  plat::Label& black = taken.black;
  line->SetStartingPosition();
  EXPECT_EQ(white.Caption(), "");
  EXPECT_EQ(black.Caption(), "");
  for (auto [from, to] : {std::pair{"e2", "e4"}, {"d7", "d5"}, {"e4", "d5"}})
    ASSERT_EQ(Play(from, to), 0);
  EXPECT_EQ(white.Caption(), "");
  EXPECT_EQ(black.Caption(), "\r\np");
  line->Let_Man("d1", "");
  line->Let_Man("b1", "");
  line->Let_Man("a2", "");
  EXPECT_EQ(white.Caption(), "QN\r\nP");
  // While a file loads the captions stay as they are.
  game->Let_PGNLoading(true, tav::road_of({}));
  line->Let_Man("h2", "");
  EXPECT_EQ(white.Caption(), "QN\r\nP");
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  line->Get_MoveList()->SelectCell(0, 0);  // back to the start
  EXPECT_EQ(white.Caption(), "");
  EXPECT_EQ(black.Caption(), "");
}

// Moves that take nothing leave the captions as they are; a capture of either colour, a caption
// written by hand and a pawn become a queen each draw them again.
TEST_F(GameTest, CapturedMenRedrawWhenTheMenOfALetterChange) {
  TakenLabels taken(*game);
  plat::Label& white = taken.white;
  plat::Label& black = taken.black;
  line->SetStartingPosition();
  for (auto [from, to] : {std::pair{"e2", "e4"}, {"d7", "d5"}, {"e4", "d5"}, {"g8", "f6"}})
    ASSERT_EQ(Play(from, to), 0);
  EXPECT_EQ(black.Caption(), "\r\np");
  black.SetCaption("x");
  ASSERT_EQ(Play("g1", "f3"), 0);
  EXPECT_EQ(black.Caption(), "\r\np");
  EXPECT_EQ(white.Caption(), "");
  ASSERT_EQ(Play("f6", "d5"), 0);  // Black takes back
  EXPECT_EQ(white.Caption(), "\r\nP");
  EXPECT_EQ(black.Caption(), "\r\np");
  // A pawn that becomes a queen: as many men as before, but a pawn fewer and a queen more.
  line->Let_Man("a2", "Q");
  EXPECT_EQ(white.Caption(), "\r\nPP");
  line->Let_Man("b7", "");
  EXPECT_EQ(black.Caption(), "\r\npp");
}

}  // namespace gametest

#include "view/CTblComments.h"

namespace gametest {

TEST_F(GameTest, CommentBoxFollowsLockAndClearing) {
  plat::Form form("fTable");
  plat::TextBox box(form, "kComment");
  tav::CTblComments& comments = *game->Get_tbl()->Get_TblComments();
  comments.Let_kCommentText(&box);
  comments.Let_Comment("  a shown comment ");
  EXPECT_EQ(box.Text(), "a shown comment");
  EXPECT_FALSE(comments.Get_CommentChanged());
  line->ClearLine();
  EXPECT_EQ(box.Text(), "");

  game->Let_Locked(true);
  EXPECT_TRUE(box.Locked());
  game->Let_Locked(false);
  EXPECT_FALSE(box.Locked());

  // An edit marks the game changed; clearing the view's flag leaves the game's mark alone.
  game->Let_Changed(false);
  comments.Let_CommentChanged(true);
  EXPECT_TRUE(game->Get_Changed());
  comments.Let_CommentChanged(false);
  EXPECT_FALSE(comments.Get_CommentChanged());
  EXPECT_TRUE(game->Get_Changed());
}

// A file object that records what its game asks of it.
class RecordingFile : public tav::igamefile {
 public:
  std::string Get_FileName() const override { return ""; }
  int32_t Get_FileType() const override { return 0; }
  void Let_FileType(int32_t) override {}
  tav::cpgntags* Get_PGNTags() const override { return tags.get(); }
  tav::CGame* Get_Game() const override { return game; }
  void Let_Game(tav::CGame* value) override { game = value; }
  int32_t LoadFile(const std::string& file_name, tav::trace_road) override {
    loads.push_back(file_name);
    return 0;
  }
  int32_t SaveFile(const std::string& file_name, int32_t format) override {
    saves.emplace_back(file_name, format);
    return 0;
  }

  std::unique_ptr<tav::cpgntags> tags = std::make_unique<tav::cpgntags>();
  tav::CGame* game = nullptr;
  std::vector<std::string> loads;
  std::vector<std::pair<std::string, int32_t>> saves;
};

// The maker's file object becomes the game's, bound to it; loads and saves go to it with the
// caller's name and format, the export format when the caller gives none.
TEST(GameFile, TheGivenFileObjectLoadsAndSavesTheGame) {
  tav::CGame game = testing_support::ViewGame();
  auto owned = std::make_unique<RecordingFile>();
  RecordingFile& file = *owned;
  game.Initialize(nullptr, std::move(owned));
  EXPECT_EQ(file.game, &game);
  EXPECT_EQ(game.Get_PGNFile(), &file);

  game.Let_Changed(true);
  EXPECT_EQ(game.LoadPGNFile("in.pgn"), 0);
  EXPECT_FALSE(game.Get_Changed());
  EXPECT_EQ(file.loads, std::vector<std::string>{"in.pgn"});

  EXPECT_EQ(game.SavePGNFile("out.pgn"), 0);
  EXPECT_EQ(game.SavePGNFile("out.kel", tav::kelsfKEL), 0);
  EXPECT_EQ(game.SavePGNFile("out.txt", tav::kelsfImport), 0);
  const std::vector<std::pair<std::string, int32_t>> saves{
      {"out.pgn", 1}, {"out.kel", 2}, {"out.txt", 0}};
  EXPECT_EQ(file.saves, saves);

  // A game given no file object has nothing to load from or save to.
  tav::CGame bare = testing_support::ViewGame();
  bare.Initialize(nullptr, nullptr);
  EXPECT_EQ(bare.Get_PGNFile(), nullptr);
  EXPECT_EQ(bare.LoadPGNFile("in.pgn"), 1);
  EXPECT_EQ(bare.SavePGNFile("out.pgn"), 1);
}

}  // namespace gametest
