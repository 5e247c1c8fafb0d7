// The king status worked out on the 64 man letters of a board, for the untraced rule code: the
// same tests as the position checker (board/cposition.h) makes with its board's men (the attacks
// on the king, the king's escapes, the capture or block of a single checker, the stalemate search
// and the en passant reply), read and tried on a copy of the letters by square index. A board
// that traces takes the checker's own road instead, as its trace shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tav {

class cboard;

// The men of a board by square index 0 (a1) to 63 (h8): a man letter, or ' ' for none.
using board_letters = std::array<char, 64>;

board_letters LettersOf(const cboard& board);

// As cposition::Get_KingStatus: 0 none, 1 check, 2 checkmate, 3 stalemate for the king of
// kingColor (any colour but White is Black), moverColor having moved last; epSquare ("" or "-"
// for none) lets an en passant capture count as a reply. 0 without that king.
int32_t KingStatusOfLetters(const board_letters& letters, int32_t kingColor, int32_t moverColor,
                            std::string_view epSquare);

// Whether the king of the colour (any colour but White is Black) stands in check; False without
// that king.
bool KingInCheckOfLetters(const board_letters& letters, int32_t color);

}  // namespace tav
