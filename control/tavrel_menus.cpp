// The two pop-up menus: the grid menu (right button pressed on the move grid) edits the current
// line's move list and the tags; the board menu (right button released over the table) sets up the
// board and flips it.
#include "board/cboard.h"
#include "board/colors.h"
#include "control/tavrel.h"
#include "dialogs/fopinion.h"
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/services/msgbox.h"
#include "platform/services/vbtypes.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "view/CTblCaptured.h"
#include "view/ctbl.h"

namespace tav {

namespace {
constexpr const char* kClass = "tavrel";
constexpr const char* kAppTitle = "PGN/KEL ActiveX Control";
constexpr int32_t kMoveCell = 3;
constexpr int32_t kVariationCell = 5;
constexpr int32_t kResultCell = 6;
constexpr int32_t kCheckmate = 2;
constexpr int32_t kStalemate = 3;

int32_t king_status(const cmovecell* cell) {
  auto record = cell ? cell->Get_MoveDetail() : nullptr;
  return Need(record).Get_KingStatus();
}
}  // namespace

// ---- grid menu ----

void tavrel::kMoveGrid_MouseDown(int16_t button, int16_t shift, float x, float y) {
  Frame(false, kClass, "kMoveGrid_MouseDown", {button, shift, x, y}, [&] {
    if (button != plat::vbRightButton || loading()) return;
    CGame& game = Need(game_);
    plat::Menu* edits[] = {popG1IV, popG1EO, popG1DE, popG1DV, popG1TG};
    if (game.Get_Locked()) {
      popG1ET->SetCaption("View Tags");
      for (plat::Menu* m : edits) m->SetVisible(false);
      MenuRow = 0;
      MenuCol = 0;
    } else {
      popG1ET->SetCaption("Add/Edit Tags");
      for (plat::Menu* m : edits) m->SetVisible(true);
      int32_t row = kMoveGrid->MouseRow();
      int32_t col = kMoveGrid->MouseCol();
      Need(Need(game.Get_CurrentGameLine()).Get_MoveList()).SelectCell(row, col);
      if (row < 1 || col < 1) {
        for (plat::Menu* m : edits) m->SetVisible(false);
      } else {
        auto line = game.Get_CurrentGameLine();
        cmovelist& list = Need(Need(line).Get_MoveList());
        bool tg = list.CanAddResult(row, col);
        int32_t type = Need(list.Get_MoveCell(row, col)).Get_CellType();
        bool iv = false, eo = false, de = false, dv = false;
        if (type == kMoveCell) {
          iv = true;
          eo = true;
          const cmovecell* first = list.Get_MoveCell(1, 1);
          de = line->Get_Index() == 1 || row >= 2 ||
               (row == 1 && col == 2 && first && first->Get_CellType() == kMoveCell);
        } else if (type == kVariationCell) {
          iv = true;
          de = true;
          dv = true;
        } else if (type == kResultCell) {
          int32_t status = king_status(list.Get_LastMoveCell());
          de = status != kCheckmate && status != kStalemate;
        }
        popG1IV->SetVisible(iv);
        popG1EO->SetVisible(eo);
        popG1DE->SetVisible(de);
        popG1DV->SetVisible(dv);
        popG1TG->SetVisible(tg);
      }
      MenuRow = row;
      MenuCol = col;
    }
    surface_->PopupMenu(*popG1);
  });
}

void tavrel::popG1IV_Click() {
  Frame(false, kClass, "popG1IV_Click", {}, [&] {
    if (loading()) return;
    Need(current_move_list()).InsertVariation();
  });
}

void tavrel::popG1EO_Click() {
  Frame(false, kClass, "popG1EO_Click", {}, [&] {
    if (loading()) return;
    auto dialog = std::make_unique<fopinion>();
    cmovelist& list = Need(current_move_list());
    cmovecell& cell = Need(list.Get_MoveCell(MenuRow, MenuCol));
    auto record = cell.Get_MoveDetail();
    std::string old = Need(record).Get_Opinion();
    std::string text = dialog->GetOpinionString(old);
    if (released()) return;
    // Cancel stores nothing; an edit that changes the marks is a change of the game.
    if (!dialog->Get_Cancelled() && text != old) {
      record->Let_Opinion(text);
      cell.Let_Text(record->Get_PGNMove() + text);
      Need(game_).Let_Changed(true);
    }
    list.SelectCell(MenuRow, MenuCol);
    list.UpdateGrid();
  });
}

void tavrel::popG1DE_Click() {
  Frame(false, kClass, "popG1DE_Click", {}, [&] {
    if (loading()) return;
    Need(current_move_list()).DeleteToEnd(MenuRow, MenuCol);
  });
}

void tavrel::popG1DV_Click() {
  Frame(false, kClass, "popG1DV_Click", {}, [&] {
    if (loading()) return;
    Need(current_move_list()).DeleteVariation(MenuRow, MenuCol);
  });
}

void tavrel::set_result_from_menu(const char* proc, const std::string& result) {
  Frame(false, kClass, proc, {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    Need(game.Get_CurrentGameLine()).Let_Result(result);
    game.Let_Changed(true);
  });
}

void tavrel::popG1ET_Click() {
  Frame(false, kClass, "popG1ET_Click", {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    cpgntags& tags = Need(Need(game.Get_PGNFile()).Get_PGNTags());
    if (game.Get_Locked()) {
      tags.ViewTags(game.user());
    } else {
      tags.EditTags(game.user());
      if (released()) return;
      if (tags.Get_Changed()) game.Let_Changed(true);
    }
  });
}

// ---- board menu ----

void tavrel::kTable_MouseUp(int16_t button, int16_t shift, float x, float y) {
  Frame(false, kClass, "kTable_MouseUp", {button, shift, x, y}, [&] {
    if (button != plat::vbRightButton || loading()) return;
    bool setup = Need(game_).Get_GameMode() == kelgmSetup;
    for (plat::Menu* m : {popM1W, popM1L, popM1S, popM1L2, popM1C, popM1L1}) m->SetVisible(setup);
    surface_->PopupMenu(*popM1);
  });
}

void tavrel::board_edit(const std::function<void()>& edit) {
  CGame& game = Need(game_);
  cgameline& line = Need(game.Get_CurrentGameLine());
  std::string before = line.Get_BoardImage();
  edit();
  // The captured men are the men missing from the board, in set-up as in play.
  Need(table().Get_TblTaken()).DrawCapturedMen(line.Get_Board());
  if (line.Get_BoardImage() != before) game.Let_Changed(true);
}

void tavrel::popM1W_Click() {
  Frame(false, kClass, "popM1W_Click", {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    if (game.Get_GameLines() == 0) return;
    cgameline& main = Need(game.Get_GameLine(1));
    const int32_t before = main.Get_BoardSetup();
    main.EditBoardSetup();
    // "Startup position" chosen over a set-up by hand: the standard start position goes on the
    // board, as at a new game.
    if (before == 1 && main.Get_BoardSetup() == 0)
      board_edit([&] {
        cboard& board = Need(Need(game.Get_CurrentGameLine()).Get_Board());
        board.ClearBoard();
        board.SetStartingPosition();
      });
  });
}

void tavrel::popM1L_Click() {
  Frame(false, kClass, "popM1L_Click", {}, [&] {
    if (loading()) return;
    board_edit([&] { Need(Need(game_->Get_CurrentGameLine()).Get_Board()).ClearBoard(); });
  });
}

void tavrel::popM1S_Click() {
  Frame(false, kClass, "popM1S_Click", {}, [&] {
    if (loading()) return;
    board_edit([&] { Need(Need(game_->Get_CurrentGameLine()).Get_Board()).SetStartingPosition(); });
  });
}

void tavrel::popM1C_Click() {
  Frame(false, kClass, "popM1C_Click", {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    cgameline& line = Need(game.Get_CurrentGameLine());
    cboard& board = Need(line.Get_Board());
    int32_t state = board.Get_PositionState(line.road());
    if (state != 0) {
      plat::MsgBox(board.WhyInvalid(state), plat::vbOKOnly, std::string(kAppTitle));
      return;
    }
    game.Let_GameMode(kelgmPlay);
  });
}

void tavrel::popM1F_Click() {
  Frame(false, kClass, "popM1F_Click", {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    game.Let_Orientation(game.Get_Orientation() == kColorBlack ? kColorWhite : kColorBlack);
  });
}

}  // namespace tav
