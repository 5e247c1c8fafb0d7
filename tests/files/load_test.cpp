// Loading PGN files into a game: line ends, bytes, comments, variations, results, set-up positions,
// illegal moves, refused files (the old game stays), limits, and a load that runs alone.
#include <QTimer>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "board/cboard.h"
#include "game/game_fixture.h"
#include "load_fixture.h"
#include "platform/services/msgbox.h"
#include "view/ctbl.h"

namespace loadtest {

using tav::kCellMove;
using tav::kCellResult;
using tav::kCellVariation;

namespace {

const char* kTags =
    "[Event \"Line ends\"]\n[Site \"Here\"]\n[Date \"2001.02.03\"]\n[Round \"1\"]\n"
    "[White \"W\"]\n[Black \"B\"]\n[Result \"1/2-1/2\"]\n\n";

// Replaces every "\n" by the given line end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

// Moves a man on an image from one square to another ("e2", "e4").
void Move(std::string& image, const char* from, const char* to) {
  auto at = [](const char* sq) { return static_cast<size_t>((sq[1] - '1') * 8 + (sq[0] - 'a')); };
  image[at(to)] = image[at(from)];
  image[at(from)] = ' ';
}

std::shared_ptr<tav::cmovedetail> LastRecord(const std::shared_ptr<tav::cgameline>& line) {
  tav::cmovecell* cell = line->Get_MoveList()->Get_LastMoveCell();
  return cell ? cell->Get_MoveDetail() : nullptr;
}

}  // namespace

TEST_F(LoadTest, EveryLineEndAndAByteOrderMark) {
  const std::string text = std::string(kTags) + "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6 1/2-1/2\n";
  struct Case {
    std::string prefix, end;
    int type;
  };
  for (const Case& c : {Case{"", "\r\n", 0}, Case{"", "\n", 1}, Case{"", "\r", 1},
                        Case{"\xEF\xBB\xBF", "\r\n", 0}}) {
    ASSERT_EQ(Load(c.prefix + WithLineEnds(text, c.end)), 0) << c.end.size();
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}));
    EXPECT_EQ(Tag("Event"), "Line ends");
    EXPECT_EQ(Tag("Round"), "1");
    EXPECT_EQ(Tag("Result"), "1/2-1/2");
    EXPECT_EQ(game->Get_PGNFile()->Get_FileType(), c.type);
    EXPECT_EQ(game->Get_GameMode(), tav::kelgmPlay);
    // The main line is shown at its start.
    EXPECT_EQ(game->Get_CurrentGameLine(), Line(1));
    EXPECT_EQ(Line(1)->Get_MoveList()->selected_row(), 0);
    EXPECT_EQ(game->Get_BoardImage(), tav::kStartImage);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, NamesAndCommentsKeepTheirBytes) {
  const std::string latin1 = "Nimzowitsch, Aron \xE9\xFC";
  const std::string utf8 = "R\xC3\xA9ti, Richard \xC5\x81\xC3\xB3";
  ASSERT_EQ(Load("[White \"" + latin1 + "\"]\r\n[Black \"" + utf8 +
                 "\"]\r\n[Event \"\\\"Quoted\\\" \\\\ (x) {y} ; z\"]\r\n\r\n1. e4 {caf\xC3\xA9 "
                 "\xE0} *\r\n"),
            0);
  EXPECT_EQ(Tag("Event"), "\"Quoted\" \\ (x) {y} ; z");
  EXPECT_EQ(Tag("White"), latin1);
  EXPECT_EQ(Tag("Black"), utf8);
  EXPECT_EQ(LastRecord(Line(1))->Get_Comment(), "caf\xC3\xA9 \xE0");
}

