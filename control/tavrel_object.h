// The control as a component: the class hosts create by "PTavrel.tavrel". It answers the dual
// interface _tavrel (through the table of functions and by dispatch id), the control's life cycle
// and its event interface __tavrel, and hands out the public objects.
#pragma once

#include <memory>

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

  // _tavrel
  plat::com::HRESULT Test1() override;
  plat::com::HRESULT Test2() override;
  plat::com::HRESULT Test3() override;
  plat::com::HRESULT Get_Captured(ptavrel::ICTblCaptured** value) override;
  plat::com::HRESULT Get_Comments(ptavrel::ICTblComments** value) override;
  plat::com::HRESULT Get_MoveList(ptavrel::ICTblGrid** value) override;
  plat::com::HRESULT Get_Game(ptavrel::ICGame** value) override;
  plat::com::HRESULT Get_Board(ptavrel::ICTblBoard** value) override;
  plat::com::HRESULT Get_Chessbox(ptavrel::ICTblBox** value) override;
  plat::com::HRESULT Get_Version(std::string* value) override;
  plat::com::HRESULT Get_ChessFontName(std::string* value) override;
  plat::com::HRESULT Let_ChessFontName(std::string& value) override;
  plat::com::HRESULT Get_ChessFontString(std::string* value) override;
  plat::com::HRESULT Let_ChessFontString(std::string& value) override;
  plat::com::HRESULT Get_MinWidth(int32_t* value) override;
  plat::com::HRESULT Get_MinHeight(int32_t* value) override;
  plat::com::HRESULT Get_Enabled(plat::com::VARIANT_BOOL* value) override;
  plat::com::HRESULT Let_Enabled(plat::com::VARIANT_BOOL value) override;
  plat::com::HRESULT Get_HighlightColor(ptavrel::OLE_COLOR* value) override;
  plat::com::HRESULT Let_HighlightColor(ptavrel::OLE_COLOR value) override;
  plat::com::HRESULT Get_BoardColor(ptavrel::OLE_COLOR* value) override;
  plat::com::HRESULT Let_BoardColor(ptavrel::OLE_COLOR value) override;
  plat::com::HRESULT Get_LabelColor(ptavrel::OLE_COLOR* value) override;
  plat::com::HRESULT Let_LabelColor(ptavrel::OLE_COLOR value) override;
  plat::com::HRESULT Get_BackColor(ptavrel::OLE_COLOR* value) override;
  plat::com::HRESULT Let_BackColor(ptavrel::OLE_COLOR value) override;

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

  std::unique_ptr<tavrel> owned_;
  tavrel* control_;
  plat::com::ComPtr<CGame_object> game_;
  plat::com::ComPtr<CTblBoard_object> board_;
  plat::com::ComPtr<CTblBox_object> box_;
  plat::com::ComPtr<CTblCaptured_object> captured_;
  plat::com::ComPtr<CTblComments_object> comments_;
  plat::com::ComPtr<CTblGrid_object> grid_;
};

// A new control component holding its first reference.
plat::com::ComPtr<plat::com::IUnknown> MakeControlObject();

}  // namespace tav
