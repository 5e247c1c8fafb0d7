#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"

namespace {

using namespace plat;

struct GridTest : ::testing::Test {
  Form form{"fGrid"};
  FlexGrid grid{form, "kMoveGrid"};

  void SetUp() override {
    grid.SetCols(3);
    grid.SetRows(1);
    for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 600);
  }
  // Writes a cell in the order the move list uses.
  void write(int32_t row, int32_t col, const std::string& text) {
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetCellAlignment(flexAlignCenterCenter);
    grid.Font()->SetBold(false);
    grid.SetText(text);
  }
};

TEST_F(GridTest, RowsKeepsTheRowsBelowAndAddsBlankOnes) {
  grid.SetRows(5);
  for (int r = 1; r < 5; ++r) write(r, 1, "m" + std::to_string(r));
  grid.SetTextMatrix(0, 0, "[Home]");
  grid.SetRows(3);  // rows 3 and 4 go
  grid.SetRows(6);  // and come back blank
  EXPECT_EQ(grid.TextMatrix(0, 0), "[Home]");
  EXPECT_EQ(grid.TextMatrix(1, 1), "m1");
  EXPECT_EQ(grid.TextMatrix(2, 1), "m2");
  for (int r = 3; r < 6; ++r) EXPECT_EQ(grid.TextMatrix(r, 1), "") << r;
  // 1 then n: only the header survives.
  grid.SetRows(1);
  grid.SetRows(4);
  EXPECT_EQ(grid.TextMatrix(0, 0), "[Home]");
  for (int r = 1; r < 4; ++r) EXPECT_EQ(grid.TextMatrix(r, 1), "") << r;
  EXPECT_EQ(grid.Rows(), 4);
  // The current row never points past the last row.
  grid.SetRow(3);
  grid.SetRows(2);
  EXPECT_EQ(grid.Row(), 1);
  // Rows set to exactly the current row: that row is gone, the last one becomes current.
  grid.SetRows(4);
  grid.SetRow(3);
  grid.SetRows(3);
  EXPECT_EQ(grid.Row(), 2);
  // One more than the current row keeps it.
  grid.SetRows(3);
  grid.SetRow(2);
  grid.SetRows(3);
  EXPECT_EQ(grid.Row(), 2);
}

TEST_F(GridTest, TheCurrentCellTakesTextAlignmentAndBoldness) {
  grid.SetRows(2);
  grid.SetRow(0);
  grid.SetCol(2);
  grid.SetCellAlignment(flexAlignCenterCenter);
  grid.SetCellFontBold(true);
  grid.SetText("Black");
  grid.SetRow(1);
  grid.SetCol(1);
  grid.SetText("e4");
  EXPECT_EQ(grid.TextMatrix(0, 2), "Black");
  EXPECT_EQ(grid.Text(), "e4");
  EXPECT_FALSE(grid.CellFontBold());
  grid.Font()->SetBold(true);  // cells without their own boldness follow the grid font
  EXPECT_TRUE(grid.CellFontBold());
  grid.SetRow(0);
  grid.SetCol(2);
  EXPECT_TRUE(grid.CellFontBold());
  EXPECT_EQ(grid.CellAlignment(), flexAlignCenterCenter);
  try {
    grid.SetRow(2);
    FAIL() << "row beyond the last";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), FlexGrid::errInvalidRow);
  }
  EXPECT_THROW(grid.SetCol(3), Error);
  EXPECT_THROW(grid.TextMatrix(-1, 0), Error);
  EXPECT_THROW(grid.SetCellAlignment(10), Error);
}

