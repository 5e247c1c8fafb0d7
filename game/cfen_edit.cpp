// The start-up edit of a game line through the "Game Startup" dialog.
#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/gamemsg.h"
#include "game/iuser.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

void cfen::Edit(cgameline* line) {
  Frame(trace_, "cfen", "Edit", {line}, [&] {
    // The line's values are taken as they are; the fifty-move clock is the object's own.
    cgameline& l = Need(line);
    mvarBoardSetup = l.Get_BoardSetup();
    mvarColorToMove = l.Get_FirstMoveColor();
    mvarCastlingFlags = l.Get_CastlingFlags();
    mvarEPSquare = l.Get_EPSquare();
    mvarFullMoves = l.Get_FirstMoveNumber();
    // The line's user answers; "Done" writes the dialog's values into this object.
    user_of(l.Get_Game()).edit_fen(*this);
  });
}

}  // namespace tav
