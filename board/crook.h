// The rook ("R" or "r"). Moves along its rank and file.
#pragma once

#include "board/cman.h"

namespace tav {

class crook : public clineman {
 public:
  crook();

 protected:
  const char* cls() const override { return "crook"; }
};

}  // namespace tav
