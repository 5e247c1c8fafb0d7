// The queen ("Q" or "q"). Moves along ranks, files and diagonals.
#pragma once

#include "board/cman.h"

namespace tav {

class cqueen : public clineman {
 public:
  cqueen();

 protected:
  const char* cls() const override { return "cqueen"; }
};

}  // namespace tav
