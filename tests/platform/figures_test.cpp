// The men of the chess font as DrawChessLine draws them, each alone on a plain grey background, at
// every font pixel size from 8 to 40 (the man sizes of the board, the chess box and the captured
// men lie inside) and at the device pixel ratios of common screens: a White man covers his Black
// counterpart's silhouette and nothing beyond it, leaves the gaps between the Black man's points
// open, is white over a part of him inside an edge in the pen's full dark, and never white where
// he meets the background.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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

// One figure of `font` drawn alone on a clear image of the ratio `ratio`, its line placed at `at`;
// `origin` is set to where the font places the figure's origin (logical pixels).
QImage DrawOnClear(char16_t figure, const QFont& font, qreal ratio, QPointF at,
                   QPointF* origin = nullptr, QRawFont* raw = nullptr) {
  QTextLayout layout(QString(QChar(figure)), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  const QGlyphRun run = line.glyphRuns().value(0);
  if (origin) *origin = at + run.positions().value(0);
  if (raw) *raw = run.rawFont();
  const int side = static_cast<int>(std::ceil(4 * QFontInfo(font).pixelSize() * ratio));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(kBlack));
  plat::DrawChessLine(p, line, at);
  return image;
}

// The premultiplied pixels of an image, row by row.
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    out.insert(out.end(), row, row + image.width());
  }
  return out;
}

// The device pixels holding any ink.
QRect InkedBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) > 0)
        box |= QRect(x, y, 1, 1);
  return box;
}

// A man's origin goes to the nearest corner of a device pixel: his ink covers the pixels the
// font's own figure covers when the font draws it there (a White man the filled figure's). Origins
// a little past a pixel's corner and more than half a pixel past it, across and down, for every
// man of both colours at each ratio. A Black king at x 10.6 inks from column 11 on at ratio 1,
// not from column 10.
TEST(Figures, AMansOriginGoesToTheNearestDevicePixelWhereTheFontPlacesHim) {
  for (const qreal ratio : kRatios)
    for (const int pixels : {13, 24, 37})
      for (const QPointF at :
           {QPointF(10.2, 7.1), QPointF(10.6, 7.3), QPointF(10.3, 7.8), QPointF(10.8, 7.9)})
        for (int kind = 0; kind < 12; ++kind) {
          QFont font = plat::Font("Chess Cases").ToQFont();
          font.setPixelSize(pixels);
          QPointF origin;
          QRawFont raw;
          const QImage man = DrawOnClear(static_cast<char16_t>(kFirstWhite + kind), font, ratio, at,
                                         &origin, &raw);
          const QPointF device = origin * ratio;
          const auto near_half = [](qreal v) { return std::abs(v - std::floor(v) - 0.5) < 0.05; };
          if (near_half(device.x()) || near_half(device.y())) continue;
          // The font's figure (the filled one for a White man) drawn at the nearest device corner.
          const QPointF nearest = QPointF(std::round(device.x()), std::round(device.y())) / ratio;
          QImage font_drawn(man.size(), QImage::Format_ARGB32_Premultiplied);
          font_drawn.setDevicePixelRatio(ratio);
          font_drawn.fill(Qt::transparent);
          {
            QPainter p(&font_drawn);
            p.setPen(QColor(kBlack));
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(raw.glyphIndexesForString(
                QString(QChar(static_cast<char16_t>(kFirstWhite + 6 + kind % 6)))));
            run.setPositions({QPointF(0, 0)});
            p.drawGlyphRun(nearest, run);
          }
          const QRect expected = InkedBox(font_drawn), got = InkedBox(man);
          ASSERT_FALSE(expected.isEmpty());
          EXPECT_EQ(got, expected)
              << Where(kind % 6, pixels, ratio) << (kind < 6 ? ", White" : ", Black")
              << ", origin (" << origin.x() << ", " << origin.y() << ")";
        }
}

