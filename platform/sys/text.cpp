/*
 * Keeps what lies between the first and last non-blank characters; the view form borrows the
 * caller's text.
 */
#include "platform/sys/text.h"

namespace plat::sys {

std::string_view TrimView(std::string_view s, std::string_view blanks) {
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

std::string Trim(std::string_view s, std::string_view blanks) {
  return std::string(TrimView(s, blanks));
}

void TrimInPlace(std::string& s, std::string_view blanks) {
  const size_t e = s.find_last_not_of(blanks);
  if (e == std::string::npos) {
    s.clear();
    return;
  }
  // The tail goes first, so the erase at the front has fewer characters to move.
  s.erase(e + 1);
  s.erase(0, s.find_first_not_of(blanks));
}

}  // namespace plat::sys
