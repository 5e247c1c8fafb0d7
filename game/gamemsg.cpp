#include "game/gamemsg.h"

#include "platform/services/msgbox.h"

namespace tav {

void ShowMessage(const std::string& text) { plat::MsgBox(text, plat::vbOKOnly); }

}  // namespace tav
