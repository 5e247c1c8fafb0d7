// The board of a game line paints through its owner's table by values, without any game or view:
// a recording table stands in for both.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "board/iboardview.h"
#include "board/letterrules.h"
#include "shared/road.h"

namespace tav {
namespace {

constexpr uint32_t kDark = 0x00C0C0C0;   // RGB(192, 192, 192)
constexpr uint32_t kLight = 0x00FFFFFF;  // RGB(255, 255, 255)
constexpr uint32_t kHighlight = 0x0000FF00;
constexpr int32_t kUnshown = 27;  // d4: the table has a view of it, without a label

// A table that keeps what the board writes on its square labels and counts the writes.
class RecordingTable final : public iboardview {
 public:
  std::array<std::string, 64> glyph{};
  std::array<uint32_t, 64> back{};
  std::vector<int32_t> glyph_writes;
  int32_t back_writes = 0;
  bool locked = false;
  int32_t captured_draws = 0;

  bool square_view(int32_t index, bool& shown) override {
    shown = index != kUnshown;
    return true;
  }
  std::string square_glyph(int32_t index) override { return glyph.at(size_t(index)); }
  void set_square_glyph(int32_t index, const std::string& value) override {
    glyph.at(size_t(index)) = value;
    glyph_writes.push_back(index);
  }
  uint32_t square_back_color(int32_t index) override { return back.at(size_t(index)); }
  void set_square_back_color(int32_t index, uint32_t color) override {
    back.at(size_t(index)) = color;
    ++back_writes;
  }
  // A glyph that shows the letter it stands for.
  std::string Get_FontCharacter(const std::string& man) override {
    return man.empty() ? std::string() : "<" + man + ">";
  }
  uint32_t Get_HighlightColor() override { return kHighlight; }
  bool Get_HighlightMoves() override { return true; }
  void Let_LineLocked(bool value) override { locked = value; }
  void DrawCapturedMen(icapturedmen*) override { ++captured_draws; }
};

// The game line: owns the board and hands it the table.
class Line final : public iboardowner {
 public:
  cboard board;
  RecordingTable table;
  bool loading = false;

