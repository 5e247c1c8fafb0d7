#include "control/tavrel_object.h"

#include "control/tavrel.h"
#include "control/typelib.h"
#include "game/CGame.h"
#include "platform/com/server.h"
#include "shared/error.h"

namespace tav {

using namespace plat::com;

tavrel_object::tavrel_object(std::unique_ptr<tavrel> control)
    : ControlObject(typelib::tavrelInterface(), ptavrel::DIID_tavrelEvents),
      owned_(std::move(control)),
      control_(owned_.get()) {
  connect();
}

tavrel_object::tavrel_object(tavrel& control)
    : ControlObject(typelib::tavrelInterface(), ptavrel::DIID_tavrelEvents), control_(&control) {
  connect();
}

void tavrel_object::connect() {
  control_->PropertyNotice = [this](const std::string& name) { NotifyChanged(name); };
  control_->BoardChanged = [this](std::string& source_square, std::string& source_man,
                                  std::string& target_square, std::string& target_man) {
    Variant texts[4] = {Variant::Str(source_square), Variant::Str(source_man),
                        Variant::Str(target_square), Variant::Str(target_man)};
    DispParams params{Variant::Ref(texts[0]), Variant::Ref(texts[1]), Variant::Ref(texts[2]),
                      Variant::Ref(texts[3])};
    RaiseEvent(ptavrel::dispid_tavrelEvents::BoardChanged, params);
    // A sink may change the texts: they go back to the raiser.
    source_square = texts[0].str_value();
    source_man = texts[1].str_value();
    target_square = texts[2].str_value();
    target_man = texts[3].str_value();
  };
}

// The public objects stop answering when the control's last reference goes (it may end later, after
// the event it raises).
void tavrel_object::Ending() {
  if (game_) game_->Disconnect();
  if (board_) board_->Disconnect();
  if (box_) box_->Disconnect();
  if (captured_) captured_->Disconnect();
  if (comments_) comments_->Disconnect();
  if (grid_) grid_->Disconnect();
}

tavrel_object::~tavrel_object() {
  Ending();
  control_->PropertyNotice = nullptr;
  control_->BoardChanged = nullptr;
  owned_.reset();
}

plat::UserControl* tavrel_object::Surface() { return control_->Get_PublicParts().surface; }

template <class T, class Interface, class... Args>
HRESULT tavrel_object::hand_out(ComPtr<T>& cache, Interface** out, void* target, Args... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!target) return S_OK;  // no such object: Nothing
  if (!cache) cache = Make<T>(args..., static_cast<IControl*>(this));
  return Hand(cache, out);
}

// ---- _tavrel ----
// Each member runs through Serve: on the control's thread only, with the control held until the
// member returns.

HRESULT tavrel_object::Test1() {
  return Serve([&] {
    control_->Test1();
    return S_OK;
  });
}
HRESULT tavrel_object::Test2() {
  return Serve([&] {
    control_->Test2();
    return S_OK;
  });
}
HRESULT tavrel_object::Test3() {
  return Serve([&] {
    control_->Test3();
    return S_OK;
  });
}

HRESULT tavrel_object::Get_Captured(ptavrel::ICTblCaptured** value) {
  return Serve([&] {
    CTblCaptured* captured = control_->Get_Captured();
    return hand_out(captured_, value, captured, captured);
  });
}

HRESULT tavrel_object::Get_Comments(ptavrel::ICTblComments** value) {
  return Serve([&] {
    CTblComments* comments = control_->Get_Comments();
    return hand_out(comments_, value, comments, comments);
  });
}

HRESULT tavrel_object::Get_MoveList(ptavrel::ICTblGrid** value) {
  return Serve([&] {
    CTblGrid* grid = control_->Get_MoveList();
    return hand_out(grid_, value, grid, grid);
  });
}

HRESULT tavrel_object::Get_Game(ptavrel::ICGame** value) {
  return Serve([&] {
    CGame* game = control_->Get_Game();
    return hand_out(game_, value, game, game);
  });
}

HRESULT tavrel_object::Get_Board(ptavrel::ICTblBoard** value) {
  return Serve([&] {
    CTblBoard* board = control_->Get_Board();
    return hand_out(board_, value, board, board);
  });
}

