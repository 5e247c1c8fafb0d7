// What a square asks of the man standing on it. A square holds its man only through this interface
// and always passes its own square name as the from-square; the man reads the board at every call.
#pragma once

#include <cstdint>
#include <string>

#include "board/rule_values.h"

namespace tav {

class cboard;

class ichessman {
 public:
  virtual ~ichessman() = default;

  // Candidate squares of the man on szFromSquare, two characters each, nearest first per line.
  virtual std::string EligibleSquares(const std::string& szFromSquare) = 0;
  virtual void Initialize(cboard* objBoard) = 0;
  virtual std::string Module() = 0;
  // Judges the move; read the outcome through ShortMove and MoveType. Changes no square.
  virtual void ExecuteMove(const std::string& szFromSquare, const std::string& szToSquare) = 0;
  virtual int32_t MoveType() = 0;
  // Letter, the man's square, then the squares up to the king's square; "" without an attack.
  virtual std::string PathToKing(const std::string& szFromSquare,
                                 const std::string& szToSquare) = 0;
  virtual void SetTrace() = 0;
  virtual std::string ShortMove() = 0;
  // Forgets the last judged move, as a new man of the same kind on the same board starts.
  virtual void renew() = 0;
};

}  // namespace tav
