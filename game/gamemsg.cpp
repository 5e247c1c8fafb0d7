#include "game/gamemsg.h"

#if __has_include("platform/services/msgbox.h")
#include "platform/services/msgbox.h"
#endif

namespace tavrel {

void ShowMessage(const std::string& text) {
#if __has_include("platform/services/msgbox.h")
  plat::MsgBox(text, plat::vbOKOnly);
#else
  (void)text;
#endif
}

}  // namespace tavrel