// Cell texts of every length read back as written, after a shorter or a longer one, through both
// ways of writing, and stay when rows are added (the rows are moved) and columns added.
TEST_F(GridTest, CellTextsOfEveryLengthReadBackAsWritten) {
  const std::string texts[] = {"",
                               "e4",
                               std::string(15, 'c'),
                               std::string(16, 'c'),
                               "(12. Nbd2 Qxe5+ 13. Kf1 a long variation text)",
                               std::string("a\0b", 3),
                               "\xE9t\xE9"};
  grid.SetRows(3);
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      SCOPED_TRACE("'" + a + "' then '" + b + "'");
      write(1, 1, a);
      grid.SetTextMatrix(2, 2, b);
      EXPECT_EQ(grid.Text(), a);
      write(1, 1, b);
      grid.SetTextMatrix(2, 2, a);
      EXPECT_EQ(grid.TextMatrix(1, 1), b);
      EXPECT_EQ(grid.TextMatrix(2, 2), a);
    }
  }
  const std::string& longest = texts[4];
  write(1, 2, longest);
  grid.SetTextMatrix(2, 0, texts[2]);
  grid.SetRows(1000);
  grid.SetCols(5);
  EXPECT_EQ(grid.TextMatrix(1, 2), longest);
  EXPECT_EQ(grid.TextMatrix(2, 0), texts[2]);
  EXPECT_EQ(grid.TextMatrix(2, 2), texts[6]);
  EXPECT_EQ(grid.TextMatrix(999, 4), "");
  // Fewer columns keep the first ones of every row; columns added again come back blank.
  grid.SetTextMatrix(999, 1, "last");
  grid.SetCols(2);
  EXPECT_THROW(grid.TextMatrix(1, 2), Error);
  EXPECT_EQ(grid.TextMatrix(2, 0), texts[2]);
  EXPECT_EQ(grid.TextMatrix(1, 1), texts[6]);
  EXPECT_EQ(grid.TextMatrix(999, 1), "last");
  grid.SetCols(3);
  EXPECT_EQ(grid.TextMatrix(1, 2), "");
  EXPECT_EQ(grid.TextMatrix(2, 2), "");
  EXPECT_EQ(grid.TextMatrix(999, 1), "last");
  EXPECT_EQ(grid.TextMatrix(2, 0), texts[2]);
}
// A cell written in one step ends as Row, Col, CellAlignment and Text written one after the other:
// the same current cell, texts and alignments, the same error at the same step (a bad column
// after the row moved, a bad alignment after the cell moved), and the same row-and-column
// changes told to a handler.
TEST_F(GridTest, ACellWrittenInOneStepEndsAsItsStepsOneByOne) {
  Form other_form{"fTwin"};
  FlexGrid twin{other_form, "kTwin"};
  twin.SetCols(3);
  for (FlexGrid* g : {&grid, &twin}) g->SetRows(4);
  struct Write {
    int32_t row, col;
    int16_t alignment;
    std::string text;
    int32_t error;  // 0: none
  };
  const Write writes[] = {
      {1, 1, flexAlignCenterCenter, "e4", 0},
      {1, 2, flexAlignLeftCenter, "e5", 0},    // the column alone moves
      {2, 2, flexAlignLeftCenter, "Nf3", 0},   // the row alone moves
      {2, 2, flexAlignRightCenter, "Nf3", 0},  // the alignment alone changes
      {2, 2, flexAlignRightCenter, "Nc6", 0},  // the text alone changes
      {3, 0, flexAlignLeftTop, "3.", 0},       // both move, the first column
      {0, 2, flexAlignGeneral, "", 0},         // the header row, the last column
      {4, 1, flexAlignCenterCenter, "x", FlexGrid::errInvalidRow},
      {-1, 1, flexAlignCenterCenter, "x", FlexGrid::errInvalidRow},
      {1, 3, flexAlignCenterCenter, "x", FlexGrid::errInvalidCol},
      {2, -1, flexAlignCenterCenter, "x", FlexGrid::errInvalidCol},
      {3, 1, static_cast<int16_t>(flexAlignGeneral + 1), "x", 380},
      {1, 0, static_cast<int16_t>(flexAlignLeftTop - 1), "x", 380},
  };
  int changes = 0;
  int twin_changes = 0;
  for (bool told : {false, true}) {
    // The texts reset for the second round, so that it writes each cell again.
    if (told)
      for (FlexGrid* g : {&grid, &twin}) {
        g->SetRows(1);
        g->SetRows(4);
      }
    grid.RowColChange = told ? std::function<void()>([&] { ++changes; }) : nullptr;
    twin.RowColChange = told ? std::function<void()>([&] { ++twin_changes; }) : nullptr;
    for (const Write& w : writes) {
      SCOPED_TRACE(std::to_string(w.row) + "," + std::to_string(w.col) + " told " +
                   std::to_string(told));
      int32_t error = 0;
      try {
        grid.WriteCell(w.row, w.col, w.alignment, w.text);
      } catch (const Error& e) {
        error = e.Number();
      }
      EXPECT_EQ(error, w.error);
      try {
        twin.SetRow(w.row);
        twin.SetCol(w.col);
        twin.SetCellAlignment(w.alignment);
        twin.SetText(w.text);
      } catch (const Error&) {
      }
      EXPECT_EQ(grid.Row(), twin.Row());
      EXPECT_EQ(grid.Col(), twin.Col());
      for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(grid.TextMatrix(r, c), twin.TextMatrix(r, c));
      EXPECT_EQ(grid.CellAlignment(), twin.CellAlignment());
      EXPECT_EQ(changes, twin_changes);
    }
  }
  EXPECT_GT(changes, 0);
  // The cells as written, read back by place.
  EXPECT_EQ(grid.TextMatrix(1, 2), "e5");
  EXPECT_EQ(grid.TextMatrix(2, 2), "Nc6");
  EXPECT_EQ(grid.TextMatrix(3, 0), "3.");
  grid.SetRow(2);
  grid.SetCol(2);
  EXPECT_EQ(grid.CellAlignment(), flexAlignRightCenter);
}

