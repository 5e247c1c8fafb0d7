/*
 * Supplies the shared building blocks of component objects: creation, events, property storage,
 * the hosted surface, and the standard font and picture. ClassFactory makes objects on the
 * application's thread, and a ConnectionPoint carries their events to the sinks until Disconnect
 * cuts it from its owner. PropertyBag keeps named values that differ from their defaults. The
 * surface helpers pass a container's placement and visibility to a UserControl. Font and picture
 * calls pass through DispatchObject, which checks them against the static tables here before Call
 * runs.
 */
#include "platform/com/objects.h"

#include <cmath>

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include "platform/forms/controls.h"

namespace plat::com {

// ---- class factory ----

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Aggregation is not supported, so an outer object is refused before anything is made.
  if (outer) return CLASS_E_NOAGGREGATION;
  // The cast also fails for a plain QCoreApplication, which cannot support widgets, and for no
  // application at all.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return CO_E_NOTINITIALIZED;
  if (QThread::currentThread() != app->thread()) return RPC_E_WRONG_THREAD;
  ComPtr<IUnknown> made;
  // An exception must not cross the interface, whose callers expect an HRESULT.
  try {
    made = make_();
  } catch (...) {
    return E_FAIL;
  }
  if (!made) return E_FAIL;
  // On success the caller gets its own reference and the one in made is dropped on return. If the
  // interface is missing, dropping made leaves no reference from here.
  return made->QueryInterface(iid, out);
}

HRESULT ClassFactory::LockServer(bool lock) {
  LockModule(lock);
  return S_OK;
}

// ---- connection point ----

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
  if (!OnHomeThread()) return RPC_E_WRONG_THREAD;
  if (!out) return E_POINTER;
  *out = event_iid_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IDispatch* sink, uint32_t* cookie) {
  if (!OnHomeThread()) return RPC_E_WRONG_THREAD;
  if (!sink || !cookie) return E_POINTER;
  // Disconnect clears the owner, and from then on no new sink is accepted.
  if (!owner_) return CO_E_OBJNOTCONNECTED;
  *cookie = next_cookie_++;
  // The list keeps a reference to the sink until Unadvise or Disconnect.
  sinks_.emplace_back(*cookie, ComPtr<IDispatch>(sink));
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
  if (!OnHomeThread()) return RPC_E_WRONG_THREAD;
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == cookie) {
      sinks_.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

void ConnectionPoint::Fire(DISPID id, DispParams& params) {
  if (!owner_) return;
  // Released in the reverse order: the owner first (which may end it and disconnect this point),
  // then this point.
  ComPtr<IConnectionPoint> self(this);
  ComPtr<IUnknown> owner(owner_);
  // Works on a copy because a handler may call Advise or Unadvise, which would invalidate
  // iterators into sinks_. A sink removed during the event still receives this one, and a sink
  // added during it waits for the next.
  std::vector<ComPtr<IDispatch>> sinks;
  sinks.reserve(sinks_.size());
  for (auto& [cookie, sink] : sinks_) sinks.push_back(sink);
  for (auto& sink : sinks) {
    Variant ignored;
    // The sinks share the same params, so a value written to a by-reference argument is seen by
    // the sinks after it and by the caller. The return code is ignored, so a failing sink does not
    // stop the rest.
    sink->Invoke(id, DISPATCH_METHOD, params, &ignored);
  }
}

void ConnectionPoint::Disconnect() {
  owner_ = nullptr;
  // The references are moved to a local and released on return, when the member is already empty;
  // a sink's release that calls back here finds no half-cleared list.
  auto sinks = std::move(sinks_);
  sinks_.clear();
}

// ---- property bag ----

namespace {
bool SameName(const std::string& a, const std::string& b) { return NameEquals(a.c_str(), b); }
}  // namespace

// A missing name is not an error: the value becomes the default, or an empty Variant when there is
// none, and the answer is still S_OK.
HRESULT PropertyBag::Read(const std::string& name, Variant& value, const Variant* default_value) {
  for (auto& [key, stored] : items_) {
    if (SameName(key, name)) {
      value = stored;
      return S_OK;
    }
  }
  value = default_value ? default_value->Deref() : Variant();
  return S_OK;
}

HRESULT PropertyBag::Write(const std::string& name, const Variant& value,
                           const Variant* default_value) {
  if (name.empty()) return E_INVALIDARG;
  // A value equal to its default is not stored, and an older entry is removed so that it cannot
  // hide the default. Writing 5 with default 5 over a stored 7 leaves no entry, and a Read with
  // default 5 gives 5.
  if (default_value && value.Deref() == default_value->Deref()) {
    Remove(name);
    return S_OK;
  }
  for (auto& [key, stored] : items_) {
    if (SameName(key, name)) {
      // Deref stores the value itself, not a reference to a variable of the caller that may be
      // gone later. The entry keeps its position and the spelling of its first write.
      stored = value.Deref();
      return S_OK;
    }
  }
  items_.emplace_back(name, value.Deref());
  return S_OK;
}

bool PropertyBag::Contains(const std::string& name) const {
  for (auto& [key, stored] : items_)
    if (SameName(key, name)) return true;
  return false;
}

std::vector<std::string> PropertyBag::Names() const {
  std::vector<std::string> names;
  for (auto& [key, stored] : items_) names.push_back(key);
  return names;
}

void PropertyBag::Remove(const std::string& name) {
  // Stopping at the first match is enough, since Write never adds a second entry for the same
  // name.
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (SameName(it->first, name)) {
      items_.erase(it);
      return;
    }
  }
}

