// Saving a loaded game and loading the file again gives the same game in every save format: the
// same tags, start, moves, annotations, comments, variations in the same order and result. Each
// small file below holds one thing that a save used to lose or change; the expected game is worked
// out by hand from the file.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "load_fixture.h"
#include "platform/sys/sysfiles.h"
#include "roundtrip.h"

namespace loadtest {

namespace {

using tav::kelsfExport;
using tav::kelsfImport;
using tav::kelsfKEL;

std::string ReadBytes(const std::string& path) {
  std::string data;
  EXPECT_TRUE(plat::sys::ReadWholeFile(path, data)) << path;
  return data;
}

struct Trip {
  const char* name;
  std::string file;
  // The game as GameText gives it.
  std::string game;
  // Tags that the game must hold ("Name=value"), the roster aside.
  std::vector<std::string> tags;
};

void PrintTo(const Trip& trip, std::ostream* os) { *os << trip.name; }

class RoundTrip : public LoadTest, public ::testing::WithParamInterface<Trip> {};

TEST_P(RoundTrip, EveryFormatGivesTheSameGameBack) {
  const Trip& trip = GetParam();
  ASSERT_EQ(Load(trip.file), 0) << trip.file;
  const std::string loaded = GameText(*game);
  EXPECT_EQ(loaded, trip.game);
  const std::vector<std::string> tags = TagList(*game);
  for (const std::string& tag : trip.tags)
    EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    const std::string first = dir.file(std::string(trip.name) + std::to_string(format) + "a");
    const std::string second = dir.file(std::string(trip.name) + std::to_string(format) + "b");
    ASSERT_EQ(game->SavePGNFile(first, format), 0) << format;
    ASSERT_EQ(game->LoadPGNFile(first), 0) << format;
    EXPECT_EQ(GameText(*game), loaded) << "format " << format;
    EXPECT_EQ(TagList(*game), tags) << "format " << format;
    ASSERT_EQ(game->SavePGNFile(second, format), 0) << format;
    if (format != kelsfKEL) {
      EXPECT_EQ(ReadBytes(second), ReadBytes(first)) << format;
    }
    ASSERT_EQ(game->LoadPGNFile(second), 0) << format;
    EXPECT_EQ(GameText(*game), loaded) << "format " << format;
    ASSERT_EQ(game->LoadPGNFile(Write(trip.file)), 0);
  }
  EXPECT_TRUE(Messages().empty());
}

const std::string kTags = "[Event \"Trip\"]\n[White \"A\"]\n\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, RoundTrip, ::testing::Values(
    // A variation on the last move comes before the result, White's or Black's, one or several.
    Trip{"LastWhiteMove", kTags + "1. e4 e5 2. Nf3 (2. Nc3) 1-0", "1w: e4 e5 Nf3 (Nc3) 1-0", {"Result=1-0"}},
    Trip{"LastWhiteMoveTwo", kTags + "1. e4 (1. d4) (1. c4 c5) 0-1", "1w: e4 (d4) (c4 c5) 0-1", {}},
    Trip{"LastBlackMove", kTags + "1. e4 e5 (1... c5) 1/2-1/2", "1w: e4 e5 (c5) 1/2-1/2", {}},
    Trip{"LastBlackMoveTwo", kTags + "1. e4 e5 (1... c5) (1... e6 2. d4) *", "1w: e4 e5 (c5) (e6 d4) *", {}},
    // Sibling variations keep the file's order at every depth, for both colours.
    Trip{"SiblingOrder", kTags + "1. e4 (1. d4 d5 (1... Nf6) (1... f5) 2. c4) (1. c4) e5 (1... c5 (1... e6) (1... c6)) (1... d5) 2. Nf3 *",
         "1w: e4 (d4 d5 (Nf6) (f5) c4) (c4) e5 (c5 (e6) (c6)) (d5) Nf3 *", {}},
    // En passant captures giving check, the second by discovery; the file never holds the mark.
    Trip{"EnPassant", kTags + "1. e4 e6 2. e5 Ke7 3. Nf3 d5 4. exd6 e.p.+ Kxd6 5. d4 f5 6. d5 c5 7. dxc6 e.p. *",
         "1w: e4 e6 e5 Ke7 Nf3 d5 exd6 e.p.+ Kxd6 d4 f5 d5 c5 dxc6 e.p.+ *", {}},
    // Numeric annotations, "=" among them, on plain, checking and promoting moves.
    Trip{"Annotations", kTags + "1. e4 $10 d5 $1 2. exd5 $6 Qxd5 3. Nc3 $2 Qe5+ $10 *",
         "1w: e4= d5! exd5?! Qxd5 Nc3? Qe5+= *", {}},
    Trip{"PromotionAnnotated", "[FEN \"8/P6k/8/8/8/8/8/K7 w - - 0 1\"]\n\n1. a8=Q $10 Kg6 *",
         "1w: a8=Q= Kg6 *", {}},
    // Tag pairs whose name is no symbol are skipped; a value is the quoted string.
    Trip{"TagNames", "[%x \"y\"]\n[Event \"E\"]\n[Site \"Somewhere\" junk]\n[My_Tag2 \"v\"]\n[Bad:Name \"w\"]\n\n1. d4 *",
         "1w: d4 *", {"Event=E", "Site=Somewhere", "My_Tag2=v"}},
    // Comments before and among the tag pairs are the line's opening comment.
    Trip{"CommentsAmongTags", "; Exported by a program\n[Event \"E\"]\n{between}\n[Site \"S\"]\n\n{first} 1. e4 *",
         "1w: {Exported by a program between first} e4 *", {"Event=E", "Site=S"}},
    // A result written against the last move.
    Trip{"GluedBlackResult", kTags + "1. e4 h6*", "1w: e4 h6 *", {"Result=*"}},
    Trip{"GluedWhiteResult", kTags + "1. e4 e5 2. Nf31-0", "1w: e4 e5 Nf3 1-0", {"Result=1-0"}},
    // A movetext that starts at another move than 1 keeps its number without a FEN tag in the file.
    Trip{"StartsAtMoveTwo", kTags + "2. Nf3 Nf6 3. c4 *", "2w: Nf3 Nf6 c4 *", {}},
    Trip{"StartsAtMoveFortyBlack", "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 3 40\"]\n\n40... Kd7 41. Kd2 *",
         "40b: Kd7 Kd2 *", {}},
    // Comments on moves, on variations and after the result, with a "}" inside.
    Trip{"Comments", kTags + "{opening} 1. e4 {best (by test)} e5 (1... c5 {Sicilian}) 2. Nf3 1-0 {the end}",
         "1w: {opening} e4 {best (by test)} e5 (c5 {Sicilian}) Nf3 {the end} 1-0", {}}
), [](const ::testing::TestParamInfo<Trip>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(LoadTest, SavedFilesHoldNoEnPassantMarkAndWriteTheEqualSignAsItsGlyph) {
  ASSERT_EQ(Load(kTags + "1. e4 e6 2. e5 Ke7 3. Nf3 d5 4. exd6 e.p.+ $10 Kxd6 *"), 0);
  for (int32_t format : {kelsfImport, kelsfExport}) {
    const std::string path = dir.file("ep" + std::to_string(format) + ".pgn");
    ASSERT_EQ(game->SavePGNFile(path, format), 0);
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.find("e.p."), std::string::npos) << text;
    EXPECT_NE(text.find(format == kelsfImport ? "exd6+ $10" : "exd6 $10"), std::string::npos)
        << text;
  }
}

