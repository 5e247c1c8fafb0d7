// Loading KEL files: a record whose segment 1 holds the KEL header and the game's PGN text.
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>

#include "files/cpgnload.h"
#include "files/cplxa.h"
#include "files/kel.h"
#include "load_fixture.h"
#include "roundtrip.h"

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
  tav::cplxa record;
  record.CreatePlx("KELPGN", segments);
  record.Let_Segment(0);
  record.Let_Compress(false);
  record.WriteData(tav::plx_data(std::string("\r\n")), 0, 2, 0);
  if (segments > 1) {
    const std::string data = KelHeader(n, m) + pgn;
    record.Let_Segment(1);
    record.Let_Compress(false);
    record.WriteData(tav::plx_data(data), 0, static_cast<int32_t>(data.size()), 0);
    record.Let_Compress(true);
  }
  std::string bytes = record.Get_PlxString();
  record.FreePlx();
  return bytes;
}

const char* kGame =
    "[Event \"KEL\"][Site \"S\"][Date \"??\"][Round \"1\"][White \"A\"][Black \"B\"][Result "
    "\"0-1\"]"
    "{start} e4 {good} e5 (c5 Nf3) Nf3 Nc6 0-1";

void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A KEL record written byte by byte: a prefix stored plain (its two header keys are 0), segment 0
// of CR LF, and segment 1 stored compressed by blocks of `block` bytes in `area`, declaring
// `data_size` bytes of data.
std::string HandMadeKel(uint32_t data_size, const std::string& area, int16_t block = 32767,
                        const char* type = "KELPGN  ") {
  std::string b(68, '\0');
  b.replace(0, 4, "PLXA");
  Put16(b, 4, 1);  // version
  Put16(b, 6, 2);  // segments
  b.replace(12, 8, type);
  Put32(b, 36, 68);
  Put32(b, 40, 2);
  Put32(b, 44, 2);
  Put16(b, 50, 32000);
  Put32(b, 52, 70);
  Put32(b, 56, static_cast<uint32_t>(area.size()));
  Put32(b, 60, data_size);
  Put16(b, 66, static_cast<uint16_t>(-block));  // negative: compressed
  return b + "\r\n" + area + std::string(4, '\0');
}

// The stored area of one block kept as it is (not coded): its bytes, then the block table.
std::string StoredBlock(const std::string& data) {
  std::string table(8, '\0');
  Put32(table, 0, static_cast<uint32_t>(-1));  // block 0, stored, at offset 0
  Put32(table, 4, static_cast<uint32_t>(1 + data.size()));
  return data + table;
}

// The largest single allocation while `run` runs; 0 where the build cannot watch allocations.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
#if defined(__SANITIZE_ADDRESS__)
#define WATCHES_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WATCHES_ALLOCATIONS 1
#endif
#endif
#ifdef WATCHES_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
void OnMalloc(const volatile void*, size_t size) {
  if (g_watching && size > g_largest) g_largest = size;
}
void OnFree(const volatile void*) {}
#endif
size_t LargestAllocation(const std::function<void()>& run) {
#ifdef WATCHES_ALLOCATIONS
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  EXPECT_TRUE(installed);
#endif
  g_largest = 0;
  g_watching = true;
  run();
  g_watching = false;
  return g_largest;
}

}  // namespace

TEST_F(LoadTest, KelFileLoadsLikeItsPgnText) {
  ASSERT_EQ(Load(KelFile(kGame)), 0);
  EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tav::kelsfKEL);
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

// A KEL file whose game stops at an illegal move, in a variation or in the main line, keeps what
// its PGN text keeps: the line ends at the move, and the other lines are whole.
TEST_F(LoadTest, AStoppedKelFileKeepsWhatWasReadBeforeTheStop) {
  struct Case {
    const char* pgn;
    const char* game;
    const char* message;
  };
  for (const Case& c :
       {Case{"[Event \"K\"]{start} e4 e5 (c5 Nf3 Kd3 Nc6) Nf3 (f4) Nc6 *",
             "1w: {start} e4 e5 (c5 Nf3) Nf3 (f4) Nc6 *", "Black's move 'Kd3' is illegal."},
        Case{"[Event \"K\"]{start} e4 e5 Nf3 Ke6 Bc4 *", "1w: {start} e4 e5 Nf3",
             "Black's move 'Ke6' is illegal."}}) {
    SCOPED_TRACE(c.pgn);
    plat::test::Script local;
    ASSERT_EQ(Load(KelFile(c.pgn)), 0);
    ASSERT_EQ(local.MsgBoxes().size(), 1u);
    EXPECT_EQ(local.MsgBoxes()[0].text, c.message);
    EXPECT_EQ(GameText(*game), c.game);
    EXPECT_EQ(Tag("Event"), "K");
    EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tav::kelsfKEL);
  }
}

