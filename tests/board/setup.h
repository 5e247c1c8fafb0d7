// Small helpers for board tests: men are placed from a text such as "Ke1 ke8 Bd4".
#pragma once

#include <sstream>
#include <string>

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

}  // namespace tav::testing
