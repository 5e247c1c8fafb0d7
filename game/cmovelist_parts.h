// What the parts of cmovelist share: the class name of its trace lines, the texts of its special
// cells and small helpers on numbers and records. Only the cmovelist sources include it.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "shared/error.h"

namespace tav {
namespace cmovelist_parts {

inline constexpr const char* kClass = "cmovelist";
inline constexpr const char* kGap = "...";
inline constexpr const char* kEmptyVariation = "???";
inline constexpr const char* kVaryMark = "--->";

// A move number's text ("12."), held in the caller's frame.
struct number_chars {
  explicit number_chars(int32_t number)
      : size(static_cast<size_t>(std::to_chars(bytes, bytes + sizeof bytes - 1, number).ptr -
                                 bytes)) {
    bytes[size++] = '.';
  }
  std::string_view view() const { return {bytes, size}; }
  char bytes[16];
  size_t size;
};

inline std::string number_text(int32_t number) { return std::string(number_chars(number).view()); }

// The move number after `number`; a number from a start position at the top of the range has none.
inline int32_t next_move_number(int32_t number) {
  if (number == std::numeric_limits<int32_t>::max()) throw Error(errOverflow, "Overflow");
  return number + 1;
}

inline bool is_move_or_variation(const cmovecell* cell) {
  return cell && (cell->Get_CellType() == kCellMove || cell->Get_CellType() == kCellVariation);
}

// The cell's move text: the move followed by its annotation, held in the caller's frame (most
// moves have no annotation: their text is a view of the record's).
struct move_chars {
  explicit move_chars(const cmovedetail& record) : move(record.pgn_move_view()) {
    if (const std::string_view opinion = record.opinion_view(); !opinion.empty()) {
      joined.reserve(move.size() + opinion.size());
      joined.append(move).append(opinion);
      move = joined;
    }
  }
  move_chars(const move_chars&) = delete;
  move_chars& operator=(const move_chars&) = delete;
  std::string_view view() const { return move; }
  std::string_view move;
  std::string joined;
};

// The record of a list's first move (White's cell of row 1, else Black's); none when it has none.
inline std::shared_ptr<cmovedetail> first_move_record(const cmovelist& list) {
  for (int32_t c : {1, 2}) {
    const cmovecell* cell = list.Get_MoveCell(1, c);
    if (cell && cell->Get_CellType() == kCellMove) return cell->Get_MoveDetail();
  }
  return nullptr;
}

// The whole number nearest to the number that the text begins with (blanks before it skipped), 0
// when it begins with none. A value beyond the 32-bit range is an overflow.
inline int32_t leading_number(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
  double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int32_t>::max() ||
      rounded < std::numeric_limits<int32_t>::min())
    throw Error(errOverflow, "Overflow");
  return static_cast<int32_t>(rounded);
}

}  // namespace cmovelist_parts
}  // namespace tav
