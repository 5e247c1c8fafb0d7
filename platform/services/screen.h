// The screen as the forms see it: size and twips per pixel.
#pragma once

namespace plat {

class Screen {
 public:
  // 1440 / the logical DPI of the primary screen; 15 (96 DPI) when no screen is known.
  static float TwipsPerPixelX();
  static float TwipsPerPixelY();
};

}  // namespace plat
