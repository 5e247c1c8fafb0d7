// What the game, its lines, boards and move lists need of the chess table. The table lives in the
// view; the view implements this and offers the function that makes it, which the game's maker
// hands to the game, so the model never includes the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/iboardview.h"

namespace tav {

class CGame;
class ctbl;
class igridview;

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
  virtual void set_comment_locked(bool value) = 0;

  // The comment box.
  virtual std::string Get_Comment() = 0;
  virtual void Let_Comment(const std::string& text) = 0;
  virtual bool Get_CommentChanged() = 0;
  virtual void Let_CommentChanged(bool value) = 0;

  // The move grid as values; none while the table has no grid bound. The view stays valid as long
  // as the table.
  virtual igridview* move_grid() = 0;

  // Layout.
  virtual void DrawControl() = 0;
  // How many layouts the table has started.
  virtual int32_t draw_count() = 0;
  virtual void Let_Orientation(int32_t value) = 0;
  virtual bool Get_ShowMoveGrid() = 0;
  virtual void Let_ShowMoveGrid(bool value) = 0;
  virtual bool Get_ShowChessBox() = 0;
  virtual void Let_ShowChessBox(bool value) = 0;
  // Stores both flags and lays the table out once: the state that Let_ShowMoveGrid and
  // Let_ShowChessBox leave one after the other, with one layout in place of two (untraced).
  virtual void show_parts(bool move_grid, bool chess_box) = 0;

  // Lets the window system handle its pending events, so that the table stays drawn during long
  // work.
  virtual void do_events() = 0;
};

// Makes the table of a new game; the game's maker hands it to the game (CGame's constructor).
using table_factory = std::unique_ptr<itable> (*)(CGame* game);

}  // namespace tav
