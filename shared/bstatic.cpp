#include "shared/bstatic.h"

#include <cmath>

#include "platform/sys/sysfiles.h"
#include "platform/sys/whole.h"
#include "shared/cdebug.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

namespace {
// BStatic runs the frame with a module-wide flag that nothing sets.
bool g_bstatic_trace = false;
constexpr const char* kModule = "BStatic";
constexpr std::string_view kManLetters = "KQRBNPkqrbnp";

int32_t digit_value(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

}  // namespace

namespace BStatic {

void GetSquareIndexAndAN(const square_arg& square, int32_t& index, std::string& name) {
  int32_t work_index = -1;
  std::string work_name;
  Frame(g_bstatic_trace, kModule, "GetSquareIndexAndAN", {}, [&] {
    if (square.is_text()) {
      if (square_index_of(Trim(square.text_view()), true) >= 0) {
        work_name = LCase(square.text_view());
        work_index = ANSquareIndex(work_name);
      }
    } else if (square.is_number()) {
      int32_t n = plat::sys::WholeNumber(square.number());
      if (n >= 0 && n <= 63) {
        work_index = n;
        work_name = SquareAN(n);
      }
    }
  });
  index = work_index;
  name = work_name;
}

int32_t SquareIndexOf(const square_arg& square) {
  if (square.is_text()) {
    if (const int32_t index = square_index_of(square.text_view(), true); index >= 0) return index;
  } else if (square.is_number()) {
    const double n = square.number();
    if (n >= -0.5 && n <= 63.5) {
      const double r = std::nearbyint(n);
      if (r >= 0 && r <= 63) return static_cast<int32_t>(r);
    }
  }
  // Anything else names no square (blanks around a name included): the full road answers -1 too.
  // It is still taken for the error its frame reports on a number too large to be a whole one.
  int32_t index = -1;
  std::string name;
  GetSquareIndexAndAN(square, index, name);
  return index;
}

bool ValidSquare(const square_arg& square) {
  return Frame(g_bstatic_trace, kModule, "ValidSquare", {}, false, [&](bool& result) {
    int32_t index;
    std::string name;
    GetSquareIndexAndAN(square, index, name);
    result = index >= 0 && index <= 63;
  });
}

bool IsValidMan(std::string_view man) {
  return Frame(g_bstatic_trace, kModule, "IsValidMan", {}, false, [&](bool& result) {
    std::string t = Trim(man);
    result = t.empty() || (t.size() == 1 && kManLetters.find(t[0]) != std::string_view::npos);
  });
}

int32_t ANSquareIndex(std::string_view name) {
  return Frame(g_bstatic_trace, kModule, "ANSquareIndex", {}, int32_t{-1}, [&](int32_t& result) {
    // A blank before or after the name leaves it no square.
    result = square_index_of(name, true);
  });
}

int32_t ANRank(std::string_view name) {
  int32_t file = 0, rank = 0;
  ANToFileRank(name, file, rank);
  return rank;
}

void ANFileRank(std::string_view name, int32_t& file, int32_t& rank) {
  ANToFileRank(name, file, rank);
}

// The file and rank of any text, not only a square's name: its first letter counted from "a" ("z"
// gives 26) and its last digit, so it reads the name by hand.
void ANToFileRank(std::string_view name, int32_t& file, int32_t& rank) {
  std::string t = LCase(Trim(name));
  if (t.empty()) throw Error(errInvalidCall, "Invalid procedure call or argument");
  file = static_cast<unsigned char>(t[0]) - 'a' + 1;
  rank = digit_value(t.back());
}

std::string SquareAN(int32_t index) {
  return Frame(g_bstatic_trace, kModule, "SquareAN", {}, std::string(), [&](std::string& result) {
    int32_t rank = index / 8 + 1;
    int32_t file = index % 8 + 1;
    int32_t code = 'a' + file - 1;
    result = std::string(1, static_cast<char>(code)) + std::to_string(rank);
    result = LCase(result);
  });
}

}  // namespace BStatic

namespace BGenUtil {

std::string JoinPath(std::string_view folder, std::string_view name) {
  return plat::sys::JoinPath(Trim(folder), Trim(name));
}

int32_t OtherColor(int32_t color) {
  if (color == 1) return 2;
  if (color == 2) return 1;
  return 0;
}

std::string SquareName(int32_t file, int32_t rank) {
  int64_t code = static_cast<int64_t>('a') + file - 1;
  if (code < 0 || code > 255) throw Error(errInvalidCall, "Invalid procedure call or argument");
  return std::string(1, static_cast<char>(code)) + std::to_string(rank);
}

int32_t ANFile(std::string_view name) {
  int32_t file = 0, rank = 0;
  BStatic::ANToFileRank(name, file, rank);
  return file;
}

}  // namespace BGenUtil

}  // namespace tav
