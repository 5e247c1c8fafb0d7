#include "platform/services/screen.h"
#include "shared/bstatic.h"
#include "shared/modstate.h"

namespace tav::BGenUtil {

void InitGlobals() {
  ModuleState& m = Module();
  m.TwipsPerPixelX = plat::Screen::TwipsPerPixelX();
  m.TwipsPerPixelY = plat::Screen::TwipsPerPixelY();
  m.QuoteChar.assign(1, '"');
  m.CrLf = std::string("\r\n");
}

}  // namespace tav::BGenUtil