// A White man's three looks, taken in turn: the lines inside him (his Black counterpart's white
// lines) as dark as his edge; the same lines faint; his edge alone. A look reads white when at
// most half as many pixels are dark (alpha 160 or more) as the Black man's dark ones, and at least
// 60% of those are white under him (ink below alpha 32). He takes the first look that reads white,
// the edge alone only where neither lines read so. Each look is worked out here from the Black
// man's own image and the White man's inside, and the one he shows is found among them: every man
// at every board size the Options offer, at each ratio.
TEST(Figures, AWhiteManTakesTheFirstOfHisThreeLooksThatReadsWhite) {
  // The board sizes the Options offer, in points.
  constexpr int kPoints[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28};
  enum Look { kDark, kFaint, kEdge, kLooks };
  const char* const names[] = {"dark lines", "faint lines", "edge alone"};
  int taken[kLooks] = {};
  for (const qreal ratio : kRatios)
    for (const int points : kPoints)
      for (int kind = 0; kind < 6; ++kind) {
        plat::Font face("Chess Cases");
        face.SetSize(static_cast<float>(points));
        const QFont font = face.ToQFont();
        const QPointF at(10, 10);
        const std::vector<QRgb> w =
            Pixels(DrawOnClear(static_cast<char16_t>(kFirstWhite + kind), font, ratio, at));
        const QImage black_image =
            DrawOnClear(static_cast<char16_t>(kFirstWhite + 6 + kind), font, ratio, at);
        const std::vector<QRgb> b = Pixels(black_image);
        const int width = black_image.width(), height = black_image.height();
        const auto k_of = [&](int x, int y) { return static_cast<size_t>(y * width + x); };
        // Inside him his paper is white: the pixel is opaque, its ink over white.
        const auto inside = [&](int x, int y) {
          return x >= 0 && y >= 0 && x < width && y < height && qAlpha(w[k_of(x, y)]) == 255;
        };
        std::vector<int> line(w.size()), shown(w.size()), paper(w.size());
        std::vector<char> inner(w.size(), 0);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const size_t k = k_of(x, y);
            const int black = qAlpha(b[k]);
            if (!inside(x, y)) {
              line[k] = shown[k] = black;
              continue;
            }
            paper[k] = 255;
            shown[k] = 255 - qRed(w[k]);
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            inner[k] = !edge;
            line[k] = edge ? 255 : 255 - black;
          }
        // Each look's ink: the lines inside him as they are, at half their alpha, or none.
        std::vector<int> looks[kLooks];
        for (int l = 0; l < kLooks; ++l) {
          looks[l] = line;
          for (size_t k = 0; k < line.size(); ++k)
            if (inner[k])
              looks[l][k] = l == kDark ? line[k] : l == kFaint ? line[k] * 128 / 255 : 0;
        }
        const auto reads_white = [&](const std::vector<int>& ink) {
          int dark = 0, dark_black = 0, white_under = 0;
          for (size_t k = 0; k < ink.size(); ++k) {
            dark += ink[k] >= 160;
            if (qAlpha(b[k]) < 160) continue;
            ++dark_black;
            white_under += paper[k] == 255 && ink[k] < 32;
          }
          return 100 * dark <= 50 * dark_black && 100 * white_under >= 60 * dark_black;
        };
        const auto shows = [&](const std::vector<int>& ink) {
          for (size_t k = 0; k < ink.size(); ++k)
            if (std::abs(ink[k] - shown[k]) > 2) return false;
          return true;
        };
        const Look expected = reads_white(looks[kDark])    ? kDark
                              : reads_white(looks[kFaint]) ? kFaint
                                                           : kEdge;
        SCOPED_TRACE(Where(kind, points, ratio) + " (points), " + names[expected] + " expected");
        // Looks alike where he has no line inside: any of them is the one expected.
        EXPECT_TRUE(shows(looks[expected]));
        for (int l = 0; l < kLooks; ++l)
          if (l != expected && shows(looks[l]))
            EXPECT_TRUE(shows(looks[expected])) << names[l] << " shown";
        if (shows(looks[expected]) && !shows(looks[(expected + 1) % kLooks]) &&
            !shows(looks[(expected + 2) % kLooks]))
          ++taken[expected];
      }
  // Each look is taken somewhere among these men and sizes.
  for (int l = 0; l < kLooks; ++l) EXPECT_GT(taken[l], 0) << names[l];
}

}  // namespace
