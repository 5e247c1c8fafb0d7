// The board-picture maker: copies what the table shows of the board (alone, or with the two
// captured-men rows above and below it) into a picture. It lives for one picture only.
#pragma once

#include <cstdint>

#include "view/stdpicture.h"

namespace plat {
class PictureBox;
}

namespace tav {

class ctbl;

class cdiagram {
 public:
  // Keeps the table, its picture box and the board's picture box.
  void Setup(ctbl* table);
  // The board alone (false) or the board's columns over the table's whole height (true); an empty
  // picture when it cannot be made.
  StdPicture GetBoardPicture(bool bIncludeTakenMen);

 private:
  StdPicture draw_without_taken();
  StdPicture draw_with_taken();
  // Copies that rectangle (pixels of the window's client area) into a new picture.
  StdPicture capture_window(const plat::PictureBox& window, int32_t left, int32_t top,
                            int32_t width, int32_t height);

  ctbl* table_ = nullptr;
  plat::PictureBox* kTable = nullptr;
  plat::PictureBox* kBoard = nullptr;
  bool trace_ = false;  // never set: the maker writes no trace lines
};

}  // namespace tav
