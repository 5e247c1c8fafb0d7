#include "platform/forms/figures.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

namespace {

// A pixel at least a quarter covered by the outline or by the filled figure belongs to the man.
constexpr int kManAlpha = 64;
// A pixel half covered is drawn fully dark; fainter ones in proportion. Thin strokes of the outline
// figures (the knight, the queen's crown) and the small men's edges cover no pixel whole.
constexpr int kDarkAlpha = 128;
// A pixel of ink at least this opaque reads as dark on every square colour.
constexpr int kReadsDark = 160;
// A White man reads as white when he is at most this share (percent) as dark as his Black
// counterpart, and white over at least this share of what the Black one covers.
constexpr int kDarkShare = 50;
constexpr int kWhiteShare = 60;
// Ink below this alpha over white still reads as white.
constexpr int kClearAlpha = 32;
// Lines inside a White man drawn fainter, at most this alpha, where dark ones would darken him.
constexpr int kFaintAlpha = 128;
// Above this many device pixels to the em a man is drawn straight from the font: his strokes are
// wide, and an image of him would be large.
constexpr qreal kLargestImaged = 128;
// Images kept at most; the board shows a few sizes of six men in two colours.
constexpr qsizetype kMaxKept = 256;

// One man drawn on a transparent image in the ink colour, a White man white inside.
struct Figure {
  QImage image;
  QPointF offset;  // of the image's top left corner from the glyph's origin, logical pixels
};

// The coverage (alpha, 0 to 255) of a glyph drawn at `origin` on a w x h image at the ratio dpr.
std::vector<int> Coverage(const QRawFont& font, quint32 glyph, QPointF origin, int w, int h,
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

// Coverage made darker, so that a pixel half covered is fully dark: the strokes of a small man
// are narrower than a pixel and would otherwise be grey, a Black man grey on a dark square.
std::vector<int> Inked(const std::vector<int>& cover) {
  const int darkest = cover.empty() ? 0 : *std::max_element(cover.begin(), cover.end());
  const int dark = std::min(kDarkAlpha, darkest);
  std::vector<int> ink(cover.size(), 0);
  if (dark == 0) return ink;
  for (size_t k = 0; k < cover.size(); ++k) ink[k] = std::min(255, cover[k] * 255 / dark);
  return ink;
}

// The premultiplied pixel of ink of alpha `line` over white of alpha `white`.
QRgb Paint(QColor ink, int line, int white) {
  const int a = line + white * (255 - line) / 255;
  const int paper = white * (255 - line) / 255;
  return qRgba((ink.red() * line) / 255 + paper, (ink.green() * line) / 255 + paper,
               (ink.blue() * line) / 255 + paper, a);
}

// The image's frame around the glyphs: whole device pixels with a margin of two logical pixels,
// so that the outside surrounds the man. The glyph's origin lies on a corner of a device pixel in
// every frame, so that at any ratio (1.5 too) a White man's image and his Black counterpart's
// hold the glyph at one place in the pixels, and are drawn over the same pixels.
struct Canvas {
  QPointF corner;  // the image's top left corner from the glyph's origin, logical pixels
  int w, h;        // device pixels
  QPointF origin;  // the glyph's origin in the image, logical pixels
};

Canvas FrameOf(const QRawFont& font, quint32 a, quint32 b, qreal dpr) {
  QRectF box = font.boundingRect(a);
  if (b) box |= font.boundingRect(b);
  const int margin = static_cast<int>(std::ceil(2 * dpr));
  const QRect device = QRectF(box.topLeft() * dpr, box.size() * dpr)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);
  Canvas f;
  f.corner = QPointF(device.left() / dpr, device.top() / dpr);
  f.w = std::max(1, device.width());
  f.h = std::max(1, device.height());
  f.origin = -f.corner;
  return f;
}

// A Black man: the font's filled figure with its half covered pixels fully dark.
Figure MakeBlack(const QRawFont& font, quint32 glyph, QColor ink, qreal dpr) {
  const Canvas fr = FrameOf(font, glyph, 0, dpr);
  const std::vector<int> line = Inked(Coverage(font, glyph, fr.origin, fr.w, fr.h, dpr));
  Figure f;
  f.offset = fr.corner;
  f.image = QImage(fr.w, fr.h, QImage::Format_ARGB32_Premultiplied);
  f.image.setDevicePixelRatio(dpr);
  for (int y = 0; y < fr.h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(f.image.scanLine(y));
    for (int x = 0; x < fr.w; ++x) row[x] = Paint(ink, line[static_cast<size_t>(y * fr.w + x)], 0);
  }
  return f;
}

// A White man: white inside a dark edge. His shape is his Black counterpart's, the filled figure
// of the same man, so that both colours of a kind have one outline at every size (the font's own
// White figure, an outline a pixel or less wide at the small sizes, runs the queen's points and the
// bishop's mitre together there); inside it he is the Black man's negative, dark where the Black
// one shows white lines. Only a font without the filled figure gives him the outline figure's shape
// and lines.
Figure MakeWhite(const QRawFont& font, quint32 outline_glyph, quint32 filled_glyph, QColor ink,
                 qreal dpr) {
  const Canvas fr = FrameOf(font, outline_glyph, filled_glyph, dpr);
  const int w = fr.w, h = fr.h;
  const std::vector<int> shape =
      Coverage(font, filled_glyph ? filled_glyph : outline_glyph, fr.origin, w, h, dpr);
  const auto at = [w](int x, int y) { return static_cast<size_t>(y * w + x); };

  // The outside: what is reached from the image's edge over pixels that are not the man's.
  std::vector<char> outside(shape.size(), 0);
  std::vector<QPoint> todo;
  for (int x = 0; x < w; ++x) todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
  for (int y = 0; y < h; ++y) todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
  while (!todo.empty()) {
    const QPoint q = todo.back();
    todo.pop_back();
    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
    const size_t k = at(q.x(), q.y());
    if (outside[k] || shape[k] >= kManAlpha) continue;
    outside[k] = 1;
    todo.insert(todo.end(),
                {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
  }
  const auto is_outside = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h || outside[at(x, y)];
  };

  // The lines inside him: the Black man's white lines in dark, or the outline figure's own lines.
  const std::vector<int> ink_of_shape = Inked(shape);
  std::vector<int> lines(shape.size());
  for (size_t k = 0; k < lines.size(); ++k)
    lines[k] = filled_glyph ? 255 - ink_of_shape[k] : ink_of_shape[k];

  // His edge: a pixel of his beside the outside, drawn fully dark so that his outline is whole
  // however faint the font's stroke is there. Beyond it his fringe is the Black man's, smoothed as
  // the Black man is, so that he covers what the Black man covers and nothing more.
  std::vector<int> edge_line(shape.size(), 0), inner_line(shape.size(), 0);
  std::vector<int> white(shape.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t k = at(x, y);
      if (outside[k]) {
        edge_line[k] = ink_of_shape[k];
        continue;
      }
      const bool edge = is_outside(x - 1, y) || is_outside(x + 1, y) || is_outside(x, y - 1) ||
                        is_outside(x, y + 1);
      white[k] = 255;
      if (edge)
        edge_line[k] = 255;
      else
        inner_line[k] = lines[k];
    }
  // He reads as white beside his Black counterpart when he is at most kDarkShare percent as dark
  // and white over kWhiteShare percent of what the Black one covers.
  const std::vector<int> black_line =
      filled_glyph ? ink_of_shape : std::vector<int>(shape.size(), 0);
  const auto reads_white = [&](const std::vector<int>& line, const std::vector<int>& paper) {
    int dark = 0, black = 0, covered_white = 0;
    for (size_t k = 0; k < line.size(); ++k) {
      dark += line[k] >= kReadsDark;
      if (black_line[k] < kReadsDark) continue;
      ++black;
      covered_white += paper[k] == 255 && line[k] < kClearAlpha;
    }
    // A font without the filled figure leaves nothing to weigh him against: his lines stay.
    if (black == 0) return true;
    return 100 * dark <= kDarkShare * black && 100 * covered_white >= kWhiteShare * black;
  };
  // The first of three looks that reads so: the lines inside him as dark as his edge; the same
  // lines fainter; his edge alone, which is taken also where it does not read so (the smallest
  // sizes, the queen's narrow points): the lines give way, his shape never does.
  std::vector<int> line(shape.size());
  for (size_t k = 0; k < line.size(); ++k) line[k] = std::max(edge_line[k], inner_line[k]);
  if (!reads_white(line, white)) {
    for (size_t k = 0; k < line.size(); ++k)
      line[k] = std::max(edge_line[k], inner_line[k] * kFaintAlpha / 255);
    if (!reads_white(line, white)) line = edge_line;
  }
  Figure f;
  f.offset = fr.corner;
  f.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  f.image.setDevicePixelRatio(dpr);
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(f.image.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = Paint(ink, line[at(x, y)], white[at(x, y)]);
  }
  return f;
}

// The man drawn with `glyph`: a White man when `white` is set, in the shape of `filled_glyph`, the
// filled figure of the same man (0 when the font has none); a Black man otherwise.
const Figure& KeptFigure(const QRawFont& font, quint32 glyph, bool white, quint32 filled_glyph,
                         QColor ink, qreal dpr) {
  static QHash<QString, Figure> kept;
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                          .arg(font.familyName(), font.styleName())
                          .arg(font.pixelSize())
                          .arg(glyph)
                          .arg(white)
                          .arg(filled_glyph)
                          .arg(ink.rgba())
                          .arg(dpr);
  auto it = kept.find(key);
  if (it != kept.end()) return *it;
  if (kept.size() >= kMaxKept) kept.clear();
  return *kept.insert(key, white ? MakeWhite(font, glyph, filled_glyph, ink, dpr)
                                 : MakeBlack(font, glyph, ink, dpr));
}

// A man's origin moved to the nearest corner of a device pixel, so that his image is copied onto
// the device pixel for pixel, at every ratio and wherever the painter stands; a painter turned or
// sheared takes the nearest whole logical pixel.
QPointF OnDevicePixel(const QPainter& p, QPointF origin) {
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || !t.isInvertible())
    return QPointF(std::round(origin.x()), std::round(origin.y()));
  const QPointF device = t.map(origin);
  return t.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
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
      const qsizetype dark_man = glyphs[i] && man < 0 ? black.indexOf(glyphs[i]) : -1;
      if (man < 0 && dark_man < 0) {
        other_glyphs.append(glyphs[i]);
        other_places.append(places[i]);
        continue;
      }
      const quint32 filled = man >= 0 && man < black.size() ? black[man] : 0;
      const QPointF origin = places[i] + at;
      if (font.pixelSize() * dpr > kLargestImaged) {
        // Strokes this large are many pixels wide: a White man is the filled figure in white with
        // the outline over it, a Black man the font's figure.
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
      const Figure& f = KeptFigure(font, glyphs[i], man >= 0, filled, ink, dpr);
      p.drawImage(OnDevicePixel(p, origin) + f.offset, f.image);
    }
    if (other_glyphs.isEmpty()) continue;
    QGlyphRun rest = run;
    rest.setGlyphIndexes(other_glyphs);
    rest.setPositions(other_places);
    p.drawGlyphRun(at, rest);
  }
}

}  // namespace plat
