#include "platform/services/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace plat {

namespace {
constexpr float kDefaultTwipsPerPixel = 15.0f;

QScreen* primary() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                       : nullptr;
}
}  // namespace

float Screen::TwipsPerPixelX() {
  QScreen* s = primary();
  double dpi = s ? s->logicalDotsPerInchX() : 0;
  return dpi > 0 ? static_cast<float>(1440.0 / dpi) : kDefaultTwipsPerPixel;
}

float Screen::TwipsPerPixelY() {
  QScreen* s = primary();
  double dpi = s ? s->logicalDotsPerInchY() : 0;
  return dpi > 0 ? static_cast<float>(1440.0 / dpi) : kDefaultTwipsPerPixel;
}

}  // namespace plat
