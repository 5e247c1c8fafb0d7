// The number rule of the start-position fields: the decimal number at the start of a text (an
// optional sign, digits, an optional fraction), 0 when the text starts with none, rounded to the
// nearest whole number with a half going to the even neighbour.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

// Throws errOverflow when the rounded number does not fit 32 bits.
int32_t fen_number(std::string_view text);

}  // namespace tav
