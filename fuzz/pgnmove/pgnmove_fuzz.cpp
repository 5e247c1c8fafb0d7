// Any bytes as a move for the SAN reader, on the start position or, when the input is long enough,
// on a board image and an en passant square taken from its first 66 bytes. The reader must never
// fail, and a move it does not find must leave the board as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/cboard.h"
#include "files/cpgnmove.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tav::cboard board;
  tav::cpgnmove reader;
  reader.Let_Board(&board, false);
  std::string move = bytes;
  if (bytes.size() >= 66) {
    board.Let_BoardImage(bytes.substr(0, 64));
    reader.Let_EPSquare(bytes.substr(64, 2));
    move = bytes.substr(66);
  } else {
    board.SetStartingPosition();
    reader.Let_EPSquare("-");
  }
  const std::string before = board.Get_BoardImage();
  reader.Let_PGNMove(move);
  if (reader.Get_FromSquare().empty() && board.Get_BoardImage() != before) std::abort();
  // A second move on the changed board, as the loader reads one move after another.
  reader.Let_PGNMove("B" + move);
  return 0;
}
