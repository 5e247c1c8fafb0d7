// The chess table: owner of the chess font and of the views of the table.
#pragma once

#include <cstdint>
#include <memory>

namespace tavrel {

class CGame;
class cchessfont;
class CTblBoard;
class CTblCaptured;
class CTblComments;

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
  // The captured-men view.
  CTblCaptured* Get_TblTaken();
  // The comment view.
  CTblComments* Get_TblComments();
  void SetTrace();
  // Whether the move grid and the chess box show; each change redraws the table.
  bool Get_ShowMoveGrid() const { return ShowMoveGrid; }
  void Let_ShowMoveGrid(bool value);
  bool Get_ShowChessBox() const { return ShowChessBox; }
  void Let_ShowChessBox(bool value);
  int32_t Get_Orientation() const { return Orientation; }
  // Stores a new orientation and redraws; the same value again changes nothing.
  void Let_Orientation(int32_t value);
  // Lays out and draws the table; counts its runs.
  void DrawControl();
  int32_t Get_DrawCount() const { return draw_count_; }

 private:
  CGame* Game = nullptr;
  std::unique_ptr<cchessfont> ChessFont;
  std::unique_ptr<CTblBoard> TblBoard;
  std::unique_ptr<CTblCaptured> TblTaken;
  std::unique_ptr<CTblComments> TblComments;
  bool ShowMoveGrid = false;
  bool ShowChessBox = false;
  int32_t Orientation = 1;
  int32_t draw_count_ = 0;
  bool initialised_ = false;
  bool trace_ = false;
};

}  // namespace tavrel
