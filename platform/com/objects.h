// The interfaces between a control, its container and its host, and the layer's objects that
// implement them: class factory, connection point (the control's events), property bag (kept by the
// container), the control's life cycle, and the standard font and picture objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/com/dispatch.h"
#include "platform/services/font.h"
#include "platform/sys/onexit.h"

class QWidget;

namespace plat {
class UserControl;
}

namespace plat::com {

class IClassFactory : public IUnknown {
 public:
  static constexpr IID iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

class IConnectionPoint : public IUnknown {
 public:
  static constexpr IID iid{
      0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  // The id of the event interface this point raises.
  virtual HRESULT GetConnectionInterface(IID* out) = 0;
  // Connects a sink; its calls come through its Invoke by the event interface's dispatch ids.
  virtual HRESULT Advise(IDispatch* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr IID iid{
      0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  virtual HRESULT FindConnectionPoint(const IID& event_iid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// The property bag a container keeps for each control it holds.
class IPropertyBag : public IUnknown {
 public:
  static constexpr IID iid{
      0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
  // The value stored under the name (letter case ignored); when none is stored, the default when
  // one is given, else the empty value.
  virtual HRESULT Read(const std::string& name, Variant& value, const Variant* default_value) = 0;
  // Stores the value; a value equal to the given default is not stored (and a stored one removed).
  virtual HRESULT Write(const std::string& name, const Variant& value,
                        const Variant* default_value) = 0;

 protected:
  ~IPropertyBag() = default;
};

// What a control tells its container.
class IControlSite : public IUnknown {
 public:
  static constexpr IID iid{
      0x9C3A67A1, 0x3E2B, 0x4D57, {0x8E, 0x59, 0x6A, 0x1E, 0x0B, 0x53, 0x2A, 0x91}};
  // A persisted property changed: the container saves the control again.
  virtual HRESULT PropertyChanged(const std::string& name) = 0;

 protected:
  ~IControlSite() = default;
};

// A control's life cycle as its container drives it, in this order: creation (Initialize), SetSite,
// InitNew (InitProperties) or Load (ReadProperties), Attach, SetExtent and SetVisible (Show and
// Resize), Save (WriteProperties) whenever the container asks, Close, and the release of the last
// reference (Terminate).
class IControl : public IUnknown {
 public:
  static constexpr IID iid{
      0x4F1C6E12, 0x8B0D, 0x4A7E, {0x9D, 0x3C, 0x55, 0x20, 0x71, 0xE4, 0x0A, 0x6B}};
  virtual HRESULT SetSite(IControlSite* site) = 0;
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag) = 0;
  virtual HRESULT Save(IPropertyBag* bag) = 0;
  // Puts the control's window inside the container's window.
  virtual HRESULT Attach(QWidget* parent) = 0;
  // Places the control, in twips of the container.
  virtual HRESULT SetExtent(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
  virtual HRESULT SetVisible(bool visible) = 0;
  // The container lets the control go: the control forgets its site and leaves the container's
  // window.
  virtual HRESULT Close() = 0;

 protected:
  ~IControl() = default;
};

// The standard picture object: a bitmap a control hands to its host.
class IPicture : public IUnknown {
 public:
  static constexpr IID iid{
      0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
  virtual QImage Image() = 0;

 protected:
  ~IPicture() = default;
};

class IPictureDisp : public IDispatch {
 public:
  static constexpr IID iid{
      0x7BF80981, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

 protected:
  ~IPictureDisp() = default;
};

class IFontDisp : public IDispatch {
 public:
  static constexpr IID iid{
      0xBEF6E003, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

 protected:
  ~IFontDisp() = default;
};

// A font object of the layer seen as the standard font object: a change made through it changes
// the layer's font object at once.
ComPtr<IFontDisp> MakeFontDisp(FontPtr font);
// A picture object holding the image; Width and Height read in HIMETRIC (0.01 mm) at 96 dots an
// inch.
ComPtr<IPictureDisp> MakePicture(QImage image);

// Makes the objects of one class. They make windows, so they are made only on the application's
// thread: CO_E_NOTINITIALIZED before the program has made its QApplication, RPC_E_WRONG_THREAD from
// any other thread.
class ClassFactory : public Object<IClassFactory> {
 public:
  explicit ClassFactory(std::function<ComPtr<IUnknown>()> make) : make_(std::move(make)) {}
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
  HRESULT LockServer(bool lock) override;

 private:
  std::function<ComPtr<IUnknown>()> make_;
};

// One event interface's connection point. The owner raises events with Fire; while a sink runs,
// the owner and the point hold a reference to themselves, so a handler that lets the owner go does
// not pull it away under the raising code. Sinks are connected on the owner's thread only.
class ConnectionPoint : public Object<IConnectionPoint> {
 public:
  ConnectionPoint(IUnknown* owner, const IID& event_iid) : owner_(owner), event_iid_(event_iid) {}

  HRESULT GetConnectionInterface(IID* out) override;
  HRESULT Advise(IDispatch* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

  // Calls every sink connected when the event starts; the arguments are passed on as given (by
  // reference where the raiser made them so). Failures of sinks are ignored.
  void Fire(DISPID id, DispParams& params);
  // The owner is going: its sinks are let go and later calls find no owner.
  void Disconnect();

 private:
  IUnknown* owner_;
  IID event_iid_;
  uint32_t next_cookie_ = 1;
  std::vector<std::pair<uint32_t, ComPtr<IDispatch>>> sinks_;
};

// The property bag as a container keeps it: names in the order they were first written.
class PropertyBag : public Object<IPropertyBag> {
 public:
  HRESULT Read(const std::string& name, Variant& value, const Variant* default_value) override;
  HRESULT Write(const std::string& name, const Variant& value,
                const Variant* default_value) override;

  bool Contains(const std::string& name) const;
  std::vector<std::string> Names() const;
  void Remove(const std::string& name);

 private:
  std::vector<std::pair<std::string, Variant>> items_;
};

// Runs `destroy` now, or from the application's event loop (on its thread) when `later` and an
// application runs.
void DestroyObject(bool later, std::function<void()> destroy);

namespace detail {
HRESULT AttachSurface(UserControl* surface, QWidget* parent);
HRESULT PlaceSurface(UserControl* surface, int32_t left, int32_t top, int32_t width,
                     int32_t height);
HRESULT ShowSurface(UserControl* surface, bool visible);
}  // namespace detail

// The common part of a control: its site and the notices to it, its one event interface, and its
// surface placed in the container's window. Derived controls give the surface, the property
// handling (InitNew, Load, Save) and their dispatch members, each of which runs its body through
// Serve.
//
// A control runs the event loop inside its calls (layouts, modal forms) and inside the handlers of
// its own windows (keys, drops, menu commands), where a host's timer or handler may let the control
// go. Every call therefore holds the control until it returns; a control whose last reference goes
// meanwhile ends when the call is over. Every handler of its windows, and every event it raises,
// runs inside Handle: a control released meanwhile stops answering at once and ends right after
// the outermost handler, from the event loop, so that the window event runs to its end on a live
// object.
template <class... Interfaces>
class ControlObject : public DispatchObject<Interfaces..., IControl, IConnectionPointContainer> {
  using Base = DispatchObject<Interfaces..., IControl, IConnectionPointContainer>;

 public:
  ControlObject(const InterfaceInfo& info, const IID& event_iid)
      : Base(info), point_(Make<ConnectionPoint>(static_cast<IControl*>(this), event_iid)) {}

  HRESULT SetSite(IControlSite* site) override {
    return Serve([&] {
      site_ = ComPtr<IControlSite>(site);
      return S_OK;
    });
  }
  HRESULT Attach(QWidget* parent) override {
    return Serve([&] { return detail::AttachSurface(Surface(), parent); });
  }
  HRESULT SetExtent(int32_t left, int32_t top, int32_t width, int32_t height) override {
    return Serve([&] { return detail::PlaceSurface(Surface(), left, top, width, height); });
  }
  HRESULT SetVisible(bool visible) override {
    return Serve([&] { return detail::ShowSurface(Surface(), visible); });
  }
  HRESULT Close() override {
    return Serve([&] {
      site_ = nullptr;
      return detail::AttachSurface(Surface(), nullptr);
    });
  }
  HRESULT FindConnectionPoint(const IID& event_iid, IConnectionPoint** out) override {
    return Serve([&] {
      if (!out) return E_POINTER;
      *out = nullptr;
      IID own{};
      point_->GetConnectionInterface(&own);
      if (!(event_iid == own)) return CONNECT_E_NOCONNECTION;
      return Hand(point_, out);
    });
  }

 protected:
  ~ControlObject() override { point_->Disconnect(); }

  // Runs one call of the host: RPC_E_WRONG_THREAD from another thread, CO_E_OBJNOTCONNECTED once
  // the last reference has gone; otherwise the control is held until `body` returns.
  template <class Body>
  HRESULT Serve(Body&& body) {
    if (!this->OnHomeThread()) return RPC_E_WRONG_THREAD;
    if (dying_) return CO_E_OBJNOTCONNECTED;
    ComPtr<IControl> hold(this);
    return body();
  }
  // On the control's thread when its last reference has gone, before it ends: the control lets go
  // of what its hosts may still hold (its public objects stop answering).
  virtual void Ending() {}

  // The control's surface; null while the control has none.
  virtual UserControl* Surface() = 0;
  // Tells the container that a persisted property changed.
  void NotifyChanged(const std::string& name) {
    if (ComPtr<IControlSite> site = site_) site->PropertyChanged(name);
  }
  // Raises an event to every connected sink, held as a handler is; a control that is ending
  // raises none.
  void RaiseEvent(DISPID id, DispParams& params) {
    Handle([&] { point_->Fire(id, params); });
  }
  // Runs one handler of the control's own windows (or an event it raises) on the control's thread.
  // A control that is ending runs none; otherwise the control stays until the outermost handler
  // returns, and a release meanwhile ends it only then, from the event loop.
  template <class Body>
  void Handle(Body&& body) {
    if (dying_) return;
    ++busy_;
    plat::sys::OnExit leave([this] {
      if (--busy_ == 0 && ended_) DestroyObject(true, [this] { delete this; });
    });
    body();
  }
  // Whether the last reference has gone while a handler runs: code after a nested event loop stops
  // touching what the control holds.
  bool Dying() const { return dying_; }
  // The last reference went: the control ends on its own thread, after its handlers.
  void Destroy() override {
    if (dying_.exchange(true)) return;
    if (!this->OnHomeThread()) {
      DestroyObject(true, [this] { End(); });
      return;
    }
    End();
  }

 private:
  void End() {
    Ending();
    ended_ = true;
    if (busy_ == 0) delete this;
  }

  ComPtr<IControlSite> site_;
  ComPtr<ConnectionPoint> point_;
  int busy_ = 0;        // handlers under way (Handle)
  bool ended_ = false;  // Ending has run: the last handler to return deletes the object
  std::atomic<bool> dying_ = false;
};

}  // namespace plat::com