TEST_F(LoadTest, NoSavedFileHoldsATagWhoseNameIsNoSymbol) {
  ASSERT_EQ(Load(kTags + "1. e4 *"), 0);
  tav::cpgntags& tags = *game->Get_PGNFile()->Get_PGNTags();
  tags.Let_TagValue(std::string("%x"), "y");
  tags.Let_TagValue(std::string("Two Words"), "z");
  tags.Let_TagValue(std::string("Fine_9"), "f");
  for (int32_t format : {kelsfImport, kelsfExport}) {
    const std::string path = dir.file("names" + std::to_string(format) + ".pgn");
    ASSERT_EQ(game->SavePGNFile(path, format), 0);
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.find("%x"), std::string::npos) << text;
    EXPECT_EQ(text.find("Two Words"), std::string::npos) << text;
    EXPECT_NE(text.find("[Fine_9 \"f\"]"), std::string::npos) << text;
  }
}

// A comment or tag value that holds control characters (typed, pasted or set by a host) is saved
// with a blank for each, in every format, so the file reloads; TAB, CR and LF the loader reads
// itself. The game saved keeps what was entered.
TEST_F(LoadTest, ControlCharactersAreSavedAsBlanksInEveryFormat) {
  const std::string entered = std::string("x\x01y\x1f") + '\0' + "z\x7f\x1b";
  for (int32_t format : {kelsfImport, kelsfExport, kelsfKEL}) {
    SCOPED_TRACE(format);
    ASSERT_EQ(Load(kTags + "1. e4 e5 *"), 0);
    tav::cpgntags& tags = *game->Get_PGNFile()->Get_PGNTags();
    tags.Let_TagValue(std::string("Annotator"), entered);
    auto e4 = Line(1)->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail();
    e4->Let_Comment(entered);
    const std::string path = dir.file("control" + std::to_string(format) + ".pgn");
    ASSERT_EQ(game->SavePGNFile(path, format), 0);
    EXPECT_EQ(e4->Get_Comment(), entered);
    EXPECT_EQ(tags.Get_TagValue("Annotator"), entered);
    if (format != kelsfKEL) {
      const std::string text = ReadBytes(path);
      EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 32 && b != '\t' && b != '\r' && b != '\n') || b == 127;
      })) << text;
    }
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    EXPECT_EQ(Tag("Annotator"), "x y  z  ");
    EXPECT_EQ(GameText(*game), "1w: e4 {x y z} e5 *");
  }
  EXPECT_TRUE(Messages().empty());
}