// A value is kept exactly as the file's quoted string gives it, also with a blank or a quote at
// either end, whichever way the tag set takes it; on both roads.
TEST_F(LoadTest, TagValuesKeepTheirBlanksAndQuotesAtEitherEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"x", "x"},   {"\\\"", "\""},   {"\\\"\\\"", "\"\""},
      {" ", " "},   {"\\\"a", "\"a"}, {"a\\\"", "a\""},
      {" a", " a"}, {"a ", "a "},     {"a \\\"b\\\" c", "a \"b\" c"},
      {"", ""},
  };
  for (const bool traced : {false, true}) {
    for (const auto& [written, value] : cases) {
      const std::string text = "[Annotator \"" + written + "\"]\r\n\r\n1. e4 *\r\n";
      ASSERT_EQ(traced ? TracedLoad(text) : Load(text), 0) << written;
      EXPECT_EQ(Tag("Annotator"), value) << written << (traced ? " traced" : "");
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// Quotes written bare inside a value by older programs: the value is the text between the outer
// quotes. A value closed by its quote keeps only the quoted text, whatever follows it before "]".
TEST_F(LoadTest, TagValuesWithBareInnerQuotes) {
  const std::pair<std::string, std::string> cases[] = {
      {"[Event \"say \"hi\" now\"]", "say \"hi\" now"},
      {"[Event \"\"hi\" there\"]", "\"hi\" there"},
      {"[Event \"ends \"quoted\"\"]", "ends \"quoted\""},
      {"[Event \"Somewhere\" junk]", "Somewhere"},
      {"[Event \"a \\\"b\\\" c\"]", "a \"b\" c"},
      // A pair whose quotes do not close is read to its "]", one quote dropped at each end: a lone
      // quote is the value, as is the middle one of three.
      {"[Event \"]", "\""},
      {"[Event \"\"\"]", "\""},
      {"[Event \"Open]", "Open"},
      {"[Event Open\"]", "Open"},
  };
  for (const auto& [pair, value] : cases) {
    ASSERT_EQ(Load(pair + "\r\n[Round \"3\"]\r\n\r\n1. e4 e5 *\r\n"), 0) << pair;
    EXPECT_EQ(Tag("Event"), value) << pair;
    // The pair ends at its own "]": the next pair and the moves are read as ever.
    EXPECT_EQ(Tag("Round"), "3") << pair;
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"})) << pair;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, CommentsBeforeTheFirstMoveOnMovesAndAfterTheResult) {
  ASSERT_EQ(
      Load("{Opening words} 1. e4 {first} e5 ; a {nested} b\n{later} 2. Nf3 1-0 {final words}"), 0);
  auto main = Line(1);
  EXPECT_EQ(main->Get_Comment(), "Opening words");
  tav::cmovelist& list = *main->Get_MoveList();
  EXPECT_EQ(list.Get_MoveCell(1, 1)->Get_MoveDetail()->Get_Comment(), "first");
  // A ";" comment with braces inside it, and a later comment joined to it.
  EXPECT_EQ(list.Get_MoveCell(1, 2)->Get_MoveDetail()->Get_Comment(), "a nested b later");
  EXPECT_EQ(LastRecord(main)->Get_PGNMove(), "Nf3");
  EXPECT_EQ(LastRecord(main)->Get_Comment(), "final words");
  EXPECT_EQ(Tag("Result"), "1-0");
}

TEST_F(LoadTest, NestedVariationsThreeDeep) {
  ASSERT_EQ(Load("1. e4 (1. d4 (1. c4 (1. Nf3 Nf6) c5) d5) e5 2. Nf3 *"), 0);
  ASSERT_EQ(game->Get_GameLines(), 4);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(Moves(Line("0002")), (std::vector<std::string>{"d4", "d5"}));
  EXPECT_EQ(Moves(Line("0003")), (std::vector<std::string>{"c4", "c5"}));
  EXPECT_EQ(Moves(Line("0004")), (std::vector<std::string>{"Nf3", "Nf6"}));
  // Each parent shows the variation's first move under the move it replaces.
  struct Link {
    const char* parent;
    const char* key;
    const char* text;
    const char* from;
    const char* to;
  };
  for (const Link& l :
       {Link{"MAIN", "0002", "d4", "d2", "d4"}, Link{"0002", "0003", "c4", "c2", "c4"},
        Link{"0003", "0004", "Nf3", "g1", "f3"}}) {
    tav::cmovecell* cell = FindCell(Line(l.parent), kCellVariation);
    ASSERT_NE(cell, nullptr) << l.parent;
    EXPECT_EQ(cell->Get_Col(), 1);
    EXPECT_EQ(cell->Get_Text(), l.text);
    auto record = cell->Get_MoveDetail();
    EXPECT_EQ(record->Get_VaryLineKey(), l.key);
    EXPECT_EQ(record->Get_MoveSquare(0), l.from);
    EXPECT_EQ(record->Get_MoveSquare(1), l.to);
    std::string after = tav::kStartImage;
    Move(after, l.from, l.to);
    EXPECT_EQ(record->Get_BeforeImage(0), tav::kStartImage);
    EXPECT_EQ(record->Get_BeforeImage(1), after);
  }
}

// Once loaded, every line stands at the cell the load selects: the main line at its start, each
// variation at its first move. A board takes moves only at its line's last move, so it is locked
// wherever a later move follows; a variation of one move is open at it.
TEST_F(LoadTest, LoadedLinesStandAtTheirSelectedCell) {
  ASSERT_EQ(Load("1. e4 e5 (1... c5 2. Nf3) (1... e6) 2. Nf3 (2. f4) (2. d4 exd4) Nc6 *"), 0);
  ASSERT_EQ(game->Get_GameLines(), 5);
  struct Expected {
    const char* key;
    int row, col;
    std::vector<std::pair<const char*, const char*>> moves;  // played from the start position
    bool locked;
  };
  const Expected cases[] = {
      {"0002", 1, 2, {{"e2", "e4"}, {"c7", "c5"}}, true},
      {"0003", 1, 2, {{"e2", "e4"}, {"e7", "e6"}}, false},
      {"0004", 1, 1, {{"e2", "e4"}, {"e7", "e5"}, {"f2", "f4"}}, false},
      {"0005", 1, 1, {{"e2", "e4"}, {"e7", "e5"}, {"d2", "d4"}}, true},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.key);
    auto line = Line(e.key);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Get_MoveList()->selected_row(), e.row);
    EXPECT_EQ(line->Get_MoveList()->selected_col(), e.col);
    std::string image = tav::kStartImage;
    for (const auto& [from, to] : e.moves) Move(image, from, to);
    EXPECT_EQ(line->Get_Board()->Get_BoardImage(), image);
    EXPECT_EQ(line->Get_Board()->Get_Locked(), e.locked);
  }
  EXPECT_EQ(Line(1)->Get_MoveList()->selected_row(), 0);
  EXPECT_EQ(Line(1)->Get_MoveList()->selected_col(), 0);
  EXPECT_EQ(Line(1)->Get_Board()->Get_BoardImage(), tav::kStartImage);
  EXPECT_TRUE(Line(1)->Get_Board()->Get_Locked());
}

TEST_F(LoadTest, VariationThatStartsWithBlack) {
  ASSERT_EQ(Load("1. e4 e5 (1... c5 2. Nf3 d6) 2. Nf3 *"), 0);
  auto vary = Line("0002");
  ASSERT_TRUE(vary);
  EXPECT_EQ(vary->Get_FirstMoveColor(), 2);
  EXPECT_EQ(Moves(vary), (std::vector<std::string>{"c5", "Nf3", "d6"}));
  EXPECT_EQ(vary->Get_MoveList()->Get_MoveCell(1, 2)->Get_CellType(), kCellMove);
  EXPECT_EQ(vary->Get_MoveList()->selected_row(), 1);
  EXPECT_EQ(vary->Get_MoveList()->selected_col(), 2);
  tav::cmovecell* cell = FindCell(Line(1), kCellVariation);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Get_Col(), 2);
  EXPECT_EQ(cell->Get_Text(), "c5");
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3"}));
}