TEST_F(LoadTest, KelFilesThatCarryNoGameAreRefused) {
  ASSERT_EQ(Load("1. d4 *"), 0);
  for (const std::string& bytes :
       {KelFile(kGame, 23, 77, 1), KelFile(""), std::string("PLXA"), KelFile(kGame).substr(0, 80),
        std::string("PLXA[Event \"x\"] 1. e4 *")}) {
    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(MainMoves(), std::vector<std::string>{"d4"});
  }
  // A text of three bytes is never taken for a KEL file.
  ASSERT_EQ(Load("e4 "), 0);
  EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), tav::kelsfExport);
}

TEST_F(LoadTest, HandMadeKelRecordsLoad) {
  // The record form the corruption cases below start from.
  const std::string data = KelHeader(23, 77) + kGame;
  ASSERT_EQ(Load(HandMadeKel(static_cast<uint32_t>(data.size()), StoredBlock(data))), 0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  // The record's type is not looked at.
  ASSERT_EQ(Load("1. d4 *"), 0);
  ASSERT_EQ(
      Load(HandMadeKel(static_cast<uint32_t>(data.size()), StoredBlock(data), 32767, "OTHER   ")),
      0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
}

TEST_F(LoadTest, CorruptKelFilesAreRefusedAndKeepTheOldGame) {
  ASSERT_EQ(Load("[Event \"Old\"]\n1. d4 *"), 0);
  auto kept = [this] {
    return MainMoves() == std::vector<std::string>{"d4"} && Tag("Event") == "Old";
  };
  const std::string good = KelFile(kGame);
  // Cut short anywhere: refused, silently.
  for (size_t length = 4; length < good.size(); length += 7) {
    ASSERT_EQ(Load(good.substr(0, length)), 1) << length;
    ASSERT_TRUE(kept()) << length;
  }
  EXPECT_TRUE(Messages().empty());
  // A prefix with any one byte spoilt: refused with the old game kept, or read as whatever game
  // the record then holds (a size made shorter cuts the text, which may end on a broken move).
  for (size_t at = 4; at < 68; ++at) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    const int result = Load(bad);
    ASSERT_TRUE(result == 0 || result == 1) << at;
    if (result == 1) {
      EXPECT_TRUE(kept()) << at;
    }
    ASSERT_EQ(Load("[Event \"Old\"]\n1. d4 *"), 0);
  }
  const size_t messages = Messages().size();
  // A KEL header that points past its data: n beyond the end, or m making the header too long.
  for (const std::string& data : {std::string("\x60xx"), KelHeader(23, 200).substr(0, 500),
                                  KelHeader(50, 20).substr(0, 40)}) {
    EXPECT_EQ(Load(HandMadeKel(static_cast<uint32_t>(data.size()), StoredBlock(data))), 1);
    EXPECT_TRUE(kept());
  }
  EXPECT_EQ(Messages().size(), messages);
}

TEST_F(LoadTest, KelFileClaimingGigabytesAllocatesNothingOfIt) {
  ASSERT_EQ(Load("[Event \"Old\"]\n1. d4 *"), 0);
  const uint32_t huge = 65536u * 32767u;  // 2,147,418,112 bytes in 65,536 blocks
  // A block table too short for the size claimed: the record library refuses the record itself.
  const std::string short_table = HandMadeKel(huge, StoredBlock("e4 *"));
  {
    tav::cplxa record;
    int32_t number = 0;
    try {
      record.Let_PlxString(short_table);
    } catch (const plat::Error& e) {
      number = e.Number();
    }
    EXPECT_EQ(number, tav::kObjectErrorBase + record.Get_ErrNumBase() + tav::plxeInvalidPlx);
  }
  // A full table whose every entry names the same stored block: the library takes the record
  // (each block it would expand lies inside the file), so the loader must not believe the size.
  std::string area(32767, 'x');
  std::string table(4 * 65537, '\0');
  for (size_t k = 0; k < 65537; ++k) Put32(table, 4 * k, static_cast<uint32_t>(-1));
  const std::string full_table = HandMadeKel(huge, area + table);
  {
    tav::cplxa record;
    record.Let_PlxString(full_table);
    record.Let_Segment(1);
    EXPECT_EQ(static_cast<uint32_t>(record.Get_DataSize()), huge);
    record.FreePlx();
  }
  EXPECT_LT(tav::kel::kel_size_limit(full_table.size()), huge);
  for (const std::string* bytes : {&short_table, &full_table}) {
    const std::string path = Write(*bytes);
    int result = -1;
    const size_t largest = LargestAllocation([&] { result = game->LoadPGNFile(path); });
    EXPECT_EQ(result, 1);
    EXPECT_LT(largest, 8 * full_table.size());
#ifdef WATCHES_ALLOCATIONS
    EXPECT_GE(largest, bytes->size());  // the file itself is read whole
#endif
    EXPECT_TRUE(MainMoves() == std::vector<std::string>{"d4"} && Tag("Event") == "Old");
  }
}

TEST_F(LoadTest, KelSizeLimitHoldsWhatTheWriterStores) {
  // Data that codes best (one byte repeated) stays within the limit, in one block and in many.
  for (int length : {1000, 32767, 200000}) {
    const std::string pgn = "{" + std::string(static_cast<size_t>(length), 'a') + "} e4 *";
    const std::string bytes = KelFile(pgn);
    EXPECT_EQ(tav::kel::kel_to_pgn(bytes), pgn) << length;
    EXPECT_LE(static_cast<uint64_t>(KelHeader(23, 77).size() + pgn.size()),
              tav::kel::kel_size_limit(bytes.size()));
  }
}

// A large game as repetitive as text gets (a comment of one letter over many blocks, as the coder
// codes best) saved as KEL by the game and loaded again: the load takes it whole.
TEST_F(LoadTest, ALargeRepetitiveGameSavedAsKelLoadsBack) {
  for (const size_t length : {size_t{32000}, size_t{1} << 20}) {
    SCOPED_TRACE(length);
    const std::string comment(length, 'a');
    ASSERT_EQ(Load("[Event \"Long\"]\n1. e4 {" + comment + "} e5 *\n"), 0);
    const std::string path = dir.file("long.kel");
    ASSERT_EQ(game->SavePGNFile(path, tav::kelsfKEL), 0);
    ASSERT_EQ(Load("[Event \"Old\"]\n1. d4 *"), 0);
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Tag("Event"), "Long");
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
    EXPECT_EQ(Line(1)->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail()->Get_Comment(),
              comment);
  }
}

