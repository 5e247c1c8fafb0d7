// Keys, clicks on the move grid and the comment box. The control sees every key first: Home, Down,
// Up and End step through the current line's moves and Enter opens a variation, except while the
// comment box is being edited. The move grid never keeps the focus.
#include "control/tavrel.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/services/screen.h"
#include "platform/services/vbtypes.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"

namespace tav {

namespace {
constexpr const char* kClass = "tavrel";
constexpr int32_t kVariationCell = 5;

// The line that a variation cell opens; null when the cell is none or its line has no move yet.
std::shared_ptr<cgameline> variation_line(const cmovecell* cell) {
  if (!cell || cell->Get_CellType() != kVariationCell) return nullptr;
  auto record = cell->Get_MoveDetail();
  return record ? record->Get_VaryLine() : nullptr;
}
}  // namespace

cmovelist* tavrel::current_move_list() {
  auto line = Need(game_).Get_CurrentGameLine();
  return line ? &Need(line->Get_MoveList()) : nullptr;
}

void tavrel::UserControl_KeyDown(int16_t& key_code, int16_t shift) {
  Frame(false, kClass, "UserControl_KeyDown", {key_code, shift}, [&] {
    if (CommentEditing || loading()) return;
    cmovelist* list = current_move_list();
    if (!list) return;
    switch (key_code) {
      case plat::vbKeyReturn:
        if (auto line = variation_line(list->Get_SelectedCell()))
          game_->SelectGameLine(line->Get_Index());
        break;
      case plat::vbKeyHome: list->SelectCell(0, 0); break;
      case plat::vbKeyDown: list->MoveNext(); break;
      case plat::vbKeyUp: list->MovePrevious(); break;
      case plat::vbKeyEnd: list->MoveLast(); break;
      default: break;
    }
    plat::DoEvents();
    if (released()) return;
    grid_disengage();
    plat::DoEvents();
  });
}

void tavrel::kMoveGrid_Click() {
  Frame(false, kClass, "kMoveGrid_Click", {}, [&] {
    if (loading()) return;
    cmovelist* list = current_move_list();
    if (!list) return;
    list->SelectCell(kMoveGrid->MouseRow(), kMoveGrid->MouseCol());
    grid_disengage();
  });
}

void tavrel::kMoveGrid_DblClick() {
  Frame(false, kClass, "kMoveGrid_DblClick", {}, [&] {
    if (loading()) return;
    cmovelist* list = current_move_list();
    if (!list) return;
    // Only a variation cell that the first click selected opens: where that click returned to the
    // line above ("[Back]"), the cell selected there is not the one under the pointer.
    if (kMoveGrid->MouseRow() != list->selected_row() ||
        kMoveGrid->MouseCol() != list->selected_col())
      return;
    if (auto line = variation_line(list->Get_SelectedCell()))
      game_->SelectGameLine(line->Get_Index());
  });
}

void tavrel::kMoveGrid_GotFocus() { grid_disengage(); }

void tavrel::kComment_GotFocus() {
  Frame(false, kClass, "kComment_GotFocus", {}, [&] {
    if (kComment->Locked()) {
      grid_disengage();
      return;
    }
    CommentEditing = true;
  });
}

void tavrel::kComment_KeyPress(int16_t& key_ascii) {
  if (key_ascii != plat::vbKeyReturn) return;
  grid_disengage();
  key_ascii = 0;
}

void tavrel::kComment_Change() {
  Frame(false, kClass, "kComment_Change", {},
        [&] { Need(table().Get_TblComments()).Let_CommentChanged(true); });
}

void tavrel::kComment_LostFocus() {
  Frame(false, kClass, "kComment_LostFocus", {}, [&] {
    CommentEditing = false;
    if (loading()) return;
    if (cmovelist* list = current_move_list()) list->FlushComments();
  });
}

}  // namespace tav
