// Blank trimming for the whole product. A blank is the space: texts of the control and the host are
// trimmed of spaces only. Settings written by hand may also carry tabs, so their readers name
// kSpacesAndTabs.
#pragma once

#include <string>
#include <string_view>

namespace plat::sys {

inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kSpacesAndTabs = " \t";

// `s` without the characters of `blanks` at either end.
std::string_view TrimView(std::string_view s, std::string_view blanks = kSpaces);
std::string Trim(std::string_view s, std::string_view blanks = kSpaces);
// The same, in place: a long text is not copied.
void TrimInPlace(std::string& s, std::string_view blanks = kSpaces);

}  // namespace plat::sys
