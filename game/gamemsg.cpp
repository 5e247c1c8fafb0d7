#include "game/gamemsg.h"

#include "game/CGame.h"
#include "game/iuser.h"

namespace tav {

iuser& UserOf(CGame* game) {
  // Holds nothing: one serves every caller without a game.
  static quietuser quiet;
  return game ? game->Get_User() : quiet;
}

void ShowMessage(CGame* game, const std::string& text) {
  UserOf(game).MsgBox(text, plat::vbOKOnly, std::nullopt);
}

}  // namespace tav
