// Any bytes as a game file loaded into a game: the load ends with 0 or 1, never a crash or a hang,
// and a refused file leaves the game it had.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/load_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::LoadIntoGame("fuzz_pgn_load", std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