// A variation whose first move takes en passant: its cell in the parent's grid shows the move with
// its mark, and its record holds the position after the capture (the taking pawn on the target,
// the taken pawn gone), the position its own line reaches with the same move. Selecting the cell
// shows that position. Alike untraced and traced.
TEST_F(LoadTest, VariationThatStartsWithAnEnPassantCapture) {
  struct Case {
    const char* file;
    int col;
    const char* text;
    const char* from;
    const char* to;
    const char* after;  // FEN board, worked out by hand
  };
  // clang-format off
  const Case cases[] = {
      // White takes on d6 and Black on d3, each in a variation of the move played.
      {"1. e4 Nf6 2. e5 d5 3. Nf3 (3. exd6 cxd6) c5 4. Be2 c4 5. d4 Nc6 (5... cxd3 6. Bxd3) 6. O-O *",
       1, "exd6 e.p.", "e5", "d6", "rnbqkb1r/ppp1pppp/3P1n2/8/8/8/PPPP1PPP/RNBQKBNR"},
      {"1. e4 Nf6 2. e5 d5 3. Nf3 (3. exd6 cxd6) c5 4. Be2 c4 5. d4 Nc6 (5... cxd3 6. Bxd3) 6. O-O *",
       2, "cxd3 e.p.", "c4", "d3", "rnbqkb1r/pp2pppp/5n2/3pP3/8/3p1N2/PPP1BPPP/RNBQK2R"},
      // Captures that give check, from set-up positions.
      {"[FEN \"8/4k3/8/3pP3/8/8/8/4K3 w - d6 0 1\"]\n\n1. Kd2 (1. exd6+ Kxd6) Kd7 *",
       1, "exd6 e.p.+", "e5", "d6", "8/4k3/3P4/8/8/8/8/4K3"},
      {"[FEN \"4k3/8/8/8/3pP3/8/5K2/8 b - e3 0 1\"]\n\n1... Kd7 (1... dxe3+ 2. Kxe3) 2. Kf3 *",
       2, "dxe3 e.p.+", "d4", "e3", "4k3/8/8/8/8/4p3/5K2/8"},
  };
  // clang-format on
  for (const bool traced : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (traced ? " traced" : " untraced"));
      ASSERT_EQ(traced ? TracedLoad(c.file) : Load(c.file), 0);
      tav::cmovelist& list = *Line(1)->Get_MoveList();
      tav::cmovecell* cell = nullptr;
      for (int r = 1; r < list.Get_GridRows() && !cell; ++r) {
        tav::cmovecell* at = list.Get_MoveCell(r, c.col);
        if (at && at->Get_CellType() == kCellVariation) cell = at;
      }
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->Get_Text(), c.text);
      auto record = cell->Get_MoveDetail();
      ASSERT_TRUE(record);
      EXPECT_EQ(record->Get_MoveSquare(0), c.from);
      EXPECT_EQ(record->Get_MoveSquare(1), c.to);
      const std::string after = gametest::ImageFromFen(c.after);
      EXPECT_EQ(record->Get_BeforeImage(1), after);
      auto vary = record->Get_VaryLine();
      ASSERT_TRUE(vary);
      tav::cmovecell* first = vary->Get_MoveList()->Get_MoveCell(1, c.col);
      ASSERT_TRUE(first && first->Get_MoveDetail());
      EXPECT_EQ(first->Get_MoveDetail()->Get_BeforeImage(1), after);
      list.SelectCell(cell->Get_Row(), cell->Get_Col());
      EXPECT_EQ(Line(1)->Get_Board()->Get_BoardImage(), after);
    }
  EXPECT_TRUE(Messages().empty());
}

