// One value of a trace report: missing, or rendered as "[" text "]".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavrel {

class TraceValue {
 public:
  TraceValue() = default;  // a missing value: adds nothing to the line
  TraceValue(std::nullopt_t) {}
  TraceValue(const std::string& s) : text_(s) {}
  TraceValue(std::string_view s) : text_(std::string(s)) {}
  TraceValue(const char* s) : text_(s ? std::string(s) : std::string()) {}
  TraceValue(bool b) : text_(b ? "True" : "False") {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  TraceValue(T v) : text_(render_number(v)) {}
  // Objects and other values are shown by kind only.
  template <class T>
  TraceValue(const std::shared_ptr<T>& p) : text_(p ? "Object" : "Nothing") {}
  template <class T>
  TraceValue(T* p) : text_(p ? "Object" : "Nothing") {}

  bool missing() const { return !text_.has_value(); }
  // "" for a missing value, "[text]" otherwise.
  std::string rendered() const { return text_ ? "[" + *text_ + "]" : std::string(); }

 private:
  template <class T>
  static std::string render_number(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      std::string s = std::to_string(static_cast<double>(v));
      // Shortest form: no trailing zeros after the point.
      if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
      }
      return s;
    } else {
      return std::to_string(v);
    }
  }
  std::optional<std::string> text_;
};

}  // namespace tavrel
