// The men on screens of device pixel ratio 2 and 1.5, where the board, the chess box and the
// captured men draw them in the screen's own pixels: each White man takes his Black counterpart's
// shape at his place, and every man stands where and as large as he stands at ratio 1.
// This program's screens lie side by side: one of ratio 1, one of 2 and one of 1.5; a window on
// one of them draws at its ratio.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRectF>
#include <QScreen>
#include <map>
#include <string>
#include <tuple>

#include "men_read.h"
#include "platform/services/screen.h"
#include "support/man_shape.h"

namespace viewtest {
namespace {

// Read by the offscreen platform when the tests' application starts, after this.
const bool kScreensSet = qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BREVALT_RATIO_SCREENS);

std::string RatioText(qreal ratio) { return "ratio " + QString::number(ratio).toStdString(); }

// The table's window moved onto the screen of the ratio, its size kept.
void PutOnScreen(TableRig& rig, qreal ratio) {
  ASSERT_TRUE(kScreensSet);
  QScreen* screen = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s->devicePixelRatio() == ratio) screen = s;
  ASSERT_NE(screen, nullptr) << RatioText(ratio);
  rig.form.Widget()->setScreen(screen);
  const QPoint corner = screen->geometry().topLeft() + QPoint(20, 20);
  rig.form.Move(static_cast<float>(corner.x()) * plat::Screen::TwipsPerPixelX(),
                static_cast<float>(corner.y()) * plat::Screen::TwipsPerPixelY());
  plat::DoEvents();
  ASSERT_EQ(rig.form.Widget()->devicePixelRatioF(), ratio);
  ASSERT_EQ(rig.square("a1").Widget()->devicePixelRatioF(), ratio);
}

// The table shown on the screen of one ratio.
class FiguresAtRatio : public ::testing::TestWithParam<qreal> {
 protected:
  void SetUp() override {
    UseChessFont(rig);
    PutOnScreen(rig, GetParam());
    rig.Show();
  }
  TableRig rig{12000, 9000};
};

// Each man on the board's light and dark square and on its highlight, at every board size.
TEST_P(FiguresAtRatio, EveryManReadsOnTheBoardAtEverySize) {
  ExpectMenReadOnTheBoard(rig, RatioText(GetParam()) + ", ");
}

// Each man in the chess box and among the captured men at every size of theirs.
TEST_P(FiguresAtRatio, EveryManReadsInTheBoxAndAmongTheCapturedAtEverySize) {
  ExpectMenReadInTheBoxAndAmongTheCaptured(rig, RatioText(GetParam()) + ", ");
}

INSTANTIATE_TEST_SUITE_P(Screens, FiguresAtRatio, ::testing::Values(2.0, 1.5),
                         [](const ::testing::TestParamInfo<qreal>& shown) {
                           return shown.param == 2.0 ? std::string("Ratio2")
                                                     : std::string("Ratio1_5");
                         });

// Where a man stands in a shot taken at `ratio`, in logical pixels from the shot's corner: the box
// of the pixels that show on the shot's background (its corner pixel).
QRectF ManBox(const QImage& shot, qreal ratio) {
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  const QRgb bg = image.pixel(0, 0);
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (testing_support::ShowsOn(image.pixel(x, y), bg)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return QRectF();
  return QRectF(left / ratio, top / ratio, (right + 1 - left) / ratio, (bottom + 1 - top) / ratio);
}

std::string BoxText(const QRectF& r) {
  return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ") to (" +
         std::to_string(r.right()) + ", " + std::to_string(r.bottom()) + ")";
}

// Every man, White and Black, stands in one place at one size on the board, in the chess box and
// among the captured men, whatever the ratio of the screen the window is moved to: his box, in
// the window's logical pixels, is his box at ratio 1 to within a pixel and a pixel of the screen
// on each side. A man drawn at twice his size, shifted, or cut short by an image too small shows.
TEST(FiguresAcrossRatios, EveryManStandsInOnePlaceAtOneSizeAtEveryRatio) {
  TableRig rig{12000, 9000};
  UseChessFont(rig);
  rig.Show();
  std::map<std::tuple<std::string, int, char>, QRectF> at_one;
  for (const qreal ratio : {1.0, 2.0, 1.5}) {
    PutOnScreen(rig, ratio);
    const auto expect_in_place = [&](const std::string& place, int size, char man,
                                     const QImage& shot) {
      const QRectF box = ManBox(shot, ratio);
      const auto key = std::make_tuple(place, size, man);
      SCOPED_TRACE(place + " at " + std::to_string(size) + ", " + std::string(1, man) + ", " +
                   RatioText(ratio) + ": " + BoxText(box) + ", at ratio 1 " + BoxText(at_one[key]));
      ASSERT_FALSE(box.isEmpty());
      if (ratio == 1.0) {
        at_one[key] = box;
        return;
      }
      // A pixel of rounding at ratio 1 and a pixel of the screen's at this ratio.
      const qreal within = 1.0 + 1.0 / ratio;
      const QRectF& one = at_one[key];
      EXPECT_LE(std::abs(box.left() - one.left()), within);
      EXPECT_LE(std::abs(box.top() - one.top()), within);
      EXPECT_LE(std::abs(box.right() - one.right()), within);
      EXPECT_LE(std::abs(box.bottom() - one.bottom()), within);
    };
    for (int size : kBoardSizes) {
      rig.board().Let_ManSize(size);
      for (const char* men : {kWhiteMen, kBlackMen})
        for (int i = 0; i < 6; ++i)
          expect_in_place("board", size, men[i], ShootOnBoard(rig, men[i], kSquareColours[1]));
    }
    for (int size : kOtherSizes) {
      rig.box().Let_ManSize(size);
      rig.taken().Let_ManSize(size);
      for (const char* men : {kWhiteMen, kBlackMen})
        for (int i = 0; i < 6; ++i) {
          expect_in_place("box", size, men[i], ShootInBox(rig, men[i]));
          expect_in_place("captured", size, men[i], ShootCaptured(rig, men[i]));
        }
    }
  }
}

}  // namespace
}  // namespace viewtest