// A variation without moves leaves neither cell nor line; the variations beside it stay.
TEST_F(LoadTest, EmptyVariationLeavesNoCellAndNoLine) {
  ASSERT_EQ(Load("1. e4 () e5 (1... c5) 2. Nf3 *"), 0);
  ASSERT_EQ(game->Get_GameLines(), 2);
  EXPECT_FALSE(Line("0002"));
  EXPECT_EQ(Moves(Line("0003")), std::vector<std::string>{"c5"});
  tav::cmovelist& list = *Line(1)->Get_MoveList();
  std::vector<std::string> cells;
  for (int r = 1; r < list.Get_GridRows(); ++r)
    for (int c = 1; c <= 2; ++c)
      if (list.Get_MoveCell(r, c) && list.Get_MoveCell(r, c)->Get_CellType() == kCellVariation)
        cells.push_back(list.Get_MoveCell(r, c)->Get_MoveDetail()->Get_VaryLineKey() + ":" +
                        list.Get_MoveCell(r, c)->Get_Text());
  EXPECT_EQ(cells, std::vector<std::string>{"0003:c5"});
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3"}));
}

TEST_F(LoadTest, EveryResult) {
  for (const char* result : {"1-0", "0-1", "1/2-1/2", "*"}) {
    ASSERT_EQ(Load(std::string("[Result \"?\"]\n1. e4 e5 ") + result), 0) << result;
    EXPECT_EQ(Tag("Result"), result);
    EXPECT_EQ(Line(1)->Get_MoveList()->Get_Result(), result);
    tav::cmovecell* cell = FindCell(Line(1), kCellResult);
    ASSERT_NE(cell, nullptr) << result;
    EXPECT_EQ(cell->Get_Text(), result);
  }
  // The main line ends with its result: moves and variations after it are not read.
  ASSERT_EQ(Load("1. e4 e5 1-0 2. Nf3 (2. d4 d5) Nc6"), 0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_TRUE(Moves(Line("0002")).empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LoadTest, SetUpWithBlackToMoveAndAnEnPassantSquare) {
  const std::string board = "rnbqkbnr/pppp1ppp/8/8/3Pp3/2N2N2/PPP1PPPP/R1BQKB1R";
  const std::string tags = "[SetUp \"1\"]\n[FEN \"" + board + " b KQkq d3 0 3\"]\n\n";
  // The position after 3... exd3 e.p. 4. exd3 Nf6.
  std::string expected = gametest::ImageFromFen(board);
  Move(expected, "e4", "d3");
  expected[static_cast<size_t>(3 * 8 + 3)] = ' ';  // the pawn taken en passant on d4
  Move(expected, "e2", "d3");
  Move(expected, "g8", "f6");
  for (const char* movetext : {"3... exd3 4. exd3 Nf6 *", "exd3 exd3 Nf6 *"}) {
    ASSERT_EQ(Load(tags + movetext), 0) << movetext;
    auto main = Line(1);
    EXPECT_EQ(main->Get_FirstMoveNumber(), 3);
    EXPECT_EQ(main->Get_FirstMoveColor(), 2);
    // The game writes an en passant capture with its mark.
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"exd3 e.p.", "exd3", "Nf6"})) << movetext;
    EXPECT_EQ(main->Get_MoveList()->Get_MoveCell(1, 2)->Get_CellType(), kCellMove);
    ASSERT_TRUE(LastRecord(main));
    EXPECT_EQ(LastRecord(main)->Get_BeforeImage(1), expected) << movetext;
    EXPECT_EQ(Tag("SetUp"), "1");
  }
  // A FEN without its move number starts at move 1.
  ASSERT_EQ(Load("[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - -\"]\n\ne4 Kd7 *"), 0);
  EXPECT_EQ(Line(1)->Get_FirstMoveNumber(), 1);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "Kd7"}));
}

