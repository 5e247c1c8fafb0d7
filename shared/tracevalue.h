// One value of a trace report: missing, or rendered as "[" text "]". Numbers are kept as numbers
// and turned into text only when a line is really written, and a text that outlives the report is
// referred to rather than copied, so untraced procedures pay almost nothing. A value is made for
// the one report it goes into: it may refer to its argument, and is not kept beyond that call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tav {

class trace_value {
 public:
  trace_value() = default;  // a missing value: adds nothing to the line
  trace_value(std::nullopt_t) {}
  trace_value(const std::string& s) : v_(std::string_view(s)) {}
  trace_value(std::string&& s) : v_(std::move(s)) {}
  trace_value(std::string_view s) : v_(s) {}
  trace_value(const char* s) : v_(std::string_view(s ? s : "")) {}
  trace_value(bool b) : v_(b) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) trace_value(T v) {
    if constexpr (std::is_signed_v<T>)
      v_ = static_cast<int64_t>(v);
    else
      v_ = static_cast<uint64_t>(v);
  }
  template <class T>
  requires std::is_floating_point_v<T> trace_value(T v) : v_(static_cast<double>(v)) {}
  // Objects are shown by kind only.
  template <class T>
  trace_value(const std::shared_ptr<T>& p) : v_(std::string_view(p ? "Object" : "Nothing")) {}
  template <class T>
  trace_value(T* p) : v_(std::string_view(p ? "Object" : "Nothing")) {}

  bool missing() const { return std::holds_alternative<std::monostate>(v_); }
  // "" for a missing value, "[text]" otherwise (numbers in decimal, Booleans as True or False).
  std::string rendered() const;

 private:
  std::variant<std::monostate, std::string, std::string_view, int64_t, uint64_t, double, bool> v_;
};

}  // namespace tav
