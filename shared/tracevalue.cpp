/*
 * Renders a trace value by visiting the alternative it holds, with floating-point numbers
 * shortened first.
 */
#include "shared/tracevalue.h"

namespace tav {

namespace {
// std::to_string gives six decimals, so 2.5 goes from "2.500000" to "2.5", 3 ends as "3" and
// 0.0000001 as "0".
std::string shortest(double v) {
  std::string s = std::to_string(v);
  // Without a point the zeros are not decimals and must stay.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}
}  // namespace

std::string trace_value::rendered() const {
  struct renderer {
    // A missing value leaves no trace, while an empty text still shows as "[]".
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return "[" + s + "]"; }
    std::string operator()(std::string_view s) const { return "[" + std::string(s) + "]"; }
    std::string operator()(int64_t v) const { return "[" + std::to_string(v) + "]"; }
    std::string operator()(uint64_t v) const { return "[" + std::to_string(v) + "]"; }
    std::string operator()(double v) const { return "[" + shortest(v) + "]"; }
    std::string operator()(bool b) const { return b ? "[True]" : "[False]"; }
  };
  return std::visit(renderer{}, v_);
}

}  // namespace tav
