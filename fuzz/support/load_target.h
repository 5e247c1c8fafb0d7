// What the loader's fuzz targets share: the one offscreen application, and a load of any bytes into
// a fresh game that must end with 0 or 1 and, when refused, leave the game without lines.
#pragma once

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/cdialogs.h"
#include "files/cpgnfile.h"
#include "files/cpgnload.h"
#include "game/CGame.h"
#include "platform/testing/script.h"
#include "view/ctblmodel.h"

namespace fuzzing {

// The process's application, made at the first call with the name of the first caller.
inline QApplication* App(const char* name) {
  static int argc = 1;
  static std::string program = name;
  static char* argv[] = {program.data(), nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return app;
}

// Loads `bytes` into a fresh game with every message box answered; aborts on a result other than
// 0 and 1 and on a refused load that leaves lines. The loaded file's type; none when refused.
inline std::optional<int32_t> LoadIntoGame(const char* app_name, const std::string& bytes) {
  App(app_name);
  plat::test::Script script;  // answers every message box and dialog
  // A game as the control makes it: the view's table, the dialogs as its user.
  tav::CGame game(&tav::make_view_table, std::make_shared<tav::cdialogs>());
  auto owned = std::make_unique<tav::cpgnfile>();
  tav::cpgnfile& file = *owned;
  game.Initialize(nullptr, std::move(owned));
  tav::cpgnload loader;
  loader.Let_Game(&game);
  const int32_t result = loader.load_pgn_text(bytes, &file, tav::road_of({}));
  if (result != 0 && result != 1) std::abort();
  if (result != 0 && game.Get_GameLines() != 0) std::abort();
  std::optional<int32_t> type;
  if (result == 0) type = file.Get_FileType();
  game.ClearGame();
  return type;
}

}  // namespace fuzzing
