// The control's public objects as hosts see them: the game, the board, the chess box, the captured
// men, the comments and the move list, each behind its dual interface. An object stands for the
// control library's own object for the control's whole life; once the control is released, its
// objects answer every call with CO_E_OBJNOTCONNECTED. A call holds the object and its control
// until it returns, so a host that lets the control go while the call runs the event loop ends it
// only afterwards.
#pragma once

#include <type_traits>

#include "control/member_tables.h"
#include "control/ptavrel.h"
#include "platform/com/dispatch.h"

namespace tav {

class CGame;
class CTblBoard;
class CTblBox;
class CTblCaptured;
class CTblComments;
class CTblGrid;

// What every public object shares: the object it stands for and the control that holds it, until
// the control lets it go.
template <class Interface, class Target>
class public_object : public plat::com::DispatchObject<Interface> {
 public:
  public_object(const plat::com::InterfaceInfo& info, Target* target, plat::com::IUnknown* control)
      : plat::com::DispatchObject<Interface>(info), target_(target), control_(control) {}
  void disconnect() {
    target_ = nullptr;
    control_ = nullptr;
  }

 protected:
  // Runs one call of the host: RPC_E_WRONG_THREAD from another thread, CO_E_OBJNOTCONNECTED once
  // the control has let the object go; otherwise this object and the control are held until `body`
  // returns (the control is let go first).
  template <class Body>
  plat::com::HRESULT serve(Body&& body) {
    if (!this->OnHomeThread()) return plat::com::RPC_E_WRONG_THREAD;
    if (!target_ || !control_) return plat::com::CO_E_OBJNOTCONNECTED;
    plat::com::ComPtr<plat::com::IUnknown> self(static_cast<Interface*>(this));
    plat::com::ComPtr<plat::com::IUnknown> control(control_);
    return body();
  }

  // The forwarding of the members (control/member_tables.h): a read checks its pointer first (an
  // object's pointer is cleared then), a write or a method runs the object's member.
  template <class Type, class Read>
  plat::com::HRESULT forward_get(typename Type::value_type* value, Read read) {
    if (!value) return plat::com::E_POINTER;
    if constexpr (std::is_pointer_v<typename Type::value_type>) *value = nullptr;
    return serve([&] {
      *value = tables::to_com<Type>(read(*target_));
      return plat::com::S_OK;
    });
  }
  template <class Run>
  plat::com::HRESULT forward_call(Run run) {
    return serve([&] {
      run(*target_);
      return plat::com::S_OK;
    });
  }

  Target* target_;

 private:
  plat::com::IUnknown* control_;
};

// Each class declares the members of its interface's table (control/member_tables.h).
class CGame_object : public public_object<ptavrel::ICGame, CGame> {
 public:
  CGame_object(CGame* game, plat::com::IUnknown* control);
  PTAVREL_CGAME_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblBoard_object : public public_object<ptavrel::ICTblBoard, CTblBoard> {
 public:
  CTblBoard_object(CTblBoard* board, plat::com::IUnknown* control);
  PTAVREL_CTBLBOARD_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblBox_object : public public_object<ptavrel::ICTblBox, CTblBox> {
 public:
  CTblBox_object(CTblBox* box, plat::com::IUnknown* control);
  PTAVREL_CTBLBOX_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblCaptured_object : public public_object<ptavrel::ICTblCaptured, CTblCaptured> {
 public:
  CTblCaptured_object(CTblCaptured* captured, plat::com::IUnknown* control);
  PTAVREL_CTBLCAPTURED_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblComments_object : public public_object<ptavrel::ICTblComments, CTblComments> {
 public:
  CTblComments_object(CTblComments* comments, plat::com::IUnknown* control);
  PTAVREL_CTBLCOMMENTS_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblGrid_object : public public_object<ptavrel::ICTblGrid, CTblGrid> {
 public:
  CTblGrid_object(CTblGrid* grid, plat::com::IUnknown* control);
  PTAVREL_CTBLGRID_MEMBERS(TAV_OVERRIDE)

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

}  // namespace tav