TEST_F(LoadTest, KelLoadsReleaseTheirRecords) {
  // More loads than the record library has slots for.
  const std::string path = Write(KelFile("e4 *"));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(game->LoadPGNFile(path), 0) << i;
}

}  // namespace loadtest

namespace loadtest {

// A game saved in each format loads back as the same game, and saving that game again writes the
// same file: variations nested three deep, one of Black's first move, comments (one holding "}"),
// annotations, a start position with Black to move and tags in Latin-1.
TEST_F(LoadTest, SavedGamesLoadBackAsTheSameGame) {
  const std::string original =
      "[Event \"Round \\\"trip\\\"\"]\n[White \"R\xE9ti\"]\n[Black \"M\xFCller\"]\n[Annotator "
      "\"me\"]\n"
      "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n\n"
      "{Before} 1... e5 {king pawn} (1... c5!? {Sicilian \xE0 la} 2. Nf3 (2. c3 d5 (2... Nf6 3. e5 "
      "Nd5)) d6) "
      "2. Nf3 $1 Nc6!? 3. Bb5 a6?? 4. O-O Nf6 1/2-1/2 {agreed}\n";
  ASSERT_EQ(Load(original), 0);
  // A comment typed by a user may hold "}"; PGN cannot, so it is written with ")" in its place.
  const std::string typed = "develops } and {guards}";
  auto comment_on_nf3 = [this](const std::string& text) {
    tav::cmovelist& list = *Line(1)->Get_MoveList();
    for (int r = 1; r < list.Get_GridRows(); ++r)
      if (auto* cell = list.Get_MoveCell(r, 1); cell && cell->Get_CellType() == tav::kCellMove &&
                                                cell->Get_MoveDetail()->Get_PGNMove() == "Nf3")
        return cell->Get_MoveDetail()->Let_Comment(text);
    FAIL() << "no Nf3";
  };
  comment_on_nf3(typed);
  Line("0003")->Let_Comment("a } line");

  auto snapshot = [this] {
    std::vector<std::string> lines;
    for (int i = 1; i <= game->Get_GameLines(); ++i) {
      tav::cgameline& line = *Line(i);
      std::string text = line.Get_GamelineKey() + ":" + std::to_string(line.Get_FirstMoveNumber()) +
                         std::to_string(line.Get_FirstMoveColor()) + ":" + line.Get_Comment() +
                         ":" + line.Get_Result() + ":";
      tav::cmovelist& list = *line.Get_MoveList();
      for (int r = 1; r < list.Get_GridRows(); ++r)
        for (int c = 1; c <= 2; ++c)
          if (auto* cell = list.Get_MoveCell(r, c); cell && cell->Get_MoveDetail())
            text += "[" + cell->Get_Text() + "|" + cell->Get_MoveDetail()->Get_Comment() + "]";
      lines.push_back(text);
    }
    lines.push_back(Line(1)->Get_FENString());
    for (const char* name : {"Event", "Site", "White", "Black", "Result", "Annotator"})
      lines.push_back(std::string(name) + "=" + Tag(name));
    return lines;
  };
  std::vector<std::string> expected = snapshot();
  ASSERT_EQ(expected.size(), 4u + 1u + 6u);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e5", "Nf3", "Nc6", "Bb5", "a6", "O-O", "Nf6"}));
  EXPECT_EQ(Moves(Line("0004")), (std::vector<std::string>{"Nf6", "e5", "Nd5"}));
  EXPECT_EQ(Tag("White"), "R\xE9ti");
  // What the reload must give back: the same game, the typed "}" read back as ")".
  size_t typed_at = expected[0].find(typed);
  ASSERT_NE(typed_at, std::string::npos);
  expected[0].replace(typed_at, typed.size(), "develops ) and {guards)");
  ASSERT_EQ(expected[2].substr(0, 17), "0003:21:a } line:");
  expected[2].replace(0, 17, "0003:21:a ) line:");
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (int format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(Load(original), 0);
    comment_on_nf3(typed);
    Line("0003")->Let_Comment("a } line");
    const std::string first = dir.file("first" + std::to_string(format));
    const std::string second = dir.file("second" + std::to_string(format));
    ASSERT_EQ(game->SavePGNFile(first, format), 0);
    ASSERT_EQ(game->LoadPGNFile(first), 0);
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(Tag("SetUp"), "1");
    EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), format == tav::kelsfImport ? 0 : format);
    ASSERT_EQ(game->SavePGNFile(second, format), 0);
    if (format == tav::kelsfKEL) {
      // The header's bytes are drawn anew for every file: the game text they carry is the same.
      const std::string text = tav::kel::kel_to_pgn(bytes(first));
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(tav::kel::kel_to_pgn(bytes(second)), text);
      // It is the one-line text of the export format.
      const std::string exported = dir.file("exported");
      ASSERT_EQ(game->SavePGNFile(exported, tav::kelsfExport), 0);
      EXPECT_EQ(bytes(exported), text);
    } else {
      EXPECT_EQ(bytes(second), bytes(first));
    }
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace loadtest

namespace loadtest {

TEST_F(LoadTest, SavedSetUpGamesLoadBackFromTheirPosition) {
  ASSERT_EQ(Load("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 30\"]\n\n30... exd3 31. "
                 "Kd2 Kd7 *"),
            0);
  const std::vector<std::string> moves = MainMoves();
  ASSERT_EQ(moves.size(), 3u);
  for (int format : {tav::kelsfImport, tav::kelsfExport, tav::kelsfKEL}) {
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
