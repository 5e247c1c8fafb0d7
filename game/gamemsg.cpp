#include "game/gamemsg.h"

#include "game/CGame.h"
#include "game/iuser.h"

namespace tav {

iuser& user_of(CGame* game) {
  // Holds nothing: one serves every caller without a game.
  static quietuser quiet;
  return game ? game->user() : quiet;
}

void show_message(CGame* game, const std::string& text) {
  user_of(game).message_box(text, plat::vbOKOnly, std::nullopt);
}

}  // namespace tav
