// The chess table: owner of the chess font and of the views of the table.
#pragma once

#include <memory>

namespace tavrel {

class CGame;
class cchessfont;
class CTblBoard;

class ctbl {
 public:
  ctbl();
  ~ctbl();
  ctbl(const ctbl&) = delete;
  ctbl& operator=(const ctbl&) = delete;

  // Keeps the game and makes the views; the game calls it right after making the table.
  void Initialize(CGame* game);
  CGame* Get_Game();
  cchessfont* Get_ChessFont();
  CTblBoard* Get_TblBoard();
  void SetTrace();

 private:
  CGame* Game = nullptr;
  std::unique_ptr<cchessfont> ChessFont;
  std::unique_ptr<CTblBoard> TblBoard;
  bool initialised_ = false;
  bool trace_ = false;
};

}  // namespace tavrel
