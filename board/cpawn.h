// The pawn ("P" or "p"): pushes, double steps, captures, takes en passant by the picture on the
// board, and moves onto the last rank to be promoted.
#pragma once

#include "board/cman.h"

namespace tav {

class cpawn : public cman {
 public:
  cpawn();
  std::string Get_EligibleSquares(const std::string& szFromSquare) override;
  std::string Get_PathToKing(const std::string& szFromSquare,
                             const std::string& szToSquare) override;

 protected:
  const char* cls() const override { return "cpawn"; }

 private:
  void execute_move(csquare& from, csquare& to) override;
  std::string eligible_squares_w(csquare& square);
  std::string eligible_squares_b(csquare& square);
  bool advance_w(csquare& from, csquare& to);
  bool capture(csquare& from, csquare& to, int32_t color);
  bool advance_b(csquare& from, csquare& to);
};

}  // namespace tav
