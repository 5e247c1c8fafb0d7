// What every kind of man shares: the board reference, the outcome of the last judged move, the
// trace flag and the forwarding of the chess-man interface to the class's own procedures.
#pragma once

#include <cstdint>
#include <string>

#include "board/ichessman.h"

namespace tav {

class csquare;

class cman : public ichessman {
 public:
  std::string Get_ShortMove();
  int32_t Get_MoveType();
  void Initialize(cboard* objBoard) override { Board = objBoard; }
  void SetTrace() override;
  virtual std::string Get_EligibleSquares(const std::string& szFromSquare) = 0;
  virtual std::string Get_PathToKing(const std::string& szFromSquare,
                                     const std::string& szToSquare) = 0;
  std::string Get_Module();  // the class name
  // Judges the move from one square to another: clears the last outcome, then the man's own rules.
  void ExecuteMove(const std::string& szFromSquare, const std::string& szToSquare) override;

  // ichessman
  std::string EligibleSquares(const std::string& szFromSquare) override {
    return Get_EligibleSquares(szFromSquare);
  }
  std::string Module() override { return Get_Module(); }
  int32_t MoveType() override { return Get_MoveType(); }
  std::string PathToKing(const std::string& szFromSquare, const std::string& szToSquare) override {
    return Get_PathToKing(szFromSquare, szToSquare);
  }
  std::string ShortMove() override { return Get_ShortMove(); }
  void renew() override {
    ShortMove_.clear();
    MoveType_ = 0;
  }

 protected:
  cman();
  // The class name used in trace lines.
  virtual const char* cls() const = 0;
  csquare& square_of(const std::string& name);
  virtual void execute_move(csquare& from, csquare& to) = 0;

  int32_t MoveType_ = 0;
  std::string ShortMove_;
  cboard* Board = nullptr;
  bool trace_ = false;
};

// Whether `list`, square names of two characters written one after another (as a man's eligible
// squares are), holds `square`; a text of any other length is in no list.
bool list_has_square(const std::string& list, const std::string& square);

// The bishop, rook, queen and knight: men that move along fixed directions, as far as the first
// occupied square (or one jump for the knight). They share the judgement of a move, the search for
// other men of the same letter (the qualifier of the move text) and the path to the king.
class clineman : public cman {
 public:
  // One direction of movement (a knight's jump for the knight), in files and ranks.
  struct line_step {
    int32_t file;
    int32_t rank;
    const char* name;  // the procedure that draws this ray or jump, in trace lines
  };
  std::string Get_EligibleSquares(const std::string& szFromSquare) override;
  std::string Get_PathToKing(const std::string& szFromSquare,
                             const std::string& szToSquare) override;

 protected:
  clineman(const line_step* steps, int32_t count, bool slides)
      : steps_(steps), count_(count), slides_(slides) {}

  std::string eligible_squares(csquare& square);
  std::string box_the_compass();
  std::string ray(const line_step& step);
  void execute_move(csquare& from, csquare& to) override;
  std::string dup_moves(csquare& from, csquare& to);

  int32_t ManColor = 0;
  int32_t File = 0;
  int32_t Rank = 0;
  int32_t EnemyColor = 0;

 private:
  const line_step* steps_;
  int32_t count_;
  bool slides_;
};

}  // namespace tav
