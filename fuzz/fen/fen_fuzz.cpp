// Any bytes as a FEN tag: reading, rebuilding and the board conversions must never fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/cfen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tav::cfen f;
  f.Let_FENString(text);
  const std::string tag = f.Get_FENString();
  tav::cfen g;
  g.Let_FENString(tag);
  g.Let_B64Board(f.Get_B64Board());
  g.Let_FENBoard(text);
  (void)g.Get_FENString();
  return 0;
}
