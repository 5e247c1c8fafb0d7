// The view of one board square: ties one square label to the table and gives it the chess font,
// and shows on it the glyph and the back colour the board gives.
#pragma once

#include <cstdint>
#include <string>

namespace plat {
class Label;
}

namespace tav {

class ctbl;

class ctblsquare {
 public:
  ctblsquare();
  plat::Label* Get_kBoardSquare();
  // Binds the label: it takes the table's chess font object (shared, not copied) and an empty
  // caption.
  void Let_kBoardSquare(plat::Label* label);
  void Setup(ctbl* table);
  void SetTrace();
  // The glyph (the label's caption) and the back colour the square shows; "" and 0 while no label
  // is bound, when a write changes nothing.
  std::string glyph() const;
  void set_glyph(const std::string& glyph);
  // The bound label without a frame, for comparing many squares at once; nullptr for none.
  const plat::Label* bound_label() const { return kBoardSquare; }
  uint32_t Get_BackColor() const;
  void Let_BackColor(uint32_t color);

 private:
  ctbl* table_ = nullptr;
  plat::Label* kBoardSquare = nullptr;
  bool trace_ = false;
};

}  // namespace tav
