// The type information of the control library: the type library PTavrel 1.0 as static tables.
#pragma once

#include "platform/com/dispatch.h"

namespace tavrel::typelib {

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

}  // namespace tavrel::typelib
