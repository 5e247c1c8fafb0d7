// The control's public objects as hosts see them: the game, the board, the chess box, the captured
// men, the comments and the move list, each behind its dual interface. An object stands for the
// control library's own object for the control's whole life; once the control is released, its
// objects answer every call with CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/ptavrel.h"
#include "platform/com/dispatch.h"

namespace tavrel {

class CGame;
class CTblBoard;
class CTblBox;
class CTblCaptured;
class CTblComments;
class CTblGrid;

// What every public object shares: the object it stands for, until the control lets it go.
template <class Interface, class Target>
class PublicObject : public plat::com::DispatchObject<Interface> {
 public:
  PublicObject(const plat::com::InterfaceInfo& info, Target* target)
      : plat::com::DispatchObject<Interface>(info), target_(target) {}
  void Disconnect() { target_ = nullptr; }

 protected:
  Target* target_;
};

class CGame_object : public PublicObject<ptavrel::ICGame, CGame> {
 public:
  explicit CGame_object(CGame* game);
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
  explicit CTblBoard_object(CTblBoard* board);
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
  explicit CTblBox_object(CTblBox* box);
  plat::com::HRESULT Get_ManSize(int32_t* value) override;
  plat::com::HRESULT Let_ManSize(int32_t value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblCaptured_object : public PublicObject<ptavrel::ICTblCaptured, CTblCaptured> {
 public:
  explicit CTblCaptured_object(CTblCaptured* captured);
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
  explicit CTblComments_object(CTblComments* comments);
  plat::com::HRESULT Get_Font(plat::com::IDispatch** font) override;
  plat::com::HRESULT Get_Style(ptavrel::enumCommentStyle* value) override;
  plat::com::HRESULT Let_Style(ptavrel::enumCommentStyle value) override;

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

class CTblGrid_object : public PublicObject<ptavrel::ICTblGrid, CTblGrid> {
 public:
  explicit CTblGrid_object(CTblGrid* grid);

 protected:
  plat::com::HRESULT Call(const plat::com::MemberInfo& member, plat::com::DispParams& args,
                          plat::com::Variant& result) override;
};

}  // namespace tavrel
