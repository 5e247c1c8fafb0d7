// Any bytes as a game file loaded into a game: the load ends with 0 or 1, never a crash or a hang,
// and a refused file leaves the game it had.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/cpgnfile.h"
#include "files/cpgnload.h"
#include "game/CGame.h"
#include "platform/testing/script.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "fuzz_pgn_load";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  plat::test::Script script;  // answers every message box and dialog
  const std::string text(reinterpret_cast<const char*>(data), size);
  tavrel::CGame game;
  game.Initialize(nullptr);
  tavrel::cpgnload loader;
  loader.Let_Game(&game);
  const int32_t result = loader.LoadPGNText(text, game.Get_PGNFile());
  if (result != 0 && result != 1) std::abort();
  if (result != 0 && game.Get_GameLines() != 0) std::abort();
  game.ClearGame();
  return 0;
}
