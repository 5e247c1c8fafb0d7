#include "platform/forms/pictures.h"

#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Parts of at most this many pixels are kept (a board square, a grid cell, the grid's scroll
// bar); at most this many bytes of pictures: they are all let go when a new one would pass it.
constexpr qint64 kLargestPart = 160 * 160;
constexpr qint64 kMaxBytes = 12 << 20;
// A fill of this many scan lines or more is shared out to the toolkit's worker threads; a band of
// a picture drawn on its own has at most kBandLines.
constexpr int kThreadedLines = 96;
constexpr int kBandLines = 80;

struct Kept {
  PictureKey key;
  QSize size;
  QImage::Format format;
  qreal dpr;
  int dpi_x, dpi_y;
  bool operator==(const Kept& o) const {
    return size == o.size && format == o.format && dpr == o.dpr && dpi_x == o.dpi_x &&
           dpi_y == o.dpi_y && key == o.key;
  }
};

size_t qHash(const Kept& k, size_t seed = 0) {
  return qHashMulti(seed, k.key.text, k.key.font, k.key.fore, k.key.back, k.key.flags,
                    k.size.width(), k.size.height(), static_cast<int>(k.format), k.dpr, k.dpi_x,
                    k.dpi_y);
}

struct Store {
  QHash<Kept, QImage> pictures;
  qint64 bytes = 0;
};

Store& store() {
  static Store s;
  return s;
}

// The window's image a painter paints on; none for any other device.
const QImage* window_image(QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image || !p.device() ||
      p.device()->devType() != QInternal::Widget)
    return nullptr;
  return static_cast<const QImage*>(device);
}

}  // namespace

bool PaintPicture(QPainter& p, const QPoint& at, const QSize& size, const PictureKey& key,
                  const std::function<void(QPainter&)>& draw) {
  if (size.isEmpty() || static_cast<qint64>(size.width()) * size.height() > kLargestPart)
    return false;
  const QImage* target = window_image(p);
  if (!target) return false;
  const QImage::Format format = target->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return false;
  const QPaintDevice& widget = *p.device();
  Kept kept{
      key, size, format, widget.devicePixelRatioF(), widget.logicalDpiX(), widget.logicalDpiY()};
  Store& s = store();
  auto it = s.pictures.constFind(kept);
  if (it == s.pictures.constEnd()) {
    QImage picture(static_cast<int>(std::ceil(size.width() * kept.dpr)),
                   static_cast<int>(std::ceil(size.height() * kept.dpr)), format);
    picture.setDevicePixelRatio(kept.dpr);
    // The picture's resolution is the widget's, so that fonts have the same pixel size.
    picture.setDotsPerMeterX(std::lround(kept.dpi_x / 0.0254));
    picture.setDotsPerMeterY(std::lround(kept.dpi_y / 0.0254));
    if (picture.isNull() || picture.logicalDpiX() != kept.dpi_x ||
        picture.logicalDpiY() != kept.dpi_y)
      return false;
    {
      QPainter q(&picture);
      q.setLayoutDirection(p.layoutDirection());
      q.setRenderHints(p.renderHints());
      // The toolkit hands a fill of kThreadedLines scan lines or more to its worker threads, and
      // starting them (the first time in a process: making them) costs far more than the fills of
      // a part this small: a taller picture is drawn band by band, each clipped to fewer lines.
      const int band = std::max(1, static_cast<int>(kBandLines / kept.dpr));
      if (picture.height() < kThreadedLines) {
        draw(q);
      } else {
        for (int top = 0; top < size.height(); top += band) {
          q.save();
          q.setClipRect(QRect(0, top, size.width(), std::min(band, size.height() - top)));
          draw(q);
          q.restore();
        }
      }
    }
    const qint64 bytes = picture.sizeInBytes();
    if (s.bytes + bytes > kMaxBytes) {
      s.pictures.clear();
      s.bytes = 0;
    }
    s.bytes += bytes;
    it = s.pictures.insert(kept, std::move(picture));
  }
  p.drawImage(at, *it);
  return true;
}

}  // namespace plat
