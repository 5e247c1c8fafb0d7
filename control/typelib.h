// The type information of the control library: the type library PTavrel 1.0 as static tables.
#pragma once

#include <QImage>

#include "platform/com/dispatch.h"

namespace tav::typelib {

const plat::com::LibraryInfo& Library();

const plat::com::InterfaceInfo& tavrelInterface();
const plat::com::InterfaceInfo& CGameInterface();
const plat::com::InterfaceInfo& CTblBoardInterface();
const plat::com::InterfaceInfo& CTblBoxInterface();
const plat::com::InterfaceInfo& CTblCapturedInterface();
const plat::com::InterfaceInfo& CTblCommentsInterface();
const plat::com::InterfaceInfo& CTblGridInterface();
const plat::com::InterfaceInfo& EventInterface();

const plat::com::ClassInfo& tavrelClass();

// The picture design environments show for the control in their toolbox: 16 x 15 pixels in 16
// colours, resource number 30000.
constexpr int kToolboxResource = 30000;
QImage ToolboxPicture();

}  // namespace tav::typelib
