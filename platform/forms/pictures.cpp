#include "platform/forms/pictures.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

// Parts of at most this many pixels are kept (a board square, a grid cell, the grid's scroll
// bar); at most this many bytes of pictures: they are all let go when a new one would pass it.
constexpr qint64 kLargestPart = 160 * 160;
constexpr qint64 kMaxBytes = 12 << 20;
constexpr qint64 kEntryBytes = 160;
// At most this many looks are told apart; a look past them lets every look and picture go.
constexpr size_t kMaxLooks = 256;
// A fill of this many scan lines or more is shared out to the toolkit's worker threads; a band of
// a picture drawn on its own has at most kBandLines.
constexpr int kThreadedLines = 96;
constexpr int kBandLines = 80;

// What the pictures of one look share: the image they are copied to and the font they draw in.
struct Look {
  QFont font;
  QImage::Format format;
  qreal dpr;
  int dpi_x, dpi_y;
};

// A kept picture's key; `wide` tells a text of UTF-16 units from one of bytes; `ground` is the
// kept picture the part is drawn over, none for a part drawn whole.
struct KeyView {
  uint32_t look;
  int width, height;
  uint32_t fore, back, flags;
  bool wide;
  const void* ground;
  std::string_view text;
  bool operator==(const KeyView& o) const {
    return look == o.look && width == o.width && height == o.height && fore == o.fore &&
           back == o.back && flags == o.flags && wide == o.wide && ground == o.ground &&
           text == o.text;
  }
};

struct Kept {
  KeyView fields;  // whose text is a view of `text`, the copy held here
  std::string text;
  explicit Kept(const KeyView& key) : fields(key), text(key.text) { fields.text = text; }
  Kept(const Kept& o) : Kept(o.fields) {}
  Kept& operator=(const Kept&) = delete;
  KeyView View() const { return fields; }
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    for (const uint64_t v : {uint64_t{k.look} << 32 | k.flags, uint64_t{k.fore} << 32 | k.back,
                             uint64_t(uint32_t(k.width)) << 32 | uint32_t(k.height) << 1 | k.wide,
                             uint64_t(reinterpret_cast<uintptr_t>(k.ground))})
      h = (h ^ v) * 0x9E3779B97F4A7C15ull + (h >> 29);
    return h;
  }
  size_t operator()(const Kept& k) const { return (*this)(k.View()); }
};

struct KeyEqual {
  using is_transparent = void;
  static KeyView View(const KeyView& k) { return k; }
  static KeyView View(const Kept& k) { return k.View(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return View(a) == View(b);
  }
};

}  // namespace

// A kept picture: the part whole, or where it differs from the ground it is drawn over (none
// where it does not differ at all), at `offset` from the part's top left corner.
struct PictureShelf::Picture {
  QImage image;
  QPoint offset;
};

namespace {

using Picture = PictureShelf::Picture;

struct Store {
  std::vector<Look> looks;  // look n is looks[n - 1] of the generation
  uint32_t generation = 0;
  // Let go all at once: a picture drawn over another never outlives it.
  std::unordered_map<Kept, Picture, KeyHash, KeyEqual> pictures;
  qint64 bytes = 0;
};

Store& TheStore() {
  static Store s;
  return s;
}

// A look's number holds the generation of the looks it was given in: a number of looks let go
// since finds nothing.
constexpr int kLookBits = 16;
uint32_t LookNumber(uint32_t generation, size_t index) {
  return (generation << kLookBits) | static_cast<uint32_t>(index + 1);
}
const Look* LookOf(const Store& s, uint32_t number) {
  const uint32_t index = number & ((1u << kLookBits) - 1);
  if (index == 0 || (number >> kLookBits) != (s.generation & ((1u << (32 - kLookBits)) - 1)) ||
      index > s.looks.size())
    return nullptr;
  return &s.looks[index - 1];
}

// The window's image a painter paints on; none for any other device.
const QImage* WindowImage(QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image || !p.device() ||
      p.device()->devType() != QInternal::Widget)
    return nullptr;
  return static_cast<const QImage*>(device);
}

}  // namespace

PictureShelf::PictureShelf(QPainter& p) : painter_(p) {
  const QImage* target = WindowImage(p);
  if (!target) return;
  const QImage::Format format = target->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return;
  const QPaintDevice& widget = *p.device();
  format_ = format;
  dpr_ = widget.devicePixelRatioF();
  dpi_x_ = widget.logicalDpiX();
  dpi_y_ = widget.logicalDpiY();
}

uint32_t PictureShelf::Look(const QFont& font) {
  if (!Usable()) return 0;
  Store& s = TheStore();
  for (size_t i = 0; i < s.looks.size(); ++i) {
    const plat::Look& l = s.looks[i];
    if (l.format == format_ && l.dpr == dpr_ && l.dpi_x == dpi_x_ && l.dpi_y == dpi_y_ &&
        l.font == font)
      return LookNumber(s.generation, i);
  }
  if (s.looks.size() >= kMaxLooks) {
    s.looks.clear();
    s.pictures.clear();
    s.bytes = 0;
    ++s.generation;
  }
  s.looks.push_back({font, format_, dpr_, dpi_x_, dpi_y_});
  return LookNumber(s.generation, s.looks.size() - 1);
}

