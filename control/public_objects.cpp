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

namespace {

constexpr bool is_get(const MemberInfo& m) { return m.kind == DISPATCH_PROPERTYGET; }

// A late-bound read through the reader of the table of functions, so both paths give one answer.
template <class T, class Reader>
HRESULT read_bool(Reader reader, Variant& result) {
  T value{};
  HRESULT hr = reader(&value);
  if (Succeeded(hr)) result = Variant::Bool(value != 0);
  return hr;
}

template <class T, class Reader>
HRESULT read_long(Reader reader, Variant& result) {
  T value{};
  HRESULT hr = reader(&value);
  if (Succeeded(hr)) result = Variant::I4(static_cast<int32_t>(value));
  return hr;
}

}  // namespace

// ---- the game ----

CGame_object::CGame_object(CGame* game, IUnknown* control)
    : PublicObject(typelib::CGameInterface(), game, control) {}

HRESULT CGame_object::Get_Locked(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = ToVariantBool(target_->Get_Locked());
    return S_OK;
  });
}

HRESULT CGame_object::Let_Locked(VARIANT_BOOL value) {
  return Serve([&] {
    target_->Let_Locked(value != 0);
    return S_OK;
  });
}

HRESULT CGame_object::Get_Changed(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = ToVariantBool(target_->Get_Changed());
    return S_OK;
  });
}

HRESULT CGame_object::Get_GameMode(ptavrel::enumGameMode* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = static_cast<ptavrel::enumGameMode>(target_->Get_GameMode());
    return S_OK;
  });
}

HRESULT CGame_object::Let_GameMode(ptavrel::enumGameMode value) {
  return Serve([&] {
    target_->Let_GameMode(value);
    return S_OK;
  });
}

HRESULT CGame_object::LoadPGNFile(std::string& szPGNFile, int32_t* result) {
  if (!result) return E_POINTER;
  return Serve([&] {
    *result = target_->LoadPGNFile(szPGNFile);
    return S_OK;
  });
}

HRESULT CGame_object::SavePGNFile(std::string& szPGNFile, ptavrel::enumSaveFormat* eSaveFormat,
                                  int32_t* result) {
  if (!result) return E_POINTER;
  return Serve([&] {
    *result = target_->SavePGNFile(szPGNFile, eSaveFormat ? *eSaveFormat : ptavrel::kelsfExport);
    return S_OK;
  });
}

HRESULT CGame_object::ClearGame() {
  return Serve([&] {
    target_->ClearGame();
    return S_OK;
  });
}

HRESULT CGame_object::SetStartingPosition() {
  return Serve([&] {
    target_->SetStartingPosition();
    return S_OK;
  });
}

HRESULT CGame_object::NewGame() {
  return Serve([&] {
    target_->NewGame();
    return S_OK;
  });
}

HRESULT CGame_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  namespace id = ptavrel::dispid_CGame;
  switch (m.id) {
    case id::Locked:
      if (is_get(m))
        return read_bool<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return Get_Locked(v); }, result);
      return Let_Locked(ToVariantBool(args[0].bool_value()));
    case id::Changed:
      return read_bool<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return Get_Changed(v); }, result);
    case id::GameMode:
      if (is_get(m))
        return read_long<ptavrel::enumGameMode>([&](auto* v) { return Get_GameMode(v); }, result);
      return Let_GameMode(static_cast<ptavrel::enumGameMode>(args[0].int_value()));
    case id::LoadPGNFile: {
      int32_t r = 0;
      HRESULT hr = LoadPGNFile(args[0].str_ref(), &r);
      if (Succeeded(hr)) result = Variant::I4(r);
      return hr;
    }
    case id::SavePGNFile: {
      auto format = static_cast<ptavrel::enumSaveFormat>(args[1].int_value());
      int32_t r = 0;
      HRESULT hr = SavePGNFile(args[0].str_ref(), &format, &r);
      if (Succeeded(hr)) result = Variant::I4(r);
      return hr;
    }
    case id::ClearGame: return ClearGame();
    case id::SetStartingPosition: return SetStartingPosition();
    case id::NewGame: return NewGame();
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- the board ----

CTblBoard_object::CTblBoard_object(CTblBoard* board, IUnknown* control)
    : PublicObject(typelib::CTblBoardInterface(), board, control) {}

HRESULT CTblBoard_object::Get_HighlightMoves(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = ToVariantBool(target_->Get_HighlightMoves());
    return S_OK;
  });
}

HRESULT CTblBoard_object::Let_HighlightMoves(VARIANT_BOOL value) {
  return Serve([&] {
    target_->Let_HighlightMoves(value != 0);
    return S_OK;
  });
}

HRESULT CTblBoard_object::Get_Orientation(ptavrel::enumWBColor* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = static_cast<ptavrel::enumWBColor>(target_->Get_Orientation());
    return S_OK;
  });
}

HRESULT CTblBoard_object::Let_Orientation(ptavrel::enumWBColor value) {
  return Serve([&] {
    target_->Let_Orientation(value);
    return S_OK;
  });
}

HRESULT CTblBoard_object::Get_ShowLabels(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = ToVariantBool(target_->Get_ShowLabels());
    return S_OK;
  });
}

HRESULT CTblBoard_object::Let_ShowLabels(VARIANT_BOOL value) {
  return Serve([&] {
    target_->Let_ShowLabels(value != 0);
    return S_OK;
  });
}

// The host owns the picture object it receives; no picture made gives Nothing.
HRESULT CTblBoard_object::Picture(VARIANT_BOOL bIncludeTakenMen, IDispatch** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  return Serve([&] {
    StdPicture taken = target_->Picture(bIncludeTakenMen != 0);
    if (!taken.IsNull()) *picture = MakePicture(taken.Image()).Detach();
    return S_OK;
  });
}