  Line() {
    board.Setup(this);
    board.InitControls(board.road());
  }
  ~Line() { board.FreeObjects(); }
  cboard* Get_Board() override { return &board; }
  int32_t Get_FirstMoveColor() const override { return 1; }
  std::string Get_EPSquare() const override { return "-"; }
  bool Get_PGNLoading() override { return loading; }
  iboardview* board_view() override { return &table; }
};

int32_t index_of(const char* square) { return (square[1] - '1') * 8 + (square[0] - 'a'); }

TEST(BoardOwner, SquaresTakeTheirLabelsAndNormalColoursByIndex) {
  Line line;
  EXPECT_EQ(line.board.Get_Gameline(), &line);
  // a1 and h8 are dark, h1 and a8 light; e4 light, e5 dark.
  for (const auto& [square, colour] : {std::pair{"a1", kDark},
                                       {"h8", kDark},
                                       {"h1", kLight},
                                       {"a8", kLight},
                                       {"e4", kLight},
                                       {"e5", kDark}}) {
    EXPECT_EQ(line.table.back[size_t(index_of(square))], colour) << square;
    EXPECT_EQ(line.board.Get_Square(square)->Get_SquareControl(), index_of(square)) << square;
  }
  EXPECT_EQ(line.board.Get_Square(kUnshown)->Get_SquareControl(), kNoSquareLabel);
  EXPECT_EQ(line.table.back[kUnshown], 0u);
}

TEST(BoardOwner, OnlySquaresWhoseGlyphChangesAreWritten) {
  Line line;
  line.board.SetStartingPosition();
  EXPECT_EQ(line.table.glyph[size_t(index_of("e1"))], "<K>");
  EXPECT_EQ(line.table.glyph[size_t(index_of("d8"))], "<q>");
  EXPECT_EQ(line.table.glyph[size_t(index_of("e4"))], "");
  // 1. e4 as a whole new image: the two squares the pawn leaves and reaches are written, no other.
  std::string image = line.board.Get_BoardImage();
  std::swap(image[size_t(index_of("e2"))], image[size_t(index_of("e4"))]);
  line.table.glyph_writes.clear();
  line.board.Let_BoardImage(image);
  EXPECT_EQ(line.table.glyph_writes, (std::vector<int32_t>{index_of("e2"), index_of("e4")}));
  EXPECT_EQ(line.table.glyph[size_t(index_of("e4"))], "<P>");
  // A man set on the square without a label is kept and shown nowhere.
  line.table.glyph_writes.clear();
  line.board.Let_Man(kUnshown, "Q");
  EXPECT_EQ(line.board.Get_Man(kUnshown), "Q");
  EXPECT_TRUE(line.table.glyph_writes.empty());
  // While a file loads nothing is written; a change of the font writes every labelled square.
  line.loading = true;
  line.board.Let_Man("a3", "n");
  EXPECT_TRUE(line.table.glyph_writes.empty());
  line.board.ChessFontChanged();
  EXPECT_EQ(line.table.glyph_writes.size(), 63u);
  EXPECT_EQ(line.table.glyph[size_t(index_of("a3"))], "<n>");
}

TEST(BoardOwner, HighlightAndLockReachTheTable) {
  Line line;
  csquare& h8 = *line.board.Get_Square("h8");
  const int32_t writes = line.table.back_writes;
  h8.Let_HighlightSquare(true);
  h8.Let_HighlightSquare(true);  // no change: nothing written
  EXPECT_EQ(line.table.back[63], kHighlight);
  EXPECT_EQ(line.table.back_writes, writes + 1);
  line.board.ResetHighlight(line.board.road());
  EXPECT_EQ(line.table.back[63], kDark);
  line.board.Let_Locked(true);
  EXPECT_TRUE(line.table.locked);
  line.board.Let_Locked(false);
  EXPECT_FALSE(line.table.locked);
}

// While its game is built from a file, a board takes the letters of a judged move at once, as the
// squares would each take theirs (a castling: the king and rook leave their corners, and an en
// passant capture: the taken pawn leaves a third square): the same letters and colours, the men
// told changed, nothing painted. It leaves the squares to take them themselves on any other board
// or road: one whose game is not loading, one on which a man object stands, a traced road, and
// move squares of another board.
TEST(BoardOwner, AJudgedMovesLettersAreTakenAtOnceWhileItsGameIsBuilt) {
  auto writes_of = [](std::initializer_list<std::pair<const char*, char>> squares) {
    letter_writes writes;
    for (const auto& [square, letter] : squares) writes.add(index_of(square), letter);
    return writes;
  };
  struct Case {
    const char* image;
    letter_writes writes;
    const char* from;
    const char* to;
  };
  std::string en_passant(kStartImage);
  en_passant[size_t(index_of("e5"))] = 'P';
  en_passant[size_t(index_of("d5"))] = 'p';
  const Case cases[] = {
      {kStartImage, writes_of({{"e1", ' '}, {"g1", 'K'}, {"h1", ' '}, {"f1", 'R'}}), "e1", "g1"},
      {en_passant.c_str(), writes_of({{"e5", ' '}, {"d6", 'P'}, {"d5", ' '}}), "e5", "d6"},
  };
  const trace_road untraced = trace_road::untraced_road();
  for (const Case& c : cases) {
    Line at_once, by_square;
    for (Line* line : {&at_once, &by_square}) {
      line->board.Let_BoardImage(c.image);
      line->loading = true;
    }
    at_once.table.glyph_writes.clear();
    const uint64_t version = at_once.board.men_version();
    ASSERT_TRUE(at_once.board.write_while_building(c.writes, *at_once.board.Get_Square(c.from),
                                                   *at_once.board.Get_Square(c.to), untraced));
    for (int32_t i = 0; i < c.writes.count; ++i) {
      const letter_writes::write& w = c.writes.at[i];
      by_square.board.Get_Square(int32_t{w.square})
          ->Let_Man(w.letter == ' ' ? std::string() : std::string(1, w.letter), untraced);
    }
    EXPECT_EQ(at_once.board.Get_BoardImage(), by_square.board.Get_BoardImage()) << c.from;
    for (int32_t i = 0; i < 64; ++i)
      EXPECT_EQ(at_once.board.Get_ManColor(i), by_square.board.Get_ManColor(i)) << c.from << i;
    EXPECT_NE(at_once.board.men_version(), version);
    EXPECT_TRUE(at_once.table.glyph_writes.empty());

    // The other boards and roads: nothing is done.
    Line other;
    other.loading = true;
    Line not_loading;
    Line man_standing;
    man_standing.loading = true;
    for (Line* line : {&other, &not_loading, &man_standing}) line->board.Let_BoardImage(c.image);
    man_standing.board.Get_Square(c.from)->Get_EligibleSquares();  // makes the man's object
    struct Refusal {
      Line* line;
      Line* from_of;  // the board whose squares stand for the move's
      Line* to_of;
      trace_road road;
    };
    for (const Refusal& r : {Refusal{&not_loading, &not_loading, &not_loading, untraced},
                             Refusal{&man_standing, &man_standing, &man_standing, untraced},
                             Refusal{&other, &other, &other, road_of({true})},
                             Refusal{&other, &by_square, &other, untraced},
                             Refusal{&other, &other, &by_square, untraced}}) {
      EXPECT_FALSE(r.line->board.write_while_building(c.writes,
                                                      *r.from_of->board.Get_Square(c.from),
                                                      *r.to_of->board.Get_Square(c.to), r.road));
      EXPECT_EQ(r.line->board.Get_BoardImage(), c.image);
    }
  }
}

}  // namespace
}  // namespace tav
