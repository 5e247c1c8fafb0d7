// The picture a host receives from the board view: a copy of what the screen showed, held by
// value. An empty picture stands for "no picture". Copies share the pixels until one is changed,
// so two pictures taken one after the other are independent objects.
#pragma once

#include <QImage>

namespace tav {

class StdPicture {
 public:
  StdPicture() = default;
  explicit StdPicture(QImage image) : image_(std::move(image)) {}

  bool IsNull() const { return image_.isNull(); }
  // Size in pixels; 0 for an empty picture.
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace tav
