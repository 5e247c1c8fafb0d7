// The table as the model sees it: owns the chess table and answers the model's calls through the
// table's views. make_view_table makes it for a game; the game's maker hands that function to the
// game.
#pragma once

#include <memory>
#include <vector>

#include "game/itable.h"

namespace tav {

class cchessfont;
class ctblgridview;
class ctblsquare;

class ctblmodel final : public itable {
 public:
  // Makes the table and its views for `game`.
  explicit ctblmodel(CGame* game);
  ~ctblmodel() override;

  ctbl* Get_tbl() override { return tbl_.get(); }
  void SetTrace() override;

  void Let_LineLocked(bool value) override;
  void Let_GameLocked(bool value) override;
  void set_comment_locked(bool value) override;

  bool square_view(int32_t index, bool& shown) override;
  int32_t squares_shown() override;
  void set_square_back_colors(const std::array<uint32_t, 64>& colors) override;
  std::string square_glyph(int32_t index) override;
  void set_square_glyph(int32_t index, const std::string& glyph) override;
  bool labels_show(std::string_view letters) override;
  uint64_t labels_stamp() override;
  uint32_t square_back_color(int32_t index) override;
  void set_square_back_color(int32_t index, uint32_t color) override;
  std::string Get_FontCharacter(const std::string& man) override;
  uint32_t Get_HighlightColor() override;
  bool Get_HighlightMoves() override;

  void DrawCapturedMen(icapturedmen* men) override;

  std::string Get_Comment() override;
  void Let_Comment(const std::string& text) override;
  bool Get_CommentChanged() override;
  void Let_CommentChanged(bool value) override;

  igridview* move_grid() override;

  void DrawControl() override;
  int32_t draw_count() override;
  void Let_Orientation(int32_t value) override;
  bool Get_ShowMoveGrid() override;
  void Let_ShowMoveGrid(bool value) override;
  bool Get_ShowChessBox() override;
  void Let_ShowChessBox(bool value) override;
  void show_parts(bool move_grid, bool chess_box) override;

  void do_events() override;

 private:
  // The view of square `index`, without a frame; nullptr when there is none.
  ctblsquare* square_view(int32_t index) const;
  // Whether the table writes no trace lines (its road): the table, its board view and its chess
  // font share one flag (ctbl::SetTrace). Only then are the labels' answers for all squares at
  // once given (a traced view or font writes a line for each square or glyph asked of it, so
  // each square asks its own).
  bool untraced() const;
  // The table's chess font while the table is untraced; nullptr otherwise.
  const cchessfont* untraced_font() const;

  std::unique_ptr<ctbl> tbl_;
  // One view for each grid the table has had bound: a move list keeps the view it took.
  std::vector<std::unique_ptr<ctblgridview>> grid_views_;
};

// Makes the table and its views for `game` (a table_factory).
std::unique_ptr<itable> make_view_table(CGame* game);

}  // namespace tav
