// Loading KEL files: a record whose segment 1 holds the KEL header and the game's PGN text.
#include "files/cplxa.h"
#include "load_fixture.h"

namespace loadtest {

namespace {

// A KEL header as the writer makes it: n, then m patterns of five bytes with m at position n + 1.
std::string KelHeader(int n, int m) {
  std::string body;
  for (int i = 0; i < m; ++i) body += "\x07\xF0zq\x01";
  body[static_cast<size_t>(n - 1)] = static_cast<char>(m);
  return std::string(1, static_cast<char>(n)) + body;
}

// The bytes of a KEL record holding `pgn`, with segment 1 compressed as the writer stores it.
std::string KelFile(const std::string& pgn, int n = 23, int m = 77, int segments = 2) {
  tavrel::cplxa record;
  record.CreatePlx("KELPGN", segments);
  record.Let_Segment(0);
  record.Let_Compress(false);
  record.WriteData(tavrel::PlxData(std::string("\r\n")), 0, 2, 0);
  if (segments > 1) {
    const std::string data = KelHeader(n, m) + pgn;
    record.Let_Segment(1);
    record.Let_Compress(false);
    record.WriteData(tavrel::PlxData(data), 0, static_cast<int32_t>(data.size()), 0);
    record.Let_Compress(true);
  }
  std::string bytes = record.Get_PlxString();
  record.FreePlx();
  return bytes;
}

const char* kGame =
    "[Event \"KEL\"][Site \"S\"][Date \"??\"][Round \"1\"][White \"A\"][Black \"B\"][Result \"0-1\"]"
    "{start} e4 {good} e5 (c5 Nf3) Nf3 Nc6 0-1";

}  // namespace

TEST_F(LoadTest, KelFileLoadsLikeItsPgnText) {
  ASSERT_EQ(Load(KelFile(kGame)), 0);
  EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tavrel::kelsfKEL);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(Moves(Line("0002")), (std::vector<std::string>{"c5", "Nf3"}));
  EXPECT_EQ(Tag("Event"), "KEL");
  EXPECT_EQ(Tag("Result"), "0-1");
  EXPECT_EQ(Line(1)->Get_Comment(), "start");
  // Every header length loads.
  for (auto [n, m] : {std::pair{10, 20}, std::pair{50, 200}}) {
    ASSERT_EQ(Load(KelFile(kGame, n, m)), 0) << n << " " << m;
    EXPECT_EQ(MainMoves().size(), 4u);
  }
}

TEST_F(LoadTest, KelFilesThatCarryNoGameAreRefused) {
  ASSERT_EQ(Load("1. d4 *"), 0);
  for (const std::string& bytes : {KelFile(kGame, 23, 77, 1), KelFile(""), std::string("PLXA"),
                                   KelFile(kGame).substr(0, 80), std::string("PLXA[Event \"x\"] 1. e4 *")}) {
    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(MainMoves(), std::vector<std::string>{"d4"});
  }
  // A text of three bytes is never taken for a KEL file.
  ASSERT_EQ(Load("e4 "), 0);
  EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tavrel::kelsfExport);
}

TEST_F(LoadTest, KelLoadsReleaseTheirRecords) {
  // More loads than the record library has slots for.
  const std::string path = Write(KelFile("e4 *"));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(game->LoadPGNFile(path), 0) << i;
}

}  // namespace loadtest

namespace loadtest {

// A game saved in each format loads back as the same game.
TEST_F(LoadTest, SavedGamesLoadBackAsTheSameGame) {
  const std::string original =
      "[Event \"Round \\\"trip\\\"\"]\n[White \"R\xC3\xA9ti\"]\n[Annotator \"me\"]\n\n"
      "{Before} 1. e4 {king pawn} e5 (1... c5 {Sicilian} 2. Nf3 (2. c3 d5) d6) 2. Nf3 $1 Nc6 "
      "3. Bb5 a6 4. O-O Nf6 1/2-1/2 {agreed}\n";
  ASSERT_EQ(Load(original), 0);
  auto snapshot = [this] {
    std::vector<std::string> lines;
    for (int i = 1; i <= game->Get_GameLines(); ++i) {
      std::string text = Line(i)->Get_GamelineKey() + ":" + Line(i)->Get_Comment() + ":";
      for (const std::string& m : Moves(Line(i))) text += m + " ";
      tavrel::cmovelist& list = *Line(i)->Get_MoveList();
      for (int r = 1; r < list.Get_GridRows(); ++r)
        for (int c = 1; c <= 2; ++c)
          if (auto* cell = list.Get_MoveCell(r, c); cell && cell->Get_MoveDetail())
            text += "[" + cell->Get_Text() + "|" + cell->Get_MoveDetail()->Get_Comment() + "]";
      lines.push_back(text);
    }
    lines.push_back(Tag("Event") + "|" + Tag("White") + "|" + Tag("Annotator") + "|" + Tag("Result"));
    return lines;
  };
  const std::vector<std::string> before = snapshot();
  ASSERT_EQ(before.size(), 4u);
  for (int format : {tavrel::kelsfImport, tavrel::kelsfExport, tavrel::kelsfKEL}) {
    const std::string path = dir.file("saved" + std::to_string(format));
    ASSERT_EQ(game->SavePGNFile(path, format), 0) << format;
    ASSERT_EQ(game->LoadPGNFile(path), 0) << format;
    EXPECT_EQ(snapshot(), before) << format;
    EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), format == tavrel::kelsfImport ? 0 : format);
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace loadtest

namespace loadtest {

TEST_F(LoadTest, SavedSetUpGamesLoadBackFromTheirPosition) {
  ASSERT_EQ(Load("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 30\"]\n\n30... exd3 31. Kd2 Kd7 *"), 0);
  const std::vector<std::string> moves = MainMoves();
  ASSERT_EQ(moves.size(), 3u);
  for (int format : {tavrel::kelsfImport, tavrel::kelsfExport, tavrel::kelsfKEL}) {
    const std::string path = dir.file("setup" + std::to_string(format));
    ASSERT_EQ(game->SavePGNFile(path, format), 0) << format;
    ASSERT_EQ(game->LoadPGNFile(path), 0) << format;
    EXPECT_EQ(MainMoves(), moves) << format;
    EXPECT_EQ(Line(1)->Get_FirstMoveNumber(), 30) << format;
    EXPECT_EQ(Line(1)->Get_FirstMoveColor(), 2) << format;
    EXPECT_EQ(Tag("SetUp"), "1");
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace loadtest
