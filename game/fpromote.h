// The promotion dialog: shows the queen, rook, bishop and knight of one colour; a click on one of
// them is the choice and closes the dialog.
#pragma once

#include <string>

namespace tavrel {

class fpromote {
 public:
  fpromote();
  ~fpromote();
  // "Q", "R", "B" or "N".
  std::string AskWhitePiece();
  // "q", "r", "b" or "n".
  std::string AskBlackPiece();

 private:
  std::string choice_;
  bool trace_ = false;
};

}  // namespace tavrel
