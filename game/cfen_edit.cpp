// The start-up edit of a game line through the "Game Startup" dialog.
#include <memory>

#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/feditfen.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

void cfen::Edit(cgameline* line) {
  Frame(trace_, "cfen", "Edit", {line}, [&] {
    // The line's values are taken as they are; the fifty-move clock is the object's own.
    {
      cgameline& l = Need(line);
      mvarBoardSetup = l.Get_BoardSetup();
      mvarColorToMove = l.Get_FirstMoveColor();
      mvarCastlingFlags = l.Get_CastlingFlags();
      mvarEPSquare = l.Get_EPSquare();
      mvarFullMoves = l.Get_FirstMoveNumber();
    }
    auto dialog = std::make_unique<feditfen>();
    dialog->Edit(this);
    if (!dialog->Get_Cancelled()) {
      mvarBoardSetup = dialog->Get_BoardSetup();
      mvarColorToMove = dialog->Get_ColorToMove();
      mvarCastlingFlags = dialog->Get_CastlingFlags();
      mvarEPSquare = dialog->Get_EPSquare();
      mvarFullMoves = dialog->Get_FullMoves();
      mvarFiftyMoveClock = dialog->Get_FiftyMoveClock();
    }
  });
}

}  // namespace tav
