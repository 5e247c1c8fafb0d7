// The captured men of the table: two labels, one per colour, whose captions are the chess-font
// glyphs of the men that side has lost, pieces on the first line and pawns on the second.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plat {
class Label;
}

namespace tav {

class ctbl;
class icapturedmen;

class CTblCaptured {
 public:
  CTblCaptured();
  void Setup(ctbl* table);
  // The table's ShowCapturedMen; a write lays the table out.
  bool Get_Visible();
  void Let_Visible(bool value);
  // Point size of the captured men (14 at creation). A write sizes the two labels for the largest
  // loss and lays the table out; a size the font cannot take (below 1 or above 2048) is ignored.
  int32_t Get_ManSize() const { return ManSize; }
  void Let_ManSize(int32_t value);
  // Sizes the two labels for two lines of eight men at the man size in the chess font's face.
  void do_resize();
  // Label 0 shows the White men missing from the board, label 1 the Black ones.
  plat::Label* Get_kTakenLabel(int32_t index) const;
  // Keeps the label and empties its caption. Once both labels are bound they are sized, so that
  // the table has its captured men before any host sets a man size.
  void Let_kTakenLabel(int32_t index, plat::Label* label);
  // Writes both captions from the men a board misses; nothing while a game file loads.
  void DrawCapturedMen(icapturedmen* board);
  // The caption text of a colour (1 White, 2 Black) as last built from a board.
  std::string captured_text(int32_t color) const;
  void SetTrace();
  std::string Get_Module() const { return "CTblCaptured"; }

 private:
  // The untraced road's shortcuts (DrawCapturedMen chooses the road): the board, this object and
  // the table's font trace nothing.
  bool nothing_to_draw() const;
  bool shows_already(const icapturedmen& board) const;
  // Whether both labels still show the last drawing in the font's present glyphs.
  bool labels_show_drawing() const;

  int32_t ManSize = 14;
  ctbl* table_ = nullptr;
  std::array<plat::Label*, 2> kTakenLabel{};
  std::array<std::string, 2> text_;
  // Of the last drawing that wrote both captions untraced: the board's men version (0 for none)
  // and the font's glyph string.
  uint64_t drawn_men_ = 0;
  std::string drawn_glyphs_;
  // And the board's men of each letter then, when it told them: a board with other men but as
  // many of each letter has the same captured men.
  std::array<uint8_t, 12> drawn_counts_{};
  bool counts_known_ = false;
  bool trace_ = false;
};

}  // namespace tav
