// What a file says is what the game holds, on both roads: a promotion letter on a pawn move short
// of the last rank or on castling, an en passant square no pawn can take or written in capitals, a
// line that begins with the other side's move and a tag line without its "]" are read as the file
// says them or stop the load with the loader's message. Each move the game holds is played again on
// a board of the test's own, and each position it leaves must be the one the next move starts from;
// the game saved loads back the same, save after save.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "load_fixture.h"
#include "roundtrip.h"

namespace loadtest {

namespace {

int SquareOf(std::string_view name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A board of the test's own: 64 letters from a1 (a blank for an empty square), set from a FEN's
// placement and played from moves written by their squares ("e2e4", "e7e8q"). A pawn that steps
// diagonally onto an empty square takes the pawn it passes; a king that steps two files takes its
// rook along; a promotion's man takes the pawn's colour.
std::string SquaresOf(std::string_view placement) {
  std::string squares(64, ' ');
  int rank = 7, file = 0;
  for (const char c : placement) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      squares[static_cast<size_t>(rank * 8 + file++)] = c;
    }
  }
  return squares;
}

std::string Played(std::string squares, std::string_view move) {
  const int from = SquareOf(move.substr(0, 2)), to = SquareOf(move.substr(2, 2));
  auto at = [&](int square) -> char& { return squares[static_cast<size_t>(square)]; };
  const char man = at(from);
  const bool white = man >= 'A' && man <= 'Z';
  const int files = to % 8 - from % 8;
  if ((man == 'P' || man == 'p') && files != 0 && at(to) == ' ') at(from / 8 * 8 + to % 8) = ' ';
  if ((man == 'K' || man == 'k') && std::abs(files) == 2) {
    const int rook = files > 0 ? from / 8 * 8 + 7 : from / 8 * 8;
    at(from + files / 2) = at(rook);
    at(rook) = ' ';
  }
  char lands = man;
  if (move.size() > 4) lands = white ? static_cast<char>(move[4] - 'a' + 'A') : move[4];
  at(from) = ' ';
  at(to) = lands;
  return squares;
}

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// The moves one line must hold, by squares; it starts where its parent line stood after `plies`
// of its moves (the main line: at the file's start).
struct LinePlays {
  const char* key;
  const char* parent;
  size_t plies;
  std::vector<std::string> moves;
};

struct FileCase {
  const char* name;
  std::string text;
  const char* message;  // the loader's one message; "" for none
  std::vector<LinePlays> lines;
  const char* start_ep;  // the en passant square the main line starts with ("" not looked at)
  std::vector<std::pair<std::string, std::string>> tags;
};

std::string Fen(const std::string& fen) { return "[FEN \"" + fen + "\"]\n"; }

// clang-format off
const std::vector<FileCase>& Cases() {
  static const std::vector<FileCase> cases = {
    // A promotion letter on a pawn's move short of its last rank: the load stops at the move.
    {"PushToRank5", Fen("k7/8/8/8/4P3/8/8/4K3 w - - 0 1") + "1. e5=Q Kb7 2. Qe7 Ka6 *",
     "White's move 'e5=Q' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},
    {"DoubleStep", Fen("k7/8/8/8/8/8/4P3/4K3 w - - 0 1") + "1. Kd1 Kb7 2. e4=N Ka6 *",
     "White's move 'e4=N' is illegal.", {{"MAIN", "", 0, {"e1d1", "a8b7"}}}, "", {}},
    {"WhiteOneShort", Fen("k7/8/4P3/8/8/8/8/4K3 w - - 0 1") + "1. e7=Q *",
     "White's move 'e7=Q' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},
    {"BlackOneShort", Fen("4k3/8/8/8/8/3p4/8/K7 b - - 0 1") + "1... d2=Q *",
     "Black's move 'd2=Q' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},
    {"BlackTakes", Fen("4k3/8/8/3p4/4P3/8/8/K7 b - - 0 1") + "1... Kd7 2. Kb1 dxe4=R *",
     "Black's move 'dxe4=R' is illegal.", {{"MAIN", "", 0, {"e8d7", "a1b1"}}}, "", {}},
    // Onto the last rank it is still a promotion, for both colours.
    {"WhitePromotes", Fen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1") + "1. e8=Q+ Kb7 2. Qe7+ Ka6 *",
     "", {{"MAIN", "", 0, {"e7e8q", "a8b7", "e8e7", "b7a6"}}}, "", {}},
    {"BlackPromotes", Fen("4k3/8/8/8/8/8/3p4/K7 b - - 0 1") + "1... d1=N 2. Ka2 Nc3+ *",
     "", {{"MAIN", "", 0, {"d2d1n", "a1a2", "d1c3"}}}, "", {}},

    // An en passant square with a man on it: the capture there takes that man alone.
    {"KnightOnD6", Fen("4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1") + "1. exd6 Kd7 2. Ke2 Kxd6 *",
     "", {{"MAIN", "", 0, {"e5d6", "e8d7", "e1e2", "d7d6"}}}, "-", {}},
    {"KnightOnE3", Fen("4k3/8/8/8/3pP3/4N3/8/4K3 b - e3 0 1") + "1... dxe3 2. Kf1 *",
     "", {{"MAIN", "", 0, {"d4e3", "e1f1"}}}, "-", {}},
    // The knight beside the pawn shields its king from the bishop, and stays.
    {"ShieldStays", Fen("7k/5b2/3n4/2PN4/8/1K6/8/8 w - d6 0 1") + "1. cxd6 Kg7 *",
     "", {{"MAIN", "", 0, {"c5d6", "h8g7"}}}, "-", {}},
    // A square on the wrong rank for the side to move, with no pawn passed on it, or with no pawn
    // of the side to move beside the pawn that passed it: no pawn can take there.
    {"WrongRankBlack", Fen("k7/3pP3/8/8/8/8/8/4K3 b - e6 0 1") + "1... Kb8 *",
     "", {{"MAIN", "", 0, {"a8b8"}}}, "-", {}},
    {"WrongRankWhite", Fen("4k3/8/8/8/8/8/3Pp3/K7 w - e3 0 1") + "1. Kb1 *",
     "", {{"MAIN", "", 0, {"a1b1"}}}, "-", {}},
    {"NoPawnPassed", Fen("4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1") + "1. Kd2 *",
     "", {{"MAIN", "", 0, {"e1d2"}}}, "-", {}},
    {"NoPawnBeside", Fen("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1") + "1. Kd2 *",
     "", {{"MAIN", "", 0, {"e1d2"}}}, "-", {}},
    {"PawnOnTheRankBelowTheEdge", Fen("4k3/8/8/p7/7P/8/8/4K3 w - a6 0 1") + "1. Kd2 *",
     "", {{"MAIN", "", 0, {"e1d2"}}}, "-", {}},
    {"BlackPawnOnTheRankAboveTheEdge", Fen("4k3/8/8/p7/7P/8/8/4K3 b - h3 0 1") + "1... Kd7 *",
     "", {{"MAIN", "", 0, {"e8d7"}}}, "-", {}},
    // A square a pawn can take is kept, and the capture there is en passant: from either side, at
    // either edge, for both colours, and after a real double step.
    {"TakenFromTheLeft", Fen("4k3/8/8/2Pp4/8/8/8/4K3 w - d6 0 1") + "1. cxd6 Kd7 *",
     "", {{"MAIN", "", 0, {"c5d6", "e8d7"}}}, "d6", {}},
    {"TakenAtTheAFile", Fen("4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1") + "1. bxa6 Kd7 *",
     "", {{"MAIN", "", 0, {"b5a6", "e8d7"}}}, "a6", {}},
    {"TakenAtTheHFile", Fen("4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1") + "1... gxh3 2. Kd2 *",
     "", {{"MAIN", "", 0, {"g4h3", "e1d2"}}}, "h3", {}},
    {"TakenByBlack", Fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1") + "1... dxe3 2. Kf1 *",
     "", {{"MAIN", "", 0, {"d4e3", "e1f1"}}}, "e3", {}},
    // A FEN of four or five fields (no move counts, or no move number): the square is judged
    // and written as in a FEN of six, and the tag keeps its end.
    {"FourFieldsNoPawnPassed", Fen("4k3/8/8/4P3/8/8/8/4K3 w - d6") + "1. Kd2 *",
     "", {{"MAIN", "", 0, {"e1d2"}}}, "-", {}},
    {"FourFieldsBlackAtTheHFile", Fen("4k3/8/8/p7/7P/8/8/4K3 b - h3") + "1... Kd7 *",
     "", {{"MAIN", "", 0, {"e8d7"}}}, "-", {}},
    {"FiveFieldsNoPawnBeside", Fen("4k3/8/8/3p4/8/8/8/4K3 w - d6 0") + "1. Kd2 *",
     "", {{"MAIN", "", 0, {"e1d2"}}}, "-", {}},
    {"FourFieldsTakenAtTheAFile", Fen("4k3/8/8/pP6/8/8/8/4K3 w - a6") + "1. bxa6 Kd7 *",
     "", {{"MAIN", "", 0, {"b5a6", "e8d7"}}}, "a6", {}},
    {"FourFieldsTakenByBlack", Fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3") + "1... dxe3 2. Kf1 *",
     "", {{"MAIN", "", 0, {"d4e3", "e1f1"}}}, "e3", {}},
    {"RealDoubleStep", "1. e4 Nf6 2. e5 d5 3. exd6 cxd6 *",
     "", {{"MAIN", "", 0, {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "c7d6"}}}, "", {}},
    // A square written in capitals is the square, kept and saved in small letters.
    {"CapitalsForWhite", Fen("4k3/8/8/3pP3/8/8/8/4K3 w - D6 0 1") + "1. exd6 Kd7 *",
     "", {{"MAIN", "", 0, {"e5d6", "e8d7"}}}, "d6", {}},
    {"CapitalsForBlack", Fen("4k3/8/8/8/6pP/8/8/4K3 b - H3 0 1") + "1... gxh3 2. Kd2 *",
     "", {{"MAIN", "", 0, {"g4h3", "e1d2"}}}, "h3", {}},

    // Castling that names a man is illegal: the load stops there, with the moves before it.
    {"KingSideWithALetter", Fen("r3k3/p7/8/8/8/8/7P/4K2R w Kq - 0 1") + "1. h3 a6 2. O-O=Q *",
     "White's move 'O-O=Q' is illegal.", {{"MAIN", "", 0, {"h2h3", "a7a6"}}}, "", {}},
    {"QueenSideWithALetter", Fen("r3k3/p7/8/8/8/8/7P/4K2R b Kq - 0 1") + "1... a6 2. h3 O-O-O=N *",
     "Black's move 'O-O-O=N' is illegal.", {{"MAIN", "", 0, {"a7a6", "h2h3"}}}, "", {}},
    {"ZerosWithALetter", Fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1") + "1. 0-0-0=R *",
     "White's move 'O-O-O=R' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},

    // A set-up game whose first move is the other side's stops there, with the loader's message.
    {"WhiteWhereBlackMoves", Fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1") + "1. Nf3 *",
     "White's move 'Nf3' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},
    {"BlackWhereWhiteMoves", Fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1") + "1... Kd7 *",
     "Black's move 'Kd7' is illegal.", {{"MAIN", "", 0, {}}}, "", {}},

    // A variation that begins with the other side's move: the load stops there; the variation
    // leaves no line, and the other lines stay whole.
    {"WhiteUnderBlack", "1. e4 e5 (1. d4 d5 2. c4) 2. Nf3 *", "White's move 'd4' is illegal.",
     {{"MAIN", "", 0, {"e2e4", "e7e5", "g1f3"}}}, "", {}},
    {"BlackUnderWhite", "1. e4 (1... e5) 1... c5 *", "Black's move 'e5' is illegal.",
     {{"MAIN", "", 0, {"e2e4", "c7c5"}}}, "", {}},
    {"Nested", "1. e4 e5 (1... c5 2. Nf3 (2... Nc6) d6) 2. Nf3 *", "Black's move 'Nc6' is illegal.",
     {{"MAIN", "", 0, {"e2e4", "e7e5", "g1f3"}}, {"0002", "MAIN", 1, {"c7c5", "g1f3", "d7d6"}}},
     "", {}},
    // With the right colour it is read, numbered or not.
    {"BlackVariation", "1. e4 e5 (1... c5 2. Nf3 d6) 2. Nf3 *", "",
     {{"MAIN", "", 0, {"e2e4", "e7e5", "g1f3"}}, {"0002", "MAIN", 1, {"c7c5", "g1f3", "d7d6"}}},
     "", {}},
    {"WhiteVariation", "1. e4 (1. d4 d5) 1... e5 2. Nf3 *", "",
     {{"MAIN", "", 0, {"e2e4", "e7e5", "g1f3"}}, {"0002", "MAIN", 0, {"d2d4", "d7d5"}}}, "", {}},
    {"Unnumbered", "1. e4 e5 (d5 2. exd5) 2. Nf3 *", "",
     {{"MAIN", "", 0, {"e2e4", "e7e5", "g1f3"}}, {"0002", "MAIN", 1, {"d7d5", "e4d5"}}}, "", {}},
    {"AfterAFen", Fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 7") + "7... Kd7 (7... Kf7 8. e4) 8. e4 *", "",
     {{"MAIN", "", 0, {"e8d7", "e2e4"}}, {"0002", "MAIN", 0, {"e8f7", "e2e4"}}}, "", {}},

    // A tag line without its "]": its line break is a blank, and so is a TAB in a value.
    {"TagWithoutBracket", "[Event \"x\"\n[Site \"y\"]\n1. e4 *", "",
     {{"MAIN", "", 0, {"e2e4"}}}, "", {{"Event", "x\" [Site \"y"}}},
    {"TagBrokenInItsQuotes", "[Event \"two\r\nlines\"]\r\n[Site \"s\"]\r\n1. e4 *", "",
     {{"MAIN", "", 0, {"e2e4"}}}, "", {{"Event", "two  lines"}, {"Site", "s"}}},
    {"TabsInValues", "[Event \"a\tb\"]\n[Site\t\"c\t\td\"]\n1. e4 *", "",
     {{"MAIN", "", 0, {"e2e4"}}}, "", {{"Event", "a b"}, {"Site", "c  d"}}},
  };
  return cases;
}
// clang-format on

// The placement field of the file's FEN tag, or the standard start.
std::string StartPlacement(const std::string& text) {
  const size_t at = text.find("[FEN \"");
  if (at == std::string::npos) return kStart;
  const size_t begin = at + 6;
  return text.substr(begin, text.find(' ', begin) - begin);
}

// The file's FEN with the en passant square `ep` in its fourth field.
std::string FenWithEp(const std::string& text, const std::string& ep) {
  const size_t begin = text.find("[FEN \"") + 6;
  std::istringstream fields(text.substr(begin, text.find('"', begin) - begin));
  std::string fen, field;
  for (int i = 0; fields >> field; ++i) fen += (i ? " " : "") + (i == 3 ? ep : field);
  return fen;
}

// The records of a line's move cells, in grid order.
std::vector<std::shared_ptr<tav::cmovedetail>> Records(tav::cgameline& line) {
  std::vector<std::shared_ptr<tav::cmovedetail>> records;
  for (const tav::cmovecell* cell : CellsOfType(line, tav::kCellMove))
    if (cell->Get_MoveDetail()) records.push_back(cell->Get_MoveDetail());
  return records;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

class ReadAsWritten : public LoadTest, public ::testing::WithParamInterface<bool> {
 protected:
  int LoadOnRoad(const std::string& text) { return GetParam() ? TracedLoad(text) : Load(text); }
  int LoadPathOnRoad(const std::string& path) { return LoadOnRoad(ReadFile(path)); }

  // The en passant square the main line's first move starts with.
  void ExpectStartEp(const FileCase& c) {
    if (!*c.start_ep) return;
    const auto records = Records(*Line(1));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0]->Get_EPSquare(0), c.start_ep);
  }

  // Every line the case names holds its moves and no other, each from the position the move
  // before left on the test's own board, and shows the last position reached; the game holds no
  // other line.
  void ExpectPlays(const FileCase& c) {
    ASSERT_EQ(game->Get_GameLines(), static_cast<int>(c.lines.size()));
    std::vector<std::pair<std::string, std::vector<std::string>>> reached;  // key, positions
    for (const LinePlays& plays : c.lines) {
      SCOPED_TRACE(plays.key);
      auto line = Line(plays.key);
      ASSERT_TRUE(line);
      std::string squares = SquaresOf(StartPlacement(c.text));
      for (const auto& [key, positions] : reached)
        if (key == plays.parent) squares = positions.at(plays.plies);
      std::vector<std::string> positions{squares};
      const auto records = Records(*line);
      ASSERT_EQ(records.size(), plays.moves.size());
      for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(plays.moves[i]);
        EXPECT_EQ(records[i]->Get_BeforeImage(0), squares) << "where the move starts";
        EXPECT_EQ(records[i]->Get_MoveSquare(0), plays.moves[i].substr(0, 2));
        EXPECT_EQ(records[i]->Get_MoveSquare(1), plays.moves[i].substr(2, 2));
        squares = Played(squares, plays.moves[i]);
        EXPECT_EQ(records[i]->Get_BeforeImage(1), squares) << "where the move ends";
        positions.push_back(squares);
      }
      game->SelectGameLine(line->Get_Index());
      line->Get_MoveList()->MoveLast();
      EXPECT_EQ(line->Get_Board()->Get_BoardImage(), squares) << "the last position shown";
      reached.emplace_back(plays.key, std::move(positions));
    }
    game->SelectGameLine(1);
  }
};

TEST_P(ReadAsWritten, EachMoveStartsWhereTheMoveBeforeEndedAndTheSavesLoadBack) {
  for (const FileCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    plat::test::Script local;
    ASSERT_EQ(LoadOnRoad(c.text), 0);
    std::vector<std::string> messages;
    for (const auto& box : local.MsgBoxes()) messages.push_back(box.text);
    if (*c.message)
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(messages.empty()) << messages.front();
    for (const auto& box : local.MsgBoxes()) EXPECT_EQ(box.title, "PGN File Error");
    ExpectPlays(c);
    ExpectStartEp(c);
    for (const auto& [name, value] : c.tags) EXPECT_EQ(Tag(name), value) << name;
    const std::string game_text = GameText(*game);
    const std::vector<std::string> tags = TagList(*game);

    // Saved, the game loads back the same without a word, and saved again it is the same file.
    for (const int format : {tav::kelsfImport, tav::kelsfExport}) {
      SCOPED_TRACE(format);
      const std::string first = dir.file(std::string(c.name) + std::to_string(format) + "a.pgn");
      const std::string second = dir.file(std::string(c.name) + std::to_string(format) + "b.pgn");
      plat::test::Script quiet;
      ASSERT_EQ(game->SavePGNFile(first, format), 0);
      ASSERT_EQ(LoadPathOnRoad(first), 0);
      EXPECT_TRUE(quiet.MsgBoxes().empty()) << ReadFile(first);
      EXPECT_EQ(GameText(*game), game_text);
      EXPECT_EQ(TagList(*game), tags);
      ExpectPlays(c);
      ExpectStartEp(c);
      if (*c.start_ep && c.text.find("[FEN") != std::string::npos) {
        const std::string fen = "[FEN \"" + FenWithEp(c.text, c.start_ep) + "\"]";
        EXPECT_NE(ReadFile(first).find(fen), std::string::npos) << fen << " in " << ReadFile(first);
      }
      ASSERT_EQ(game->SavePGNFile(second, format), 0);
      EXPECT_EQ(ReadFile(second), ReadFile(first));
      ASSERT_EQ(LoadOnRoad(c.text), 0);
    }
  }

  // A variation before the main line's first move replaces no move, so no colour is asked of its
  // first move, and the variations after it are read.
  for (const char* text : {"(1... d5) 1. e4 e5 (1... c5 2. Nf3) 2. Nf3 *",
                           "(1. d4) 1. e4 e5 (1... c5 2. Nf3) 2. Nf3 *"}) {
    plat::test::Script local;
    ASSERT_EQ(LoadOnRoad(text), 0);
    EXPECT_TRUE(local.MsgBoxes().empty()) << text << ": " << local.MsgBoxes().front().text;
    EXPECT_EQ(GameText(*game), "1w: e4 e5 (c5 Nf3) Nf3 *") << text;
  }
}

// A tag value that a host gave a line break or a TAB is saved with a blank in its place, on a line
// of its own; the file loads back with the values saved, and saved again it is the same file.
TEST_F(LoadTest, AValueWithALineBreakFromAHostIsSavedWithABlank) {
  ASSERT_EQ(Load("1. e4 *"), 0);
  tav::cpgntags& tags = *game->Get_PGNFile()->Get_PGNTags();
  tags.Let_TagValue("Event", "one\ntwo");
  tags.Let_TagValue("Site", "a\r\nb");
  tags.Let_TagValue("Annotator", "x\ty\r");
  for (const int format : {tav::kelsfImport, tav::kelsfExport}) {
    SCOPED_TRACE(format);
    const std::string first = dir.file("host" + std::to_string(format) + "a.pgn");
    const std::string second = dir.file("host" + std::to_string(format) + "b.pgn");
    ASSERT_EQ(game->SavePGNFile(first, format), 0);
    const std::string saved = ReadFile(first);
    for (const char* line : {"[Event \"one two\"]", "[Site \"a  b\"]", "[Annotator \"x y \"]"})
      EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
    ASSERT_EQ(game->LoadPGNFile(first), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Tag("Event"), "one two");
    EXPECT_EQ(Tag("Site"), "a  b");
    EXPECT_EQ(Tag("Annotator"), "x y ");
    EXPECT_EQ(MainMoves(), std::vector<std::string>{"e4"});
    ASSERT_EQ(game->SavePGNFile(second, format), 0);
    EXPECT_EQ(ReadFile(second), saved);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, ReadAsWritten, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& road) {
                           return road.param ? "Traced" : "Untraced";
                         });

}  // namespace loadtest
