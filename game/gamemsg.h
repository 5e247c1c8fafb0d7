// How the game's classes reach the user: the user of their game, and the message box of the game's
// classes (the text with an OK button and no title of its own).
#pragma once

#include <string>

namespace tav {

class CGame;
class iuser;

// The user the game was given; the quiet user when there is no game.
iuser& user_of(CGame* game);

void show_message(CGame* game, const std::string& text);

}  // namespace tav
