// The chess table: owner of the chess font and of the views of the table.
#pragma once

#include <memory>

namespace tavrel {

class CGame;
class cchessfont;
class CTblBoard;
class CTblComments;
class CTblGrid;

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
  CTblComments* Get_TblComments();
  CTblGrid* Get_TblGrid();
  void SetTrace();

 private:
  CGame* Game = nullptr;
  std::unique_ptr<cchessfont> ChessFont;
  std::unique_ptr<CTblBoard> TblBoard;
  std::unique_ptr<CTblComments> TblComments;
  std::unique_ptr<CTblGrid> TblGrid;
  bool initialised_ = false;
  bool trace_ = false;
};

}  // namespace tavrel
