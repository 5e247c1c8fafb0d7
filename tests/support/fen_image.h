// The board image (64 man letters by square index, a1 first, ' ' for an empty square) of the
// placement field of a FEN text ("rnbqkbnr/pppppppp/8/...", rank 8 first). Reading stops at the
// first blank, so a whole FEN text may be given.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

inline std::string ImageFromFen(std::string_view placement) {
  std::string image(64, ' ');
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == ' ') break;
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (rank >= 0 && file < 8) {
      image[static_cast<size_t>(rank * 8 + file)] = c;
      ++file;
    }
  }
  return image;
}

}  // namespace testing_support
