/*
 * Resolves names and prepares arguments for calls made through a dispatch interface, working from
 * the member tables in InterfaceInfo. LookUpNames turns a member name and its parameter names into
 * ids, FindMember picks the table entry for an id and a kind of call, and PrepareArgs fits the
 * caller's values to that entry's parameters. CallByName is the caller's side: it asks an object
 * for the id and then invokes it. No state is kept between calls.
 */
#include "platform/com/dispatch.h"

namespace plat::com {

uint16_t VarTypeOf(ParamType type) {
  switch (type) {
    case ParamType::Bool: return VT_BOOL;
    case ParamType::I2: return VT_I2;
    case ParamType::I4:
    case ParamType::Color:
    case ParamType::Enum: return VT_I4;
    case ParamType::R4: return VT_R4;
    case ParamType::R8: return VT_R8;
    case ParamType::String: return VT_BSTR;
    case ParamType::Object:
    case ParamType::Font:
    case ParamType::Picture: return VT_DISPATCH;
    case ParamType::Void:
    case ParamType::Variant: break;
  }
  return VT_EMPTY;
}

// Ignores case for ASCII letters only. The length test inside the loop rejects a shorter b, and
// the final one rejects a b that merely starts with a.
bool NameEquals(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i >= b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return i == b.size();
}

HRESULT LookUpNames(const InterfaceInfo& info, const std::vector<std::string>& names,
                    std::vector<DISPID>& ids) {
  // Filled first, so that a name left unresolved reads as DISPID_UNKNOWN whatever the result code.
  ids.assign(names.size(), DISPID_UNKNOWN);
  if (names.empty()) return E_INVALIDARG;
  const MemberInfo* found = nullptr;
  for (const MemberInfo& m : info.members) {
    if (NameEquals(m.name, names[0])) {
      found = &m;
      break;
    }
  }
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = found->id;
  HRESULT hr = S_OK;
  // A parameter's id is its position; the get and the let of a property may name theirs apart.
  for (size_t n = 1; n < names.size(); ++n) {
    bool known = false;
    for (const MemberInfo& m : info.members) {
      if (m.id != found->id) continue;
      for (size_t p = 0; p < m.params.size(); ++p) {
        if (NameEquals(m.params[p].name, names[n])) {
          ids[n] = static_cast<DISPID>(p);
          known = true;
          break;
        }
      }
      if (known) break;
    }
    // The search goes on after an unknown parameter, so later names still get their ids. With a
    // known member, its first parameter and a wrong name, ids holds the member id, 0 and
    // DISPID_UNKNOWN, and the call fails.
    if (!known) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

const MemberInfo* FindMember(const InterfaceInfo& info, DISPID id, uint16_t flags) {
  // A put flag outweighs the others, and both put flags lead to a PROPERTYPUT entry. Otherwise a
  // get and a method answer to either flag, and the first entry in table order wins.
  bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  for (const MemberInfo& m : info.members) {
    if (m.id != id) continue;
    if (put ? m.kind == DISPATCH_PROPERTYPUT
            : (m.kind == DISPATCH_PROPERTYGET && (flags & DISPATCH_PROPERTYGET)) ||
                  (m.kind == DISPATCH_METHOD && (flags & DISPATCH_METHOD)) ||
                  // A read of a method without arguments calls it, as automation does.
                  (m.kind == DISPATCH_METHOD && (flags & DISPATCH_PROPERTYGET)) ||
                  (m.kind == DISPATCH_PROPERTYGET && (flags & DISPATCH_METHOD)))
      return &m;
  }
  return nullptr;
}

namespace {

// An OLE colour may come as a number above the 32-bit signed range (a system colour written as
// &H80000005 in an unsigned form): it is taken by its 32 bits.
HRESULT ConvertColor(const Variant& given, Variant& out) {
  const Variant& v = given.Deref();
  if (v.vt() == VT_R8 || v.vt() == VT_R4) {
    double d = v.RealValue();
    // The range is tested before the cast, since converting a double outside uint32_t is
    // undefined; the round trip then turns away fractions. 2147483653.0 (0x80000005) becomes
    // -2147483643. Everything else takes the ordinary conversion.
    if (d >= 2147483648.0 && d <= 4294967295.0 &&
        d == static_cast<double>(static_cast<uint32_t>(d))) {
      out = Variant::I4(static_cast<int32_t>(static_cast<uint32_t>(d)));
      return S_OK;
    }
  }
  return v.ChangeType(VT_I4, out);
}

}  // namespace

// On success args holds one entry per declared parameter, in declaration order. It must be a
// different list from params, because it is cleared while params is still to be read.
HRESULT PrepareArgs(const MemberInfo& member, uint16_t flags, DispParams& params, DispParams& args,
                    uint32_t* bad_arg) {
  const size_t declared = member.params.size();
  if (params.size() > declared) return DISP_E_BADPARAMCOUNT;
  args.clear();
  args.reserve(declared);
  for (size_t i = 0; i < declared; ++i) {
    const ParamInfo& p = member.params[i];
    // Set before each parameter is examined, so an early return leaves the index of the one that
    // failed.
    if (bad_arg) *bad_arg = static_cast<uint32_t>(i);
    bool given = i < params.size() && !params[i].IsMissing();
    if (!given) {
      // An argument explicitly marked missing and a list that ends too early give different codes:
      // one value for two required parameters gives DISP_E_BADPARAMCOUNT with bad_arg 1.
      if (!p.optional) return i < params.size() ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
      args.push_back(p.type == ParamType::Variant ? Variant::Missing()
                                                  : Variant::I4(p.default_value));
      continue;
    }
    Variant& arg = params[i];
    uint16_t want = VarTypeOf(p.type);
    if (p.type == ParamType::Variant) {
      args.push_back(arg);
      continue;
    }
    // The reference is passed on only when the variable already has the wanted type; otherwise the
    // member gets a converted value instead.
    if (p.by_ref && arg.IsRef() && arg.Deref().vt() == want) {
      args.push_back(Variant::Ref(arg.Deref()));
      continue;
    }
    Variant converted;
    HRESULT hr =
        p.type == ParamType::Color ? ConvertColor(arg, converted) : arg.ChangeType(want, converted);
    if (Failed(hr)) return hr;
    args.push_back(std::move(converted));
  }
  (void)flags;
  if (bad_arg) *bad_arg = 0;
  return S_OK;
}

// Only the member name is looked up, so arguments go by position. params is taken by value, which
// gives Invoke a list of its own to work on.
HRESULT CallByName(IDispatch* object, const std::string& name, uint16_t flags, DispParams params,
                   Variant* result) {
  if (!object) return E_POINTER;
  std::vector<DISPID> ids;
  HRESULT hr = object->GetIDsOfNames({name}, ids);
  if (Failed(hr)) return hr;
  return object->Invoke(ids[0], flags, params, result);
}

}  // namespace plat::com