// On the screen the current cell is highlighted: a cell written in one step has the cell that
// stops being current painted again (losing its highlight) and the new current cell (taking it),
// and nothing when it changes nothing.
TEST(GridPaint, ACellWrittenInOneStepRepaintsTheCellsWhoseLookChanges) {
  Form form("fPaint");
  form.Move(0, 0, 6000, 6000);
  FlexGrid grid(form, "kMoveGrid");
  grid.SetCols(3);
  grid.SetRows(4);
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 900);
  grid.Move(0, 0, 4000, 3000);
  form.Show();
  QApplication::processEvents();
  struct PaintLog : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } log;
  grid.Widget()->installEventFilter(&log);
  // The middle of a cell in pixels, inside the grid's one-pixel border.
  const auto middle = [&](int32_t row, int32_t col) {
    const auto x = [](int32_t twips) { return TwipsToPixelsX(static_cast<float>(twips)); };
    const auto y = [](int32_t twips) { return TwipsToPixelsY(static_cast<float>(twips)); };
    int left = 1, top = 1;
    for (int32_t c = 0; c < col; ++c) left += x(grid.ColWidth(c));
    for (int32_t r = 0; r < row; ++r) top += y(grid.RowHeight(r));
    return QPoint(left + x(grid.ColWidth(col)) / 2, top + y(grid.RowHeight(row)) / 2);
  };
  const auto write = [&](int32_t row, int32_t col, const std::string& text) {
    QApplication::processEvents();
    log.painted = QRegion();
    grid.WriteCell(row, col, flexAlignCenterCenter, text);
    QApplication::processEvents();
    return log.painted;
  };
  write(1, 1, "e4");
  const QRegion moved = write(2, 2, "e5");
  EXPECT_TRUE(moved.contains(middle(1, 1))) << "the cell that was current";
  EXPECT_TRUE(moved.contains(middle(2, 2))) << "the cell written";
  EXPECT_FALSE(moved.contains(middle(3, 0)));
  const QRegion stayed = write(2, 2, "Nf3");
  EXPECT_TRUE(stayed.contains(middle(2, 2)));
  EXPECT_FALSE(stayed.contains(middle(1, 1)));
  EXPECT_TRUE(write(2, 2, "Nf3").isEmpty()) << "nothing changed";
}

