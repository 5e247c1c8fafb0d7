// The board of the chess table: the 64 square views with their labels, the highlight colour and the
// locks that enable or disable the board's picture box.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace plat {
class PictureBox;
}

namespace tavrel {

class ctbl;
class ctblsquare;

class CTblBoard {
 public:
  CTblBoard();
  ~CTblBoard();
  CTblBoard(const CTblBoard&) = delete;
  CTblBoard& operator=(const CTblBoard&) = delete;

  // Keeps the table and makes the 64 square views.
  void Setup(ctbl* table);
  // The square view of a square index 0 to 63; nullptr for any other index.
  ctblsquare* Get_TblSquare(int32_t index);
  // The colour (OLE, 0x00BBGGRR) of highlighted squares.
  uint32_t Get_HighlightColor();
  // The board lock of the current line: the picture box is enabled only while neither lock is set.
  void Let_LineLocked(bool value);
  plat::PictureBox* Get_kBoard();
  void Let_kBoard(plat::PictureBox* box);
  void SetTrace();

 private:
  uint32_t HighlightColor = 0;
  bool GameLocked = false;
  bool LineLocked = false;
  std::array<std::unique_ptr<ctblsquare>, 64> TblSquare;
  plat::PictureBox* kBoard = nullptr;
  ctbl* table_ = nullptr;
  bool trace_ = false;
};

}  // namespace tavrel
