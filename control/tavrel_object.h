// The control as a component: the class hosts create by "PTavrel.tavrel". It answers the dual
// interface _tavrel (through the table of functions and by dispatch id), the control's life cycle
// and its event interface __tavrel, and hands out the public objects.
#pragma once

#include <memory>

#include "control/member_tables.h"
#include "control/public_objects.h"
#include "control/ptavrel.h"
#include "platform/com/objects.h"

namespace tav {

class tavrel;

class tavrel_object : public plat::com::ControlObject<ptavrel::Itavrel> {
 public:
  // Holds a control of its own, which ends (Terminate) with the object.
  explicit tavrel_object(std::unique_ptr<tavrel> control);
  // Stands for a control that its caller keeps.
  explicit tavrel_object(tavrel& control);

  // _tavrel: the members of its table (control/member_tables.h).
  PTAVREL_TAVREL_MEMBERS(TAV_OVERRIDE)

  // The life cycle.
  plat::com::HRESULT InitNew() override;
  plat::com::HRESULT Load(plat::com::IPropertyBag* bag) override;
  plat::com::HRESULT Save(plat::com::IPropertyBag* bag) override;

 protected:
  ~tavrel_object() override;
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
  plat::UserControl* Surface() override;
  void Ending() override;

 private:
  void connect();
  template <class T, class Interface, class... Args>
  plat::com::HRESULT hand_out(plat::com::ComPtr<T>& cache, Interface** out, void* target,
                              Args... args);
  // The forwarding of the members (control/member_tables.h), each inside Serve: a read checks its
  // pointer there, an Object row hands out its public object.
  template <class Type, class Read>
  plat::com::HRESULT forward_get(typename Type::value_type* value, Read read);
  template <class Run>
  plat::com::HRESULT forward_call(Run run);
  template <class T, class Interface, class Read>
  plat::com::HRESULT forward_object(plat::com::ComPtr<T>& cache, Interface** out, Read read);

  std::unique_ptr<tavrel> owned_;
  tavrel* control_;
  // The public objects handed out, one an Object row (Captured_object_ ...).
#define TAV_OBJECT_ROW(Name, Class) plat::com::ComPtr<Class##_object> Name##_object_;
  PTAVREL_TAVREL_MEMBERS(TAV_OBJECT_ROWS)
#undef TAV_OBJECT_ROW
};

// A new control component holding its first reference.
plat::com::ComPtr<plat::com::IUnknown> make_control_object();

}  // namespace tav
