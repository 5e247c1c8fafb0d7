// Pictures of small opaque parts of controls (a label, a grid cell) kept by what they show, so
// that a part showing what some part showed before is copied instead of drawn again: text is
// laid out and drawn once for each look. A picture is made in the format, scale and resolution of
// the image the window paints on, so the copy holds the same pixels as a drawing made there.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;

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

}  // namespace plat