HRESULT tavrel_object::Get_Chessbox(ptavrel::ICTblBox** value) {
  return Serve([&] {
    CTblBox* box = control_->Get_Chessbox();
    return hand_out(box_, value, box, box);
  });
}

HRESULT tavrel_object::Get_Version(std::string* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = control_->Get_Version();
    return S_OK;
  });
}

HRESULT tavrel_object::Get_ChessFontName(std::string* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = control_->Get_ChessFontName();
    return S_OK;
  });
}

HRESULT tavrel_object::Let_ChessFontName(std::string& value) {
  return Serve([&] {
    control_->Let_ChessFontName(value);
    return S_OK;
  });
}

HRESULT tavrel_object::Get_ChessFontString(std::string* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = control_->Get_ChessFontString();
    return S_OK;
  });
}

HRESULT tavrel_object::Let_ChessFontString(std::string& value) {
  return Serve([&] {
    control_->Let_ChessFontString(value);
    return S_OK;
  });
}

HRESULT tavrel_object::Get_MinWidth(int32_t* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = control_->Get_MinWidth();
    return S_OK;
  });
}

HRESULT tavrel_object::Get_MinHeight(int32_t* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = control_->Get_MinHeight();
    return S_OK;
  });
}

HRESULT tavrel_object::Get_Enabled(VARIANT_BOOL* value) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = ToVariantBool(control_->Get_Enabled());
    return S_OK;
  });
}

HRESULT tavrel_object::Let_Enabled(VARIANT_BOOL value) {
  return Serve([&] {
    control_->Let_Enabled(value != 0);
    return S_OK;
  });
}

#define TAVREL_COLOUR_PROPERTY(Name)                             \
  HRESULT tavrel_object::Get_##Name(ptavrel::OLE_COLOR* value) { \
    return Serve([&] {                                           \
      if (!value) return E_POINTER;                              \
      *value = control_->Get_##Name();                           \
      return S_OK;                                               \
    });                                                          \
  }                                                              \
  HRESULT tavrel_object::Let_##Name(ptavrel::OLE_COLOR value) {  \
    return Serve([&] {                                           \
      control_->Let_##Name(value);                               \
      return S_OK;                                               \
    });                                                          \
  }
TAVREL_COLOUR_PROPERTY(HighlightColor)
TAVREL_COLOUR_PROPERTY(BoardColor)
TAVREL_COLOUR_PROPERTY(LabelColor)
TAVREL_COLOUR_PROPERTY(BackColor)
#undef TAVREL_COLOUR_PROPERTY

