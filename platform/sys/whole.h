// Whole numbers from real ones, as a conversion to a 32-bit integer makes them: twips, pixels and
// numbers handed in as reals become whole by this one rule.
#pragma once

#include <cstdint>

namespace plat::sys {

// The nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4). Error 6
// "Overflow" when the rounded value lies outside -2147483648 .. 2147483647 or `value` is no number.
int32_t WholeNumber(double value);

}  // namespace plat::sys
