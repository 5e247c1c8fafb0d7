// The message box of the game's classes: the text with an OK button and no title of its own.
#pragma once

#include <string>

namespace tav {

void ShowMessage(const std::string& text);

}  // namespace tav
