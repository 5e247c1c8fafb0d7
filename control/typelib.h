// The type information of the control library: the type library PTavrel 1.0 as static tables.
#pragma once

#include <QImage>

#include "platform/com/dispatch.h"

namespace tav::typelib {

const plat::com::LibraryInfo& library();

const plat::com::InterfaceInfo& tavrel_interface();
const plat::com::InterfaceInfo& CGame_interface();
const plat::com::InterfaceInfo& CTblBoard_interface();
const plat::com::InterfaceInfo& CTblBox_interface();
const plat::com::InterfaceInfo& CTblCaptured_interface();
const plat::com::InterfaceInfo& CTblComments_interface();
const plat::com::InterfaceInfo& CTblGrid_interface();
const plat::com::InterfaceInfo& event_interface();

const plat::com::ClassInfo& tavrel_class();

// The picture design environments show for the control in their toolbox: 16 x 15 pixels in 16
// colours, resource number 30000.
constexpr int kToolboxResource = 30000;
QImage toolbox_picture();

}  // namespace tav::typelib