// ---- deferred end of an object released during an event ----

void DestroyObject(bool later, std::function<void()> destroy) {
  QCoreApplication* app = QCoreApplication::instance();
  // Queued, the end runs from the application's event loop, after the event now being handled has
  // unwound. With no application there is no loop to run it, so it happens at once.
  if (later && app)
    QMetaObject::invokeMethod(app, std::move(destroy), Qt::QueuedConnection);
  else
    destroy();
}

// ---- the control's surface in the container ----

namespace detail {

HRESULT AttachSurface(UserControl* surface, QWidget* parent) {
  // A control without a surface or widget has nothing to attach, which counts as success.
  if (!surface || !surface->Widget()) return S_OK;
  QWidget* w = surface->Widget();
  w->setParent(parent);
  // Qt hides a widget when its parent changes, so the surface's own visibility is applied again.
  // With a null parent it stays hidden and does not appear as a separate window.
  if (parent) w->setVisible(surface->Visible());
  return S_OK;
}

HRESULT PlaceSurface(UserControl* surface, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
  if (width < 0 || height < 0) return E_INVALIDARG;
  if (!surface) return S_OK;
  // Anything the surface throws for a place it refuses becomes a result code.
  try {
    surface->Move(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                  static_cast<float>(height));
  } catch (...) {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT ShowSurface(UserControl* surface, bool visible) {
  if (!surface) return S_OK;
  surface->SetVisible(visible);
  return S_OK;
}

}  // namespace detail

// ---- standard font object ----

namespace {

constexpr ParamInfo kNameValue[] = {{"Name", ParamType::String}};
constexpr ParamInfo kSizeValue[] = {{"Size", ParamType::R4}};
// Shared by the four yes-or-no properties.
constexpr ParamInfo kFlagValue[] = {{"Value", ParamType::Bool}};
// A get and a put share one id; FindMember picks between them by the call's flags. The parameter
// type drives the conversion, so a Size put as the integer 12 reaches Call as the R4 12.0.
constexpr MemberInfo kFontMembers[] = {
    {"Name", 0, DISPATCH_PROPERTYGET, ParamType::String},
    {"Name", 0, DISPATCH_PROPERTYPUT, ParamType::Void, "", kNameValue},
    {"Size", 2, DISPATCH_PROPERTYGET, ParamType::R4},
    {"Size", 2, DISPATCH_PROPERTYPUT, ParamType::Void, "", kSizeValue},
    {"Bold", 3, DISPATCH_PROPERTYGET, ParamType::Bool},
    {"Bold", 3, DISPATCH_PROPERTYPUT, ParamType::Void, "", kFlagValue},
    {"Italic", 4, DISPATCH_PROPERTYGET, ParamType::Bool},
    {"Italic", 4, DISPATCH_PROPERTYPUT, ParamType::Void, "", kFlagValue},
    {"Underline", 5, DISPATCH_PROPERTYGET, ParamType::Bool},
    {"Underline", 5, DISPATCH_PROPERTYPUT, ParamType::Void, "", kFlagValue},
    {"Strikethrough", 6, DISPATCH_PROPERTYGET, ParamType::Bool},
    {"Strikethrough", 6, DISPATCH_PROPERTYPUT, ParamType::Void, "", kFlagValue},
};
// DispatchObject keeps a reference to its table, not a copy, so the table needs static storage.
constexpr InterfaceInfo kFontDisp{"Font", IFontDisp::iid, kTypeDispatchOnly, kFontMembers};

constexpr MemberInfo kPictureMembers[] = {
    {"Type", 3, DISPATCH_PROPERTYGET, ParamType::I2},
    {"Width", 4, DISPATCH_PROPERTYGET, ParamType::I4},
    {"Height", 5, DISPATCH_PROPERTYGET, ParamType::I4},
};
constexpr InterfaceInfo kPictureDisp{"Picture", IPictureDisp::iid, kTypeDispatchOnly,
                                     kPictureMembers};

class FontDisp : public DispatchObject<IFontDisp> {
 public:
  explicit FontDisp(FontPtr font) : DispatchObject(kFontDisp), font_(std::move(font)) {}

 protected:
  HRESULT Call(const MemberInfo& m, DispParams& args, Variant& result) override {
    if (!font_) return E_UNEXPECTED;
    // The id alone does not tell a read from a write. On a write, PrepareArgs has already checked
    // the count and converted the value, so args[0] exists and has the declared type.
    bool get = m.kind == DISPATCH_PROPERTYGET;
    try {
      switch (m.id) {
        case 0:
          if (get)
            result = Variant::Str(font_->Name());
          else
            font_->SetName(args[0].StrValue());
          return S_OK;
        case 2:
          if (get)
            result = Variant::R4(font_->Size());
          else
            font_->SetSize(static_cast<float>(args[0].RealValue()));
          return S_OK;
        case 3:
          if (get)
            result = Variant::Bool(font_->Bold());
          else
            font_->SetBold(args[0].BoolValue());
          return S_OK;
        case 4:
          if (get)
            result = Variant::Bool(font_->Italic());
          else
            font_->SetItalic(args[0].BoolValue());
          return S_OK;
        case 5:
          if (get)
            result = Variant::Bool(font_->Underline());
          else
            font_->SetUnderline(args[0].BoolValue());
          return S_OK;
        case 6:
          if (get)
            result = Variant::Bool(font_->Strikethrough());
          else
            font_->SetStrikethrough(args[0].BoolValue());
          return S_OK;
      }
    } catch (...) {
      return E_INVALIDARG;  // a size the font refuses
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  FontPtr font_;
};

class Picture : public DispatchObject<IPictureDisp, IPicture> {
 public:
  explicit Picture(QImage image) : DispatchObject(kPictureDisp), image_(std::move(image)) {}
  // The C++ way to the pixels, beside the late-bound members. QImage shares its data until
  // written, so the returned copy is cheap.
  QImage Image() override { return image_; }

 protected:
  HRESULT Call(const MemberInfo& m, DispParams&, Variant& result) override {
    // Converts pixels to hundredths of a millimetre at a fixed 96 pixels per inch: 96 pixels give
    // 2540, and 1 pixel gives 26.46, rounded to 26.
    auto himetric = [](int pixels) {
      return static_cast<int32_t>(std::lround(pixels * 2540.0 / 96.0));
    };
    switch (m.id) {
      // A null image answers 0, and its width and height are 0 too.
      case 3: result = Variant::I2(image_.isNull() ? 0 : 1); return S_OK;
      case 4: result = Variant::I4(himetric(image_.width())); return S_OK;
      case 5: result = Variant::I4(himetric(image_.height())); return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  QImage image_;
};

}  // namespace

ComPtr<IFontDisp> MakeFontDisp(FontPtr font) {
  return ComPtr<IFontDisp>(new FontDisp(std::move(font)));
}
ComPtr<IPictureDisp> MakePicture(QImage image) {
  return ComPtr<IPictureDisp>(new Picture(std::move(image)));
}

}  // namespace plat::com
