/*
 * Fills the module state of the calling thread only; other threads keep their own values.
 */
#include "shared/bstatic.h"
#include "shared/modstate.h"

namespace tav::BGenUtil {

void InitGlobals(float twips_per_pixel_x, float twips_per_pixel_y) {
  module_state& m = current_module();
  m.TwipsPerPixelX = twips_per_pixel_x;
  m.TwipsPerPixelY = twips_per_pixel_y;
  m.QuoteChar.assign(1, '"');
  m.CrLf = std::string("\r\n");
}

}  // namespace tav::BGenUtil
