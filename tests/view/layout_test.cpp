// The layout of the chess table: the flags, the captured-men labels, the board, the chess box, the
// comment box and the move grid, as the table places them in the control's windows.
#include <QFontMetrics>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "support/entry_count.h"
#include "support/made_game.h"
#include "tablerig.h"
#include "view/cchessfont.h"

namespace viewtest {
namespace {

using tav::current_module;

// Module twips per pixel set for one test and put back after it.
class FixedTwips {
 public:
  explicit FixedTwips(float tpp)
      : x_(current_module().TwipsPerPixelX), y_(current_module().TwipsPerPixelY) {
    current_module().TwipsPerPixelX = tpp;
    current_module().TwipsPerPixelY = tpp;
  }
  ~FixedTwips() {
    current_module().TwipsPerPixelX = x_;
    current_module().TwipsPerPixelY = y_;
  }

 private:
  float x_, y_;
};

class Table : public ::testing::Test {
 protected:
  void SetUp() override { rig.Show(); }

  // The captions of the visible labels of an array, ordered by their place (left to right, then
  // top to bottom).
  static std::string CaptionsInPlaceOrder(plat::ControlArray<plat::Label>& labels, bool by_top) {
    std::vector<std::pair<float, std::string>> placed;
    for (auto& [i, label] : labels)
      if (label->Visible())
        placed.emplace_back(by_top ? label->Top() : label->Left(), label->Caption());
    std::sort(placed.begin(), placed.end());
    std::string out;
    for (auto& p : placed) out += p.second;
    return out;
  }

  // The square name of the visible square label at a row and column of the board (0 to 7 each,
  // counted from the top left).
  std::string SquareAt(int row, int col) {
    const float side = rig.kSquareLabel[0].Width();
    const float strip = rig.kRankLabel[0].Height();
    for (auto& [i, label] : rig.kSquareLabel)
      if (label->Visible() && label->Left() == strip + static_cast<float>(col) * side &&
          label->Top() == strip + static_cast<float>(row) * side)
        return tav::BStatic::SquareAN(i);
    return "";
  }