// A variation inserted but given no move yet is no variation to a reader: it is not written.
TEST_F(LoadTest, AVariationWithoutMovesIsNotWritten) {
  for (const auto& [row, col] : {std::pair{1, 1}, std::pair{1, 2}}) {
    for (int32_t format : {kelsfImport, kelsfExport}) {
      ASSERT_EQ(Load(kTags + "1. e4 e5 2. Nf3 *"), 0);
      tav::cmovelist& list = *Line(1)->Get_MoveList();
      list.SelectCell(row, col);
      list.InsertVariation();
      ASSERT_TRUE(list.is_empty_variation(row + 1, col));
      const std::string path = dir.file("inserted" + std::to_string(format) + ".pgn");
      ASSERT_EQ(game->SavePGNFile(path, format), 0);
      EXPECT_EQ(ReadBytes(path).find('('), std::string::npos) << ReadBytes(path);
      ASSERT_EQ(game->LoadPGNFile(path), 0);
      EXPECT_EQ(GameText(*game), "1w: e4 e5 Nf3 *");
    }
  }
}

// The export layout has no move numbers: a start at move 2 from the initial position is kept by a
// FEN tag of that position with the number, after SetUp.
TEST_F(LoadTest, ExportOfAGameFromMoveTwoStatesItsStart) {
  ASSERT_EQ(Load(kTags + "2. Nf3 Nf6 *"), 0);
  const std::string path = dir.file("two.pgn");
  ASSERT_EQ(game->SavePGNFile(path, kelsfExport), 0);
  EXPECT_NE(ReadBytes(path).find("[SetUp \"1\"][FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR "
                                 "w KQkq - 0 2\"]Nf3 Nf6 *"),
            std::string::npos)
      << ReadBytes(path);
  // A game from move 1 gets no FEN tag.
  ASSERT_EQ(Load(kTags + "1. Nf3 Nf6 *"), 0);
  ASSERT_EQ(game->SavePGNFile(path, kelsfExport), 0);
  EXPECT_EQ(ReadBytes(path).find("FEN"), std::string::npos);
}

// A FEN whose position the set-up check refuses is refused by the load with the check's message,
// and the game shown stays.
TEST_F(LoadTest, FenThatTheSetUpCheckRefusesKeepsTheOldGame) {
  ASSERT_EQ(Load(kTags + "1. e4 e5 *"), 0);
  const std::string before = GameText(*game);
  struct Refused {
    std::string fen;
    std::string message;
  };
  for (const Refused& r :
       {Refused{"8/8/8/8/8/8/8/4K3 w - - 0 1", "No black king"},
        Refused{"4k3/8/8/8/8/8/8/8 b - - 0 1", "No white king"},
        Refused{"4k3/8/8/8/8/8/8/2K1K3 w - - 0 1", "Too many kings"},
        Refused{"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Pawn(s) on 1st rank"},
        Refused{"4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1", "Black is checkmated"},
        Refused{"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "Black is in check with White to move."}}) {
    const size_t shown = Messages().size();
    EXPECT_EQ(Load("[FEN \"" + r.fen + "\"]\n\n*"), 1) << r.fen;
    ASSERT_EQ(Messages().size(), shown + 1) << r.fen;
    EXPECT_EQ(Messages().back(), r.message);
    EXPECT_EQ(script.MsgBoxes().back().title, "PGN File Error");
    EXPECT_EQ(GameText(*game), before) << r.fen;
    EXPECT_EQ(Tag("Event"), "Trip");
  }
  // The same positions with the kings in place load.
  EXPECT_EQ(Load("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Kd2 *"), 0);
  EXPECT_EQ(Load("[FEN \"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1\"]\n\n1... Kxe7 *"), 0);
}

// Files written with the result before the last move's variation still load: the main line ends
// at its result, as always.
TEST_F(LoadTest, FilesWithTheResultBeforeTheLastVariationStillLoad) {
  ASSERT_EQ(Load(kTags + "1. e4 e5 2. Nf3 1-0 (Nc3)"), 0);
  EXPECT_EQ(GameText(*game), "1w: e4 e5 Nf3 1-0");
  ASSERT_EQ(Load(kTags + "1. e4 e5 2. Nf3 Nc6 1/2-1/2 (Nf6) (d6)"), 0);
  EXPECT_EQ(GameText(*game), "1w: e4 e5 Nf3 Nc6 1/2-1/2");
  EXPECT_EQ(Tag("Result"), "1/2-1/2");
  EXPECT_TRUE(Messages().empty());
}

// Comments and tags: a comment before the tags no longer ends them, so the game after it loads.
TEST_F(LoadTest, ACommentBeforeTheTagsKeepsTheGameWhole) {
  ASSERT_EQ(Load("; Exported by a program\n[Event \"E\"]\n[Site \"S\"]\n[Round \"3\"]\n\n1. e4 e5 "
                 "1/2-1/2\n"),
            0);
  EXPECT_EQ(Tag("Round"), "3");
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(Line(1)->Get_Comment(), "Exported by a program");
  // A tag pair after the movetext has begun is the next game's, as before.
  ASSERT_EQ(Load("[Event \"E\"]\n\n1. e4 *\n\n[Event \"F\"]\n\n1. d4 *"), 0);
  EXPECT_EQ(Tag("Event"), "E");
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4"}));
}

}  // namespace

}  // namespace loadtest