TEST_F(LoadTest, TwoGamesInOneFileLoadTheFirst) {
  ASSERT_EQ(Load("[Event \"One\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n[Event \"Two\"]\n[Result "
                 "\"0-1\"]\n\n1. d4 d5 0-1\n"),
            0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(Tag("Event"), "One");
  EXPECT_EQ(Tag("Result"), "1-0");
}

TEST_F(LoadTest, AnnotationsCastlingWithZerosAndPromotions) {
  ASSERT_EQ(Load("1. e4 $1 e5 $2 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7 5. d4 0-0 *"), 0);
  auto main = Line(1);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bc4", "Nf6", "O-O",
                                                   "Be7", "d4", "O-O"}));
  EXPECT_EQ(main->Get_MoveList()->Get_MoveCell(1, 1)->Get_MoveDetail()->Get_Opinion(), "!");
  EXPECT_EQ(main->Get_MoveList()->Get_MoveCell(1, 2)->Get_MoveDetail()->Get_Opinion(), "?");
  EXPECT_EQ(main->Get_MoveList()->Get_MoveCell(1, 2)->Get_Text(), "e5?");
  for (const char* move : {"e8=Q+", "e8Q+", "e8Q"}) {
    ASSERT_EQ(Load(std::string("[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. ") + move + " *"), 0)
        << move;
    EXPECT_EQ(MainMoves(), std::vector<std::string>{"e8=Q+"});
  }
  EXPECT_TRUE(script.ModalForms().empty());
}

// Castling written with zeros and the result against it loads as the castling and the result,
// for either colour, either side, each result, with or without a check or mate sign.
TEST_F(LoadTest, ZeroCastlingWithItsResultGluedLoadsAsCastlingAndResult) {
  struct Side {
    const char* text;
    const char* move;
  };
  for (const char* colour : {"w", "b"}) {
    for (const Side& side : {Side{"0-0", "O-O"}, Side{"0-0-0", "O-O-O"}}) {
      for (const char* sign : {"", "+", "#"}) {
        for (const char* result : {"*", "1-0", "0-1", "1/2-1/2"}) {
          const std::string token = std::string(side.text) + sign + result;
          const std::string text = std::string("[FEN \"r3k2r/8/8/8/8/8/8/R3K2R ") + colour +
                                   " KQkq - 0 4\"]\n\n" + (colour[0] == 'w' ? "4. " : "4... ") +
                                   token + "\n";
          plat::test::Script local;
          ASSERT_EQ(Load(text), 0) << token << " " << colour;
          EXPECT_TRUE(local.MsgBoxes().empty()) << token << " " << colour;
          EXPECT_EQ(MainMoves(), std::vector<std::string>{side.move}) << token << " " << colour;
          EXPECT_EQ(Tag("Result"), result) << token << " " << colour;
        }
      }
    }
  }
}

TEST_F(LoadTest, PromotionWithoutItsManIsIllegalAndOpensNoDialog) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c :
       {Case{"[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8 *", "White's move 'e8' is illegal."},
        Case{"[FEN \"7k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n1. e8= *", "White's move 'e8=' is illegal."},
        Case{"[FEN \"k7/8/8/8/8/8/3p4/7K b - - 0 1\"]\n1... d1 *",
             "Black's move 'd1' is illegal."}}) {
    plat::test::Script local;
    EXPECT_EQ(Load(c.text), 0) << c.text;
    ASSERT_EQ(local.MsgBoxes().size(), 1u) << c.text;
    EXPECT_EQ(local.MsgBoxes().back().text, c.message);
    EXPECT_TRUE(local.ModalForms().empty());
    EXPECT_EQ(game->Get_GameLines(), 1);
    EXPECT_TRUE(MainMoves().empty());
  }
}