  TableRig rig;
};

// ---- the board ----

TEST_F(Table, OrientationPlacesSquaresAndLabels) {
  struct Case {
    int32_t orientation;
    const char *top_left, *top_right, *bottom_left, *bottom_right, *ranks, *files;
  };
  for (const Case& c : {Case{1, "a8", "h8", "a1", "h1", "87654321", "abcdefgh"},
                        Case{2, "h1", "a1", "h8", "a8", "12345678", "hgfedcba"}}) {
    SCOPED_TRACE(c.orientation);
    rig.board().Let_Orientation(c.orientation);
    EXPECT_EQ(rig.board().Get_Orientation(), c.orientation);
    EXPECT_EQ(SquareAt(0, 0), c.top_left);
    EXPECT_EQ(SquareAt(0, 7), c.top_right);
    EXPECT_EQ(SquareAt(7, 0), c.bottom_left);
    EXPECT_EQ(SquareAt(7, 7), c.bottom_right);
    EXPECT_EQ(CaptionsInPlaceOrder(rig.kRankLabel, true), c.ranks);
    EXPECT_EQ(CaptionsInPlaceOrder(rig.kFileLabel, false), c.files);
    // Each rank label stands beside its own rank, each file label under its own file.
    const plat::Label& rank_label = rig.kRankLabel[7];  // "1"
    const plat::Label& first_rank = rig.square("c1");
    EXPECT_FLOAT_EQ(rank_label.Top() + rank_label.Height() / 2,
                    first_rank.Top() + first_rank.Height() / 2);
    EXPECT_FLOAT_EQ(rig.kFileLabel[4].Left(), rig.square("e6").Left());  // "e"
  }
}

TEST_F(Table, OrientationZeroHidesTheBoardsSquaresAndLabels) {
  rig.board().Let_Orientation(0);
  EXPECT_EQ(rig.board().Get_Orientation(), 0);
  EXPECT_EQ(rig.table().Get_Orientation(), 0);
  for (auto& [i, label] : rig.kSquareLabel) EXPECT_FALSE(label->Visible()) << i;
  for (int16_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(rig.kRankLabel[i].Visible());
    EXPECT_FALSE(rig.kFileLabel[i].Visible());
  }
  EXPECT_TRUE(rig.kBoard.Visible());
  rig.board().Let_Orientation(1);
  for (auto& [i, label] : rig.kSquareLabel) EXPECT_TRUE(label->Visible()) << i;
  EXPECT_TRUE(rig.kRankLabel[0].Visible());
}

// Squares of 480 twips and labels of 240 at 15 twips per pixel.
TEST_F(Table, BoardPlacementOfTheWorkedSizes) {
  FixedTwips tpp(15);
  rig.kRankLabel[0].SetHeight(240);
  rig.kSquareLabel[0].SetWidth(480);
  rig.kBoard.Move(100, 200.0f);
  rig.board().DrawControls();
  for (int16_t i = 0; i < 8; ++i)
    EXPECT_FLOAT_EQ(rig.kRankLabel[i].Top(), 360.0f + 480.0f * i) << i;
  EXPECT_FLOAT_EQ(rig.kFileLabel[0].Top(), 4080);
  EXPECT_FLOAT_EQ(rig.kFileLabel[7].Left(), 240 + 7 * 480);
  EXPECT_FLOAT_EQ(rig.square("a8").Left(), 240);
  EXPECT_FLOAT_EQ(rig.square("a8").Top(), 240);
  EXPECT_FLOAT_EQ(rig.square("h1").Top(), 240 + 7 * 480);
  EXPECT_FLOAT_EQ(rig.kBoard.Width(), 4380);
  EXPECT_FLOAT_EQ(rig.kBoard.Height(), 4380);
  EXPECT_FLOAT_EQ(rig.kBoard.Left(), 100);  // sized, not moved
  EXPECT_FLOAT_EQ(rig.kBoard.Top(), 200);
}

// Untraced, the table's layout places the board again wherever anything of it stands elsewhere
// than a layout puts it: a label moved, sized or hidden since the last layout, the board box
// sized, or the squares or labels measured anew. With White and with Black at the bottom, every
// square, every label and the board box end at the worked places: squares of 480 twips, labels of
// 240, 15 twips per pixel, the board 8 squares, 2 labels and 4 pixels wide.
TEST_F(Table, AnUntracedLayoutPutsBackWhatChangedSinceTheLastOne) {
  FixedTwips tpp(15);
  struct Case {
    const char* name;
    std::function<void(TableRig&)> change;
    float side, square;  // the sizes measured after the change
  };
  const std::vector<Case> cases = {
      {"nothing", [](TableRig&) {}, 240, 480},
      {"a square moved", [](TableRig& r) { r.square("e4").Move(0, 0.0f); }, 240, 480},
      {"a square hidden", [](TableRig& r) { r.square("h8").SetVisible(false); }, 240, 480},
      {"a rank label narrowed", [](TableRig& r) { r.kRankLabel[3].SetWidth(100); }, 240, 480},
      {"a rank label moved", [](TableRig& r) { r.kRankLabel[5].Move(60, 0.0f); }, 240, 480},
      {"a rank label hidden", [](TableRig& r) { r.kRankLabel[0].SetVisible(false); }, 240, 480},
      {"a file label moved", [](TableRig& r) { r.kFileLabel[2].Move(0, 0.0f); }, 240, 480},
      {"a file label sized",
       [](TableRig& r) {
         r.kFileLabel[6].Move(r.kFileLabel[6].Left(), r.kFileLabel[6].Top(), 120, 100);
       },
       240, 480},
      {"a file label lowered", [](TableRig& r) { r.kFileLabel[1].SetHeight(100); }, 240, 480},
      {"the board box narrowed", [](TableRig& r) { r.kBoard.SetWidth(1000); }, 240, 480},
      {"the board box lowered", [](TableRig& r) { r.kBoard.SetHeight(1000); }, 240, 480},
      {"the squares measured larger", [](TableRig& r) { r.kSquareLabel[0].SetWidth(600); }, 240,
       600},
      {"the labels measured larger", [](TableRig& r) { r.kRankLabel[0].SetHeight(300); }, 300, 480},
  };
  for (const int32_t orientation : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (orientation == 1 ? ", White below" : ", Black below"));
      rig.kRankLabel[0].SetHeight(240);
      rig.kSquareLabel[0].SetWidth(480);
      rig.board().Let_Orientation(orientation);
      rig.table().DrawControl();
      c.change(rig);
      rig.table().DrawControl();
      const float side = c.side, sq = c.square;
      for (int32_t file = 0; file < 8; ++file) {
        for (int32_t rank = 0; rank < 8; ++rank) {
          // White below: a1 at the bottom left; Black below: a1 at the top right.
          const int32_t col = orientation == 1 ? file : 7 - file;
          const int32_t row = orientation == 1 ? 7 - rank : rank;
          const plat::Label& label = rig.kSquareLabel[static_cast<int16_t>(rank * 8 + file)];
          EXPECT_TRUE(label.Visible()) << file << rank;
          EXPECT_FLOAT_EQ(label.Left(), side + sq * static_cast<float>(col)) << file << rank;
          EXPECT_FLOAT_EQ(label.Top(), side + sq * static_cast<float>(row)) << file << rank;
        }
      }
      for (int16_t i = 0; i < 8; ++i) {
        // Rank label i reads 8 - i, file label i the file 'a' + i.
        const int32_t row = orientation == 1 ? i : 7 - i;
        const int32_t col = orientation == 1 ? i : 7 - i;
        const plat::Label& rank = rig.kRankLabel[i];
        EXPECT_TRUE(rank.Visible()) << i;
        EXPECT_FLOAT_EQ(rank.Left(), 0) << i;
        EXPECT_FLOAT_EQ(rank.Top(), side + (sq - side) / 2 + sq * static_cast<float>(row)) << i;
        EXPECT_FLOAT_EQ(rank.Width(), side) << i;
        const plat::Label& file = rig.kFileLabel[i];
        EXPECT_TRUE(file.Visible()) << i;
        EXPECT_FLOAT_EQ(file.Left(), side + sq * static_cast<float>(col)) << i;
        EXPECT_FLOAT_EQ(file.Top(), side + 8 * sq) << i;
        EXPECT_FLOAT_EQ(file.Width(), sq) << i;
        EXPECT_FLOAT_EQ(file.Height(), side) << i;
      }
      EXPECT_FLOAT_EQ(rig.kBoard.Width(), 8 * sq + 2 * side + 60);
      EXPECT_FLOAT_EQ(rig.kBoard.Height(), 8 * sq + 2 * side + 60);
    }
  }
}

// Traced, the table's layout places the board's squares every time, also where nothing moved.
TEST_F(Table, ATracedLayoutPlacesTheSquaresEachTime) {
  const tav::module_state saved = current_module();
  auto trace = std::make_shared<testing_support::EntryCount>("CTblBoard", "draw_squares");
  current_module().TraceObject = trace;
  current_module().TraceLevel = 1;
  rig.game->SetTrace();
  rig.table().DrawControl();
  rig.table().DrawControl();
  EXPECT_EQ(trace->count, 2u);
  current_module() = saved;
  rig.game->SetTrace();
}

