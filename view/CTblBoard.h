// The board of the chess table: the 64 square views with their labels, the rank and file labels,
// the board picture box with its colours and locks, the man size, and the board's picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "shared/error.h"
#include "shared/road.h"
#include "view/ctblsquare.h"
#include "view/stdpicture.h"

namespace plat {
class Label;
class PictureBox;
}  // namespace plat

namespace tav {

class ctbl;

class CTblBoard {
 public:
  CTblBoard();
  ~CTblBoard();
  CTblBoard(const CTblBoard&) = delete;
  CTblBoard& operator=(const CTblBoard&) = delete;

  // Public interface.
  // Whether the from and to squares of the selected move are highlighted. Switching it on
  // highlights the current line's selected move; switching it off clears the board's highlight.
  bool Get_HighlightMoves() const { return HighlightMoves; }
  void Let_HighlightMoves(bool value);
  // The game's orientation: 1 White at the bottom, 2 Black at the bottom; any other value hides
  // the squares and labels. Set through the game, which hands it to the table.
  int32_t Get_Orientation();
  void Let_Orientation(int32_t value);
  // The table's ShowBoardLabels; every write lays the table out.
  bool Get_ShowLabels();
  void Let_ShowLabels(bool value);
  // A picture of the board as the screen shows it, with the two captured-men rows when asked;
  // an empty picture when none can be made.
  StdPicture Picture(bool bIncludeTakenMen);
  // Point size of the men on the board (18 at creation). A write resizes the squares and lays the
  // table out; a size the font cannot take (below 1 or above 2048) is ignored.
  int32_t Get_ManSize() const { return ManSize; }
  void Let_ManSize(int32_t value);

  // For the control library.
  // The colour (OLE, 0x00BBGGRR) of highlighted squares; a write refreshes the highlight.
  uint32_t Get_HighlightColor();
  void Let_HighlightColor(uint32_t value);
  // The board lock of the current line: the picture box is enabled only while neither lock is set.
  void Let_LineLocked(bool value);
  bool Get_LineLocked() { return LineLocked; }
  bool Get_GameLocked() { return GameLocked; }
  // The game lock: while set the board takes no drops; cleared, the line lock decides again.
  void Let_GameLocked(bool value);
  // Places the rank and file labels and the squares for the orientation and sizes the board
  // picture box (without moving it).
  void DrawControls();
  // DrawControls on the road of the table's layout: untraced, a layout that would move, size, show
  // or hide nothing (every label and the board box stand as it would place them, at the screen
  // scale and board offsets of the last layout) is not made again.
  void DrawControls(trace_road road);
  // The back colour of the board picture box: the frame round the squares. An unchanged value
  // does nothing.
  uint32_t Get_BoardColor() const { return BoardColor; }
  void Let_BoardColor(uint32_t value);
  // The text colour of the rank and file labels; every write re-measures labels and squares.
  uint32_t Get_LabelColor() const { return LabelColor; }
  void Let_LabelColor(uint32_t value);
  // The square view of a square index 0 to 63; nullptr for any other index.
  ctblsquare* Get_TblSquare(int32_t index);
  // The same without a frame, for painting the squares.
  ctblsquare* tbl_square_at(int32_t index) const {
    return squares_made_ && index >= 0 && index <= 63 ? &TblSquare[static_cast<size_t>(index)]
                                                      : nullptr;
  }
  plat::PictureBox* Get_kBoard();
  void Let_kBoard(plat::PictureBox* box);
  // Rank label i (0 to 7) reads "8" down to "1", file label i "a" to "h". An index outside 0 to 7
  // gives nullptr and binds nothing.
  plat::Label* Get_kFileLabel(int32_t index) const;
  void Let_kFileLabel(int32_t index, plat::Label* label);
  plat::Label* Get_kRankLabel(int32_t index) const;
  void Let_kRankLabel(int32_t index, plat::Label* label);
  // Measures the labels and the squares anew (after a change of the chess font or label colour).
  void Resize();
  // Keeps the table and makes the 64 square views.
  void Setup(ctbl* table);
  void SetTrace();

 private:
  // What turns a label's place in twips into pixels: the screen's scale and the board's client
  // offsets.
  struct scale {
    float per_x, per_y;
    int offset_x, offset_y;
    bool operator==(const scale&) const = default;
  };
  scale applied_scale() const;
  bool stands_laid_out() const;
  static float rank_top(int32_t k, float side, float square);
  static float file_left(int32_t k, float side, float square);
  static float files_top(float side, float square);
  static float square_left(int32_t c, float side, float square);
  static float square_top(int32_t r, float side, float square);
  static float board_margin();
  // Square view `index` (0 to 63); errObjectMissing before the board is set up.
  ctblsquare& square_view(int32_t index) const { return Need(tbl_square_at(index)); }
  void refresh_highlight();
  void draw_rank_labels();
  void draw_file_labels();
  // Moves label k of a row of labels (counted from the top or from the left) to its place, for
  // label side `side` and square side `square`.
  using place_label = void (*)(plat::Label& label, int32_t k, float side, float square);
  void draw_labels(std::string_view proc, const std::array<plat::Label*, 8>& labels,
                   place_label place);
  void draw_squares();
  void size_board();
  void size_board_squares();
  void size_board_labels();
  // The body of size_board_labels, which fit_labels runs again at each smaller point size.
  void measure_labels();
  void fit_labels();
  void do_resize();
  // The caption square label 0 ("a1") should show: its man's glyph on the current line's board.
  std::string a1_caption(const std::string& shown);

  uint32_t BoardColor = 0x00FFFFFF;
  uint32_t LabelColor = 0x00FFFFFF;
  uint32_t HighlightColor = 0;
  bool HighlightMoves = false;
  int32_t ManSize = 18;
  bool GameLocked = false;
  bool LineLocked = false;
  // The square views are held in the board itself, in one block (a table made for each file load
  // has them too); they are handed out from Setup on, when they are made anew for the table.
  mutable std::array<ctblsquare, 64> TblSquare;
  bool squares_made_ = false;
  plat::PictureBox* kBoard = nullptr;
  std::array<plat::Label*, 8> kRankLabel{};
  std::array<plat::Label*, 8> kFileLabel{};
  ctbl* table_ = nullptr;
  bool trace_ = false;
  // The scale the last layout (DrawControls) that ran to its end applied; none when there was no
  // such layout since the board's labels were bound, measured or sized.
  std::optional<scale> laid_out_;
  // The labels' point size as the form gave it, taken at their first fitting.
  float label_points_ = 0;
};

}  // namespace tav