// A load that stops on an illegal move tells the user once, in the loader's words: whether the
// move reader or the rules of play refuse the move, no other message box comes with it.
TEST_F(LoadTest, IllegalMoveIsReportedOnceNamingTheSideAndTheMove) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"1. Nf3 Nf6 2. Nf3 *", "White's move 'Nf3' is illegal."},
                        Case{"1. e4 Nf3 *", "Black's move 'Nf3' is illegal."},
                        Case{"1. e4 e5 2. Nf6 *", "White's move 'Nf6' is illegal."},
                        // A game has no null moves.
                        Case{"1. e4 -- 2. Nf3 *", "Black's move '--' is illegal."},
                        // Castling across an attacked square, for each side.
                        Case{"[FEN \"5rk1/8/8/8/8/8/8/4K2R w K - 0 1\"]\n1. O-O *",
                             "White's move 'O-O' is illegal."},
                        Case{"[FEN \"r3k3/8/8/8/8/8/8/3R2K1 b q - 0 1\"]\n1... O-O-O *",
                             "Black's move 'O-O-O' is illegal."},
                        // A king stepping into check, and a man leaving its king to a pin.
                        Case{"[FEN \"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1\"]\n1. Kd1 *",
                             "White's move 'Kd1' is illegal."},
                        Case{"[FEN \"4k3/4n3/8/8/8/8/4R3/4K3 b - - 0 1\"]\n1... Nc6 *",
                             "Black's move 'Nc6' is illegal."}}) {
    plat::test::Script local;
    EXPECT_EQ(Load(c.text), 0) << c.text;
    ASSERT_EQ(local.MsgBoxes().size(), 1u) << c.text << ": " << local.MsgBoxes().front().text;
    EXPECT_EQ(local.MsgBoxes().back().text, c.message);
    EXPECT_EQ(local.MsgBoxes().back().title, "PGN File Error");
    EXPECT_EQ(local.MsgBoxes().back().buttons, plat::vbOKOnly);
  }
}

// A set-up game whose first move is the other side's: the loader's message alone, and the line
// stays as the set-up position left it (its castling rights and en passant square too).
TEST_F(LoadTest, AFirstMoveOfTheOtherSideLeavesTheSetUpLineAsItWas) {
  struct Case {
    const char* fen;
    const char* move;
    const char* message;
  };
  for (const Case& c : {Case{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "1. Nf3",
                             "White's move 'Nf3' is illegal."},
                        Case{"r3k2r/ppp1pppp/8/8/3pP3/8/PPPP1PPP/R3K2R b Kq e3 0 1", "1. Nf3",
                             "White's move 'Nf3' is illegal."},
                        Case{"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1",
                             "1... Nf6", "Black's move 'Nf6' is illegal."}}) {
    SCOPED_TRACE(c.fen);
    const std::string tags = std::string("[FEN \"") + c.fen + "\"]\n";
    ASSERT_EQ(Load(tags + "*"), 0);
    const std::string castling = Line(1)->Get_CastlingFlags();
    const std::string ep = Line(1)->Get_EPSquare();
    const std::string image = Line(1)->Get_Board()->Get_BoardImage();
    plat::test::Script local;
    ASSERT_EQ(Load(tags + c.move + " *"), 0);
    ASSERT_EQ(local.MsgBoxes().size(), 1u) << local.MsgBoxes().front().text;
    EXPECT_EQ(local.MsgBoxes()[0].text, c.message);
    EXPECT_TRUE(MainMoves().empty());
    EXPECT_EQ(Line(1)->Get_CastlingFlags(), castling);
    EXPECT_EQ(Line(1)->Get_EPSquare(), ep);
    EXPECT_EQ(Line(1)->Get_Board()->Get_BoardImage(), image);
  }
}