namespace {
KeyView KeyViewOf(const QSize& size, const PictureShelf::Part& part, bool wide,
                  const Picture* ground) {
  return {part.look,  size.width(), size.height(), part.fore, part.back,
          part.flags, wide,         ground,        part.text};
}

const Picture* FindPicture(const QSize& size, const PictureShelf::Part& part, bool wide,
                           const Picture* ground) {
  const Store& s = TheStore();
  auto it = s.pictures.find(KeyViewOf(size, part, wide, ground));
  return it == s.pictures.end() ? nullptr : &it->second;
}

// The picture of a part drawn whole, in the look's format, scale and resolution; null when none
// can be made for it.
QImage DrawWhole(QPainter& p, const QSize& size, const Look& look,
                 const std::function<void(QPainter&)>& draw) {
  QImage picture(static_cast<int>(std::ceil(size.width() * look.dpr)),
                 static_cast<int>(std::ceil(size.height() * look.dpr)), look.format);
  picture.setDevicePixelRatio(look.dpr);
  // The picture's resolution is the widget's, so that fonts have the same pixel size.
  picture.setDotsPerMeterX(std::lround(look.dpi_x / 0.0254));
  picture.setDotsPerMeterY(std::lround(look.dpi_y / 0.0254));
  if (picture.isNull() || picture.logicalDpiX() != look.dpi_x ||
      picture.logicalDpiY() != look.dpi_y)
    return {};
  QPainter q(&picture);
  q.setLayoutDirection(p.layoutDirection());
  q.setRenderHints(p.renderHints());
  // The toolkit hands a fill of kThreadedLines scan lines or more to its worker threads, and
  // starting them (the first time in a process: making them) costs far more than the fills of
  // a part this small: a taller picture is drawn band by band, each clipped to fewer lines.
  const int band = std::max(1, static_cast<int>(kBandLines / look.dpr));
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
  return picture;
}

// The rectangle of the pixels where a picture differs from its ground, of the same size and
// format; empty where it does not differ.
QRect Differing(const QImage& picture, const QImage& ground) {
  int left = picture.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
    int first = 0;
    while (first < picture.width() && a[first] == b[first]) ++first;
    if (first == picture.width()) continue;
    int last = picture.width() - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws the picture of a part and keeps it: whole, or where it differs from the ground it is drawn
// over; null when none can be made for it.
const Picture* KeepPicture(QPainter& p, const QSize& size, const PictureShelf::Part& part,
                           bool wide, const Picture* ground,
                           const std::function<void(QPainter&)>& draw) {
  if (size.isEmpty() || static_cast<qint64>(size.width()) * size.height() > kLargestPart)
    return nullptr;
  Store& s = TheStore();
  const Look* look = LookOf(s, part.look);
  if (!look) return nullptr;
  Picture picture{DrawWhole(p, size, *look, draw), QPoint()};
  if (picture.image.isNull()) return nullptr;
  // Cut to where it differs from its ground, on whole pixels of the part (a picture of another
  // scale is kept whole, drawn over its ground).
  if (ground && look->dpr == 1 && ground->offset.isNull() &&
      ground->image.size() == picture.image.size() &&
      ground->image.format() == picture.image.format()) {
    const QRect cut = Differing(picture.image, ground->image);
    picture.image = cut.isEmpty() ? QImage() : picture.image.copy(cut);
    picture.offset = cut.topLeft();
  }
  // What the picture holds, with its key and its place in the store: a part that differs from its
  // ground nowhere counts too.
  const qint64 bytes =
      picture.image.sizeInBytes() + kEntryBytes + static_cast<qint64>(part.text.size());
  if (s.bytes + bytes > kMaxBytes) {
    // Every picture goes, the ground too: the part is drawn whole this once.
    if (ground) {
      s.pictures.clear();
      s.bytes = 0;
      return nullptr;
    }
    s.pictures.clear();
    s.bytes = 0;
  }
  s.bytes += bytes;
  return &s.pictures.emplace(Kept(KeyViewOf(size, part, wide, ground)), std::move(picture))
              .first->second;
}

void DrawPicture(QPainter& p, const QPoint& at, const Picture& picture) {
  if (!picture.image.isNull()) p.drawImage(at + picture.offset, picture.image);
}
}  // namespace

const PictureShelf::Picture* PictureShelf::Find(const QSize& size, const Part& part,
                                                const Picture* ground) const {
  return FindPicture(size, part, false, ground);
}

const PictureShelf::Picture* PictureShelf::Keep(const QSize& size, const Part& part,
                                                const Picture* ground,
                                                const std::function<void(QPainter&)>& draw) {
  return KeepPicture(painter_, size, part, false, ground, draw);
}

void PictureShelf::Copy(const QPoint& at, const Picture& picture) {
  DrawPicture(painter_, at, picture);
}

bool PaintPicture(QPainter& p, const QPoint& at, const QSize& size, const PictureKey& key,
                  const std::function<void(QPainter&)>& draw) {
  PictureShelf shelf(p);
  const PictureShelf::Part part{
      shelf.Look(key.font),
      std::string_view(reinterpret_cast<const char*>(key.text.utf16()),
                       static_cast<size_t>(key.text.size()) * sizeof(char16_t)),
      key.fore, key.back, key.flags};
  if (part.look == 0) return false;
  const Picture* picture = FindPicture(size, part, true, nullptr);
  if (!picture) picture = KeepPicture(p, size, part, true, nullptr, draw);
  if (!picture) return false;
  DrawPicture(p, at, *picture);
  return true;
}

}  // namespace plat
