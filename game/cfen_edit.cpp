// The start-up edit of a game line until the "Game Startup" dialog is built: the FEN object takes
// the line's start settings as they stand, as a dialog closed without changes would leave them.
#include "game/cfen.h"
#include "game/cgameline.h"

namespace tavrel {

void cfen::Edit(cgameline* line) {
  if (!line) return;
  Let_BoardSetup(line->Get_BoardSetup());
  Let_ColorToMove(line->Get_FirstMoveColor());
  Let_CastlingFlags(line->Get_CastlingFlags());
  std::string ep = line->Get_EPSquare();
  Let_EPSquare(ep == "-" ? std::string() : ep);
  Let_FullMoves(line->Get_FirstMoveNumber());
}

}  // namespace tavrel
