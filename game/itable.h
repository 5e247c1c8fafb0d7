// What the game, its lines, boards and move lists need of the chess table. The table lives in the
// view; the view implements this and registers a factory, so the model never includes the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/iboardview.h"

namespace plat {
class FlexGrid;
}  // namespace plat

namespace tav {

class CGame;
class ctbl;

// The board's part (painting squares by value, the line lock, the highlight, the captured men) is
// iboardview, which a game line hands its board.
class itable : public iboardview {
 public:
  virtual ~itable() = default;

  // The table itself, for the control, the files and the view.
  virtual ctbl* Get_tbl() = 0;
  virtual void SetTrace() = 0;

  // Locking the board: the game's lock (the line's lock is the board's); the game's lock also
  // locks the comment box.
  virtual void Let_GameLocked(bool value) = 0;
  virtual void Let_CommentLocked(bool value) = 0;

  // The comment box.
  virtual std::string Get_Comment() = 0;
  virtual void Let_Comment(const std::string& text) = 0;
  virtual bool Get_CommentChanged() = 0;
  virtual void Let_CommentChanged(bool value) = 0;

  // The move grid.
  virtual plat::FlexGrid* Get_MoveGrid() = 0;

  // Layout.
  virtual void DrawControl() = 0;
  virtual void Let_Orientation(int32_t value) = 0;
  virtual bool Get_ShowMoveGrid() = 0;
  virtual void Let_ShowMoveGrid(bool value) = 0;
  virtual bool Get_ShowChessBox() = 0;
  virtual void Let_ShowChessBox(bool value) = 0;
};

// Makes the table of a new game. The view registers it; a game made while none is registered has
// no table.
using TableFactory = std::unique_ptr<itable> (*)(CGame* game);
void RegisterTableFactory(TableFactory factory);
TableFactory Get_TableFactory();

}  // namespace tav
