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
