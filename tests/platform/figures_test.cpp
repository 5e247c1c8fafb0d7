// The men of the chess font as DrawChessLine draws them, each alone on a plain grey background, at
// every font pixel size from 8 to 40 (the man sizes of the board, the chess box and the captured
// men lie inside) and at the device pixel ratios of common screens: a White man covers his Black
// counterpart's silhouette and nothing beyond it, leaves the gaps between the Black man's points
// open, is white over a part of him inside an edge in the pen's full dark, and never white where
// he meets the background.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/forms/figures.h"
#include "platform/services/font.h"
#include "support/edge_fill.h"
#include "support/man_shape.h"

namespace {

const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kBlack = qRgb(0, 0, 0);
// A dark pen of another colour than black: the edge is drawn in the pen's colour, not in black.
const QRgb kNavy = qRgb(0, 0, 128);
// White's king, queen, rook, bishop, knight and pawn; Black's are six code points further.
constexpr char16_t kFirstWhite = 0x2654;
constexpr const char* kKinds[] = {"king", "queen", "rook", "bishop", "knight", "pawn"};
// The device pixel ratios of common screens: the ordinary one, 150% and 200%.
constexpr qreal kRatios[] = {1.0, 1.5, 2.0};

// One figure drawn alone in the pen's colour on grey, with room of a font size around him, on an
// image of the device pixel ratio `ratio`.
QImage DrawMan(char16_t figure, int pixels, qreal ratio = 1.0, QRgb pen = kBlack) {
  QFont font = plat::Font("Chess Cases").ToQFont();
  font.setPixelSize(pixels);
  QTextLayout layout(QString(QChar(figure)), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(4 * pixels);
  layout.endLayout();
  const int side = static_cast<int>(std::ceil(3 * pixels * ratio));
  QImage image(side, side, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(kGrey);
  QPainter p(&image);
  p.setPen(QColor(pen));
  plat::DrawChessLine(p, line, QPointF(pixels, pixels / 2.0));
  return image;
}

std::string Where(int kind, int pixels, qreal ratio) {
  return std::string(kKinds[kind]) + " at " + std::to_string(pixels) + " pixels, ratio " +
         QString::number(ratio).toStdString();
}

// Every kind at every pixel size from 8 to 40: the White man in the Black man's shape, the gaps
// between his points open, white over at least 12% of him, inside a dark edge.
TEST(Figures, AWhiteManTakesHisBlackCounterpartsShapeAtEverySize) {
  for (const qreal ratio : kRatios)
    for (int pixels = 8; pixels <= 40; ++pixels)
      for (int kind = 0; kind < 6; ++kind) {
        const QImage w = DrawMan(static_cast<char16_t>(kFirstWhite + kind), pixels, ratio);
        const QImage b = DrawMan(static_cast<char16_t>(kFirstWhite + 6 + kind), pixels, ratio);
        testing_support::ExpectSameShape(w, b, Where(kind, pixels, ratio));
      }
}

// A White man's edge is in the pen's full dark all round him, however faint the font's stroke is
// there: the background reaches none of his white without crossing a pixel of the pen's own
// colour. An edge in the font's grey lets it in where the stroke is faint, and the small men fade
// on a grey square. Every kind, at every size, at every ratio, with a black and a coloured pen.
TEST(Figures, AWhiteMansWhiteLiesInsideAnEdgeInThePensFullDark) {
  for (const QRgb pen : {kBlack, kNavy})
    for (const qreal ratio : kRatios)
      for (int pixels = 8; pixels <= 40; ++pixels)
        for (int kind = 0; kind < 6; ++kind) {
          const QImage w = DrawMan(static_cast<char16_t>(kFirstWhite + kind), pixels, ratio, pen);
          const std::vector<char> reached = ReachedFromEdge(
              w.width(), w.height(),
              [&](int x, int y) { return !testing_support::SameColour(w.pixel(x, y), pen); });
          int white = 0, white_reached = 0;
          for (int y = 0; y < w.height(); ++y)
            for (int x = 0; x < w.width(); ++x)
              if (testing_support::WhitePixel(w.pixel(x, y))) {
                ++white;
                white_reached += reached[static_cast<size_t>(y * w.width() + x)];
              }
          SCOPED_TRACE(Where(kind, pixels, ratio) + ", pen " + std::to_string(pen & 0xFFFFFF));
          EXPECT_GT(white, 0);
          EXPECT_EQ(white_reached, 0);
        }
}

// Where white is plentiful, from the default board size (24 pixels) up, the White king shows the
// Black king's white lines (the background seen inside the Black king's silhouette) in dark, and
// in the pen's full dark where the Black king leaves the background whole: a mid grey, which
// would pass for dark beside white, is not the line he is drawn with.
TEST(Figures, AtTheLargerSizesTheWhiteKingShowsTheBlackKingsLinesInFullDark) {
  for (const qreal ratio : kRatios)
    for (int pixels = 24; pixels <= 40; ++pixels) {
      const testing_support::ManShape c = testing_support::CompareMen(
          DrawMan(kFirstWhite, pixels, ratio), DrawMan(kFirstWhite + 6, pixels, ratio));
      SCOPED_TRACE(Where(0, pixels, ratio) + ": " + c.Text());
      EXPECT_GE(c.lines, 10);
      EXPECT_EQ(c.lines_dark, c.lines);
      EXPECT_GE(c.lines_clear, 4);
      EXPECT_EQ(c.lines_full_dark, c.lines_clear);
    }
}

// At ratio 2 a man is drawn in the device's own pixels, as finely as the screen shows him: not as
// a man drawn for a screen of ratio 1 and scaled up, whose every pixel is one of a square of four
// alike. Every man of both colours, at every size, each drawn at ratio 1 first, as in a window
// moved from one screen to a finer one.
TEST(Figures, AtRatioTwoAManIsDrawnInTheDevicesOwnPixels) {
  for (int pixels = 8; pixels <= 40; ++pixels)
    for (int kind = 0; kind < 12; ++kind) {
      DrawMan(static_cast<char16_t>(kFirstWhite + kind), pixels, 1.0);
      const QImage m = DrawMan(static_cast<char16_t>(kFirstWhite + kind), pixels, 2.0);
      // However the squares of four lie on the image's pixels, some of them hold two colours.
      for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy) {
          int mixed = 0;
          for (int y = dy; y + 1 < m.height(); y += 2)
            for (int x = dx; x + 1 < m.width(); x += 2) {
              const QRgb c = m.pixel(x, y);
              mixed +=
                  m.pixel(x + 1, y) != c || m.pixel(x, y + 1) != c || m.pixel(x + 1, y + 1) != c;
            }
          EXPECT_GT(mixed, 0) << Where(kind % 6, pixels, 2.0) << (kind < 6 ? ", White" : ", Black")
                              << ", squares from (" << dx << ", " << dy << ")";
        }
    }
}

}  // namespace
