// The member tables of control/ptavrel.h expanded inside the control library: the declarations of
// the members a class implements, the members that forward each call to the object the class
// stands for, and the late-bound call of every row through the table of functions, so that a call
// by dispatch id and a call through the table of functions run the same code.
//
// In a class that implements an interface, PTAVREL_CGAME_MEMBERS(TAV_OVERRIDE) declares the
// members of its table. In the class's source, with TAV_SELF defined as the class,
// TAV_DEFINE_MEMBERS(PTAVREL_CGAME_MEMBERS) defines them and Call (the late-bound calls); only the
// members of Call rows (methods with arguments) are written by hand. A member forwards to the
// member of the same name of the object the class stands for (Get_Name, Let_Name, Name) through
// the class's own forward_get, forward_call and, for an Object row, forward_object. So a new
// property is one row in its table and its Get_Name and Let_Name on the object the class stands
// for; a new method with arguments also has its forwarding member written by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "control/ptavrel.h"
#include "platform/com/objects.h"

namespace tav::tables {

// ---- late-bound calls ----

// One argument of a late-bound call as the table of functions takes it: a number, colour,
// enumeration or truth value by value, a text by reference to the caller's, an enumeration by
// pointer (an optional argument) to a copy.
template <class P>
class late_arg {
 public:
  static_assert(std::is_integral_v<P> || std::is_enum_v<P>);
  explicit late_arg(plat::com::Variant& arg) {
    if constexpr (std::is_same_v<P, plat::com::VARIANT_BOOL>)
      value_ = plat::com::ToVariantBool(arg.BoolValue());
    else
      value_ = static_cast<P>(arg.IntValue());
  }
  P get() const { return value_; }

 private:
  P value_{};
};

template <>
class late_arg<std::string&> {
 public:
  explicit late_arg(plat::com::Variant& arg) : text_(arg.StrRef()) {}
  std::string& get() const { return text_; }

 private:
  std::string& text_;
};

template <class E>
class late_arg<E*> {
 public:
  static_assert(std::is_enum_v<E>);
  explicit late_arg(plat::com::Variant& arg) : value_(static_cast<E>(arg.IntValue())) {}
  E* get() { return &value_; }

 private:
  E value_;
};

// A result of the table of functions as a late-bound result; an object's reference passes to it.
template <class T>
plat::com::Variant to_variant(T& value) {
  if constexpr (std::is_same_v<T, plat::com::VARIANT_BOOL>)
    return plat::com::Variant::Bool(value != 0);
  else if constexpr (std::is_same_v<T, std::string>)
    return plat::com::Variant::Str(std::move(value));
  else if constexpr (std::is_pointer_v<T>)
    return plat::com::Variant::Object(plat::com::ComPtr<plat::com::IDispatch>::Attach(value));
  else
    return plat::com::Variant::I4(static_cast<int32_t>(value));
}

// Calls a member of the table of functions with the prepared arguments of a late-bound call. A
// member with a result (kResult) gives it through its last parameter; it becomes `result` when the
// call succeeds.
template <bool kResult, class Self, class... Params>
plat::com::HRESULT late_call(Self& self, plat::com::HRESULT (Self::*member)(Params...),
                             plat::com::DispParams& args, plat::com::Variant& result) {
  using param_types = std::tuple<Params...>;
  constexpr size_t kInputs = sizeof...(Params) - (kResult ? 1 : 0);
  auto call = [&]<size_t... I>(std::index_sequence<I...>) {
    std::tuple<late_arg<std::tuple_element_t<I, param_types>>...> in{args[I]...};
    if constexpr (kResult) {
      std::remove_pointer_t<std::tuple_element_t<kInputs, param_types>> value{};
      plat::com::HRESULT hr = (self.*member)(std::get<I>(in).get()..., &value);
      if (plat::com::Succeeded(hr)) result = to_variant(value);
      return hr;
    } else {
      return (self.*member)(std::get<I>(in).get()...);
    }
  };
  return call(std::make_index_sequence<kInputs>());
}

// ---- forwarding ----

// A value of the object a class stands for as the table of functions gives it.
template <class Type, class Model>
typename Type::value_type to_com(Model&& model) {
  if constexpr (std::is_same_v<Type, ptavrel::types::truth>)
    return plat::com::ToVariantBool(model);
  else if constexpr (std::is_same_v<Type, ptavrel::types::font>)
    return model ? plat::com::MakeFontDisp(std::forward<Model>(model)).Detach() : nullptr;
  else
    return static_cast<typename Type::value_type>(std::forward<Model>(model));
}

// A value written through the table of functions as the object a class stands for takes it.
template <class Type, class V>
decltype(auto) from_com(V& value) {
  if constexpr (std::is_same_v<Type, ptavrel::types::truth>)
    return value != 0;
  else
    return (value);
}

}  // namespace tav::tables

// ---- the expansions ----

// clang-format off

