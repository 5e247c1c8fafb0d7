// The component model of the layer: result codes, globally unique ids, reference-counted objects
// with an interface query, and the smart pointer that holds them.
//
// An interface is an abstract class derived from IUnknown with a static `iid`. An object derives
// from Object<I1, I2, ...>, which counts references, answers QueryInterface for IUnknown, each of
// its interfaces and IDispatch (when one of them is a dispatch interface), and deletes itself when
// the last reference goes. The objects are single-threaded: their members serve the thread that
// made them (the user-interface thread) and refuse every other with RPC_E_WRONG_THREAD; only the
// reference counts (AddRef, Release, QueryInterface) take any thread, and they are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

namespace plat::com {

using HRESULT = int32_t;
using DISPID = int32_t;
// A truth value as it crosses the component interface: True is -1.
using VARIANT_BOOL = int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

constexpr HRESULT Code(uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = Code(0x80004001);
constexpr HRESULT E_NOINTERFACE = Code(0x80004002);
constexpr HRESULT E_POINTER = Code(0x80004003);
constexpr HRESULT E_FAIL = Code(0x80004005);
constexpr HRESULT E_UNEXPECTED = Code(0x8000FFFF);
constexpr HRESULT E_INVALIDARG = Code(0x80070057);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = Code(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = Code(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = Code(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = Code(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = Code(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = Code(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = Code(0x8002000A);
constexpr HRESULT DISP_E_BADPARAMCOUNT = Code(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = Code(0x8002000F);
constexpr HRESULT CLASS_E_NOAGGREGATION = Code(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Code(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = Code(0x80040154);
constexpr HRESULT CONNECT_E_NOCONNECTION = Code(0x80040200);
constexpr HRESULT SELFREG_E_TYPELIB = Code(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = Code(0x80040201);
// A class made before the program has set up what its objects need (its QApplication).
constexpr HRESULT CO_E_NOTINITIALIZED = Code(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = Code(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = Code(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = Code(0x800401F9);
// A call on an object whose owner has been released.
constexpr HRESULT CO_E_OBJNOTCONNECTED = Code(0x800401FD);
// A call from a thread other than the one the object serves.
constexpr HRESULT RPC_E_WRONG_THREAD = Code(0x8001010E);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

struct GUID {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.data4[i] != b.data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;
constexpr GUID GUID_NULL{};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case.
std::string GuidToString(const GUID& guid);
// Reads exactly the form above (38 characters, braces included), hex digits in either case; false
// for any other text.
bool GuidFromString(const std::string& text, GUID& guid);
// The class id that a class takes from its program id, so that a host can find an unregistered
// class by asking libraries for it: a name-based id (two 64-bit FNV-1a hashes of the program id in
// lower case, marked as version 8, variant 1).
GUID ClassIdOfProgId(const std::string& prog_id);

class IUnknown {
 public:
  static constexpr IID iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Holds one reference to an interface pointer.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& o)
      : ComPtr(static_cast<T*>(o.get())) {}
  ~ComPtr() { reset(); }
  ComPtr& operator=(const ComPtr& o) {
    ComPtr(o).swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& o) noexcept {
    ComPtr(std::move(o)).swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Adopts a pointer whose reference the caller already holds (an out value of a call).
  static ComPtr Attach(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(p_, nullptr); }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  void swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what it holds and gives the address for an out argument.
  T** put() {
    reset();
    return &p_;
  }

  // The same object through another interface; empty when it does not have it.
  template <class U>
  ComPtr<U> As() const {
    void* out = nullptr;
    if (!p_ || Failed(p_->QueryInterface(U::iid, &out))) return {};
    return ComPtr<U>::Attach(static_cast<U*>(out));
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

// Hands a new reference to `p` out through `out`.
template <class T, class U>
HRESULT Hand(const ComPtr<T>& p, U** out) {
  if (!out) return E_POINTER;
  *out = p.get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

// Objects alive in this module (this library or program) and locks taken through class
// factories: a library may be unloaded when both are 0.
int32_t LiveObjects();
void LockModule(bool lock);
int32_t ModuleLocks();
namespace detail {
void CountObject(int delta);
}

class IDispatch;

template <class... Interfaces>
class Object : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0);
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  Object() { detail::CountObject(1); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = Find(iid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) Destroy();
    return left;
  }

  // Whether the caller runs on the thread that made the object.
  bool OnHomeThread() const { return std::this_thread::get_id() == home_; }

 protected:
  virtual ~Object() { detail::CountObject(-1); }
  // Ends the object when its last reference goes.
  virtual void Destroy() { delete this; }

  // The interface pointer for an id; nullptr when the object has none. Objects with further
  // interfaces (not among their bases) override it and fall back to this one.
  virtual void* Find(const IID& iid) {
    if (iid == IUnknown::iid) return static_cast<IUnknown*>(static_cast<First*>(this));
    void* found = nullptr;
    ((found = found ? found : (iid == Interfaces::iid ? static_cast<Interfaces*>(this) : nullptr)),
     ...);
    if (!found && iid == DispatchIid()) {
      ((found = found ? found : DispatchOf<Interfaces>()), ...);
    }
    return found;
  }

 private:
  static constexpr IID DispatchIid() {
    return {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  }
  template <class I>
  void* DispatchOf() {
    if constexpr (std::is_base_of_v<IDispatch, I>)
      return static_cast<IDispatch*>(static_cast<I*>(this));
    else
      return nullptr;
  }

  std::atomic<uint32_t> refs_ = 0;
  const std::thread::id home_ = std::this_thread::get_id();
};

// Makes a new object holding the caller's first reference.
template <class T, class... Args>
ComPtr<T> Make(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace plat::com