TEST_F(GridTest, TopRowScrollsOnlyAsFarAsTheLastRow) {
  const float ty = Screen::TwipsPerPixelY();
  // Room for the header and four rows of 240 twips inside the 1-pixel frame.
  grid.Move(0, 0, 2100, 5 * 240 + 2 * ty);
  grid.SetRows(20);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_TRUE(grid.RowIsVisible(0));
  EXPECT_TRUE(grid.RowIsVisible(4));
  EXPECT_FALSE(grid.RowIsVisible(5));
  grid.SetTopRow(100);
  EXPECT_EQ(grid.TopRow(), 16);
  EXPECT_TRUE(grid.RowIsVisible(19));
  EXPECT_FALSE(grid.RowIsVisible(15));
  grid.SetTopRow(0);
  EXPECT_EQ(grid.TopRow(), 1);
  // Stepping TopRow toward a row, as the move list does, reaches it.
  int steps = 0;
  while (!grid.RowIsVisible(12) && steps < 50) {
    grid.SetTopRow(grid.TopRow() + 1);
    ++steps;
  }
  EXPECT_TRUE(grid.RowIsVisible(12));
  EXPECT_EQ(steps, 8);
  // A grid lower than its header shows no row below it, and TopRow stops at the last row, so a
  // caller stepping toward a row sees TopRow stand still.
  grid.SetHeight(100);
  grid.SetTopRow(100);
  EXPECT_EQ(grid.TopRow(), 19);
  EXPECT_FALSE(grid.RowIsVisible(19));
}

TEST_F(GridTest, MouseRowAndColFollowTheClick) {
  grid.Move(0, 0, 2100, 2000);
  grid.SetRows(4);
  std::vector<std::string> events;
  grid.MouseDown = [&](int16_t button, int16_t, float, float) {
    events.push_back("down " + std::to_string(button) + " " + std::to_string(grid.MouseRow()) +
                     "," + std::to_string(grid.MouseCol()));
  };
  grid.Click = [&] {
    events.push_back("click " + std::to_string(grid.Row()) + "," + std::to_string(grid.Col()));
  };
  grid.DblClick = [&] { events.push_back("dbl"); };
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  // Row 2 (the header is row 0), column 2: a point well inside the cell.
  test::MouseClick(grid, 1200 + 300 + tx, 480 + 120 + ty);
  test::MouseClick(grid, 300, 120, Qt::RightButton);
  test::MouseDoubleClick(grid, 900, 360 + ty);
  EXPECT_EQ(events, (std::vector<std::string>{"down 1 2,2", "click 2,2", "down 2 0,0", "down 1 1,1",
                                              "click 1,1", "dbl"}));
  EXPECT_EQ(grid.MouseRow(), 1);
  EXPECT_EQ(grid.MouseCol(), 1);
}

// A press on a row's first or last pixel line selects that row: rows under one or two fixed rows of
// 240 twips, themselves 240 or 360 twips high, the grid at its top or scrolled.
TEST_F(GridTest, APressOnARowsFirstOrLastPixelLineSelectsThatRow) {
  const float tx = Screen::TwipsPerPixelX(), ty = Screen::TwipsPerPixelY();
  struct Case {
    int32_t fixed_rows;
    int32_t height;   // twips of every row below the fixed rows
    int32_t top_row;  // the first row shown under the fixed rows
  };
  const Case cases[] = {{1, 240, 1}, {1, 360, 6}, {2, 240, 2}, {2, 360, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fixed_rows << " fixed, rows of " << c.height
                                      << " twips from row " << c.top_row);
    grid.SetRows(30);
    grid.SetFixedRows(c.fixed_rows);
    for (int32_t r = 0; r < 30; ++r) grid.SetRowHeight(r, r < c.fixed_rows ? 240 : c.height);
    grid.Move(0, 0, 2100, 3000);
    grid.SetTopRow(c.top_row);
    ASSERT_EQ(grid.TopRow(), c.top_row);
    // Pixel lines: the 1-pixel frame, the fixed rows, then the rows from the top row on.
    ASSERT_EQ(std::fmod(240.0f, ty), 0.0f);
    ASSERT_EQ(std::fmod(static_cast<float>(c.height), ty), 0.0f);
    const int fixed_px = static_cast<int>(240 / ty), row_px = static_cast<int>(c.height / ty);
    const int x = 1 + static_cast<int>(600 / tx) + 3;  // inside column 1
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t row = c.top_row + k;
      const int top = 1 + c.fixed_rows * fixed_px + k * row_px;
      for (int y : {top, top + row_px - 1}) {
        SCOPED_TRACE(::testing::Message() << "row " << row << ", pixel line " << y);
        grid.SetRow(29);
        ASSERT_EQ(grid.TopRow(), c.top_row);
        test::MouseClick(grid, static_cast<float>(x) * tx, static_cast<float>(y) * ty);
        EXPECT_EQ(grid.MouseRow(), row);
        EXPECT_EQ(grid.Row(), row);
        EXPECT_EQ(grid.Col(), 1);
      }
    }
  }
}

