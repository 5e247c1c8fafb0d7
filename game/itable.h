// What the game, its lines, boards and move lists need of the chess table. The table lives in the
// view; the view implements this and offers the function that makes it, which the game's maker
// hands to the game, so the model never includes the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class Label;
}  // namespace plat

namespace tav {

class CGame;
class cboard;
class ctbl;
class igridview;

class itable {
 public:
  virtual ~itable() = default;

  // The table itself, for the control, the files and the view.
  virtual ctbl* Get_tbl() = 0;
  virtual void SetTrace() = 0;

  // Locking the board: the line's lock and the game's lock; the game's lock also locks the
  // comment box.
  virtual void Let_LineLocked(bool value) = 0;
  virtual void Let_GameLocked(bool value) = 0;
  virtual void Let_CommentLocked(bool value) = 0;

  // Painting a square: the chess font's character for a man, the highlight colour, whether moves
  // are highlighted, and the label of square index 0 to 63 (false when the table has no view of
  // that square).
  virtual std::string Get_FontCharacter(const std::string& man) = 0;
  virtual uint32_t Get_HighlightColor() = 0;
  virtual bool Get_HighlightMoves() = 0;
  virtual bool Get_SquareLabel(int32_t index, plat::Label*& label) = 0;

  // The captured men of a board.
  virtual void DrawCapturedMen(cboard* board) = 0;

  // The comment box.
  virtual std::string Get_Comment() = 0;
  virtual void Let_Comment(const std::string& text) = 0;
  virtual bool Get_CommentChanged() = 0;
  virtual void Let_CommentChanged(bool value) = 0;

  // The move grid as values; none while the table has no grid bound. The view stays valid as long
  // as the table.
  virtual igridview* Get_MoveGrid() = 0;

  // Layout.
  virtual void DrawControl() = 0;
  virtual void Let_Orientation(int32_t value) = 0;
  virtual bool Get_ShowMoveGrid() = 0;
  virtual void Let_ShowMoveGrid(bool value) = 0;
  virtual bool Get_ShowChessBox() = 0;
  virtual void Let_ShowChessBox(bool value) = 0;

  // Lets the window system handle its pending events, so that the table stays drawn during long
  // work.
  virtual void DoEvents() = 0;
};

// Makes the table of a new game; the game's maker hands it to the game (CGame's constructor).
using TableFactory = std::unique_ptr<itable> (*)(CGame* game);

}  // namespace tav
