// The pawn ("P" or "p"): pushes, double steps, captures, takes en passant by the picture on the
// board, and moves onto the last rank to be promoted. White and Black play by the same procedures,
// each in its own direction up or down the board.
#pragma once

#include "board/cman.h"

namespace tav {

class cpawn : public cman {
 public:
  cpawn();
  std::string Get_EligibleSquares(const std::string& szFromSquare) override;
  std::string Get_PathToKing(const std::string& szFromSquare,
                             const std::string& szToSquare) override;

  // The way a pawn of one colour goes: its step in ranks, its start, en passant and last ranks, the
  // enemy pawn and king letters, and the names its procedures trace under.
  struct pawn_direction {
    int32_t color;
    int32_t step;        // +1 up the board (White), -1 down (Black)
    int32_t start_rank;  // where the double step starts
    int32_t ep_rank;     // where it takes en passant from
    int32_t last_rank;   // where it is promoted
    char enemy_pawn;
    char enemy_king;
    const char* eligible_name;
    const char* advance_name;
    const char* capture_name;
  };

 protected:
  const char* cls() const override { return "cpawn"; }

 private:
  void execute_move(csquare& from, csquare& to) override;
  std::string eligible_squares(csquare& square, const pawn_direction& way);
  bool advance(csquare& from, csquare& to, const pawn_direction& way);
  bool capture(csquare& from, csquare& to, const pawn_direction& way);
};

}  // namespace tav
