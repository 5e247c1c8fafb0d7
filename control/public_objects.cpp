#include "control/public_objects.h"

#include "control/typelib.h"
#include "game/CGame.h"
#include "platform/com/objects.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"

namespace tav {

using namespace plat::com;

// Every member comes from its interface's table (control/ptavrel.h) but the methods with
// arguments, written below.

// ---- the game ----

CGame_object::CGame_object(CGame* game, IUnknown* control)
    : public_object(typelib::CGame_interface(), game, control) {}

#define TAV_SELF CGame_object
TAV_DEFINE_MEMBERS(PTAVREL_CGAME_MEMBERS)
#undef TAV_SELF

HRESULT CGame_object::LoadPGNFile(std::string& szPGNFile, int32_t* result) {
  if (!result) return E_POINTER;
  return serve([&] {
    *result = target_->LoadPGNFile(szPGNFile);
    return S_OK;
  });
}

HRESULT CGame_object::SavePGNFile(std::string& szPGNFile, ptavrel::enumSaveFormat* eSaveFormat,
                                  int32_t* result) {
  if (!result) return E_POINTER;
  return serve([&] {
    *result = target_->SavePGNFile(szPGNFile, eSaveFormat ? *eSaveFormat : ptavrel::kelsfExport);
    return S_OK;
  });
}

// ---- the board ----

CTblBoard_object::CTblBoard_object(CTblBoard* board, IUnknown* control)
    : public_object(typelib::CTblBoard_interface(), board, control) {}

#define TAV_SELF CTblBoard_object
TAV_DEFINE_MEMBERS(PTAVREL_CTBLBOARD_MEMBERS)
#undef TAV_SELF

// The host owns the picture object it receives; no picture made gives Nothing.
HRESULT CTblBoard_object::Picture(VARIANT_BOOL bIncludeTakenMen, IDispatch** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  return serve([&] {
    StdPicture taken = target_->Picture(bIncludeTakenMen != 0);
    if (!taken.IsNull()) *picture = MakePicture(taken.Image()).Detach();
    return S_OK;
  });
}

// ---- the chess box ----

CTblBox_object::CTblBox_object(CTblBox* box, IUnknown* control)
    : public_object(typelib::CTblBox_interface(), box, control) {}

#define TAV_SELF CTblBox_object
TAV_DEFINE_MEMBERS(PTAVREL_CTBLBOX_MEMBERS)
#undef TAV_SELF

// ---- the captured men ----

CTblCaptured_object::CTblCaptured_object(CTblCaptured* captured, IUnknown* control)
    : public_object(typelib::CTblCaptured_interface(), captured, control) {}

#define TAV_SELF CTblCaptured_object
TAV_DEFINE_MEMBERS(PTAVREL_CTBLCAPTURED_MEMBERS)
#undef TAV_SELF

// ---- the comments ----

// The font reads as the comment box's own font object; no box bound yet gives Nothing.
CTblComments_object::CTblComments_object(CTblComments* comments, IUnknown* control)
    : public_object(typelib::CTblComments_interface(), comments, control) {}

#define TAV_SELF CTblComments_object
TAV_DEFINE_MEMBERS(PTAVREL_CTBLCOMMENTS_MEMBERS)
#undef TAV_SELF

// ---- the move list ----

CTblGrid_object::CTblGrid_object(CTblGrid* grid, IUnknown* control)
    : public_object(typelib::CTblGrid_interface(), grid, control) {}

#define TAV_SELF CTblGrid_object
TAV_DEFINE_MEMBERS(PTAVREL_CTBLGRID_MEMBERS)
#undef TAV_SELF

}  // namespace tav
