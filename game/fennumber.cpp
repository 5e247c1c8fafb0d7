/*
 * Finds where the leading number ends, converts just that stretch, and rounds it to a 32-bit whole
 * number.
 */
#include "game/fennumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "shared/error.h"
#include "platform/sys/whole.h"

namespace tav {

int32_t fen_number(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits_from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  size_t digits = i - digits_from;
  if (i < text.size() && text[i] == '.') {
    const size_t point = i++;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    digits += i - point - 1;
    if (i - point == 1) i = point;  // a lone point ends the number
  }
  // Also returns for an empty text, so text[0] below exists.
  if (digits == 0) return 0;

  // from_chars knows no leading "+"; it is locale-independent, unlike strtod.
  size_t from = text[0] == '+' ? 1 : 0;
  double value = 0;
  // Ending at i keeps exponents out: "3e2" gives 3, and ".5" rounds to 0.
  const auto [end, ec] = std::from_chars(text.data() + from, text.data() + i, value);
  (void)end;
  if (ec != std::errc()) throw Error(errOverflow, "Overflow");
  return plat::sys::WholeNumber(value);
}

}  // namespace tav
