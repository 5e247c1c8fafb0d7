#include "control/tavrel_object.h"

#include "control/tavrel.h"
#include "control/typelib.h"
#include "game/CGame.h"
#include "platform/com/server.h"
#include "shared/error.h"

namespace tav {

using namespace plat::com;

tavrel_object::tavrel_object(std::unique_ptr<tavrel> control)
    : ControlObject(typelib::tavrel_interface(), ptavrel::DIID_tavrelEvents),
      owned_(std::move(control)),
      control_(owned_.get()) {
  connect();
}

tavrel_object::tavrel_object(tavrel& control)
    : ControlObject(typelib::tavrel_interface(), ptavrel::DIID_tavrelEvents), control_(&control) {
  connect();
}

void tavrel_object::connect() {
  control_->hold_hook = [this](const std::function<void()>& handler) { Handle(handler); };
  control_->released_hook = [this] { return Dying(); };
  control_->property_hook = [this](const std::string& name) { NotifyChanged(name); };
  control_->BoardChanged = [this](std::string& source_square, std::string& source_man,
                                  std::string& target_square, std::string& target_man) {
    Variant texts[4] = {Variant::Str(source_square), Variant::Str(source_man),
                        Variant::Str(target_square), Variant::Str(target_man)};
    DispParams params{Variant::Ref(texts[0]), Variant::Ref(texts[1]), Variant::Ref(texts[2]),
                      Variant::Ref(texts[3])};
    RaiseEvent(ptavrel::dispid_tavrelEvents::BoardChanged, params);
    // A sink may change the texts: they go back to the raiser.
    source_square = texts[0].StrValue();
    source_man = texts[1].StrValue();
    target_square = texts[2].StrValue();
    target_man = texts[3].StrValue();
  };
}

// The public objects stop answering when the control's last reference goes (it may end later, after
// the event it raises).
void tavrel_object::Ending() {
#define TAV_OBJECT_ROW(Name, Class) \
  if (Name##_object_) Name##_object_->disconnect();
  PTAVREL_TAVREL_MEMBERS(TAV_OBJECT_ROWS)
#undef TAV_OBJECT_ROW
}

tavrel_object::~tavrel_object() {
  Ending();
  control_->hold_hook = nullptr;
  control_->released_hook = nullptr;
  control_->property_hook = nullptr;
  control_->BoardChanged = nullptr;
  owned_.reset();
}

plat::UserControl* tavrel_object::Surface() { return control_->bound_parts().surface; }

template <class T, class Interface, class... Args>
HRESULT tavrel_object::hand_out(ComPtr<T>& cache, Interface** out, void* target, Args... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!target) return S_OK;  // no such object: Nothing
  if (!cache) cache = Make<T>(args..., static_cast<IControl*>(this));
  return Hand(cache, out);
}

// ---- _tavrel ----
// Every member comes from the table (control/ptavrel.h) and runs through Serve: on the control's
// thread only, with the control held until the member returns.

template <class Type, class Read>
HRESULT tavrel_object::forward_get(typename Type::value_type* value, Read read) {
  return Serve([&] {
    if (!value) return E_POINTER;
    *value = tables::to_com<Type>(read(*control_));
    return S_OK;
  });
}

template <class Run>
HRESULT tavrel_object::forward_call(Run run) {
  return Serve([&] {
    run(*control_);
    return S_OK;
  });
}

template <class T, class Interface, class Read>
HRESULT tavrel_object::forward_object(ComPtr<T>& cache, Interface** out, Read read) {
  return Serve([&] {
    auto* target = read(*control_);
    return hand_out(cache, out, target, target);
  });
}

#define TAV_SELF tavrel_object
TAV_DEFINE_MEMBERS(PTAVREL_TAVREL_MEMBERS)
#undef TAV_SELF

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
      return e.Number() == errTypeMismatch ? DISP_E_TYPEMISMATCH : E_FAIL;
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

ComPtr<IUnknown> make_control_object() {
  auto* object = new tavrel_object(std::make_unique<tavrel>());
  return ComPtr<IUnknown>(static_cast<IControl*>(object));
}

}  // namespace tav

// ---- the library's entry points ----

namespace {
const plat::com::ServerClass kServerClasses[] = {
    {&tav::typelib::tavrel_class(), &tav::make_control_object}};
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
  return plat::com::ServerRegister(tav::typelib::library(),
                                   reinterpret_cast<const void*>(&DllRegisterServer));
}

__attribute__((visibility("default"))) plat::com::HRESULT DllUnregisterServer() {
  return plat::com::ServerUnregister(tav::typelib::library());
}

}  // extern "C"