// The board picture box measured on screen: 8 squares, 2 label strips and a 2-pixel border on each
// side, the square a "K" of the chess font with its label border, the strip a "1" of the labels'
// font.
TEST_F(Table, BoardBoxIsEightSquaresTwoLabelsAndTheBorder) {
  for (int32_t size : {18, 28}) {
    SCOPED_TRACE(size);
    rig.board().Let_ManSize(size);
    QFont label_font("Liberation Mono");
    label_font.setPointSizeF(9.75);
    const int strip = QFontMetrics(label_font).height();
    QFont man_font("Liberation Mono");
    man_font.setPointSizeF(size);
    const QFontMetrics men(man_font);
    const int square = std::max(men.horizontalAdvance('K'), men.height()) + 4;
    EXPECT_EQ(rig.PixelRect(rig.kSquareLabel[0]).width(), square);
    EXPECT_EQ(rig.PixelRect(rig.kRankLabel[0]).height(), strip);
    EXPECT_EQ(rig.PixelRect(rig.kBoard).width(), 8 * square + 2 * strip + 4);
    EXPECT_EQ(rig.PixelRect(rig.kBoard).height(), 8 * square + 2 * strip + 4);
    // The squares fill the box inside its border and label strips.
    EXPECT_EQ(rig.PixelRect(rig.square("h1")).right() + 1 + strip + 2,
              rig.PixelRect(rig.kBoard).right() + 1);
  }
}

TEST_F(Table, HidingTheLabelsKeepsTheSquaresAndTheBox) {
  const float a8_left = rig.square("a8").Left(), h1_top = rig.square("h1").Top();
  const float width = rig.kBoard.Width(), height = rig.kBoard.Height();
  rig.board().Let_ShowLabels(false);
  EXPECT_FALSE(rig.board().Get_ShowLabels());
  EXPECT_FALSE(rig.table().Get_ShowBoardLabels());
  for (int16_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(rig.kRankLabel[i].Visible());
    EXPECT_FALSE(rig.kFileLabel[i].Visible());
  }
  EXPECT_FLOAT_EQ(rig.square("a8").Left(), a8_left);
  EXPECT_FLOAT_EQ(rig.square("h1").Top(), h1_top);
  EXPECT_FLOAT_EQ(rig.kBoard.Width(), width);
  EXPECT_FLOAT_EQ(rig.kBoard.Height(), height);
  rig.board().Let_ShowLabels(true);
  EXPECT_TRUE(rig.kRankLabel[3].Visible());
}

TEST_F(Table, BoardColourChangesOnlyOnANewValue) {
  EXPECT_EQ(rig.board().Get_BoardColor(), 0x00FFFFFFu);
  rig.kBoard.SetBackColor(0x00123456);
  rig.board().Let_BoardColor(0x00FFFFFF);  // the value it holds: nothing happens
  EXPECT_EQ(rig.kBoard.BackColor(), 0x00123456u);
  rig.board().Let_BoardColor(0x0000FF00);
  EXPECT_EQ(rig.kBoard.BackColor(), 0x0000FF00u);
  EXPECT_EQ(rig.board().Get_BoardColor(), 0x0000FF00u);
}

TEST_F(Table, LabelColourAlwaysMeasuresAnew) {
  const float strip = rig.kRankLabel[0].Height(), side = rig.kSquareLabel[0].Width();
  const uint32_t colour = rig.board().Get_LabelColor();
  rig.kRankLabel[0].SetHeight(999);
  rig.kFileLabel[5].SetCaption("?");
  rig.kSquareLabel[0].SetWidth(1);
  rig.kSquareLabel[63].SetHeight(1);
  rig.board().Let_LabelColor(colour);  // unchanged, and still measured
  EXPECT_FLOAT_EQ(rig.kRankLabel[0].Height(), strip);
  EXPECT_EQ(rig.kFileLabel[5].Caption(), "f");
  EXPECT_FLOAT_EQ(rig.kSquareLabel[0].Width(), side);
  EXPECT_FLOAT_EQ(rig.kSquareLabel[63].Height(), side);
  rig.board().Let_LabelColor(0x000000FF);
  for (int16_t i = 0; i < 8; ++i) {
    EXPECT_EQ(rig.kRankLabel[i].ForeColor(), 0x000000FFu);
    EXPECT_EQ(rig.kFileLabel[i].ForeColor(), 0x000000FFu);
  }
}

// The board takes drops only while neither the game nor the line is locked, whatever the order.
TEST_F(Table, LocksOfGameAndLine) {
  tav::CTblBoard& board = rig.board();
  for (int game_first = 0; game_first < 2; ++game_first)
    for (int g = 0; g < 2; ++g)
      for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(::testing::Message()
                     << "game first " << game_first << " game " << g << " line " << l);
        if (game_first) {
          board.Let_GameLocked(g);
          board.Let_LineLocked(l);
        } else {
          board.Let_LineLocked(l);
          board.Let_GameLocked(g);
        }
        EXPECT_EQ(rig.kBoard.Enabled(), !g && !l);
      }
  // The Part's sequences.
  board.Let_LineLocked(false);
  board.Let_GameLocked(true);
  board.Let_LineLocked(false);
  EXPECT_FALSE(rig.kBoard.Enabled());
  board.Let_GameLocked(false);
  EXPECT_TRUE(rig.kBoard.Enabled());
  board.Let_LineLocked(true);
  board.Let_GameLocked(false);
  EXPECT_FALSE(rig.kBoard.Enabled());
}

TEST_F(Table, ManSizeResizesTheSquaresAndKeepsTheirMen) {
  rig.game->SetStartingPosition();
  const float side = rig.kSquareLabel[0].Width();
  const float strip = rig.kRankLabel[0].Height();
  const int shrinks = rig.owner->shrinks;
  rig.board().Let_ManSize(24);
  EXPECT_EQ(rig.board().Get_ManSize(), 24);
  EXPECT_GT(rig.kSquareLabel[0].Width(), side);
  EXPECT_FLOAT_EQ(rig.kSquareLabel[0].Width(), rig.kSquareLabel[0].Height());
  EXPECT_FLOAT_EQ(rig.kSquareLabel[63].Width(), rig.kSquareLabel[0].Width());
  EXPECT_FLOAT_EQ(rig.kRankLabel[0].Height(), strip);
  EXPECT_EQ(rig.owner->shrinks, shrinks + 1);
  EXPECT_TRUE(rig.kBoard.Visible());
  EXPECT_EQ(rig.square("a1").Caption(), "R");
  EXPECT_FALSE(rig.square("a1").AutoSize());
  EXPECT_FLOAT_EQ(rig.table().Get_ChessFont()->Get_Font()->Size(), 24);
}

