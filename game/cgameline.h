// A game line: one line of play with its own board.
#pragma once

#include <cstdint>
#include <memory>

namespace tavrel {

class CGame;
class cboard;

class cgameline {
 public:
  cgameline();
  ~cgameline();
  cgameline(const cgameline&) = delete;
  cgameline& operator=(const cgameline&) = delete;

  // Makes the line's board, binds it to the line and links it to the table's square labels.
  void Initialize(CGame* game);
  void FreeObjects();
  CGame* Get_Game();
  cboard* Get_Board();
  int32_t Get_FirstMoveColor();
  void Let_FirstMoveColor(int32_t value);

 private:
  CGame* Game = nullptr;
  std::unique_ptr<cboard> Board;
  int32_t FirstMoveColor = 1;
};

}  // namespace tavrel
