// The values the rules answer with, shared by the men, the position checker and the rules on
// letters (board/letterrules.h): the kind of a judged move, the status of a king and the state of a
// set-up position.
#pragma once

#include <cstdint>

namespace tav {

// Kinds of a judged move (ichessman::MoveType).
enum move_kind : int32_t {
  mtRefused = 0,    // refused, or nothing judged yet
  mtNormal = 1,     // ordinary move or capture
  mtCastling = 2,   // king's castling
  mtEnPassant = 3,  // pawn's capture en passant
  mtPromotion = 4,  // pawn's move or capture onto the last rank
};

// Position-state codes (cboard::WhyInvalid gives their texts).
enum position_state : int32_t {
  psValid = 0,
  psNoWhiteKing = 1,
  psNoBlackKing = 2,
  psTooManyKings = 3,
  psTooManyWhitePawns = 4,
  psTooManyBlackPawns = 5,
  psTooManyWhiteMen = 6,
  psTooManyBlackMen = 7,
  psPawnOnBackRank = 8,
  psWhiteCheckmated = 9,
  psBlackCheckmated = 10,
  psWhiteStalemated = 11,
  psBlackStalemated = 12,
  psBlackInCheckWhiteToMove = 13,
  psWhiteInCheckBlackToMove = 14,
};

// King statuses.
enum king_status_value : int32_t { ksNone = 0, ksCheck = 1, ksCheckmate = 2, ksStalemate = 3 };

}  // namespace tav
