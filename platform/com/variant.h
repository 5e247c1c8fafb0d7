// The value that late-bound calls carry: a small tagged union of the automation types the
// controls use (truth values, integers, singles, doubles, texts, objects, error codes), each either
// held or referring to a value its caller holds (by reference), plus the conversions between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/com.h"

namespace plat::com {

class IDispatch;

enum VarType : uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UI1 = 17,
  VT_BYREF = 0x4000,
};

class Variant {
 public:
  Variant() = default;
  static Variant Bool(bool value);
  static Variant I2(int16_t value);
  static Variant I4(int32_t value);
  static Variant R4(float value);
  static Variant R8(double value);
  static Variant Str(std::string value);
  // An object; a null pointer is the empty object (Nothing).
  static Variant Object(ComPtr<IDispatch> value);
  static Variant Error(HRESULT code);
  // An optional argument left out.
  static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
  // Refers to a value the caller holds: a callee that writes the argument writes the caller's
  // value.
  static Variant Ref(Variant& target);

  // The type of the value, VT_BYREF added for a reference.
  uint16_t vt() const { return ref_ ? static_cast<uint16_t>(VT_BYREF | ref_->vt_) : vt_; }
  bool IsRef() const { return ref_ != nullptr; }
  bool IsMissing() const;
  // The value itself (the referred value for a reference).
  const Variant& Deref() const { return ref_ ? *ref_ : *this; }
  Variant& Deref() { return ref_ ? *ref_ : *this; }

  // Readers of a value of the matching type (undefined types give 0, "", or null).
  bool BoolValue() const { return Deref().num_ != 0; }
  int32_t IntValue() const { return Deref().num_; }
  double RealValue() const { return Deref().real_; }
  const std::string& StrValue() const { return Deref().str_; }
  const ComPtr<IDispatch>& ObjectValue() const { return Deref().obj_; }
  // The text itself, for a callee that writes a text argument passed by reference.
  std::string& StrRef() { return Deref().str_; }

  // Converts the (referred) value to the given type: S_OK, DISP_E_TYPEMISMATCH for a value that
  // has no such form, or DISP_E_OVERFLOW for a number out of the type's range.
  HRESULT ChangeType(uint16_t type, Variant& out) const;

  // Same type and value (objects: same object).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  uint16_t vt_ = VT_EMPTY;
  int32_t num_ = 0;  // I2, I4, UI1, BOOL (-1 / 0), ERROR
  double real_ = 0;  // R4, R8
  std::string str_;
  ComPtr<IDispatch> obj_;
  Variant* ref_ = nullptr;
};

// The arguments of a late-bound call, in declaration order (the first argument first); the value
// of a property write is the last one. An optional argument may be left off the end or passed as
// Variant::Missing().
using DispParams = std::vector<Variant>;

}  // namespace plat::com
