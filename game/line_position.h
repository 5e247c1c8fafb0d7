// Puts a game line back at the position on one side of a move record.
#pragma once

#include <cstdint>
#include <string>

#include "game/cgameline.h"
#include "game/cmovedetail.h"

namespace tav {

// The line takes the record's board image, castling rights and en passant square of one side:
// 0 before the move, 1 after it. With keep_blank_rights a blank castling text or en passant square
// of the record leaves the line's own as they are.
inline void put_line_at(cgameline& line, const cmovedetail& record, int32_t side,
                        bool keep_blank_rights = false) {
  line.Let_BoardImage(record.Get_BeforeImage(side));
  std::string castling = record.Get_CastlingFlags(side);
  if (!keep_blank_rights || !castling.empty()) line.Let_CastlingFlags(castling);
  std::string ep = record.Get_EPSquare(side);
  if (!keep_blank_rights || !ep.empty()) line.Let_EPSquare(ep);
}

}  // namespace tav
