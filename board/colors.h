// The colours of men and sides, as the board, the men and the game number them.
#pragma once

#include <cstdint>

namespace tavrel {

// A man's or a side's colour; 0 is an empty square or no side.
constexpr int32_t kColorNone = 0;
constexpr int32_t kColorWhite = 1;
constexpr int32_t kColorBlack = 2;

// The side a man of `color` plays against: Black for White, White for any other value (an empty
// square included). BGenUtil::OtherColor is the strict form, 0 for a value that is no colour.
constexpr int32_t enemy_of(int32_t color) {
  return color == kColorWhite ? kColorBlack : kColorWhite;
}

}  // namespace tavrel
