// The chess table: owner of the chess font and of the views of the table, holder of the layout
// flags, and the one layout of the table (DrawControl).
#pragma once

#include <cstdint>
#include <memory>

#include "board/colors.h"
#include "shared/road.h"

namespace plat {
class PictureBox;
}

namespace tav {

class CGame;
class cchessfont;
class CTblBoard;
class CTblBox;
class CTblCaptured;
class CTblComments;
class CTblGrid;
class ctblowner;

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
  CTblBox* Get_TblBox();
  CTblComments* Get_TblComments();
  CTblGrid* Get_TblGrid();
  // The table, its font and its views take one trace flag: they are made together and told
  // together here.
  void SetTrace();
  // The road of a call on the table, its font or its views, chosen here for all of them: traced
  // when the module or the table traces (objects_traced: the table's flag alone). The table's
  // answers for all labels at once (ctblmodel::untraced: squares_shown, labels_show,
  // labels_stamp) and a drawing of the captured men (CTblCaptured::DrawCapturedMen, joined with
  // the board's road) look at the objects' flags only, the module aside. Untraced, they answer for
  // the 64 labels in one call, work the captured men out on the board's letters
  // (icapturedmen::captured_on_letters, fill_men_counts) and take the font's glyphs without its
  // frames.
  trace_road road() const;

  // The table's picture box, which holds the board, the chess box and the captured-men labels.
  plat::PictureBox* Get_kTable() const { return kTable; }
  void Let_kTable(plat::PictureBox* box) { kTable = box; }
  // The control that owns the table: gives its size and fits kTable after each layout.
  ctblowner* owner() const { return owner_; }
  void set_owner(ctblowner* owner) { owner_ = owner; }

  // The layout flags. Each setter stores the value and lays the table out, also when the value
  // is unchanged.
  bool Get_ShowBoardLabels() const { return ShowBoardLabels; }
  void Let_ShowBoardLabels(bool value);
  bool Get_ShowCapturedMen() const { return ShowCapturedMen; }
  void Let_ShowCapturedMen(bool value);
  bool Get_ShowMoveGrid() const { return ShowMoveGrid; }
  void Let_ShowMoveGrid(bool value);
  bool Get_ShowChessBox() const { return ShowChessBox; }
  void Let_ShowChessBox(bool value);
  // Stores the move grid and chess box flags, then lays the table out once. No frame: the
  // untraced road of a mode change, which ends as the two setters would.
  void show_parts(bool move_grid, bool chess_box);
  // enumCommentStyle: 0 none, 1 normal, 2 wide; any number is stored as it comes.
  int32_t Get_CommentFormat() const { return CommentFormat; }
  void Let_CommentFormat(int32_t value);
  int32_t Get_Orientation() const { return Orientation; }
  // Stores a new orientation and lays the table out; the same value again changes nothing.
  void Let_Orientation(int32_t value);

  // Width and height of the table in twips as the last finished layout left them (0 before).
  float Get_TableWidth() const { return TableWidth; }
  float Get_TableHeight() const { return TableHeight; }

  // Lays the table out and has the owner fit the table picture box to it.
  void DrawControl();
  // How many layouts were started.
  int32_t draw_count() const { return draw_count_; }

 private:
  // The layout, on the road DrawControl chose: untraced, the board is laid out again only where
  // that would change it.
  void draw_control(trace_road road);

  CGame* Game = nullptr;
  std::unique_ptr<cchessfont> ChessFont;
  std::unique_ptr<CTblBoard> TblBoard;
  std::unique_ptr<CTblCaptured> TblTaken;
  std::unique_ptr<CTblBox> TblBox;
  std::unique_ptr<CTblComments> TblComments;
  std::unique_ptr<CTblGrid> TblGrid;
  plat::PictureBox* kTable = nullptr;
  ctblowner* owner_ = nullptr;
  bool ShowBoardLabels = true;
  bool ShowCapturedMen = true;
  bool ShowChessBox = false;
  bool ShowMoveGrid = false;
  int32_t CommentFormat = 0;
  int32_t Orientation = kColorWhite;
  float TableWidth = 0;
  float TableHeight = 0;
  int32_t draw_count_ = 0;
  bool initialised_ = false;
  bool trace_ = false;
};

}  // namespace tav
