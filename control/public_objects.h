// The control's public objects as hosts see them: the game, the board, the chess box, the captured
// men, the comments and the move list, each behind its dual interface. An object stands for the
// control library's own object for the control's whole life; once the control is released, its
// objects answer every call with CO_E_OBJNOTCONNECTED. A call holds the object and its control
// until it returns, so a host that lets the control go while the call runs the event loop ends it
// only afterwards.
#pragma once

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
class PublicObject : public plat::com::DispatchObject<Interface> {
 public:
  PublicObject(const plat::com::InterfaceInfo& info, Target* target, plat::com::IUnknown* control)
      : plat::com::DispatchObject<Interface>(info), target_(target), control_(control) {}
  void Disconnect() {
    target_ = nullptr;
    control_ = nullptr;
  }

 protected:
  // Runs one call of the host: RPC_E_WRONG_THREAD from another thread, CO_E_OBJNOTCONNECTED once
  // the control has let the object go; otherwise this object and the control are held until `body`
  // returns (the control is let go first).
  template <class Body>
  plat::com::HRESULT Serve(Body&& body) {
    if (!this->OnHomeThread()) return plat::com::RPC_E_WRONG_THREAD;
    if (!target_ || !control_) return plat::com::CO_E_OBJNOTCONNECTED;
    plat::com::ComPtr<plat::com::IUnknown> self(static_cast<Interface*>(this));
    plat::com::ComPtr<plat::com::IUnknown> control(control_);
    return body();
  }

  Target* target_;

 private:
  plat::com::IUnknown* control_;
};

class CGame_object : public PublicObject<ptavrel::ICGame, CGame> {
 public:
  CGame_object(CGame* game, plat::com::IUnknown* control);
  plat::com::HRESULT Get_Locked(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Let_Locked(plat::com::VARIANT_BOOL value) override;
  plat::com::HRESULT Get_Changed(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Get_GameMode(ptavrel::enumGameMode* value) override;
  plat::com::HRESULT Let_GameMode(ptavrel::enumGameMode value) override;
  plat::com::HRESULT LoadPGNFile(std::string& szPGNFile, int32_t* result) override;
  plat::com::HRESULT SavePGNFile(std::string& szPGNFile, ptavrel::enumSaveFormat* eSaveFormat,
                                 int32_t* result) override;
  plat::com::HRESULT ClearGame() override;
  plat::com::HRESULT SetStartingPosition() override;
  plat::com::HRESULT NewGame() override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblBoard_object : public PublicObject<ptavrel::ICTblBoard, CTblBoard> {
 public:
  CTblBoard_object(CTblBoard* board, plat::com::IUnknown* control);
  plat::com::HRESULT Get_HighlightMoves(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Let_HighlightMoves(plat::com::VARIANT_BOOL value) override;
  plat::com::HRESULT Get_Orientation(ptavrel::enumWBColor* value) override;
  plat::com::HRESULT Let_Orientation(ptavrel::enumWBColor value) override;
  plat::com::HRESULT Get_ShowLabels(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Let_ShowLabels(plat::com::VARIANT_BOOL value) override;
  plat::com::HRESULT Picture(plat::com::VARIANT_BOOL bIncludeTakenMen,
                             plat::com::IDispatch** picture) override;
  plat::com::HRESULT Get_ManSize(int32_t* value) override;
  plat::com::HRESULT Let_ManSize(int32_t value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblBox_object : public PublicObject<ptavrel::ICTblBox, CTblBox> {
 public:
  CTblBox_object(CTblBox* box, plat::com::IUnknown* control);
  plat::com::HRESULT Get_ManSize(int32_t* value) override;
  plat::com::HRESULT Let_ManSize(int32_t value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblCaptured_object : public PublicObject<ptavrel::ICTblCaptured, CTblCaptured> {
 public:
  CTblCaptured_object(CTblCaptured* captured, plat::com::IUnknown* control);
  plat::com::HRESULT Get_Visible(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Let_Visible(plat::com::VARIANT_BOOL value) override;
  plat::com::HRESULT Get_ManSize(int32_t* value) override;
  plat::com::HRESULT Let_ManSize(int32_t value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblComments_object : public PublicObject<ptavrel::ICTblComments, CTblComments> {
 public:
  CTblComments_object(CTblComments* comments, plat::com::IUnknown* control);
  plat::com::HRESULT Get_Font(plat::com::IDispatch** font) override;
  plat::com::HRESULT Get_Style(ptavrel::enumCommentStyle* value) override;
  plat::com::HRESULT Let_Style(ptavrel::enumCommentStyle value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblGrid_object : public PublicObject<ptavrel::ICTblGrid, CTblGrid> {
 public:
  CTblGrid_object(CTblGrid* grid, plat::com::IUnknown* control);

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

}  // namespace tav
