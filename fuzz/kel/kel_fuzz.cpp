// Any bytes as a KEL file: the record signature is put in front when the bytes lack it, so every
// input takes the KEL road of the loader. The text read out of the record is never more than the
// file's bytes can expand to, and a load ends with 0 or 1, never a crash or a hang; a refused file
// leaves the game without lines.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/cpgnfile.h"
#include "files/cpgnload.h"
#include "game/CGame.h"
#include "platform/testing/script.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "fuzz_kel_load";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.compare(0, 4, "PLXA") != 0) bytes.insert(0, "PLXA");
  const std::string text = tavrel::cpgnload::kel_to_pgn(bytes);
  if (text.size() > tavrel::cpgnload::kel_size_limit(bytes.size())) std::abort();
  // A record that carries no text fails the load before a game is touched: only the others are
  // loaded into a game.
  if (text.empty()) return 0;
  App();
  plat::test::Script script;  // answers every message box
  tavrel::CGame game;
  game.Initialize(nullptr);
  tavrel::cpgnload loader;
  loader.Let_Game(&game);
  const int32_t result = loader.LoadPGNText(bytes, game.Get_PGNFile());
  if (result != 0 && result != 1) std::abort();
  if (result != 0 && game.Get_GameLines() != 0) std::abort();
  if (result == 0 && game.Get_PGNFile()->Get_FileType() != tavrel::kelsfKEL) std::abort();
  game.ClearGame();
  return 0;
}