// The declaration of each member of a row in a class that implements the table's interface.
#define TAV_OVERRIDE(kind, ...) TAV_OVERRIDE_##kind(__VA_ARGS__)
#define TAV_OVERRIDE_Method(Name, id) plat::com::HRESULT Name() override;
#define TAV_OVERRIDE_Get(Name, id, Type)                                                           \
  plat::com::HRESULT Get_##Name(ptavrel::Type::value_type* value) override;
#define TAV_OVERRIDE_Prop(Name, id, Type)                                                          \
  TAV_OVERRIDE_Get(Name, id, Type) plat::com::HRESULT Let_##Name(ptavrel::Type::let_type value) override;
#define TAV_OVERRIDE_Object(Name, id, Class)                                                       \
  plat::com::HRESULT Get_##Name(ptavrel::I##Class** value) override;
#define TAV_OVERRIDE_Call(Name, id, Result, Params, Signature)                                     \
  plat::com::HRESULT Name Signature override;
#define TAV_OVERRIDE_Event(Name, id, Params)

// The definition in TAV_SELF of each member of a row that forwards to the object it stands for.
#define TAV_FORWARD(kind, ...) TAV_FORWARD_##kind(__VA_ARGS__)
#define TAV_FORWARD_Method(Name, id)                                                               \
  plat::com::HRESULT TAV_SELF::Name() {                                                            \
    return forward_call([](auto& target) { target.Name(); });                                       \
  }
#define TAV_FORWARD_Get(Name, id, Type)                                                            \
  plat::com::HRESULT TAV_SELF::Get_##Name(ptavrel::Type::value_type* value) {                           \
    return forward_get<ptavrel::Type>(value, [](auto& target) { return target.Get_##Name(); });     \
  }
#define TAV_FORWARD_Prop(Name, id, Type)                                                           \
  TAV_FORWARD_Get(Name, id, Type)                                                                  \
  plat::com::HRESULT TAV_SELF::Let_##Name(ptavrel::Type::let_type value) {                              \
    return forward_call([&](auto& target) {                                                         \
      target.Let_##Name(tav::tables::from_com<ptavrel::Type>(value));                               \
    });                                                                                            \
  }
#define TAV_FORWARD_Object(Name, id, Class)                                                        \
  plat::com::HRESULT TAV_SELF::Get_##Name(ptavrel::I##Class** value) {                             \
    return forward_object(Name##_object_, value, [](auto& target) { return target.Get_##Name(); }); \
  }
#define TAV_FORWARD_Call(Name, id, Result, Params, Signature)
#define TAV_FORWARD_Event(Name, id, Params)

// The late-bound call of each row through the table of functions.
#define TAV_LATE_CASE(kind, ...) TAV_LATE_CASE_##kind(__VA_ARGS__)
#define TAV_LATE_CASE_Method(Name, id)                                                             \
  case id: return tav::tables::late_call<false>(*this, &TAV_SELF::Name, args, result);
#define TAV_LATE_CASE_Get(Name, id, Type)                                                          \
  case id: return tav::tables::late_call<true>(*this, &TAV_SELF::Get_##Name, args, result);
#define TAV_LATE_CASE_Prop(Name, id, Type)                                                         \
  case id:                                                                                         \
    return member.kind == plat::com::DISPATCH_PROPERTYGET                                          \
               ? tav::tables::late_call<true>(*this, &TAV_SELF::Get_##Name, args, result)           \
               : tav::tables::late_call<false>(*this, &TAV_SELF::Let_##Name, args, result);
#define TAV_LATE_CASE_Object(Name, id, Class) TAV_LATE_CASE_Get(Name, id, Class)
#define TAV_LATE_CASE_Call(Name, id, Result, Params, Signature)                                    \
  case id: return tav::tables::late_call<true>(*this, &TAV_SELF::Name, args, result);
#define TAV_LATE_CASE_Event(Name, id, Params)

// Every forwarding member of a table and Call, in TAV_SELF.
#define TAV_DEFINE_MEMBERS(TABLE)                                                                  \
  TABLE(TAV_FORWARD)                                                                               \
  plat::com::HRESULT TAV_SELF::Call(const plat::com::MemberInfo& member,                           \
                                    [[maybe_unused]] plat::com::DispParams& args,                  \
                                    [[maybe_unused]] plat::com::Variant& result) {                 \
    switch (member.id) { TABLE(TAV_LATE_CASE) }                                                    \
    return plat::com::DISP_E_MEMBERNOTFOUND;                                                       \
  }

// TAV_OBJECT_ROW(Name, Class) for each Object row of a table, with TAV_OBJECT_ROW defined by the
// user.
#define TAV_OBJECT_ROWS(kind, ...) TAV_OBJECT_ROWS_##kind(__VA_ARGS__)
#define TAV_OBJECT_ROWS_Object(Name, id, Class) TAV_OBJECT_ROW(Name, Class)
#define TAV_OBJECT_ROWS_Method(Name, id)
#define TAV_OBJECT_ROWS_Get(Name, id, Type)
#define TAV_OBJECT_ROWS_Prop(Name, id, Type)
#define TAV_OBJECT_ROWS_Call(Name, id, Result, Params, Signature)
#define TAV_OBJECT_ROWS_Event(Name, id, Params)

// clang-format on
