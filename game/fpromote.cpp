/*
 * Answers both promotion questions with a queen, in the letter case of the colour.
 */
#include "game/fpromote.h"

#include "shared/modstate.h"

namespace tavrel {

fpromote::fpromote() { trace_ = TraceFlag(); }
fpromote::~fpromote() = default;
std::string fpromote::AskWhitePiece() { return "Q"; }
std::string fpromote::AskBlackPiece() { return "q"; }

}  // namespace tavrel
