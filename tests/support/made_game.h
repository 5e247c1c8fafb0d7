// A game made as the control makes it: its table made by the view, its questions answered by the
// dialogs (and so by the script of a test, where one is installed).
#pragma once

#include <memory>

#include "dialogs/cdialogs.h"
#include "game/CGame.h"
#include "view/ctblmodel.h"

namespace testing_support {

// A game in place: `tav::CGame game = testing_support::ViewGame();`.
inline tav::CGame ViewGame() {
  return tav::CGame(&tav::make_view_table, std::make_shared<tav::cdialogs>());
}

inline std::unique_ptr<tav::CGame> MakeGame() {
  return std::make_unique<tav::CGame>(&tav::make_view_table, std::make_shared<tav::cdialogs>());
}

}  // namespace testing_support