TEST_F(LoadTest, FailedLoadKeepsTheOldGameItsTagsAndItsChangedMark) {
  const std::string old_path = Write("[Event \"Old\"]\n[Annotator \"A\"]\n\n1. e4 (1. d4) e5 *\n");
  ASSERT_EQ(game->LoadPGNFile(old_path), 0);
  auto main = Line(1);
  game->Get_PGNFile()->Get_PGNTags()->Let_TagValue(std::string("Annotator"), "changed");
  game->Let_Changed(true);
  std::string deep = "1. e4";
  for (int i = 0; i < 300; ++i) deep += " (1. d4";
  for (int i = 0; i < 300; ++i) deep += ")";
  std::string many = "1. e4";
  for (int i = 0; i < 10000; ++i) many += " (1. d4)";
  const std::vector<std::string> bad = {
      dir.file("missing.pgn"),
      Write(""),
      Write("   \r\n\r\n"),
      Write("[Event \"New\"]\n1. e4 \x01 e5 *"),
      Write("[Event \"New\"]\n[FEN \"8/8/8 w - - 0 1\"]\n1. e4 *"),
      Write("[Event \"New\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 x - - 0 1\"]\n1. Kd2 *"),
      // The colour to move is "w" or "b", in small letters; a last rank of seven squares.
      Write("[Event \"New\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 W - - 0 1\"]\n1. Kd2 *"),
      Write("[Event \"New\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2 w - - 0 1\"]\n1. Kd2 *"),
      // A start position the set-up check refuses: no king on the board.
      Write("[Event \"New\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n1. e4 *"),
      Write("PLXA\x01\x02\x03"),
      Write("[Event \"New\"]\n" + deep),
      Write("[Event \"New\"]\n" + many),
  };
  for (const std::string& path : bad) {
    plat::test::Script local;
    EXPECT_EQ(game->LoadPGNFile(path), 1) << path;
    EXPECT_EQ(game->Get_GameLines(), 2);
    EXPECT_EQ(Line(1), main);
    EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
    EXPECT_EQ(Tag("Event"), "Old");
    EXPECT_EQ(Tag("Annotator"), "changed");
    EXPECT_TRUE(game->Get_Changed());
    EXPECT_EQ(game->Get_PGNFile()->Get_FileName(), old_path);
  }
  // A good file replaces it, with a tag set of its own.
  ASSERT_EQ(Load("[Event \"New\"]\n1. d4 *"), 0);
  EXPECT_EQ(Tag("Event"), "New");
  EXPECT_EQ(Tag("Annotator"), "");
  EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagIndex("Annotator"), -1);
  EXPECT_FALSE(game->Get_Changed());
}

TEST_F(LoadTest, FileTextCannotForgeTheLoadersMarks) {
  ASSERT_EQ(Load("[Gameline: 0002]\n\n1. e4 $[0002]$ e5 (1... c5) *"), 0);
  EXPECT_EQ(game->Get_GameLines(), 2);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(Moves(Line("0002")), std::vector<std::string>{"c5"});
  EXPECT_EQ(FindCell(Line(1), kCellVariation)->Get_Text(), "c5");
  // A tag pair of that name is read as any other whose name is no symbol: skipped.
  EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagIndex("Gameline:"), -1);
}

TEST_F(LoadTest, OnlyRegularFilesAreRead) {
  const std::string fifo = dir.file("fifo.pgn");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(game->LoadPGNFile(fifo), 1);
  EXPECT_EQ(game->LoadPGNFile(dir.path()), 1);
  EXPECT_EQ(game->LoadPGNFile("/dev/zero"), 1);
  EXPECT_EQ(game->Get_GameLines(), 0);
}

TEST_F(LoadTest, AFileOver64MiBIsRefusedAndTheStartIsJudgedAsInTheWholeText) {
  constexpr off_t kMiB = 1024 * 1024;
  ASSERT_EQ(Load("1. d4 d5 *"), 0);
  // A game followed (past its first 1000 characters) by NUL bytes, blanks to the loader, loads
  // while the file is small, and is refused, the old game kept, once the file is one byte over
  // 64 MiB.
  const std::string big = Write("[Event \"Big\"]\n1. e4 e5 {" + std::string(1000, 'x') + "} *\n");
  ASSERT_EQ(::truncate(big.c_str(), 8192), 0);
  ASSERT_EQ(game->LoadPGNFile(big), 0);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  ASSERT_EQ(Load("1. d4 d5 *"), 0);
  ASSERT_EQ(::truncate(big.c_str(), 64 * kMiB + 1), 0);
  EXPECT_EQ(game->LoadPGNFile(big), 1);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"d4", "d5"}));
  EXPECT_EQ(Tag("Event"), "");

  // The start of a file is judged as the whole text is: its first 1000 characters after a
  // byte-order mark and leading blanks, whatever follows.
  const std::string lead = "\xEF\xBB\xBF" + std::string(3000, ' ');
  const std::string moves = "1. e4 e5 {" + std::string(1000 - 10, 'x');
  ASSERT_EQ(moves.size(), 1000u);
  EXPECT_EQ(Load(lead + moves + "\x01} *"), 0);  // the control character is the 1001st
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(Load(lead + moves.substr(0, 999) + "\x01} *"), 1);  // the 1000th
  EXPECT_EQ(Load(std::string(8000, ' ') + "1. c4 \x01"), 1);
  EXPECT_EQ(Load(std::string(8000, ' ') + "1. c4 {" + std::string(1000, 'x') + "} *" +
                 std::string(8000, '\0')),
            0);
  EXPECT_EQ(MainMoves(), std::vector<std::string>{"c4"});
}

