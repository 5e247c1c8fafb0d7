// The view of one board square: ties one square label to the table and gives it the chess font.
#pragma once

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

 private:
  ctbl* table_ = nullptr;
  plat::Label* kBoardSquare = nullptr;
  bool trace_ = false;
};

}  // namespace tav