// Sizes the font cannot take leave the board as it was, "a1" with its man.
TEST_F(Table, UnusableManSizesAreIgnored) {
  rig.game->SetStartingPosition();
  const float side = rig.kSquareLabel[0].Width();
  for (int32_t size : {0, -18, 2049, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(size);
    const int shrinks = rig.owner->shrinks;
    rig.board().Let_ManSize(size);
    EXPECT_EQ(rig.board().Get_ManSize(), 18);
    EXPECT_FLOAT_EQ(rig.kSquareLabel[0].Width(), side);
    EXPECT_EQ(rig.square("a1").Caption(), "R");
    EXPECT_TRUE(rig.kBoard.Visible());
    EXPECT_EQ(rig.owner->shrinks, shrinks);
    rig.box().Let_ManSize(size);
    EXPECT_EQ(rig.box().Get_ManSize(), 18);
    rig.taken().Let_ManSize(size);
    EXPECT_EQ(rig.taken().Get_ManSize(), 14);
  }
  rig.board().Let_ManSize(1);  // the smallest size the font takes
  EXPECT_EQ(rig.board().Get_ManSize(), 1);
  EXPECT_LT(rig.kSquareLabel[0].Width(), side);
}

// Each view takes the smallest (1) and the largest (2048) man size the font takes, and refuses one
// past either (0, 2049), keeping the size it took last.
TEST_F(Table, ManSizesAtBothEdgesOfTheFontsRangeAreTakenAndOnePastIsNot) {
  rig.game->SetStartingPosition();
  struct View {
    const char* name;
    std::function<void(int32_t)> let;
    std::function<int32_t()> get;
  };
  const View views[] = {
      {"board", [&](int32_t v) { rig.board().Let_ManSize(v); },
       [&] { return rig.board().Get_ManSize(); }},
      {"box", [&](int32_t v) { rig.box().Let_ManSize(v); },
       [&] { return rig.box().Get_ManSize(); }},
      {"captured", [&](int32_t v) { rig.taken().Let_ManSize(v); },
       [&] { return rig.taken().Get_ManSize(); }},
  };
  // Each size asked in turn, and the size the view holds after it.
  const std::pair<int32_t, int32_t> steps[] = {{2048, 2048}, {2049, 2048}, {1, 1}, {0, 1}};
  for (const View& v : views)
    for (const auto& [asked, held] : steps) {
      v.let(asked);
      EXPECT_EQ(v.get(), held) << v.name << " asked " << asked;
    }
  // The board's squares followed the sizes it took: its largest squares are wider than its
  // smallest.
  rig.board().Let_ManSize(2048);
  const float largest = rig.kSquareLabel[0].Width();
  rig.board().Let_ManSize(1);
  EXPECT_GT(largest, rig.kSquareLabel[0].Width());
  EXPECT_EQ(rig.square("a1").Caption(), "R");
}

// A man that leaves "a1" while the squares are measured (events run meanwhile) is not put back.
TEST_F(Table, SquareA1ShowsTheManTheBoardHasAfterMeasuring) {
  rig.game->SetStartingPosition();
  QTimer::singleShot(0, [this] { rig.line()->Get_Board()->Let_Man("a1", ""); });
  rig.board().Let_ManSize(20);
  EXPECT_EQ(rig.line()->Get_Board()->Get_Man("a1"), "");
  EXPECT_EQ(rig.square("a1").Caption(), "");
  QTimer::singleShot(0, [this] { rig.line()->Get_Board()->Let_Man("a1", "q"); });
  rig.board().Resize();
  EXPECT_EQ(rig.square("a1").Caption(), "q");
}

// ---- the table ----

TEST(TableFlags, DefaultsBeforeAnyLayout) {
  tav::CGame game = testing_support::ViewGame();
  tav::ctbl& table = *game.Get_tbl();
  EXPECT_TRUE(table.Get_ShowBoardLabels());
  EXPECT_TRUE(table.Get_ShowCapturedMen());
  EXPECT_FALSE(table.Get_ShowChessBox());
  EXPECT_FALSE(table.Get_ShowMoveGrid());
  EXPECT_EQ(table.Get_CommentFormat(), 0);
  EXPECT_EQ(table.Get_Orientation(), 1);
  EXPECT_EQ(table.Get_TableWidth(), 0);
  EXPECT_EQ(table.Get_TableHeight(), 0);
  EXPECT_EQ(table.owner(), nullptr);
  EXPECT_NE(table.Get_TblBox(), nullptr);
  // Without windows a layout ends early and leaves the sizes.
  table.DrawControl();
  EXPECT_EQ(table.Get_TableWidth(), 0);
  EXPECT_EQ(table.Get_ChessFont()->Get_Font()->Name(), "Courier New");
}

TEST_F(Table, EverySetterLaysOutButAnUnchangedOrientation) {
  tav::ctbl& t = rig.table();
  const std::vector<std::function<void()>> setters = {
      [&] { t.Let_ShowBoardLabels(t.Get_ShowBoardLabels()); },
      [&] { t.Let_ShowCapturedMen(t.Get_ShowCapturedMen()); },
      [&] { t.Let_ShowChessBox(t.Get_ShowChessBox()); },
      [&] { t.Let_ShowMoveGrid(t.Get_ShowMoveGrid()); },
      [&] { t.Let_CommentFormat(t.Get_CommentFormat()); },
      [&] { rig.comments().Let_Style(0); },
      [&] { rig.taken().Let_Visible(true); },
      [&] { rig.board().Let_ShowLabels(true); },
      [&] { rig.box().Let_ManSize(18); },
      [&] { rig.taken().Let_ManSize(14); }};
  for (size_t i = 0; i < setters.size(); ++i) {
    const int shrinks = rig.owner->shrinks;
    setters[i]();
    EXPECT_EQ(rig.owner->shrinks, shrinks + 1) << i;
  }
  const int shrinks = rig.owner->shrinks;
  t.Let_Orientation(1);
  EXPECT_EQ(rig.owner->shrinks, shrinks);
  t.Let_Orientation(2);
  EXPECT_EQ(rig.owner->shrinks, shrinks + 1);
}

TEST_F(Table, CapturedMenLabelsSwapWithTheOrientation) {
  struct Case {
    int32_t orientation;
    int16_t upper, lower;
  };
  for (const Case& c : {Case{1, 0, 1}, Case{2, 1, 0}, Case{0, 1, 0}, Case{7, 1, 0}}) {
    SCOPED_TRACE(c.orientation);
    rig.game->Let_Orientation(c.orientation);
    const plat::Label& upper = rig.kTakenLabel[c.upper];
    const plat::Label& lower = rig.kTakenLabel[c.lower];
    EXPECT_TRUE(upper.Visible());
    EXPECT_TRUE(lower.Visible());
    EXPECT_FLOAT_EQ(upper.Left(), 0);
    EXPECT_FLOAT_EQ(upper.Top(), 0);
    EXPECT_FLOAT_EQ(rig.kBoard.Top(), upper.Height());
    EXPECT_FLOAT_EQ(lower.Top(), rig.kBoard.Top() + rig.kBoard.Height());
    EXPECT_FLOAT_EQ(rig.table().Get_TableHeight(), lower.Top() + lower.Height());
  }
  rig.taken().Let_Visible(false);
  EXPECT_FALSE(rig.taken().Get_Visible());
  EXPECT_FALSE(rig.kTakenLabel[0].Visible());
  EXPECT_FALSE(rig.kTakenLabel[1].Visible());
  EXPECT_FLOAT_EQ(rig.kBoard.Top(), 0);
  EXPECT_FLOAT_EQ(rig.table().Get_TableHeight(), rig.kBoard.Height());
  // Sizing the labels shows them, and the layout that follows hides them again.
  rig.taken().Let_ManSize(16);
  EXPECT_FALSE(rig.kTakenLabel[0].Visible());
  EXPECT_FALSE(rig.kTakenLabel[1].Visible());
}

TEST_F(Table, ChessBoxStandsRightOfTheBoardCentredOnIt) {
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(tav::kelgmSetup);
  ASSERT_TRUE(rig.kBox.Visible());
  EXPECT_FLOAT_EQ(rig.kBox.Left(), rig.kBoard.Left() + rig.kBoard.Width());
  EXPECT_FLOAT_EQ(rig.kBox.Top() + rig.kBox.Height() / 2,
                  rig.kBoard.Top() + rig.kBoard.Height() / 2);
  EXPECT_FLOAT_EQ(rig.table().Get_TableWidth(), rig.kBox.Left() + rig.kBox.Width());
  EXPECT_FALSE(rig.kMoveGrid.Visible());
  EXPECT_FALSE(rig.kComment.Visible());
  // The table picture box reaches 3 pixels beyond the table.
  const float tx = plat::Screen::TwipsPerPixelX(), ty = plat::Screen::TwipsPerPixelY();
  EXPECT_FLOAT_EQ(rig.kTable.Width(), rig.table().Get_TableWidth() + 3 * tx);
  EXPECT_FLOAT_EQ(rig.kTable.Height(), rig.table().Get_TableHeight() + 3 * ty);
  // A box taller than the board stands above the board's top.
  rig.board().Let_ManSize(6);
  rig.box().Let_ManSize(40);
  ASSERT_GT(rig.kBox.Height(), rig.kBoard.Height());
  EXPECT_LT(rig.kBox.Top(), rig.kBoard.Top());
  EXPECT_FLOAT_EQ(rig.kBox.Top() + rig.kBox.Height() / 2,
                  rig.kBoard.Top() + rig.kBoard.Height() / 2);
  // Neither box nor grid: the table is as wide as the board.
  rig.table().Let_ShowChessBox(false);
  EXPECT_FALSE(rig.kBox.Visible());
  EXPECT_FLOAT_EQ(rig.table().Get_TableWidth(), rig.kBoard.Width());
  // With the grid the table reaches the grid's right edge, the control's.
  rig.table().Let_ShowChessBox(true);
  rig.table().Let_ShowMoveGrid(true);
  EXPECT_FLOAT_EQ(rig.table().Get_TableWidth(), rig.surface.Width());
}

struct StyleCase {
  int32_t mode, format;
  bool shown;
  int32_t width;  // 0 not moved, 1 to the grid, 2 the control's width
};

void PrintTo(const StyleCase& c, std::ostream* out) {
  *out << "mode " << c.mode << " format " << c.format;
}

class CommentStyles : public Table, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(CommentStyles, PlaceTheCommentBox) {
  const StyleCase& c = GetParam();
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(c.mode);
  rig.kComment.Move(11, 22.0f, 33, 44);
  rig.comments().Let_Style(c.format);
  EXPECT_EQ(rig.comments().Get_Style(), c.format);
  EXPECT_EQ(rig.table().Get_CommentFormat(), c.format);
  EXPECT_EQ(rig.kComment.Visible(), c.shown);
  if (c.width == 0) {
    EXPECT_FLOAT_EQ(rig.kComment.Left(), 11);
    EXPECT_FLOAT_EQ(rig.kComment.Width(), 33);
    EXPECT_FLOAT_EQ(rig.kComment.Height(), 44);
    return;
  }
  const float top =
      rig.kTakenLabel[1].Top() + rig.kTakenLabel[1].Height() + 3 * current_module().TwipsPerPixelX;
  EXPECT_FLOAT_EQ(rig.kComment.Left(), 0);
  EXPECT_FLOAT_EQ(rig.kComment.Top(), top);
  EXPECT_FLOAT_EQ(rig.kComment.Height(), rig.surface.Height() - top);
  EXPECT_FLOAT_EQ(rig.kComment.Width(), c.width == 1 ? rig.kMoveGrid.Left() : rig.surface.Width());
}

INSTANTIATE_TEST_SUITE_P(Table, CommentStyles,
                         ::testing::Values(StyleCase{0, 1, false, 0}, StyleCase{0, 2, false, 0},
                                           StyleCase{1, 0, false, 0}, StyleCase{1, 1, true, 1},
                                           StyleCase{1, 2, true, 2}, StyleCase{1, 3, true, 0},
                                           StyleCase{1, -1, false, 0}));

TEST_F(Table, CommentBoxBelowTheBoardWhenCapturedMenAreHidden) {
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  rig.taken().Let_Visible(false);
  rig.comments().Let_Style(1);
  EXPECT_FLOAT_EQ(rig.kComment.Top(), rig.kBoard.Height() + 3 * current_module().TwipsPerPixelX);
  // Black at the bottom: the lower label is label 0.
  rig.taken().Let_Visible(true);
  rig.board().Let_Orientation(2);
  EXPECT_FLOAT_EQ(rig.kComment.Top(), rig.kTakenLabel[0].Top() + rig.kTakenLabel[0].Height() +
                                          3 * current_module().TwipsPerPixelX);
  // So it is at the orientations that hide the board, in both styles that show the box; White at
  // the bottom takes label 1.
  for (int32_t style : {1, 2})
    for (const auto& [orientation, lower] :
         {std::pair{0, 0}, std::pair{7, 0}, std::pair{2, 0}, std::pair{1, 1}}) {
      SCOPED_TRACE(::testing::Message() << "style " << style << " orientation " << orientation);
      rig.comments().Let_Style(style);
      rig.game->Let_Orientation(orientation);
      const plat::Label& label = rig.kTakenLabel[static_cast<int16_t>(lower)];
      ASSERT_GT(label.Top(), 0);
      EXPECT_FLOAT_EQ(rig.kComment.Top(),
                      label.Top() + label.Height() + 3 * current_module().TwipsPerPixelX);
    }
}

TEST_F(Table, CommentBoxTooSmallIsShownWhereItWas) {
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  rig.comments().Let_Style(2);
  const float top = rig.kComment.Top();
  // The table's bottom plus 5 twips: a box 5 twips high is not made.
  rig.surface.SetHeight(top + 5);
  rig.kComment.Move(1, 2.0f, 3, 4);
  rig.table().DrawControl();
  EXPECT_TRUE(rig.kComment.Visible());
  EXPECT_FLOAT_EQ(rig.kComment.Top(), 2);
  rig.surface.SetHeight(top + 6);
  rig.table().DrawControl();
  EXPECT_FLOAT_EQ(rig.kComment.Top(), top);
  EXPECT_FLOAT_EQ(rig.kComment.Height(), 6);
  // A control narrower than the table and the grid: the grid stands right of the table, and the
  // normal box reaches from the left edge to it.
  rig.comments().Let_Style(1);
  rig.surface.SetWidth(rig.kMoveGrid.Width() + 5);
  rig.kComment.Move(1, 2.0f, 3, 4);
  rig.table().DrawControl();
  const plat::PictureBox& board = rig.kBoard;
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), board.Left() + board.Width());
  EXPECT_FLOAT_EQ(rig.kComment.Left(), 0);
  EXPECT_FLOAT_EQ(rig.kComment.Width(), rig.kMoveGrid.Left());
  EXPECT_TRUE(rig.kComment.Visible());
}

