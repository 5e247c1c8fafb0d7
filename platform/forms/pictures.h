// Pictures of small opaque parts of controls (a label, a grid cell) kept by what they show, so
// that a part showing what some part showed before is copied instead of drawn again: text is
// laid out and drawn once for each look. A picture is made in the format, scale and resolution of
// the image the window paints on, so the copy holds the same pixels as a drawing made there.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

namespace plat {

// Everything a part's look depends on besides its size: its text, its font, its colours and the
// flags of how it draws them.
struct PictureKey {
  QString text;
  QFont font;
  uint32_t fore = 0;
  uint32_t back = 0;
  uint32_t flags = 0;
  bool operator==(const PictureKey& o) const {
    return fore == o.fore && back == o.back && flags == o.flags && text == o.text && font == o.font;
  }
};

// Paints a part of `size` pixels at `at` through `p`: the picture kept for `key`, or one drawn
// by `draw` (on a painter whose origin is the part's top left corner) and kept. Answers false,
// painting nothing, when no picture can stand for the drawing: the painter does not paint on an
// image of the window's kind, or the part is larger than a picture is kept for. Then the caller
// draws the part itself.
bool PaintPicture(QPainter& p, const QPoint& at, const QSize& size, const PictureKey& key,
                  const std::function<void(QPainter&)>& draw);

// The pictures of the many parts of one paint (the cells of a grid), looked up at the cost of
// their own text alone: what the parts share (the image the window paints on, with its format,
// scale and resolution, and each font) is looked at once, when the paint starts.
class PictureShelf {
 public:
  // A shelf for the paint through `p`; unusable when no picture can stand for a drawing through
  // it (it does not paint on an image of the window's kind).
  explicit PictureShelf(QPainter& p);
  bool Usable() const { return format_ != QImage::Format_Invalid; }
  // The ratio of the image's pixels to the paint's.
  qreal Scale() const { return dpr_; }
  // The number standing for a font on this shelf's pictures; 0 when the shelf is unusable.
  uint32_t Look(const QFont& font);

  // What a part shows besides its size and the look: its text as the caller holds it (the text
  // drawn follows from it alone), its colours and the flags of how it draws them.
  struct Part {
    uint32_t look = 0;
    std::string_view text;
    uint32_t fore = 0;
    uint32_t back = 0;
    uint32_t flags = 0;
  };
  // A kept picture.
  struct Picture;

  // As PaintPicture: the kept picture of the part, or one drawn by `draw` and kept; false when
  // none can stand for it (an unusable shelf, a look of 0, a part too large).
  template <class Draw>
  bool Paint(const QPoint& at, const QSize& size, const Part& part, Draw&& draw) {
    const Picture* kept = Find(size, part, nullptr);
    if (!kept) kept = Keep(size, part, nullptr, std::function<void(QPainter&)>(draw));
    if (!kept) return false;
    Copy(at, *kept);
    return true;
  }

  // The kept picture of a ground that many parts of its size share (a cell's back and lines),
  // drawn by `draw` when none is kept yet; null when none can stand for it.
  template <class Draw>
  const Picture* Ground(const QSize& size, const Part& ground, Draw&& draw) {
    const Picture* kept = Find(size, ground, nullptr);
    return kept ? kept : Keep(size, ground, nullptr, std::function<void(QPainter&)>(draw));
  }

  // Paints a part drawn over a ground of its size that shows where the part goes already (copied
  // by Paint, or as part of a larger ground): the part's picture is kept only where it differs
  // from the ground. The ground follows from the part: parts alike have grounds alike. False
  // when no picture can stand for the part; then the caller draws the part itself.
  template <class Draw>
  bool PaintOver(const QPoint& at, const QSize& size, const Picture& ground, const Part& part,
                 Draw&& draw) {
    const Picture* kept = Find(size, part, &ground);
    if (!kept) kept = Keep(size, part, &ground, std::function<void(QPainter&)>(draw));
    if (!kept) return false;
    Copy(at, *kept);
    return true;
  }

  // Copies a kept picture to `at`.
  void Copy(const QPoint& at, const Picture& picture);

 private:
  const Picture* Find(const QSize& size, const Part& part, const Picture* ground) const;
  // Draws the part and keeps its picture: whole, or where it differs from `ground`.
  const Picture* Keep(const QSize& size, const Part& part, const Picture* ground,
                      const std::function<void(QPainter&)>& draw);

  QPainter& painter_;
  QImage::Format format_ = QImage::Format_Invalid;
  qreal dpr_ = 1;
  int dpi_x_ = 0;
  int dpi_y_ = 0;
};

}  // namespace plat
