// The grid's scroll bar as a user clicks it: a click in the trough below or above the slider moves
// the top row by the rows wholly in view, an arrow by one row; kept so when the grid's height or
// its rows' height changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>
#include <vector>

#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/services/screen.h"

namespace {

using namespace plat;

// A left click at the middle of a part of the bar.
void ClickOn(QScrollBar& bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(&bar);
  opt.orientation = bar.orientation();
  opt.minimum = bar.minimum();
  opt.maximum = bar.maximum();
  opt.sliderPosition = bar.sliderPosition();
  opt.sliderValue = bar.value();
  opt.singleStep = bar.singleStep();
  opt.pageStep = bar.pageStep();
  opt.upsideDown = bar.invertedAppearance();
  const QRect area = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, &bar);
  ASSERT_FALSE(area.isEmpty());
  const QPointF at = area.center();
  const QPointF global = bar.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&bar, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&bar, &release);
  QApplication::processEvents();
}

// A form with a grid of three columns and 400 rows, `height` twips tall, shown; its scroll bar.
struct TallGrid {
  explicit TallGrid(float height) {
    form.Move(0, 0, 6000, 9000);
    grid.SetCols(3);
    grid.SetRows(400);
    grid.Move(0, 0, 3000, height);
    form.Show();
    QApplication::processEvents();
    bar = grid.Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  }
  Form form{"fScroll"};
  FlexGrid grid{form, "kMoveGrid"};
  QScrollBar* bar = nullptr;
};

// Twips as whole pixels of the screen, up and down.
int Pixels(int32_t twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / Screen::TwipsPerPixelY()));
}

TEST(GridScrollBar, ATroughClickPagesByTheRowsInViewAndAnArrowStepsOneRow) {
  TallGrid tall(3000);
  FlexGrid& grid = tall.grid;
  QScrollBar* bar = tall.bar;
  ASSERT_NE(bar, nullptr);
  struct Case {
    const char* what;
    float height;  // of the grid, twips
    int32_t row;   // the height of the rows below the header, twips
  } cases[] = {
      {"a low grid", 3000, 240},
      {"a tall grid", 7000, 240},
      {"the tall grid with taller rows", 7000, 400},
      {"the low grid with taller rows", 3000, 400},
  };
  for (const Case& c : cases) {
    grid.Move(0, 0, 3000, c.height);
    for (int32_t r = 1; r < grid.Rows(); ++r) grid.SetRowHeight(r, c.row);
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible()) << c.what;
    // The rows that fit wholly below the header, inside the grid's border of one pixel.
    const int in_view = (grid.Widget()->height() - 2 - Pixels(grid.RowHeight(0))) / Pixels(c.row);
    ASSERT_GE(in_view, 5) << c.what;
    grid.SetTopRow(40);
    QApplication::processEvents();
    ClickOn(*bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(grid.TopRow(), 40 + in_view) << c.what << ": the trough below the slider";
    // The page ends where the rows wholly in view end.
    EXPECT_TRUE(grid.RowIsVisible(grid.TopRow() + in_view - 1)) << c.what;
    EXPECT_FALSE(grid.RowIsVisible(grid.TopRow() + in_view)) << c.what;
    ClickOn(*bar, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(grid.TopRow(), 40) << c.what << ": the trough above the slider";
    ClickOn(*bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(grid.TopRow(), 41) << c.what << ": the arrow down";
    ClickOn(*bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(grid.TopRow(), 40) << c.what << ": the arrow up";
  }
}

// A row in view made taller, the top row and the rows the same: the rows wholly in view are fewer,
// and a click in the trough below the slider pages by those, so that no row is passed over unseen.
// Here 19 rows of 240 twips in view; row 42 of 1500 twips leaves 14.
TEST(GridScrollBar, ARowInViewMadeTallerShortensThePage) {
  TallGrid tall(5000);
  FlexGrid& grid = tall.grid;
  ASSERT_NE(tall.bar, nullptr);
  for (int32_t r = 1; r < grid.Rows(); ++r) grid.SetRowHeight(r, 240);
  grid.SetTopRow(40);
  QApplication::processEvents();
  // The rows from the top row on that fit wholly below the header, inside a border of one pixel.
  const auto in_view = [&] {
    int room = grid.Widget()->height() - 2 - Pixels(grid.RowHeight(0)), rows = 0;
    for (int32_t r = grid.TopRow(); r < grid.Rows() && Pixels(grid.RowHeight(r)) <= room; ++r) {
      room -= Pixels(grid.RowHeight(r));
      ++rows;
    }
    return rows;
  };
  ASSERT_EQ(in_view(), 19);
  grid.SetRowHeight(42, 1500);
  QApplication::processEvents();
  ASSERT_EQ(in_view(), 14);
  ASSERT_EQ(grid.TopRow(), 40);
  ClickOn(*tall.bar, QStyle::SC_ScrollBarAddPage);
  EXPECT_EQ(grid.TopRow(), 54);
}

// The bar drawn at the top, then with its slider moved down the trough and back: each place
// shows another picture, and back at the top the first one again, so a picture kept from one
// place never stands for another.
TEST(GridScrollBar, TheBarIsDrawnWithItsSliderWhereItStandsNow) {
  TallGrid tall(5000);
  FlexGrid& grid = tall.grid;
  QScrollBar* bar = tall.bar;
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  std::vector<QImage> shown;
  for (int32_t top : {1, 150, 300, 1}) {
    grid.SetTopRow(top);
    QApplication::processEvents();
    shown.push_back(bar->grab().toImage());
  }
  EXPECT_NE(shown[1], shown[0]) << "the slider moved down";
  EXPECT_NE(shown[2], shown[1]) << "the slider moved further down";
  EXPECT_NE(shown[2], shown[0]);
  EXPECT_EQ(shown[3], shown[0]) << "the slider back at the top";
}

// The bar drawn enabled, then disabled, then enabled again: the disabled bar shows the toolkit's
// disabled look, not a picture kept of the enabled one, and each state shows its own picture again
// when it comes back.
TEST(GridScrollBar, ADisabledBarIsNotDrawnFromTheEnabledBarsPicture) {
  TallGrid tall(5000);
  QScrollBar* bar = tall.bar;
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  std::vector<QImage> shown;
  for (bool enabled : {true, false, true, false}) {
    tall.grid.Widget()->setEnabled(enabled);
    QApplication::processEvents();
    ASSERT_EQ(bar->isEnabled(), enabled);
    shown.push_back(bar->grab().toImage());
  }
  EXPECT_NE(shown[1], shown[0]) << "disabled after enabled";
  EXPECT_NE(shown[2], shown[1]) << "enabled after disabled";
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_EQ(shown[3], shown[1]);
}

}  // namespace