TEST_F(Table, AFailingStepKeepsTheLastTableSize) {
  const float width = rig.table().Get_TableWidth(), height = rig.table().Get_TableHeight();
  const int shrinks = rig.owner->shrinks;
  rig.comments().Let_kCommentText(nullptr);
  rig.taken().Let_Visible(false);
  EXPECT_FLOAT_EQ(rig.table().Get_TableWidth(), width);
  EXPECT_FLOAT_EQ(rig.table().Get_TableHeight(), height);
  EXPECT_EQ(rig.owner->shrinks, shrinks);
}

// ---- the move grid ----

class Grid : public Table {
 protected:
  void SetUp() override {
    Table::SetUp();
    rig.game->SetStartingPosition();
    rig.game->Let_GameMode(1);
    rig.kMoveGrid.SetColWidth(0, 600);
    rig.kMoveGrid.SetColWidth(1, 900);
    rig.kMoveGrid.SetColWidth(2, 900);
    rig.kMoveGrid.SetRowHeight(0, 240);
  }
  FixedTwips tpp{15};
};

TEST_F(Grid, WidthOfItsColumnsAtTheControlsRightEdge) {
  rig.surface.Move(0, 0.0f, 9000, 3000);
  rig.grid().DrawGrid();
  EXPECT_TRUE(rig.kMoveGrid.Visible());
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Width(), 2700);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), 9000 - 2700);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Top(), 0);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 2880);  // 12 whole rows of 240
  // Narrower than the table and the grid: the grid stands at the table's right edge, never over
  // the board, and reaches beyond the control's right edge.
  rig.surface.Move(0, 0.0f, 2000, 3000);
  rig.grid().DrawGrid();
  const float board_right = rig.kBoard.Left() + rig.kBoard.Width();
  ASSERT_GT(board_right, 0);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), board_right);
  // Just wide enough for both: the grid's right edge is the control's again.
  rig.surface.Move(0, 0.0f, board_right + 2700 + 30, 3000);
  rig.grid().DrawGrid();
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), board_right + 30);
  // Below one row.
  rig.surface.Move(0, 0.0f, 9000, 239);
  rig.grid().DrawGrid();
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 0);
}

