// The king ("K" or "k"): steps to its neighbour squares, recognises castling by the picture on its
// first rank, and finds an enemy king next to it.
#pragma once

#include "board/cman.h"

namespace tav {

class cking : public cman {
 public:
  cking();
  std::string Get_EligibleSquares(const std::string& szFromSquare) override;
  std::string Get_PathToKing(const std::string& szFromSquare,
                             const std::string& szToSquare) override;

 protected:
  const char* cls() const override { return "cking"; }

 private:
  void execute_move(csquare& from, csquare& to) override;
  std::string eligible_squares(csquare& square);
  bool standard_move(csquare& from, csquare& to);
  bool castle_white(csquare& from, csquare& to);
  bool castle_black(csquare& from, csquare& to);
};

}  // namespace tav
