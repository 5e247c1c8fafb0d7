// The host's side of the component model: creating a class by program id from the library that
// serves it, holding a control in a container window (its site and extender), and sinking events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/objects.h"

class QWidget;

namespace plat::com {

// Creates an object of the class with that program id and hands out its interface `iid`. The
// library is the one the registration file names; a program id that is not registered (or whose
// library is gone, is no component library or does not serve the class) is looked for among the
// libraries beside the running executable, by the class id the program id gives
// (ClassIdOfProgId). REGDB_E_CLASSNOTREG when no library serves it, CO_E_CLASSSTRING for an empty
// program id. `library` receives the path of the library used.
HRESULT CreateInstance(const std::string& prog_id, const IID& iid, void** out,
                       std::string* library = nullptr);
// Creates an object of a class served by the library at `path`. The library is loaded only when
// its exports (LibraryExports) show the component entry point: CO_E_DLLNOTFOUND for a missing
// library or one that cannot be loaded, CO_E_ERRORINDLL for one that is no component library,
// CLASS_E_CLASSNOTAVAILABLE when it does not serve the class.
HRESULT CreateInstanceFrom(const std::string& path, const CLSID& clsid, const IID& iid, void** out);
// Whether the 64-bit ELF file defines the dynamic symbol `name`, read from its section headers
// without loading it, so that no library's start-up code runs merely for being looked at. Any file
// that is not such an ELF file, or whose tables do not fit in it, answers false.
bool LibraryExports(const std::string& path, const char* name);
// Lets go of the libraries loaded for objects whose DllCanUnloadNow answers S_OK (the system may
// keep a library that holds unique symbols loaded all the same).
void FreeUnusedLibraries();

// A sink for a control's events: each call of the event interface reaches the handler with the
// event's dispatch id and its arguments (by reference where the control passes them so).
class EventSink : public Object<IDispatch> {
 public:
  explicit EventSink(std::function<void(DISPID, DispParams&)> handler)
      : handler_(std::move(handler)) {}
  const InterfaceInfo* GetTypeInfo() override { return nullptr; }
  HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override {
    return E_NOTIMPL;
  }
  HRESULT Invoke(DISPID id, uint16_t flags, DispParams& params, Variant* result) override {
    if (handler_) handler_(id, params);
    return S_OK;
  }

 private:
  std::function<void(DISPID, DispParams&)> handler_;
};

// One control held by a container: creates it, drives its life cycle, places it (the extender) and
// hears its notices. The control goes when the site is closed or destroyed.
class ControlSite {
 public:
  ControlSite();
  ~ControlSite();
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  // Creates the control by program id, then: SetSite; Load from `bag` when one is given (the
  // control reads its properties), else InitNew (a new instance); Attach to `parent` (a form's or
  // picture box's client widget, Container::ClientWidget()); SetExtent at the place given, in twips
  // of that client area; SetVisible. A failure leaves the site empty.
  HRESULT Create(const std::string& prog_id, QWidget* parent, IPropertyBag* bag, int32_t left,
                 int32_t top, int32_t width, int32_t height);
  // The same for a control object the caller already made.
  HRESULT Place(ComPtr<IDispatch> object, QWidget* parent, IPropertyBag* bag, int32_t left,
                int32_t top, int32_t width, int32_t height);
  // The control's default interface; null while the site is empty.
  IDispatch* Object() const { return object_.get(); }
  template <class T>
  ComPtr<T> As() const {
    return object_.As<T>();
  }
  const std::string& Library() const { return library_; }

  // The extender: place and visibility in twips of the container.
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  HRESULT Move(int32_t left, std::optional<int32_t> top = std::nullopt,
               std::optional<int32_t> width = std::nullopt,
               std::optional<int32_t> height = std::nullopt);
  HRESULT SetWidth(int32_t width) { return Move(left_, top_, width, height_); }
  HRESULT SetHeight(int32_t height) { return Move(left_, top_, width_, height); }
  bool Visible() const { return visible_; }
  HRESULT SetVisible(bool visible);

  // Has the control write its properties into the bag.
  HRESULT Save(IPropertyBag* bag);
  // The names of the persisted properties the control reported changed since the last Save.
  const std::vector<std::string>& Changed() const { return changed_; }

  // Connects a sink to the control's event interface.
  HRESULT Advise(const IID& event_iid, IDispatch* sink, uint32_t* cookie);
  HRESULT Unadvise(const IID& event_iid, uint32_t cookie);

  // Lets the control go: Close, then the site's references are released (the control's Terminate
  // runs when no other holder is left).
  void Close();

 private:
  class Site;
  void Heard(const std::string& name);

  ComPtr<IDispatch> object_;
  ComPtr<IControl> control_;
  ComPtr<Site> site_;
  std::string library_;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  std::vector<std::string> changed_;
};

}  // namespace plat::com
