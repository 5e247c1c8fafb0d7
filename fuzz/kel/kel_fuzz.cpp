// Any bytes as a KEL file: the record signature is put in front when the bytes lack it, so every
// input takes the KEL road of the loader. The text read out of the record is never more than the
// file's bytes can expand to, and a load ends with 0 or 1, never a crash or a hang; a refused file
// leaves the game without lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/kel.h"
#include "fuzz/support/load_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.compare(0, 4, "PLXA") != 0) bytes.insert(0, "PLXA");
  const std::string text = tav::kel::kel_to_pgn(bytes);
  if (text.size() > tav::kel::kel_size_limit(bytes.size())) std::abort();
  // A record that carries no text fails the load before a game is touched: only the others are
  // loaded into a game.
  if (text.empty()) return 0;
  const auto type = fuzzing::LoadIntoGame("fuzz_kel_load", bytes);
  if (type && *type != tav::kelsfKEL) std::abort();
  return 0;
}
