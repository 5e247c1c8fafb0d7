#include "game/gamemsg.h"

#include "platform/services/msgbox.h"

namespace tavrel {

void ShowMessage(const std::string& text) { plat::MsgBox(text, plat::vbOKOnly); }

}  // namespace tavrel