TEST_F(Grid, HeightByCommentStyle) {
  rig.surface.Move(0, 0.0f, 9000, 5000);
  struct Case {
    int32_t mode, format;
    bool captured;
    float height;  // < 0: the lower edge of the table cut to rows
  };
  for (const Case& c : {Case{1, 0, true, 4800}, Case{1, 1, true, 4800}, Case{1, -4, true, 4800},
                        Case{0, 2, true, 4800}, Case{1, 2, true, -1}, Case{1, 3, true, -1},
                        Case{1, 2, false, -1}}) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.format << " " << c.captured);
    rig.game->Let_GameMode(c.mode);
    rig.table().Let_ShowMoveGrid(true);
    rig.table().Let_ShowCapturedMen(c.captured);
    rig.table().Let_CommentFormat(c.format);
    if (c.height >= 0) {
      EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), c.height);
      continue;
    }
    // Place the lower edge where the Part's example has it and place the grid alone.
    if (c.captured)
      rig.kTakenLabel[1].Move(0, 3400.0f, 500, 300);
    else
      rig.kBoard.Move(0, 0.0f, 3500, 3711);
    rig.grid().DrawGrid();
    EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), c.captured ? 3600 : 3600);
  }
}

// In the styles that put the comment box under the board, the grid reaches down to the table's
// lower edge: the captured-men label under the board, label 1 when White is at the bottom and
// label 0 at every other orientation.
TEST_F(Grid, HeightReachesTheLowerCapturedMenAtEveryOrientation) {
  rig.surface.Move(0, 0.0f, 9000, 5000);
  rig.table().Let_ShowMoveGrid(true);
  rig.table().Let_ShowCapturedMen(true);
  struct Case {
    int32_t orientation;
    float height;
  };
  for (int32_t format : {2, 3}) {
    for (const Case& c : {Case{1, 3600}, Case{2, 2160}, Case{0, 2160}, Case{7, 2160}}) {
      SCOPED_TRACE(::testing::Message() << "format " << format << " orientation " << c.orientation);
      rig.game->Let_Orientation(c.orientation);
      rig.table().Let_CommentFormat(format);
      // The labels' lower edges at 3700 (label 1) and 2300 (label 0): 15 and 9 rows of 240.
      rig.kTakenLabel[1].Move(0, 3400.0f, 500, 300);
      rig.kTakenLabel[0].Move(0, 2000.0f, 500, 300);
      rig.grid().DrawGrid();
      EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), c.height);
    }
  }
}

