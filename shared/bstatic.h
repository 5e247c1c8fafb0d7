// Square, man and colour helpers used all over the control library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tavrel {

// A square given by its name (a text) or by its index (a number); `Nothing` names no square.
class SquareArg {
 public:
  struct Nothing {};
  SquareArg() : v_(Nothing{}) {}
  SquareArg(const std::string& name) : v_(name) {}
  SquareArg(std::string_view name) : v_(std::string(name)) {}
  SquareArg(const char* name) : v_(std::string(name ? name : "")) {}
  SquareArg(int32_t index) : v_(static_cast<double>(index)) {}
  SquareArg(int64_t index) : v_(static_cast<double>(index)) {}
  SquareArg(double number) : v_(number) {}

  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  double number() const { return std::get<double>(v_); }

 private:
  std::variant<Nothing, std::string, double> v_;
};

namespace BStatic {
void GetSquareIndexAndAN(const SquareArg& square, int32_t& index, std::string& name);
bool ValidSquare(const SquareArg& square);
bool IsValidMan(std::string_view man);
int32_t ANSquareIndex(std::string_view name);
// No frame: errors (an empty name) pass to the caller.
int32_t ANRank(std::string_view name);
void ANFileRank(std::string_view name, int32_t& file, int32_t& rank);
void ANToFileRank(std::string_view name, int32_t& file, int32_t& rank);
std::string SquareAN(int32_t index);
}  // namespace BStatic

namespace BGenUtil {
// Joins with "/" between folder and name unless the folder is empty or ends in "/" or "\".
std::string JoinPath(std::string_view folder, std::string_view name);
// Module state: the screen's twips per pixel, the quote character and the line break.
void InitGlobals();
int32_t OtherColor(int32_t color);
std::string SquareName(int32_t file, int32_t rank);
int32_t ANFile(std::string_view name);
}  // namespace BGenUtil

}  // namespace tavrel
