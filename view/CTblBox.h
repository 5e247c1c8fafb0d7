// The chess box: twelve labels, one for each kind of man of each colour, in a picture box beside
// the board, from which a user drags men onto the board in set-up mode. Each label's Tag holds its
// man letter; its caption is that man's glyph in the chess font.
#pragma once

#include <array>
#include <cstdint>

namespace plat {
class Label;
class PictureBox;
}  // namespace plat

namespace tav {

class ctbl;

class CTblBox {
 public:
  CTblBox();
  CTblBox(const CTblBox&) = delete;
  CTblBox& operator=(const CTblBox&) = delete;

  // Public interface.
  // Point size of the men in the box (18 at creation). Every write redraws the box and lays the
  // table out; a size the font cannot take (below 1 or above 2048) is ignored.
  int32_t Get_ManSize() const { return ManSize; }
  void Let_ManSize(int32_t value);

  // For the control library.
  plat::PictureBox* Get_kBox() const { return kBox; }
  // Keeps the box. Once the box and its twelve labels are bound the box is drawn, so that it
  // works before any host sets a man size.
  void Let_kBox(plat::PictureBox* box);
  // Label i (0 to 11): White's K Q R B N P, then Black's k q r b n p. Another index gives nullptr
  // and binds nothing.
  plat::Label* Get_kBoxSquare(int32_t index) const;
  void Let_kBoxSquare(int32_t index, plat::Label* label);
  // Redraws the box: twelve square cells in two columns, White's men left, Black's right.
  void do_resize();
  // Keeps the table.
  void Setup(ctbl* table);
  void SetTrace();

 private:
  void draw_when_bound();

  int32_t ManSize = 18;
  ctbl* table_ = nullptr;
  plat::PictureBox* kBox = nullptr;
  std::array<plat::Label*, 12> kBoxSquare{};
  bool drawn_ = false;
  bool trace_ = false;
};

}  // namespace tav