TEST_F(Grid, HiddenGridKeepsItsPlaceAndHeight) {
  rig.surface.Move(0, 0.0f, 9000, 3000);
  rig.grid().DrawGrid();
  rig.kMoveGrid.SetColWidth(0, 300);
  rig.game->Let_GameMode(0);
  EXPECT_FALSE(rig.kMoveGrid.Visible());
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Width(), 2400);  // the width follows the columns
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), 6300);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 2880);
}

// Without rows, or with rows of no height, the grid is shown at its new width where it was.
TEST_F(Grid, NoUsableRowsLeaveTheGridWhereItWas) {
  rig.surface.Move(0, 0.0f, 9000, 3000);
  rig.grid().DrawGrid();
  rig.kMoveGrid.SetRowHeight(0, 0);
  rig.kMoveGrid.SetColWidth(2, 1200);
  rig.surface.Move(0, 0.0f, 8000, 4000);
  rig.grid().DrawGrid();
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Width(), 3000);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), 6300);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 2880);
  rig.kMoveGrid.SetFixedRows(0);
  rig.kMoveGrid.SetRows(0);
  rig.grid().DrawGrid();
  EXPECT_TRUE(rig.kMoveGrid.Visible());
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Left(), 6300);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 2880);
  // Nor can a negative height.
  rig.kMoveGrid.SetRows(1);
  rig.kMoveGrid.SetFixedRows(1);
  rig.kMoveGrid.SetRowHeight(0, 240);
  rig.owner->height = -300;
  rig.grid().DrawGrid();
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Top(), 0);
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 2880);
  rig.owner->height = 239;
  rig.grid().DrawGrid();
  EXPECT_FLOAT_EQ(rig.kMoveGrid.Height(), 0);
}

// ---- the chess box ----

TEST_F(Table, ChessBoxIsDrawnAtStartUp) {
  const std::string men = "KQRBNPkqrbnp";
  const plat::Label& first = rig.kBoxLabel[0];
  EXPECT_GT(first.Width(), 0);
  EXPECT_FLOAT_EQ(first.Width(), first.Height());
  for (int16_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const plat::Label& label = rig.kBoxLabel[i];
    EXPECT_TRUE(label.Visible());
    EXPECT_EQ(label.Tag(), men.substr(static_cast<size_t>(i), 1));
    EXPECT_EQ(label.Caption(), men.substr(static_cast<size_t>(i), 1));  // the default glyphs
    EXPECT_FLOAT_EQ(label.Left(), i < 6 ? 0 : first.Width());           // White left, Black right
    EXPECT_FLOAT_EQ(label.Top(), static_cast<float>(i % 6) * first.Height());
    EXPECT_FLOAT_EQ(label.Width(), first.Width());
  }
  EXPECT_FLOAT_EQ(rig.kBox.Width(), 2 * first.Width());
  EXPECT_FLOAT_EQ(rig.kBox.Height(), 6 * first.Height());
}