// The grid as the screen shows it, each cell from a kept picture of its look, against the grid
// drawn directly into an image of a kind no picture is kept for: the same pixels, one for one.
// Cells alike show alike; a cell differing in its text, boldness, alignment, column kind or
// selection shows its own look; a cell whose text changes after it was shown shows the new text;
// the toolkit's dark colour shows around the cells: the border, right of the columns and below
// the rows.
TEST(GridPaint, EachCellShowsItsOwnLookAndTheDarkGroundAroundTheCells) {
  Form form("fCells");
  form.Move(0, 0, 6000, 4000);
  FlexGrid grid(form, "kMoveGrid");
  grid.Move(0, 0, 4500, 3000);
  grid.SetCols(3);
  grid.SetRows(6);
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 900);
  const auto write = [&](int32_t row, int32_t col, int16_t alignment, const std::string& text,
                         bool bold) {
    grid.WriteCell(row, col, alignment, text);
    grid.SetCellFontBold(bold);
  };
  write(5, 0, flexAlignCenterCenter, "Nf3", false);
  write(1, 2, flexAlignLeftCenter, "Nf3", false);
  write(2, 2, flexAlignCenterCenter, "Nf3", true);
  write(3, 1, flexAlignCenterCenter, "Nf6", false);
  write(1, 1, flexAlignCenterCenter, "Nf3", false);
  write(2, 1, flexAlignCenterCenter, "Nf3", false);
  write(4, 1, flexAlignCenterCenter, "Nf3", false);  // the current cell
  form.Show();
  QWidget& window = *form.Widget()->window();
  const QRect place(grid.Widget()->mapTo(&window, QPoint(0, 0)), grid.Widget()->size());
  const auto on_screen = [&] {
    QApplication::processEvents();
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .copy(place)
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto drawn = [&] {
    QImage direct(grid.Widget()->size(), QImage::Format_ARGB32);
    direct.fill(Qt::transparent);
    grid.Widget()->render(&direct);
    return direct.convertToFormat(QImage::Format_RGB32);
  };
  const int cw = TwipsToPixelsX(900), rh = TwipsToPixelsY(240);
  const auto cell = [&](const QImage& image, int32_t row, int32_t col) {
    return image.copy(1 + col * cw, 1 + row * rh, cw, rh);
  };
  QImage shown = on_screen();
  ASSERT_EQ(shown.size(), grid.Widget()->size());
  EXPECT_TRUE(shown == drawn());
  EXPECT_TRUE(cell(shown, 1, 1) == cell(shown, 2, 1)) << "cells alike";
  EXPECT_TRUE(cell(shown, 3, 2) == cell(shown, 5, 2)) << "blank cells alike";
  EXPECT_FALSE(cell(shown, 1, 1) == cell(shown, 3, 1)) << "text";
  EXPECT_FALSE(cell(shown, 2, 2) == cell(shown, 1, 1)) << "bold";
  EXPECT_FALSE(cell(shown, 1, 2) == cell(shown, 1, 1)) << "alignment";
  EXPECT_FALSE(cell(shown, 5, 0) == cell(shown, 1, 1)) << "fixed column";
  EXPECT_FALSE(cell(shown, 4, 1) == cell(shown, 1, 1)) << "selected";
  EXPECT_FALSE(cell(shown, 5, 1) == cell(shown, 1, 1)) << "blank";
  const QRgb dark = QApplication::palette().color(QPalette::Dark).rgb();
  const int right = 1 + 3 * cw, bottom = 1 + 6 * rh;
  ASSERT_LT(right + 2, shown.width());
  ASSERT_LT(bottom + 2, shown.height());
  for (const QPoint at :
       {QPoint(0, 0), QPoint(0, bottom - 1), QPoint(right - 1, 0), QPoint(right, 1),
        QPoint(shown.width() - 1, bottom - 1), QPoint(1, bottom),
        QPoint(right - 1, shown.height() - 1), QPoint(shown.width() - 1, shown.height() - 1)})
    EXPECT_EQ(shown.pixel(at), dark) << at.x() << "," << at.y();
  EXPECT_NE(shown.pixel(1 + cw / 2, bottom - 2), dark) << "the last row";
  EXPECT_NE(shown.pixel(right - 2, 1 + rh / 2), dark) << "the last column";

  grid.SetTextMatrix(2, 1, "Nf6");
  shown = on_screen();
  EXPECT_TRUE(cell(shown, 2, 1) == cell(shown, 3, 1)) << "the new text";
  EXPECT_TRUE(shown == drawn());
}

