#include "game/cgameline.h"

#include "board/cboard.h"

namespace tavrel {

cgameline::cgameline() = default;

cgameline::~cgameline() = default;

void cgameline::Initialize(CGame* game) {
  Game = game;
  Board = std::make_unique<cboard>();
  Board->Setup(this);
  Board->InitControls();
}

void cgameline::FreeObjects() {
  if (Board) Board->FreeObjects();
  Board.reset();
  Game = nullptr;
}

CGame* cgameline::Get_Game() { return Game; }

cboard* cgameline::Get_Board() { return Board.get(); }

int32_t cgameline::Get_FirstMoveColor() { return FirstMoveColor; }

void cgameline::Let_FirstMoveColor(int32_t value) { FirstMoveColor = value; }

}  // namespace tavrel
