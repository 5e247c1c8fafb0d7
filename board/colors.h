// The colours of men and sides, as the board, the men and the game number them, and the man
// letters.
#pragma once

#include <cstdint>

namespace tav {

// A man's or a side's colour; 0 is an empty square or no side.
constexpr int32_t kColorNone = 0;
constexpr int32_t kColorWhite = 1;
constexpr int32_t kColorBlack = 2;

// The side a colour plays against is BGenUtil::OtherColor (shared/bstatic.h).

// The colour of a man letter: kColorWhite for upper case, kColorBlack for lower case, kColorNone
// for ' '.
constexpr int32_t color_of_letter(char letter) {
  if (letter == ' ') return kColorNone;
  return letter >= 'a' ? kColorBlack : kColorWhite;  // White's letters are upper case
}

// The twelve man letters: "KQRBNP" for White, "kqrbnp" for Black.
constexpr bool is_man_letter(char c) {
  switch (c) {
    case 'K':
    case 'Q':
    case 'R':
    case 'B':
    case 'N':
    case 'P':
    case 'k':
    case 'q':
    case 'r':
    case 'b':
    case 'n':
    case 'p': return true;
    default: return false;
  }
}

}  // namespace tav