// Rows renewed in one step end as SetRows(FixedRows()) and SetRows(n) one after the other: the
// same rows, texts, alignments, heights, current cell and top row, and the rows written after it
// shown on the screen and drawn as after the two steps (what was asked to be painted covers every
// change). A grid scrolled down, fewer rows (with the scroll bar going, and without it),
// more rows, the same number, only the header before or after.
TEST(GridPaint, RenewedRowsEndAsTheTwoStepsAndShowAsDrawn) {
  struct Case {
    const char* name;
    int32_t before, after, current, top;
  };
  const Case kCases[] = {
      {"fewer rows, the current cell among those that go", 12, 5, 7, 1},
      {"fewer rows, all of them in view", 8, 4, 6, 1},
      {"more rows than the grid shows", 3, 14, 2, 1},
      {"as many rows, the header current", 12, 12, 0, 1},
      {"only the header before", 1, 6, 0, 1},
      {"only the header after", 12, 1, 3, 1},
      {"scrolled down", 30, 8, 20, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Form form_one("fOne"), form_two("fTwo");
    FlexGrid one(form_one, "kMoveGrid"), two(form_two, "kMoveGrid");
    std::vector<FlexGrid*> grids = {&one, &two};
    for (Form* f : {&form_one, &form_two}) f->Move(0, 0, 6000, 4000);
    for (FlexGrid* g : grids) {
      g->Move(0, 0, 4500, 3000);
      g->SetCols(3);
      g->SetRows(c.before);
      for (int col = 0; col < 3; ++col) g->SetColWidth(col, 900);
      for (int32_t r = 0; r < c.before; ++r)
        for (int32_t col = 0; col < 3; ++col)
          g->WriteCell(r, col, flexAlignCenterCenter,
                       std::to_string(r) + ":" + std::to_string(col));
      if (c.before > 2) g->SetRowHeight(2, 400);
      g->SetRow(c.current);
      g->SetCol(1);
      g->SetTopRow(c.top);
      ASSERT_EQ(g->TopRow(), c.top);
    }
    // What the screen shows of a grid.
    const auto grab = [](FlexGrid& g) {
      QWidget& window = *g.Widget()->window();
      const QRect place(g.Widget()->mapTo(&window, QPoint(0, 0)), g.Widget()->size());
      return window.screen()
          ->grabWindow(window.winId())
          .toImage()
          .copy(place)
          .convertToFormat(QImage::Format_RGB32);
    };
    form_one.Show();
    form_two.Show();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(grab(one) == grab(two)) << "shown alike before";
    one.RenewRows(c.after);
    two.SetRows(two.FixedRows());
    two.SetRows(c.after);
    for (FlexGrid* g : grids)
      for (int32_t r = 1; r < c.after; r += 2) g->WriteCell(r, 1, flexAlignLeftCenter, "m");
    QApplication::processEvents();
    const auto drawn = [](FlexGrid& g) {
      QImage direct(g.Widget()->size(), QImage::Format_ARGB32);
      direct.fill(Qt::transparent);
      g.Widget()->render(&direct);
      return direct.convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(grab(one) == grab(two)) << "shown as the two steps show it";
    EXPECT_TRUE(drawn(one) == drawn(two)) << "drawn as the two steps";
    ASSERT_EQ(one.Rows(), c.after);
    ASSERT_EQ(two.Rows(), c.after);
    EXPECT_EQ(one.Row(), two.Row());
    EXPECT_EQ(one.Col(), two.Col());
    EXPECT_EQ(one.TopRow(), two.TopRow());
    for (int32_t r = 0; r < c.after; ++r) {
      EXPECT_EQ(one.RowHeight(r), two.RowHeight(r)) << r;
      for (int32_t col = 0; col < 3; ++col) {
        EXPECT_EQ(one.TextMatrix(r, col), two.TextMatrix(r, col)) << r << "," << col;
        for (FlexGrid* g : grids) {
          g->SetRow(r);
          g->SetCol(col);
        }
        EXPECT_EQ(one.CellAlignment(), two.CellAlignment()) << r << "," << col;
      }
    }
    EXPECT_EQ(one.TextMatrix(0, 2), "0:2");
    if (c.after > 2) EXPECT_EQ(one.TextMatrix(2, 2), "");
  }
}

// A form with square labels in "Chess Cases", a picture box and a grid, drawn offscreen.
TEST(Render, ChessLabelsPictureAndGridAreDrawn) {
  Form form("fRender");
  form.Move(0, 0, 7000, 4000);
  PictureBox board(form, "kBoard");
  board.SetBackColor(RGB(128, 0, 0));
  board.Move(0, 0, 3000, 1200);
  auto chess = Font::New("Chess Cases", 24);
  ControlArray<Label> squares(board, "kSquareLabel");
  const char* men[] = {"k", "w", "n", "o"};
  for (int16_t i = 0; i < 4; ++i) {
    Label& l = i == 0 ? squares.Add(0) : squares.Load(i);
    l.SetFont(chess);
    l.SetBackColor(RGB(255, 255, 255));
    l.SetForeColor(RGB(0, 0, 0));
    l.SetAlignment(vbCenter);
    l.Move(60.0f + 720.0f * i, 60, 660, 660);
    l.SetCaption(men[i]);
    l.SetVisible(true);
  }
  FlexGrid grid(form, "kMoveGrid");
  grid.Move(3600, 0, 3000, 2000);
  grid.SetCols(3);
  grid.SetTextMatrix(0, 1, "White");
  grid.SetTextMatrix(1, 1, "e4");

  QImage image = form.CaptureImage(0, 0, TwipsToPixelsX(7000), TwipsToPixelsY(4000));
  ASSERT_FALSE(image.isNull());
  // Pixels clearly darker than the white label ground.
  auto dark_pixels = [&](const Control& c, int ox, int oy) {
    QRect r = c.Widget()->geometry().translated(ox, oy);
    int dark = 0;
    for (int y = r.top() + 3; y < r.bottom() - 3; ++y)
      for (int x = r.left() + 3; x < r.right() - 3; ++x)
        if (qGray(image.pixel(x, y)) < 160) ++dark;
    return dark;
  };
  QPoint origin = board.Widget()->geometry().topLeft();
  for (int16_t i = 0; i < 4; ++i)
    EXPECT_GT(dark_pixels(squares[i], origin.x(), origin.y()), 20) << men[i];
  // The picture box shows its colour between the labels, the grid its cells.
  QPoint between = origin + QPoint(TwipsToPixelsX(30), TwipsToPixelsY(600));
  EXPECT_EQ(QColor(image.pixel(between)), QColor(128, 0, 0));
  EXPECT_GT(dark_pixels(grid, 0, 0), 20);
}

}  // namespace
