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

TEST(GridScrollBar, ATroughClickPagesByTheRowsInViewAndAnArrowStepsOneRow) {
  Form form("fScroll");
  form.Move(0, 0, 6000, 9000);
  FlexGrid grid(form, "kMoveGrid");
  grid.SetCols(3);
  grid.SetRows(400);
  form.Show();
  QApplication::processEvents();
  QScrollBar* bar = grid.Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  const double twips_per_pixel = Screen::TwipsPerPixelY();
  const auto pixels = [&](int32_t twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / twips_per_pixel));
  };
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
    const int in_view = (grid.Widget()->height() - 2 - pixels(grid.RowHeight(0))) / pixels(c.row);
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

// The bar drawn at the top, then with its slider moved down the trough and back: each place
// shows another picture, and back at the top the first one again, so a picture kept from one
// place never stands for another.
TEST(GridScrollBar, TheBarIsDrawnWithItsSliderWhereItStandsNow) {
  Form form("fScrollLook");
  form.Move(0, 0, 6000, 9000);
  FlexGrid grid(form, "kMoveGrid");
  grid.SetCols(3);
  grid.SetRows(400);
  grid.Move(0, 0, 3000, 5000);
  form.Show();
  QApplication::processEvents();
  QScrollBar* bar = grid.Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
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

}  // namespace
