#include "platform/forms/figures.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

namespace {

// A pixel at least a quarter covered by the outline or by the filled figure belongs to the man.
constexpr int kManAlpha = 64;
// An outline pixel half covered is drawn fully dark; fainter ones in proportion. Thin strokes of
// the outline figures (the knight, the queen's crown) cover no pixel whole at the usual sizes.
constexpr int kDarkAlpha = 128;
// Below this many device pixels to the em the lines inside a figure run together.
constexpr qreal kDetailPixels = 14;
// Above this many device pixels to the em a man is drawn straight from the font: his strokes are
// wide, and an image of him would be large.
constexpr qreal kLargestImaged = 128;
// Images kept at most; the board shows a few sizes of six men in one or two colours.
constexpr qsizetype kMaxKept = 256;

// One white man drawn on a transparent image: his inside white, his outline in the ink colour.
struct Figure {
  QImage image;
  QPoint offset;  // of the image's top left corner from the glyph's origin, logical pixels
};

// The coverage (alpha, 0 to 255) of a glyph drawn at `origin` on a w x h image at the ratio dpr.
std::vector<int> coverage(const QRawFont& font, quint32 glyph, QPointF origin, int w, int h,
                          qreal dpr) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    p.setPen(Qt::black);
    p.drawGlyphRun(origin, run);
  }
  std::vector<int> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y * w + x)] = qAlpha(row[x]);
  }
  return alpha;
}

Figure make_figure(const QRawFont& font, quint32 outline_glyph, quint32 filled_glyph, QColor ink,
                   qreal dpr) {
  QRectF box = font.boundingRect(outline_glyph);
  if (filled_glyph) box |= font.boundingRect(filled_glyph);
  // Whole logical pixels with a margin of two, so that the outside surrounds the man.
  const QRect logical = box.toAlignedRect().adjusted(-2, -2, 2, 2);
  const int w = std::max(1, static_cast<int>(std::ceil(logical.width() * dpr)));
  const int h = std::max(1, static_cast<int>(std::ceil(logical.height() * dpr)));
  const QPointF origin(-logical.left(), -logical.top());
  const std::vector<int> outline = coverage(font, outline_glyph, origin, w, h, dpr);
  const std::vector<int> filled = filled_glyph ? coverage(font, filled_glyph, origin, w, h, dpr)
                                               : std::vector<int>(outline.size(), 0);
  const auto at = [w](int x, int y) { return static_cast<size_t>(y * w + x); };

  // The outside: what is reached from the image's edge over pixels that are not the man's.
  std::vector<char> outside(outline.size(), 0);
  std::vector<QPoint> todo;
  for (int x = 0; x < w; ++x) todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
  for (int y = 0; y < h; ++y) todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
  while (!todo.empty()) {
    const QPoint q = todo.back();
    todo.pop_back();
    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
    const size_t k = at(q.x(), q.y());
    if (outside[k] || outline[k] >= kManAlpha || filled[k] >= kManAlpha) continue;
    outside[k] = 1;
    todo.insert(todo.end(),
                {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
  }
  const auto is_outside = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h || outside[at(x, y)];
  };

  const int darkest = *std::max_element(outline.begin(), outline.end());
  const int dark = std::min(kDarkAlpha, darkest);
  const auto line_alpha = [&](size_t k) {
    return dark == 0 ? 0 : std::min(255, outline[k] * 255 / dark);
  };
  // Deep inside: enclosed, and no neighbour outside, so no edge pixel of the man turns white.
  std::vector<char> deep(outline.size(), 0);
  int inside = 0, clear = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t k = at(x, y);
      deep[k] = !outside[k] && !is_outside(x - 1, y) && !is_outside(x + 1, y) &&
                !is_outside(x, y - 1) && !is_outside(x, y + 1);
      if (!deep[k]) continue;
      ++inside;
      if (line_alpha(k) < 64) ++clear;
    }
  // Where the lines inside a figure run together (below 14 pixels to the em, or when they would
  // darken two thirds of his inside: the queen's crown at small sizes), only his outer edge is
  // drawn, so that he is white inside his outline.
  const bool detail = font.pixelSize() * dpr >= kDetailPixels && 3 * clear >= inside;
  Figure f;
  f.offset = logical.topLeft();
  f.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  f.image.setDevicePixelRatio(dpr);
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(f.image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const size_t k = at(x, y);
      const int white = deep[k] ? 255 : filled[k];
      const int line = deep[k] && !detail ? 0 : line_alpha(k);
      // The ink over the white, both premultiplied.
      const int a = line + white * (255 - line) / 255;
      const int paper = white * (255 - line) / 255;
      row[x] = qRgba((ink.red() * line) / 255 + paper, (ink.green() * line) / 255 + paper,
                     (ink.blue() * line) / 255 + paper, a);
    }
  }
  return f;
}

const Figure& figure(const QRawFont& font, quint32 outline_glyph, quint32 filled_glyph, QColor ink,
                     qreal dpr) {
  static QHash<QString, Figure> kept;
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                          .arg(font.familyName(), font.styleName())
                          .arg(font.pixelSize())
                          .arg(outline_glyph)
                          .arg(filled_glyph)
                          .arg(ink.rgba())
                          .arg(dpr);
  auto it = kept.find(key);
  if (it != kept.end()) return *it;
  if (kept.size() >= kMaxKept) kept.clear();
  return *kept.insert(key, make_figure(font, outline_glyph, filled_glyph, ink, dpr));
}

}  // namespace

void DrawChessLine(QPainter& p, const QTextLine& line, const QPointF& at) {
  static const QString kWhite = QStringLiteral("\u2654\u2655\u2656\u2657\u2658\u2659");
  static const QString kBlack = QStringLiteral("\u265A\u265B\u265C\u265D\u265E\u265F");
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QColor ink = p.pen().color();
  for (const QGlyphRun& run : line.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QList<quint32> white = font.glyphIndexesForString(kWhite);
    const QList<quint32> black = font.glyphIndexesForString(kBlack);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    QList<quint32> other_glyphs;
    QList<QPointF> other_places;
    for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
      const qsizetype man = glyphs[i] ? white.indexOf(glyphs[i]) : -1;
      if (man < 0) {
        other_glyphs.append(glyphs[i]);
        other_places.append(places[i]);
        continue;
      }
      const quint32 filled = man < black.size() ? black[man] : 0;
      const QPointF origin = places[i] + at;
      if (font.pixelSize() * dpr > kLargestImaged) {
        // Strokes this large are many pixels wide: the filled figure in white, the outline over it.
        QGlyphRun one = run;
        one.setPositions({origin});
        p.save();
        if (filled) {
          one.setGlyphIndexes({filled});
          p.setPen(Qt::white);
          p.drawGlyphRun(QPointF(0, 0), one);
        }
        one.setGlyphIndexes({glyphs[i]});
        p.setPen(ink);
        p.drawGlyphRun(QPointF(0, 0), one);
        p.restore();
        continue;
      }
      const Figure& f = figure(font, glyphs[i], filled, ink, dpr);
      p.drawImage(
          QPointF(std::round(origin.x()) + f.offset.x(), std::round(origin.y()) + f.offset.y()),
          f.image);
    }
    if (other_glyphs.isEmpty()) continue;
    QGlyphRun rest = run;
    rest.setGlyphIndexes(other_glyphs);
    rest.setPositions(other_places);
    p.drawGlyphRun(at, rest);
  }
}

}  // namespace plat
