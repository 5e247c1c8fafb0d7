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
  // Whether the from and to squares of the selected move are highlighted. Switching it on highlights
  // the current line's selected move; switching it off clears the board's highlight.
  bool Get_HighlightMoves() const { return HighlightMoves; }
  void Let_HighlightMoves(bool value);
  // The board lock of the current line: the picture box is enabled only while neither lock is set.
  void Let_LineLocked(bool value);
  bool Get_LineLocked() { return LineLocked; }
  bool Get_GameLocked() { return GameLocked; }
  // The game lock: while set the board takes no drops; cleared, the line lock decides again.
  void Let_GameLocked(bool value);
  plat::PictureBox* Get_kBoard();
  void Let_kBoard(plat::PictureBox* box);
  void SetTrace();

 private:
  uint32_t HighlightColor = 0;
  bool HighlightMoves = false;
  bool GameLocked = false;
  bool LineLocked = false;
  std::array<std::unique_ptr<ctblsquare>, 64> TblSquare;
  plat::PictureBox* kBoard = nullptr;
  ctbl* table_ = nullptr;
  bool trace_ = false;
};

}  // namespace tavrel