HRESULT tavrel_object::Call(const MemberInfo& m, DispParams& args, Variant& result) {
  namespace id = ptavrel::dispid_tavrel;
  const bool get = m.kind == DISPATCH_PROPERTYGET;
  auto hand = [&](auto* raw, HRESULT hr) {
    if (Succeeded(hr)) result = Variant::Object(ComPtr<IDispatch>::Attach(raw));
    return hr;
  };
  auto text = [&](HRESULT (tavrel_object::*reader)(std::string*)) {
    std::string value;
    HRESULT hr = (this->*reader)(&value);
    if (Succeeded(hr)) result = Variant::Str(std::move(value));
    return hr;
  };
  auto number = [&](HRESULT (tavrel_object::*reader)(int32_t*)) {
    int32_t value = 0;
    HRESULT hr = (this->*reader)(&value);
    if (Succeeded(hr)) result = Variant::I4(value);
    return hr;
  };
  auto colour = [&](HRESULT (tavrel_object::*reader)(ptavrel::OLE_COLOR*),
                    HRESULT (tavrel_object::*writer)(ptavrel::OLE_COLOR)) {
    if (!get) return (this->*writer)(static_cast<ptavrel::OLE_COLOR>(args[0].int_value()));
    ptavrel::OLE_COLOR value = 0;
    HRESULT hr = (this->*reader)(&value);
    if (Succeeded(hr)) result = Variant::I4(static_cast<int32_t>(value));
    return hr;
  };
  switch (m.id) {
    case id::Test1: return Test1();
    case id::Test2: return Test2();
    case id::Test3: return Test3();
    case id::Captured: {
      ptavrel::ICTblCaptured* raw = nullptr;
      return hand(raw, Get_Captured(&raw));
    }
    case id::Comments: {
      ptavrel::ICTblComments* raw = nullptr;
      return hand(raw, Get_Comments(&raw));
    }
    case id::MoveList: {
      ptavrel::ICTblGrid* raw = nullptr;
      return hand(raw, Get_MoveList(&raw));
    }
    case id::Game: {
      ptavrel::ICGame* raw = nullptr;
      return hand(raw, Get_Game(&raw));
    }
    case id::Board: {
      ptavrel::ICTblBoard* raw = nullptr;
      return hand(raw, Get_Board(&raw));
    }
    case id::Chessbox: {
      ptavrel::ICTblBox* raw = nullptr;
      return hand(raw, Get_Chessbox(&raw));
    }
    case id::Version: return text(&tavrel_object::Get_Version);
    case id::ChessFontName:
      return get ? text(&tavrel_object::Get_ChessFontName) : Let_ChessFontName(args[0].str_ref());
    case id::ChessFontString:
      return get ? text(&tavrel_object::Get_ChessFontString)
                 : Let_ChessFontString(args[0].str_ref());
    case id::MinWidth: return number(&tavrel_object::Get_MinWidth);
    case id::MinHeight: return number(&tavrel_object::Get_MinHeight);
    case id::Enabled: {
      if (!get) return Let_Enabled(ToVariantBool(args[0].bool_value()));
      VARIANT_BOOL value = 0;
      HRESULT hr = Get_Enabled(&value);
      if (Succeeded(hr)) result = Variant::Bool(value != 0);
      return hr;
    }
    case id::HighlightColor:
      return colour(&tavrel_object::Get_HighlightColor, &tavrel_object::Let_HighlightColor);
    case id::BoardColor:
      return colour(&tavrel_object::Get_BoardColor, &tavrel_object::Let_BoardColor);
    case id::LabelColor:
      return colour(&tavrel_object::Get_LabelColor, &tavrel_object::Let_LabelColor);
    case id::BackColor: return colour(&tavrel_object::Get_BackColor, &tavrel_object::Let_BackColor);
  }
  return DISP_E_MEMBERNOTFOUND;
}

// ---- the life cycle ----

HRESULT tavrel_object::InitNew() {
  return Serve([&] {
    control_->InitProperties();
    return S_OK;
  });
}

HRESULT tavrel_object::Load(IPropertyBag* bag) {
  return Serve([&] {
    if (!bag) return E_POINTER;
    try {
      control_->ReadProperties(*bag);
    } catch (const Error& e) {
      return e.number() == errTypeMismatch ? DISP_E_TYPEMISMATCH : E_FAIL;
    }
    return S_OK;
  });
}

HRESULT tavrel_object::Save(IPropertyBag* bag) {
  return Serve([&] {
    if (!bag) return E_POINTER;
    try {
      control_->WriteProperties(*bag);
    } catch (const Error&) {
      return E_FAIL;
    }
    return S_OK;
  });
}

ComPtr<IUnknown> MakeControlObject() {
  auto* object = new tavrel_object(std::make_unique<tavrel>());
  return ComPtr<IUnknown>(static_cast<IControl*>(object));
}

}  // namespace tav

// ---- the library's entry points ----

namespace {
const plat::com::ServerClass kServerClasses[] = {
    {&tav::typelib::tavrelClass(), &tav::MakeControlObject}};
}

extern "C" {

__attribute__((visibility("default"))) plat::com::HRESULT DllGetClassObject(
    const plat::com::CLSID& clsid, const plat::com::IID& iid, void** out) {
  return plat::com::ServerGetClassObject(kServerClasses, clsid, iid, out);
}

__attribute__((visibility("default"))) plat::com::HRESULT DllCanUnloadNow() {
  return plat::com::ServerCanUnloadNow();
}

__attribute__((visibility("default"))) plat::com::HRESULT DllRegisterServer() {
  return plat::com::ServerRegister(tav::typelib::Library(),
                                   reinterpret_cast<const void*>(&DllRegisterServer));
}

__attribute__((visibility("default"))) plat::com::HRESULT DllUnregisterServer() {
  return plat::com::ServerUnregister(tav::typelib::Library());
}

}  // extern "C"