HRESULT CTblBoard_object::Get_ManSize(int32_t* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = target_->Get_ManSize();
    return S_OK;
  });
}

HRESULT CTblBoard_object::Let_ManSize(int32_t value) {
  return Serve([&] {
    target_->Let_ManSize(value);
    return S_OK;
  });
}

HRESULT CTblBoard_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  namespace id = ptavrel::dispid_CTblBoard;
  switch (m.id) {
    case id::HighlightMoves:
      if (is_get(m))
        return read_bool<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return Get_HighlightMoves(v); },
                                       result);
      return Let_HighlightMoves(ToVariantBool(args[0].bool_value()));
    case id::Orientation:
      if (is_get(m))
        return read_long<ptavrel::enumWBColor>([&](auto* v) { return Get_Orientation(v); }, result);
      return Let_Orientation(static_cast<ptavrel::enumWBColor>(args[0].int_value()));
    case id::ShowLabels:
      if (is_get(m))
        return read_bool<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return Get_ShowLabels(v); }, result);
      return Let_ShowLabels(ToVariantBool(args[0].bool_value()));
    case id::Picture: {
      IDispatch* raw = nullptr;
      HRESULT hr = Picture(ToVariantBool(args[0].bool_value()), &raw);
      if (Succeeded(hr)) result = Variant::Object(ComPtr<IDispatch>::Attach(raw));
      return hr;
    }
    case id::ManSize:
      if (is_get(m)) return read_long<int32_t>([&](int32_t* v) { return Get_ManSize(v); }, result);
      return Let_ManSize(args[0].int_value());
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- the chess box ----

CTblBox_object::CTblBox_object(CTblBox* box, IUnknown* control)
    : PublicObject(typelib::CTblBoxInterface(), box, control) {}

HRESULT CTblBox_object::Get_ManSize(int32_t* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = target_->Get_ManSize();
    return S_OK;
  });
}

HRESULT CTblBox_object::Let_ManSize(int32_t value) {
  return Serve([&] {
    target_->Let_ManSize(value);
    return S_OK;
  });
}

HRESULT CTblBox_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  if (m.id != ptavrel::dispid_CTblBox::ManSize) return DISP_E_MEMBERNOTFOUND;
  if (is_get(m)) return read_long<int32_t>([&](int32_t* v) { return Get_ManSize(v); }, result);
  return Let_ManSize(args[0].int_value());
}

// ---- the captured men ----

CTblCaptured_object::CTblCaptured_object(CTblCaptured* captured, IUnknown* control)
    : PublicObject(typelib::CTblCapturedInterface(), captured, control) {}

HRESULT CTblCaptured_object::Get_Visible(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = ToVariantBool(target_->Get_Visible());
    return S_OK;
  });
}

HRESULT CTblCaptured_object::Let_Visible(VARIANT_BOOL value) {
  return Serve([&] {
    target_->Let_Visible(value != 0);
    return S_OK;
  });
}

HRESULT CTblCaptured_object::Get_ManSize(int32_t* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = target_->Get_ManSize();
    return S_OK;
  });
}

HRESULT CTblCaptured_object::Let_ManSize(int32_t value) {
  return Serve([&] {
    target_->Let_ManSize(value);
    return S_OK;
  });
}

HRESULT CTblCaptured_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  namespace id = ptavrel::dispid_CTblCaptured;
  switch (m.id) {
    case id::Visible:
      if (is_get(m))
        return read_bool<VARIANT_BOOL>([&](VARIANT_BOOL* v) { return Get_Visible(v); }, result);
      return Let_Visible(ToVariantBool(args[0].bool_value()));
    case id::ManSize:
      if (is_get(m)) return read_long<int32_t>([&](int32_t* v) { return Get_ManSize(v); }, result);
      return Let_ManSize(args[0].int_value());
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- the comments ----

CTblComments_object::CTblComments_object(CTblComments* comments, IUnknown* control)
    : PublicObject(typelib::CTblCommentsInterface(), comments, control) {}

HRESULT CTblComments_object::Get_Font(IDispatch** font) {
  if (!font) return E_POINTER;
  *font = nullptr;
  return Serve([&] {
    plat::FontPtr f = target_->Get_Font();
    if (!f) return S_OK;  // no box bound yet: no object
    ComPtr<IFontDisp> disp = MakeFontDisp(std::move(f));
    *font = disp.Detach();
    return S_OK;
  });
}

HRESULT CTblComments_object::Get_Style(ptavrel::enumCommentStyle* value) {
  if (!value) return E_POINTER;
  return Serve([&] {
    *value = static_cast<ptavrel::enumCommentStyle>(target_->Get_Style());
    return S_OK;
  });
}

HRESULT CTblComments_object::Let_Style(ptavrel::enumCommentStyle value) {
  return Serve([&] {
    target_->Let_Style(value);
    return S_OK;
  });
}

HRESULT CTblComments_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  namespace id = ptavrel::dispid_CTblComments;
  switch (m.id) {
    case id::Font: {
      IDispatch* raw = nullptr;
      HRESULT hr = Get_Font(&raw);
      if (Succeeded(hr)) result = Variant::Object(ComPtr<IDispatch>::Attach(raw));
      return hr;
    }
    case id::Style:
      if (is_get(m))
        return read_long<ptavrel::enumCommentStyle>([&](auto* v) { return Get_Style(v); }, result);
      return Let_Style(static_cast<ptavrel::enumCommentStyle>(args[0].int_value()));
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- the move list ----

CTblGrid_object::CTblGrid_object(CTblGrid* grid, IUnknown* control)
    : PublicObject(typelib::CTblGridInterface(), grid, control) {}

HRESULT CTblGrid_object::Call(const MemberInfo&, DispParams&, Variant&) {
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tav
