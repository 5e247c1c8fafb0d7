#include "view/ctblmodel.h"

#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "view/CTblBoard.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctblgridview.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"

namespace tav {

ctblmodel::ctblmodel(CGame* game) : tbl_(std::make_unique<ctbl>()) { tbl_->Initialize(game); }

ctblmodel::~ctblmodel() = default;

void ctblmodel::SetTrace() { tbl_->SetTrace(); }

void ctblmodel::Let_LineLocked(bool value) { Need(tbl_->Get_TblBoard()).Let_LineLocked(value); }

void ctblmodel::Let_GameLocked(bool value) { Need(tbl_->Get_TblBoard()).Let_GameLocked(value); }

void ctblmodel::Let_CommentLocked(bool value) {
  Need(Need(tbl_->Get_TblComments()).Get_kComment()).SetLocked(value);
}

std::string ctblmodel::Get_FontCharacter(const std::string& man) {
  return Need(tbl_->Get_ChessFont()).Get_FontCharacter(man);
}

uint32_t ctblmodel::Get_HighlightColor() { return Need(tbl_->Get_TblBoard()).Get_HighlightColor(); }

bool ctblmodel::Get_HighlightMoves() { return Need(tbl_->Get_TblBoard()).Get_HighlightMoves(); }

bool ctblmodel::Get_SquareView(int32_t index, bool& shown) {
  CTblBoard* view = tbl_->Get_TblBoard();
  ctblsquare* square = view ? view->Get_TblSquare(index) : nullptr;
  if (!square) return false;
  shown = square->Get_kBoardSquare() != nullptr;
  return true;
}

ctblsquare* ctblmodel::square_view(int32_t index) const {
  const CTblBoard* view = tbl_->Get_TblBoard();
  return view ? view->TblSquareAt(index) : nullptr;
}

std::string ctblmodel::Get_SquareGlyph(int32_t index) {
  return Need(square_view(index)).Get_Glyph();
}

void ctblmodel::Let_SquareGlyph(int32_t index, const std::string& glyph) {
  Need(square_view(index)).Let_Glyph(glyph);
}

uint32_t ctblmodel::Get_SquareBackColor(int32_t index) {
  return Need(square_view(index)).Get_BackColor();
}

void ctblmodel::Let_SquareBackColor(int32_t index, uint32_t color) {
  Need(square_view(index)).Let_BackColor(color);
}

void ctblmodel::DrawCapturedMen(icapturedmen* men) {
  Need(tbl_->Get_TblTaken()).DrawCapturedMen(men);
}

std::string ctblmodel::Get_Comment() { return Need(tbl_->Get_TblComments()).Get_Comment(); }

void ctblmodel::Let_Comment(const std::string& text) {
  Need(tbl_->Get_TblComments()).Let_Comment(text);
}

bool ctblmodel::Get_CommentChanged() { return Need(tbl_->Get_TblComments()).Get_CommentChanged(); }

void ctblmodel::Let_CommentChanged(bool value) {
  Need(tbl_->Get_TblComments()).Let_CommentChanged(value);
}

igridview* ctblmodel::Get_MoveGrid() {
  plat::FlexGrid* grid = Need(tbl_->Get_TblGrid()).Get_kMoveGrid();
  if (!grid) return nullptr;
  for (const auto& view : grid_views_)
    if (&view->Get_Grid() == grid) return view.get();
  grid_views_.push_back(std::make_unique<ctblgridview>(*grid));
  return grid_views_.back().get();
}

void ctblmodel::DrawControl() { tbl_->DrawControl(); }

void ctblmodel::Let_Orientation(int32_t value) { tbl_->Let_Orientation(value); }

bool ctblmodel::Get_ShowMoveGrid() { return tbl_->Get_ShowMoveGrid(); }

void ctblmodel::Let_ShowMoveGrid(bool value) { tbl_->Let_ShowMoveGrid(value); }

bool ctblmodel::Get_ShowChessBox() { return tbl_->Get_ShowChessBox(); }

void ctblmodel::Let_ShowChessBox(bool value) { tbl_->Let_ShowChessBox(value); }

void ctblmodel::DoEvents() { plat::DoEvents(); }

std::unique_ptr<itable> MakeViewTable(CGame* game) { return std::make_unique<ctblmodel>(game); }

}  // namespace tav