TEST_F(Table, ChessBoxManSizeRedrawsInTheChessFontsFace) {
  tav::cchessfont& font = *rig.table().Get_ChessFont();
  font.Get_Font()->SetName("Arial");
  font.Let_FontString("ABCDEF");  // no glyphs for Black's men
  rig.box().Let_ManSize(30);
  EXPECT_EQ(rig.box().Get_ManSize(), 30);
  // The cell is as high and as wide as an auto-sized "Q" of that face at that size is high.
  QFont arial("Liberation Sans");
  arial.setPointSizeF(30);
  const float cell =
      static_cast<float>(QFontMetrics(arial).height() + 4) * plat::Screen::TwipsPerPixelY();
  for (int16_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const plat::Label& label = rig.kBoxLabel[i];
    EXPECT_EQ(label.Font()->Name(), "Arial");
    EXPECT_FLOAT_EQ(label.Font()->Size(), 30);
    EXPECT_FLOAT_EQ(label.Width(), cell);
    EXPECT_FLOAT_EQ(label.Height(), cell);
    EXPECT_EQ(label.Caption(), i < 6 ? std::string(1, static_cast<char>('A' + i)) : "");
    EXPECT_EQ(label.Tag(), std::string(1, "KQRBNPkqrbnp"[i]));
  }
  EXPECT_NE(rig.kBoxLabel[0].Font(), font.Get_Font());  // a face copied, not the object
}

// ---- the captured men ----

TEST_F(Table, CapturedMenLabelsAreSizedAtStartUpForTheLargestLoss) {
  QFont courier("Liberation Mono");
  courier.setPointSizeF(14);
  const QFontMetrics fm(courier);
  for (int16_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const plat::Label& label = rig.kTakenLabel[i];
    EXPECT_FLOAT_EQ(label.Width(), static_cast<float>(fm.horizontalAdvance("kqrrbbnn")) *
                                       plat::Screen::TwipsPerPixelX());
    EXPECT_FLOAT_EQ(label.Height(),
                    static_cast<float>(2 * fm.height()) * plat::Screen::TwipsPerPixelY());
    EXPECT_FLOAT_EQ(label.Font()->Size(), 14);
    EXPECT_EQ(label.Caption(), "");
    EXPECT_FALSE(label.AutoSize());
  }
}

// Drawn again for the same board, the captured men are written wherever the labels miss them: a
// caption written by hand, a label bound anew, a man taken off the board square by square, a new
// glyph string; a board of other men draws its own.
TEST_F(Table, CapturedMenAreDrawnAgainWhereTheLabelsMissThem) {
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  for (const auto& [from, to] : {std::pair{"e2", "e4"}, {"d7", "d5"}, {"e4", "d5"}, {"d8", "d5"}})
    ASSERT_EQ(rig.line()->MovePiece(from, to, "", "", ""), 0) << from << to;
  tav::cboard& board = *rig.line()->Get_Board();
  tav::CTblCaptured& taken = rig.taken();
  using Captions = std::pair<std::string, std::string>;
  auto shown = [&] { return Captions(rig.kTakenLabel[0].Caption(), rig.kTakenLabel[1].Caption()); };
  EXPECT_EQ(shown(), Captions("\r\nP", "\r\np"));
  rig.kTakenLabel[0].SetCaption("");
  rig.kTakenLabel[1].SetCaption("x");
  taken.DrawCapturedMen(&board);
  EXPECT_EQ(shown(), Captions("\r\nP", "\r\np"));
  taken.Let_kTakenLabel(1, &rig.kTakenLabel[1]);
  taken.DrawCapturedMen(&board);
  EXPECT_EQ(rig.kTakenLabel[1].Caption(), "\r\np");
  board.Get_Square("h1")->Let_Man("");
  board.Get_Square("a8")->Let_Man("");
  taken.DrawCapturedMen(&board);
  EXPECT_EQ(shown(), Captions("R\r\nP", "r\r\np"));
  rig.table().Get_ChessFont()->Let_FontString("abcdefghijkl");
  taken.DrawCapturedMen(&board);
  EXPECT_EQ(shown(), Captions("c\r\nf", "i\r\nl"));
  tav::cboard other;
  other.SetStartingPosition();
  other.Let_Man("d1", "");
  taken.DrawCapturedMen(&other);
  EXPECT_EQ(shown(), Captions("b", ""));
  taken.DrawCapturedMen(&board);
  EXPECT_EQ(shown(), Captions("c\r\nf", "i\r\nl"));
}

TEST_F(Table, CapturedMenShowWhatTheBoardSaysAfterMeasuring) {
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  ASSERT_EQ(rig.line()->MovePiece("e2", "e4", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("d7", "d5", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("e4", "d5", "", "", ""), 0);
  EXPECT_EQ(rig.kTakenLabel[1].Caption(), "\r\np");
  // White loses its queen while the labels are measured.
  QTimer::singleShot(0, [this] {
    tav::cboard& board = *rig.line()->Get_Board();
    board.Let_Man("d1", "");
    rig.taken().DrawCapturedMen(&board);
  });
  rig.taken().Let_ManSize(18);
  EXPECT_EQ(rig.kTakenLabel[0].Caption(), "Q");
  EXPECT_EQ(rig.kTakenLabel[1].Caption(), "\r\np");
  // Measured for the largest loss all the same.
  QFont courier("Liberation Mono");
  courier.setPointSizeF(18);
  const QFontMetrics fm(courier);
  for (int16_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(rig.kTakenLabel[i].Font()->Size(), 18);
    EXPECT_FLOAT_EQ(
        rig.kTakenLabel[i].Width(),
        static_cast<float>(fm.horizontalAdvance("kqrrbbnn")) * plat::Screen::TwipsPerPixelX());
    EXPECT_FLOAT_EQ(rig.kTakenLabel[i].Height(),
                    static_cast<float>(2 * fm.height()) * plat::Screen::TwipsPerPixelY());
  }
}

}  // namespace
}  // namespace viewtest
