// Small helpers for board tests: men are placed from a text such as "Ke1 ke8 Bd4".
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/cboard.h"

namespace tav::testing {

inline void Place(cboard& board, const std::string& men) {
  std::istringstream in(men);
  std::string token;
  while (in >> token) board.Let_Man(token.substr(1, 2), token.substr(0, 1));
}

inline std::string Image(const std::string& men) {
  cboard board;
  Place(board, men);
  return board.Get_BoardImage();
}

// Random set-ups where a few men stand around the kings, so that checks, mates and stalemates are
// common: every second board leaves one side a lone king (mostly in a corner), or a king and a
// pawn; some boards hold two kings of a colour, some a pawn on its last rank, some the kings on
// their home squares beside rooks on their corners. Half the pawns stand on their start rank,
// a quarter on the fourth or fifth rank, where pawns take en passant. Seeded: the same boards every
// run.
inline std::vector<std::string> RandomImages(size_t count) {
  std::mt19937 random(20261215);
  auto below = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
  static constexpr const char kMen[] = "QRRBBNNPPPPqrrbbnnpppp";
  std::vector<std::string> images;
  for (size_t n = 0; n < count; ++n) {
    std::string image(64, ' ');
    auto put = [&](char man) {
      // A rank index for a pawn, -1 for any square.
      int32_t rank = -1;
      if (man == 'P' || man == 'p') {
        const int32_t pick = below(4);
        if (pick < 2) rank = man == 'P' ? 1 : 6;
        if (pick == 2) rank = 3 + below(2);
      }
      for (int32_t tries = 0; tries < 64; ++tries) {
        const int32_t at = rank >= 0 ? rank * 8 + below(8) : below(64);
        if (image[static_cast<size_t>(at)] != ' ') continue;
        image[static_cast<size_t>(at)] = man;
        return;
      }
    };
    // 1: Black has a lone king, 2: White.
    const int32_t lone = below(2) == 0 ? 1 + below(2) : 0;
    if (lone && below(4))
      image[static_cast<size_t>(below(2) * 7 + below(2) * 56)] = lone == 1 ? 'k' : 'K';
    if (!lone && below(4) == 0) {
      image[4] = 'K';
      image[60] = 'k';
      for (size_t corner : {0, 7, 56, 63})
        if (below(3)) image[corner] = corner < 8 ? 'R' : 'r';
    }
    if (image.find('K') == std::string::npos) put('K');
    if (image.find('k') == std::string::npos) put('k');
    if (below(10) == 0) put(below(2) ? 'K' : 'k');
    if (lone && below(2)) put(lone == 1 ? 'p' : 'P');
    const int32_t men = 1 + below(lone ? 6 : 9);
    for (int32_t i = 0; i < men; ++i) {
      char man = kMen[below(sizeof(kMen) - 1)];
      if (lone == 1 && man >= 'a') man = static_cast<char>(man - 'a' + 'A');
      if (lone == 2 && man < 'a') man = static_cast<char>(man - 'A' + 'a');
      put(man);
    }
    images.push_back(image);
  }
  return images;
}

}  // namespace tav::testing
