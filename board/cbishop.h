// The bishop ("B" or "b"). Moves along its four diagonals.
#pragma once

#include "board/cman.h"

namespace tav {

class cbishop : public clineman {
 public:
  cbishop();

 protected:
  const char* cls() const override { return "cbishop"; }
};

}  // namespace tav
