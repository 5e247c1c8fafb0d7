#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblCaptured.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"
#include "support/entry_count.h"

namespace tav {
namespace {

// A game whose table holds the board picture box and 64 square labels, and one line bound to them.
struct PaintedBoard : ::testing::Test {
  plat::Form form{"fTable"};
  plat::PictureBox box{form, "kBoard"};
  plat::ControlArray<plat::Label> labels{box, "kSquareLabel"};
  CGame game = testing_support::ViewGame();
  cgameline line;

  void SetUp() override {
    labels.Add(0);
    for (int16_t i = 1; i < 64; ++i) labels.Load(i);
    CTblBoard& view = *game.Get_tbl()->Get_TblBoard();
    view.Let_kBoard(&box);
    for (int16_t i = 0; i < 64; ++i) {
      labels[i].SetCaption("?");
      view.Get_TblSquare(i)->Let_kBoardSquare(&labels[i]);
    }
    line.Initialize(&game);
  }
  void TearDown() override { line.FreeObjects(); }

  cboard& board() { return *line.Get_Board(); }
  cchessfont& font() { return *game.Get_tbl()->Get_ChessFont(); }
  std::string caption(const char* square) { return labels[index(square)].Caption(); }
  uint32_t back(const char* square) { return labels[index(square)].BackColor(); }
  static int16_t index(const char* square) {
    return static_cast<int16_t>((square[1] - '1') * 8 + (square[0] - 'a'));
  }
  std::vector<std::string> captions() {
    std::vector<std::string> all;
    for (int16_t i = 0; i < 64; ++i) all.push_back(labels[i].Caption());
    return all;
  }
};

TEST_F(PaintedBoard, SquareLabelsShareTheChessFontAndStartEmpty) {
  for (int16_t i = 0; i < 64; ++i) {
    EXPECT_EQ(labels[i].Caption(), "");
    EXPECT_EQ(labels[i].Font(), font().Get_Font());
  }
  font().Get_Font()->SetName("Arial");
  EXPECT_EQ(labels[37].Font()->Name(), "Arial");
  EXPECT_EQ(game.Get_tbl()->Get_TblBoard()->Get_TblSquare(64), nullptr);
  EXPECT_EQ(game.Get_tbl()->Get_TblBoard()->Get_TblSquare(-1), nullptr);
}

TEST_F(PaintedBoard, LabelsTakeTheSquaresNormalColours) {
  EXPECT_EQ(back("a1"), kDarkSquareColor);
  EXPECT_EQ(back("h1"), kLightSquareColor);
  EXPECT_EQ(back("e4"), kLightSquareColor);
  EXPECT_EQ(back("h8"), kDarkSquareColor);
  EXPECT_EQ(board().Get_Square("e4")->Get_SquareControl(), labels[28].Index());
}

// Linking the squares again follows the table: none of them keeps a label once the table shows
// none, and when it shows all again each square takes its own label, its colour (a highlighted
// square the highlight colour) and, with no file loading, its man's glyph.
TEST_F(PaintedBoard, SquaresFollowTheLabelsTheTableShows) {
  CTblBoard& view = *game.Get_tbl()->Get_TblBoard();
  board().SetStartingPosition();
  board().Get_Square("h8")->Let_HighlightSquare(true);
  for (int16_t i = 0; i < 64; ++i) view.Get_TblSquare(i)->Let_kBoardSquare(nullptr);
  board().InitControls(line.road());
  for (const char* square : {"a1", "h1", "e4", "a8", "h8"})
    EXPECT_EQ(board().Get_Square(square)->Get_SquareControl(), kNoSquareLabel) << square;
  for (int16_t i = 0; i < 64; ++i) {
    labels[i].SetCaption("?");
    labels[i].SetBackColor(0x123456);
    view.Get_TblSquare(i)->Let_kBoardSquare(&labels[i]);
  }
  board().InitControls(line.road());
  for (const char* square : {"a1", "h1", "e4", "a8", "h8"})
    EXPECT_EQ(board().Get_Square(square)->Get_SquareControl(), index(square)) << square;
  EXPECT_EQ(back("a1"), kDarkSquareColor);
  EXPECT_EQ(back("h1"), kLightSquareColor);
  EXPECT_EQ(back("a8"), kLightSquareColor);
  EXPECT_EQ(back("h8"), view.Get_HighlightColor());
  EXPECT_EQ(caption("e1"), "K");
  EXPECT_EQ(caption("d8"), "q");
  EXPECT_EQ(caption("e4"), "");
  // While a file loads, the labels take their squares and colours but not their men.
  labels[index("e1")].SetCaption("?");
  labels[index("a1")].SetBackColor(0x123456);
  game.Let_PGNLoading(true, tav::road_of({}));
  board().InitControls(line.road());
  game.Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(back("a1"), kDarkSquareColor);
  EXPECT_EQ(caption("e1"), "?");
}

TEST_F(PaintedBoard, SettingMenWritesTheirGlyphs) {
  board().SetStartingPosition();
  EXPECT_EQ(caption("e1"), "K");
  EXPECT_EQ(caption("d8"), "q");
  EXPECT_EQ(caption("e4"), "");
  font().Let_FontString("abcdefghijkl");
  board().ChessFontChanged();
  EXPECT_EQ(caption("e1"), "a");
  EXPECT_EQ(caption("d8"), "h");
  EXPECT_EQ(caption("e4"), "");
  board().Let_Man("e4", "N");
  EXPECT_EQ(caption("e4"), "e");
  board().Let_Man("e4", "x");  // no man letter: an empty square
  EXPECT_EQ(caption("e4"), "");
  board().Let_BoardImage("");
  for (const auto& c : captions()) EXPECT_EQ(c, "");
}

TEST_F(PaintedBoard, HighlightChangesTheBackColour) {
  const uint32_t highlight = game.Get_tbl()->Get_TblBoard()->Get_HighlightColor();
  csquare& e4 = *board().Get_Square("e4");
  e4.Let_HighlightSquare(true);
  EXPECT_EQ(back("e4"), highlight);
  EXPECT_NE(highlight, kLightSquareColor);
  e4.Let_HighlightSquare(false);
  EXPECT_EQ(back("e4"), kLightSquareColor);
  // False on a square that was never highlighted leaves the label's colour alone.
  labels[0].SetBackColor(0x123456);
  board().Get_Square("a1")->Let_HighlightSquare(false);
  EXPECT_EQ(back("a1"), 0x123456u);
  board().Get_Square("h8")->Let_HighlightSquare(true);
  board().ResetHighlight(line.road());
  EXPECT_EQ(back("h8"), kDarkSquareColor);
}

TEST_F(PaintedBoard, NothingIsPaintedWhileAFileLoads) {
  board().SetStartingPosition();
  game.Let_PGNLoading(true, tav::road_of({}));
  board().Let_Man("e4", "Q");
  board().Let_Man("e1", "");
  EXPECT_EQ(board().Get_Man("e4"), "Q");
  EXPECT_EQ(caption("e4"), "");
  EXPECT_EQ(caption("e1"), "K");
  board().ChessFontChanged();  // the glyph refresh paints whether or not a file loads
  EXPECT_EQ(caption("e4"), "Q");
  EXPECT_EQ(caption("e1"), "");
  game.Let_PGNLoading(false, tav::trace_road::untraced_road());
  board().Let_Man("d4", "p");
  EXPECT_EQ(caption("d4"), "p");
}

TEST_F(PaintedBoard, RuleTestsLeaveTheLabelsAsTheyWere) {
  board().Let_BoardImage(std::string("K") + std::string(55, ' ') + "r  k    ");
  const auto before = captions();
  EXPECT_EQ(board().Get_KingStatus(1, 2), 1);
  EXPECT_EQ(captions(), before);
  EXPECT_EQ(board().Get_PositionState(line.road()), 0);  // White to move, in check
  line.Let_FirstMoveColor(2);
  EXPECT_EQ(board().Get_PositionState(line.road()), 14);
  EXPECT_EQ(captions(), before);
  cboard scratch;  // a scratch board is never linked to labels
  scratch.SetStartingPosition();
  EXPECT_EQ(captions(), before);
  EXPECT_EQ(scratch.Get_Square("e1")->Get_SquareControl(), kNoSquareLabel);
}

TEST_F(PaintedBoard, LineLockDisablesTheBoardPictureBox) {
  board().Let_Locked(true);
  EXPECT_TRUE(board().Get_Locked());
  EXPECT_FALSE(box.Enabled());
  board().Let_Locked(false);
  EXPECT_TRUE(box.Enabled());
}

TEST_F(PaintedBoard, BoardsOfAllLinesShareTheLabels) {
  cgameline variation;
  variation.Initialize(&game);
  board().SetStartingPosition();
  variation.Get_Board()->Let_Man("e1", "");
  EXPECT_EQ(caption("e1"), "");
  EXPECT_EQ(board().Get_Man("e1"), "K");
  variation.FreeObjects();
  EXPECT_EQ(caption("e8"), "");  // freeing a board empties the captions it wrote last
}

// Setting the image the board holds already starts every man afresh and shows the image again on
// every label, whatever wrote on the labels in between: a hand, another line's board, a new glyph
// string.
TEST_F(PaintedBoard, SettingTheHeldImageShowsItAgain) {
  board().SetStartingPosition();
  const std::string image = board().Get_BoardImage();
  csquare& b1 = *board().Get_Square("b1");
  b1.ExecuteMove("c3");
  ASSERT_EQ(b1.Get_ShortMove(), "Nc3");
  board().Let_BoardImage(image);
  EXPECT_EQ(b1.Get_ShortMove(), "");
  EXPECT_EQ(b1.Get_MoveType(), 0);
  const std::vector<std::string> start = captions();
  EXPECT_EQ(start[0], "R");
  EXPECT_EQ(start[63], "r");
  // Written by hand: both corners, an empty square and a square of each colour's men.
  for (const char* square : {"a1", "h8", "e4", "d1", "d8"}) labels[index(square)].SetCaption("x");
  board().Let_BoardImage(image);
  EXPECT_EQ(captions(), start);
  // The board of another line paints the same labels.
  cgameline variation;
  variation.Initialize(&game);
  variation.Get_Board()->Let_BoardImage(std::string(63, ' ') + "K");
  EXPECT_EQ(caption("h8"), "K");
  EXPECT_EQ(caption("a1"), "");
  board().Let_BoardImage(image);
  EXPECT_EQ(captions(), start);
  variation.FreeObjects();
  // Men set while a file loads are not painted: the image set after the load shows them.
  board().Let_BoardImage(image);
  game.Let_PGNLoading(true, tav::road_of({}));
  board().Let_Man("e4", "Q");
  board().Let_Man("d1", "");
  game.Let_PGNLoading(false, tav::trace_road::untraced_road());
  board().Let_BoardImage(board().Get_BoardImage());
  EXPECT_EQ(caption("e4"), "Q");
  EXPECT_EQ(caption("d1"), "");
  board().Let_BoardImage(image);
  EXPECT_EQ(captions(), start);
  // A new glyph string that no font change announced.
  font().Let_FontString("abcdefghijkl");
  board().Let_BoardImage(image);
  EXPECT_EQ(caption("e1"), "a");
  EXPECT_EQ(caption("d8"), "h");
  EXPECT_EQ(caption("h7"), "l");
  EXPECT_EQ(caption("e4"), "");
}

// A new image with a label written by hand elsewhere: the squares that change show their new men,
// and the hand-written label its square's man again.
TEST_F(PaintedBoard, ANewImageShowsEveryLabelsMan) {
  board().SetStartingPosition();
  const std::string start = board().Get_BoardImage();
  board().Let_BoardImage(start);
  std::string image = start;
  std::swap(image[size_t(index("g1"))], image[size_t(index("f3"))]);  // 1. Nf3
  board().Let_BoardImage(image);
  EXPECT_EQ(caption("g1"), "");
  EXPECT_EQ(caption("f3"), "N");
  std::swap(image[size_t(index("g8"))], image[size_t(index("f6"))]);  // 1... Nf6
  labels[index("h1")].SetCaption("x");
  board().Let_BoardImage(image);
  EXPECT_EQ(caption("g8"), "");
  EXPECT_EQ(caption("f6"), "n");
  EXPECT_EQ(caption("h1"), "R");
  EXPECT_EQ(board().Get_BoardImage(), image);
  board().Let_BoardImage(start);
  EXPECT_EQ(caption("f3"), "");
  EXPECT_EQ(caption("f6"), "");
  EXPECT_EQ(caption("g1"), "N");
  EXPECT_EQ(caption("g8"), "n");
}

// A board released without FreeObjects after its game is gone paints nothing on the way out.
TEST(BoardLifecycle, BoardOutlivingItsGameIsReleasedSafely) {
  plat::Form form{"fTable"};
  plat::PictureBox box{form, "kBoard"};
  plat::ControlArray<plat::Label> labels{box, "kSquareLabel"};
  labels.Add(0);
  for (int16_t i = 1; i < 64; ++i) labels.Load(i);
  auto game = testing_support::MakeGame();
  for (int16_t i = 0; i < 64; ++i)
    game->Get_tbl()->Get_TblBoard()->Get_TblSquare(i)->Let_kBoardSquare(&labels[i]);
  auto line = std::make_unique<cgameline>();
  line->Initialize(game.get());
  line->Get_Board()->SetStartingPosition();
  EXPECT_EQ(labels[4].Caption(), "K");
  game.reset();
  line.reset();
  EXPECT_EQ(labels[4].Caption(), "K");
}

// A game whose table is made at one trace level and a line (with its board) made at another; the
// level is 0 afterwards. The line's objects are freed before the game ends.
struct LineAtLevels {
  LineAtLevels(int32_t table, int32_t line_level) {
    current_module().TraceLevel = table;
    game = testing_support::MakeGame();
    current_module().TraceLevel = line_level;
    line = std::make_unique<cgameline>();
    line->Initialize(game.get());
    current_module().TraceLevel = 0;
  }
  ~LineAtLevels() { line->FreeObjects(); }
  LineAtLevels(const LineAtLevels&) = delete;
  LineAtLevels& operator=(const LineAtLevels&) = delete;
  std::unique_ptr<CGame> game;
  std::unique_ptr<cgameline> line;
};

// The captured men are drawn on the untraced road only when neither the table (whose flag the view
// and the font share) nor the board traces: a traced board (its line made while tracing was on, its
// game's table before) is asked for each colour through its procedure; a traced table asks an
// untraced board the same way, whose frame writes nothing, and asks its font for each man's glyph
// through the font's procedure. Every case draws the same men.
TEST(CapturedMenTrace, ATracedBoardIsAskedForTheMenOfEachColour) {
  struct Case {
    const char* name;
    int32_t table;  // the level while the game and its table are made
    int32_t line;   // the level while the line and its board are made
    size_t asked;   // the board's procedure, for each colour
    size_t glyphs;  // the font's procedure, for each man missing (a queen, a pawn)
  };
  const Case kCases[] = {
      {"board traced, view not", 0, 1, 2, 0},
      {"view traced, board not", 1, 0, 0, 2},
      {"neither", 0, 0, 0, 0},
  };
  struct Counted {
    const char* cls;
    const char* proc;
    size_t Case::*expected;
  };
  const Counted kCounted[] = {{"cboard", "Get_CapturedManString", &Case::asked},
                              {"cchessfont", "Get_FontCharacter", &Case::glyphs}};
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    for (const Counted& counted : kCounted) {
      SCOPED_TRACE(std::string(c.name) + ", " + counted.proc);
      auto trace = std::make_shared<testing_support::EntryCount>(counted.cls, counted.proc);
      current_module().TraceObject = trace;
      LineAtLevels made(c.table, c.line);
      cboard& board = *made.line->Get_Board();
      board.SetStartingPosition();
      board.Let_Man("d1", "");  // White's queen
      board.Let_Man("a7", "");  // a black pawn
      trace->count = 0;
      CTblCaptured& taken = *made.game->Get_tbl()->Get_TblTaken();
      taken.DrawCapturedMen(&board);
      EXPECT_EQ(trace->count, c.*counted.expected);
      EXPECT_EQ(taken.captured_text(1), "Q");
      EXPECT_EQ(taken.captured_text(2), "\r\np");
    }
  }
  current_module() = saved;
}

// A line's making links its board's squares to the table's labels on the line's road: a traced
// line's 64 squares each take their label through their procedure, an untraced line's are linked
// without it, whatever the level of the table made before.
TEST(LabelLinksTrace, ATracedLinesSquaresEachLinkTheirLabel) {
  struct Case {
    const char* name;
    int32_t table;  // the level while the game and its table are made
    int32_t line;   // the level while the line is made
    size_t linked;
  };
  const Case kCases[] = {
      {"traced line", 0, 1, 64},
      {"untraced line", 0, 0, 0},
      {"untraced line of a traced table", 1, 0, 0},
  };
  const module_state saved = current_module();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto trace = std::make_shared<testing_support::EntryCount>("csquare", "Let_SquareControl");
    current_module().TraceObject = trace;
    LineAtLevels made(c.table, c.line);
    EXPECT_EQ(trace->count, c.linked);
    EXPECT_EQ(made.line->Get_Board()->Get_Square("e4")->Get_SquareControl(), kNoSquareLabel);
  }
  current_module() = saved;
}

}  // namespace
}  // namespace tav