TEST_F(LoadTest, DeepestNestingAllowedLoadsAndClears) {
  std::string deep = "1. e4";
  for (int i = 0; i < 256; ++i) deep += " (1. d4";
  for (int i = 0; i < 256; ++i) deep += ")";
  ASSERT_EQ(Load(deep + " e5 *"), 0);
  EXPECT_EQ(game->Get_GameLines(), 257);
  EXPECT_EQ(Moves(Line(257)), std::vector<std::string>{"d4"});
  game->ClearGame();
  EXPECT_EQ(game->Get_GameLines(), 0);
}

TEST_F(LoadTest, FirstMoveNumberFromTheText) {
  ASSERT_EQ(Load("23. e4 e5 24. Nf3 *"), 0);
  EXPECT_EQ(Line(1)->Get_FirstMoveNumber(), 23);
  // A FEN's own number wins over the text's.
  ASSERT_EQ(Load("[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 40\"]\n7. e4 *"), 0);
  EXPECT_EQ(Line(1)->Get_FirstMoveNumber(), 40);
}

TEST_F(LoadTest, TableIsLaidOutOnceWhateverTheLength) {
  tav::ctbl& table = *game->Get_tbl();
  ASSERT_EQ(Load("1. e4 *"), 0);
  int before = table.draw_count();
  ASSERT_EQ(Load("1. e4 *"), 0);
  const int short_game = table.draw_count() - before;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "Nf3 Nf6 Ng1 Ng8 ";
  before = table.draw_count();
  ASSERT_EQ(Load(text + "(1. e4) *"), 0);
  EXPECT_EQ(MainMoves().size(), 120u);
  EXPECT_EQ(table.draw_count() - before, short_game);
}

TEST_F(LoadTest, CommandsAreRefusedWhileALoadRuns) {
  const std::string other = Write("1. d4 d5 *");
  int nested_load = -1;
  bool fired = false;
  QTimer::singleShot(0, [&] {
    fired = true;
    nested_load = game->LoadPGNFile(other);
    game->NewGame();
    game->ClearGame();
    game->SetStartingPosition();
    EXPECT_EQ(game->SavePGNFile(dir.file("saved.pgn")), 1);
  });
  ASSERT_EQ(Load("1. e4 (1. c4) (1. Nf3) e5 *"), 0);
  ASSERT_TRUE(fired);
  EXPECT_EQ(nested_load, 1);
  EXPECT_EQ(game->Get_GameLines(), 3);
  EXPECT_EQ(MainMoves(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_FALSE(game->load_running());
}

// A traced load writes the steps of every line it makes and hands over, as the objects take them:
// each line is cleared once as it is made, and its board learns its line twice, as the line is made
// and as the line goes to the game shown. An untraced load writes none of them.
TEST_F(LoadTest, ATracedLoadWritesTheMakingAndHandingOverOfEachLine) {
  struct ProcedureCount : tav::cdebug {
    std::map<std::string, int> entered;
    void TraceEnter(std::string_view cls, std::string_view proc,
                    std::initializer_list<tav::trace_value>) override {
      ++entered[std::string(cls) + "." + std::string(proc)];
    }
    void TraceExit(std::string_view, std::string_view,
                   std::initializer_list<tav::trace_value>) override {}
  };
  const std::string path = Write("1. e4 (1. d4 d5) 1... e5 (1... c5 2. Nf3) 2. Nf3 *\n");
  for (const bool traced : {true, false}) {
    SCOPED_TRACE(traced ? "traced" : "untraced");
    auto trace = std::make_shared<ProcedureCount>();
    const tav::module_state saved = tav::current_module();
    tav::current_module().TraceObject = trace;
    tav::current_module().TraceLevel = traced ? 1 : 0;
    game->SetTrace();
    const int result = game->LoadPGNFile(path);
    tav::current_module() = saved;
    game->SetTrace();
    ASSERT_EQ(result, 0);
    ASSERT_EQ(game->Get_GameLines(), 3);
    const int lines = traced ? 3 : 0;
    EXPECT_EQ(trace->entered["cgameline.ClearLine"], lines);
    EXPECT_EQ(trace->entered["cboard.Setup"], 2 * lines);
  }
}

}  // namespace loadtest
