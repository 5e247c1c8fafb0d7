// The knight ("N" or "n"). Jumps to the eight squares a knight's move away.
#pragma once

#include "board/cman.h"

namespace tav {

class cknight : public clineman {
 public:
  cknight();

 protected:
  const char* cls() const override { return "cknight"; }
};

}  // namespace tav
