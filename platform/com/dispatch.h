// Late binding: the dispatch interface (GetIDsOfNames / Invoke by fixed dispatch ids), the type
// information a library keeps as static tables, and the object base that answers late-bound calls
// from those tables, checking the argument count and converting each argument to its declared type
// before the object sees the call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/com/variant.h"

namespace plat::com {

// Kinds of call (Invoke flags) and of member.
constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;
constexpr DISPID DISPID_UNKNOWN = -1;

enum class ParamType : uint8_t {
  Void,
  Bool,
  I2,
  I4,
  R4,
  R8,
  String,
  Color,    // an OLE colour: 32 bits, &H00BBGGRR or a system colour &H8000000n
  Enum,     // a 32-bit value of the named enumeration
  Object,   // a dispatch object of the named interface
  Font,     // the standard font object
  Picture,  // the standard picture object
  Variant,  // any value, unconverted
};
// The value type a parameter of that kind is converted to.
uint16_t VarTypeOf(ParamType type);

struct ParamInfo {
  const char* name;
  ParamType type;
  bool by_ref = false;
  bool optional = false;
  int32_t default_value = 0;   // of an optional number
  const char* type_name = "";  // the enumeration or interface of an Enum or Object
};

struct MemberInfo {
  const char* name;
  DISPID id;
  uint16_t kind;  // DISPATCH_METHOD, _PROPERTYGET or _PROPERTYPUT
  ParamType result = ParamType::Void;
  const char* result_name = "";
  std::span<const ParamInfo> params = {};
};

constexpr uint32_t kTypeHidden = 1;
constexpr uint32_t kTypeDual = 2;
constexpr uint32_t kTypeDispatchOnly = 4;
constexpr uint32_t kTypeControl = 8;
constexpr uint32_t kTypeNonCreatable = 16;

struct InterfaceInfo {
  const char* name;
  IID iid;
  uint32_t flags;
  std::span<const MemberInfo> members;
};

struct ClassInfo {
  const char* name;
  CLSID clsid;
  uint32_t flags;
  const InterfaceInfo* default_interface;
  const InterfaceInfo* event_interface = nullptr;
  const char* prog_id = "";  // only for a class hosts may create
};

struct EnumValue {
  const char* name;
  int32_t value;
};

struct EnumInfo {
  const char* name;
  std::span<const EnumValue> values;
};

struct LibraryInfo {
  const char* name;
  GUID libid;
  uint16_t major;
  uint16_t minor;
  uint32_t lcid;
  uint32_t flags;  // kTypeControl: the library holds a control
  std::span<const InterfaceInfo* const> interfaces;
  std::span<const ClassInfo* const> classes;
  std::span<const EnumInfo* const> enums;
};

class IDispatch : public IUnknown {
 public:
  static constexpr IID iid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // The type information of the object's interface; nullptr when it has none.
  virtual const InterfaceInfo* GetTypeInfo() = 0;
  // The id of the member names[0] and of its parameters names[1...], ignoring letter case.
  // DISP_E_UNKNOWNNAME when any name is unknown (its id is then DISPID_UNKNOWN).
  virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names,
                                std::vector<DISPID>& ids) = 0;
  // Calls the member. `result` may be null when the caller wants no result.
  virtual HRESULT Invoke(DISPID id, uint16_t flags, DispParams& params, Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};

// Equal ignoring ASCII letter case.
bool NameEquals(const char* a, const std::string& b);

// GetIDsOfNames over a table.
HRESULT LookUpNames(const InterfaceInfo& info, const std::vector<std::string>& names,
                    std::vector<DISPID>& ids);
// The member a call reaches: a write (put) finds the let of that id, a read or a call finds the get
// or the method. nullptr when there is none.
const MemberInfo* FindMember(const InterfaceInfo& info, DISPID id, uint16_t flags);
// Checks the call against the member and fills `args` with one value per declared parameter (the
// let's value last): a by-reference argument given by reference of its own type stays a reference
// to the caller's value; any other argument is converted to the declared type; a missing optional
// argument takes its default. DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH or
// DISP_E_OVERFLOW otherwise, with the position of the bad argument in `bad_arg`.
HRESULT PrepareArgs(const MemberInfo& member, uint16_t flags, DispParams& params, DispParams& args,
                    uint32_t* bad_arg = nullptr);

// An object whose interfaces are dual: late-bound calls are checked against the interface's table
// and handed to Call with their arguments converted. Calls from another thread than the object's
// are refused.
template <class... Interfaces>
class DispatchObject : public Object<Interfaces...> {
 public:
  explicit DispatchObject(const InterfaceInfo& info) : info_(info) {}

  const InterfaceInfo* GetTypeInfo() override { return &info_; }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override {
    if (!this->OnHomeThread()) return RPC_E_WRONG_THREAD;
    return LookUpNames(info_, names, ids);
  }
  HRESULT Invoke(DISPID id, uint16_t flags, DispParams& params, Variant* result) override {
    if (!this->OnHomeThread()) return RPC_E_WRONG_THREAD;
    const MemberInfo* member = FindMember(info_, id, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    DispParams args;
    HRESULT hr = PrepareArgs(*member, flags, params, args);
    if (Failed(hr)) return hr;
    Variant value;
    hr = Call(*member, args, value);
    if (Failed(hr) || !result) return hr;
    if (member->result == ParamType::Void || member->result == ParamType::Variant) {
      *result = value;
      return hr;
    }
    HRESULT converted = value.ChangeType(VarTypeOf(member->result), *result);
    return Failed(converted) ? converted : hr;
  }

 protected:
  // Runs a member with its prepared arguments; sets `result` for a read or a function.
  virtual HRESULT Call(const MemberInfo& member, DispParams& args, Variant& result) = 0;

 private:
  const InterfaceInfo& info_;
};

// Calls a member by name from the caller's side: looks up the id and invokes it.
HRESULT CallByName(IDispatch* object, const std::string& name, uint16_t flags, DispParams params,
                   Variant* result = nullptr);

}  // namespace plat::com
