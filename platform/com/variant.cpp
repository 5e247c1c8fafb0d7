/*
 * Builds tagged values, converts them from one type to another and compares them. Each factory
 * sets the type tag and the one slot that type uses, leaving the other slots at their defaults, so
 * the tag decides which slot may be read. Conversion and comparison first follow a reference to
 * its value; conversion then takes most sources through a double, whose range is tested against
 * the target type.
 */
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/com/dispatch.h"
#include "platform/sys/text.h"

namespace plat::com {

Variant Variant::Bool(bool value) {
  Variant v;
  v.vt_ = VT_BOOL;
  v.num_ = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Variant Variant::I2(int16_t value) {
  Variant v;
  v.vt_ = VT_I2;
  v.num_ = value;
  return v;
}

Variant Variant::I4(int32_t value) {
  Variant v;
  v.vt_ = VT_I4;
  v.num_ = value;
  return v;
}

Variant Variant::R4(float value) {
  Variant v;
  v.vt_ = VT_R4;
  v.real_ = value;
  return v;
}

Variant Variant::R8(double value) {
  Variant v;
  v.vt_ = VT_R8;
  v.real_ = value;
  return v;
}

Variant Variant::Str(std::string value) {
  Variant v;
  v.vt_ = VT_BSTR;
  v.str_ = std::move(value);
  return v;
}

Variant Variant::Object(ComPtr<IDispatch> value) {
  Variant v;
  v.vt_ = VT_DISPATCH;
  v.obj_ = std::move(value);
  return v;
}

Variant Variant::Error(HRESULT code) {
  Variant v;
  v.vt_ = VT_ERROR;
  v.num_ = code;
  return v;
}

// Takes the end value of `target`, so a reference made from a reference points straight at the
// held value. Only a pointer is kept: the target must outlive the result.
Variant Variant::Ref(Variant& target) {
  Variant v;
  v.ref_ = &target.Deref();
  return v;
}

bool Variant::IsMissing() const {
  const Variant& v = Deref();
  return v.vt_ == VT_ERROR && v.num_ == DISP_E_PARAMNOTFOUND;
}

namespace {

// VT_ERROR also lives in num_ but is left out, so an error code never converts to a number or a
// text.
bool IsNumber(uint16_t t) { return t == VT_I2 || t == VT_I4 || t == VT_UI1 || t == VT_BOOL; }
bool IsReal(uint16_t t) { return t == VT_R4 || t == VT_R8; }

// A text as a number: blanks around it allowed, nothing else. "True" and "False" too.
bool ParseNumber(const std::string& text, double& value) {
  std::string t = plat::sys::Trim(text);
  if (t.empty()) return false;
  std::string lower;
  for (char c : t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") {
    // The same number as VARIANT_TRUE, so the text "True" and the truth value convert alike.
    value = -1;
    return true;
  }
  if (lower == "false") {
    value = 0;
    return true;
  }
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars takes a leading minus but no plus.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Stopping short of the end refuses "12abc"; the finite test refuses "inf" and "nan", which
  // from_chars reads.
  return ec == std::errc() && ptr == last && std::isfinite(value);
}

std::string FormatReal(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

}  // namespace

HRESULT Variant::ChangeType(uint16_t type, Variant& out) const {
  const Variant& v = Deref();
  uint16_t from = v.vt_;
  if (from == type) {
    // `out` is replaced whole, here and below: a reference passed as `out` stops referring, and
    // the value it referred to is not written.
    out = v;
    out.ref_ = nullptr;
    return S_OK;
  }
  double number = 0;
  bool numeric = true;
  if (IsNumber(from)) {
    number = v.num_;
  } else if (IsReal(from)) {
    number = v.real_;
  } else if (from == VT_EMPTY) {
    number = 0;
  } else if (from == VT_BSTR) {
    if (type != VT_BSTR && !ParseNumber(v.str_, number)) return DISP_E_TYPEMISMATCH;
  } else {
    numeric = false;
  }
  switch (type) {
    case VT_BOOL:
      if (!numeric) return DISP_E_TYPEMISMATCH;
      out = Bool(number != 0);
      return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_UI1: {
      if (!numeric) return DISP_E_TYPEMISMATCH;
      double rounded = std::nearbyint(number);  // halves to even
      double low = type == VT_I2 ? -32768.0 : type == VT_UI1 ? 0.0 : -2147483648.0;
      double high = type == VT_I2 ? 32767.0 : type == VT_UI1 ? 255.0 : 2147483647.0;
      // The range is tested after rounding: for VT_I2, 32767.4 becomes 32767 and fits, while
      // 32767.5 becomes 32768 and overflows. Written as a negation so that NaN, which fails every
      // comparison, is refused before the cast.
      if (!(rounded >= low && rounded <= high)) return DISP_E_OVERFLOW;
      out = Variant();
      out.vt_ = type;
      out.num_ = static_cast<int32_t>(rounded);
      return S_OK;
    }
    case VT_R4:
      if (!numeric) return DISP_E_TYPEMISMATCH;
      if (std::fabs(number) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out = R4(static_cast<float>(number));
      return S_OK;
    case VT_R8:
      if (!numeric) return DISP_E_TYPEMISMATCH;
      out = R8(number);
      return S_OK;
    case VT_BSTR:
      if (from == VT_BOOL) {
        out = Str(v.num_ ? "True" : "False");
      } else if (from == VT_EMPTY) {
        out = Str("");
      } else if (IsNumber(from)) {
        out = Str(std::to_string(v.num_));
      } else if (IsReal(from)) {
        // Digits each type holds reliably: a double 0.1 gives "0.1", without the noise of its
        // binary form.
        out = Str(FormatReal(v.real_, from == VT_R4 ? 7 : 15));
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      return S_OK;
    case VT_DISPATCH:
      // Nothing but an object (or the empty value, which is the empty object) becomes an object.
      if (from == VT_EMPTY) {
        out = Object(nullptr);
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

// No conversion is made: an I2 of 5 differs from an I4 of 5. Two empty values are equal, as num_
// stays 0 in both.
bool operator==(const Variant& a, const Variant& b) {
  const Variant& x = a.Deref();
  const Variant& y = b.Deref();
  if (x.vt_ != y.vt_) return false;
  switch (x.vt_) {
    case VT_R4:
    case VT_R8: return x.real_ == y.real_;
    case VT_BSTR: return x.str_ == y.str_;
    case VT_DISPATCH: return x.obj_.get() == y.obj_.get();
    default: return x.num_ == y.num_;
  }
}

}  // namespace plat::com
