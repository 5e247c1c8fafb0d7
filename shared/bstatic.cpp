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

// The index 0 to 63 of a square argument, -1 when it names none: a text read as a square's name
// (square_index_of, either case), a number by its whole value. A number no whole number holds
// raises WholeNumber's error.
int32_t index_of_argument(const square_arg& square) {
  if (square.is_text()) return square_index_of(square.text_view(), true);
  if (!square.is_number()) return -1;
  const int32_t whole = plat::sys::WholeNumber(square.number());
  return whole >= 0 && whole <= 63 ? whole : -1;
}

}  // namespace

namespace BStatic {

void GetSquareIndexAndAN(const square_arg& square, int32_t& index, std::string& name) {
  int32_t work_index = -1;
  std::string work_name;
  Frame(g_bstatic_trace, kModule, "GetSquareIndexAndAN", {}, [&] {
    work_index = index_of_argument(square);
    if (square.is_text()) {
      // The text is the name given back, in lower case, where it names a square with or without
      // blanks around it (with them, its index stays -1).
      if (square_index_of(Trim(square.text_view()), true) >= 0)
        work_name = lower_case(square.text_view());
    } else if (work_index >= 0) {
      work_name = SquareAN(work_index);
    }
  });
  index = work_index;
  name = work_name;
}

int32_t square_index_of_arg(const square_arg& square) {
  // A number far from the board's indexes may be too large to be whole: it takes the full road for
  // the error its frame reports, and names no square either way. Nothing else raises an error.
  if (square.is_number() && !(square.number() >= -0.5 && square.number() <= 63.5)) {
    int32_t index = -1;
    std::string name;
    GetSquareIndexAndAN(square, index, name);
    return index;
  }
  return index_of_argument(square);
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

// Any text, not only a square's name: read by hand (shared/bstatic.h).
void ANToFileRank(std::string_view name, int32_t& file, int32_t& rank) {
  std::string t = lower_case(Trim(name));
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
    result = lower_case(result);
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
