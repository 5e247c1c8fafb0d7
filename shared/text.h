// Small text helpers with the semantics the library's procedures expect: blanks are spaces only,
// and case changes touch the ASCII letters only (texts are bytes).
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/text.h"

namespace tav {

using plat::sys::Trim;         // leading and trailing blanks removed
using plat::sys::TrimInPlace;  // the same, without a copy
using plat::sys::TrimView;
std::string lower_case(std::string_view s);
std::string upper_case(std::string_view s);

}  // namespace tav
