// The loader of the two native libraries (the record library and the utility library): they are
// loaded by name from the folder of the module that holds this code, at the first call, and their
// exports are bound once for the life of the process. The record wrapper (files/cplxa.h) and its
// file helper call the libraries only through here.
#pragma once

#include <cstdint>
#include <string>

#include "native/plxrec/plxrec.h"
#include "native/vesklib/vesklib.h"

namespace tav {

// Errors of the binding of the native libraries.
inline constexpr int32_t kErrFileNotFound = 53;   // a library that cannot be loaded
inline constexpr int32_t kErrNoEntryPoint = 453;  // a library without an export the wrapper uses

namespace plxnative {

// The exports of the two native libraries that the wrappers call.
struct exports {
  decltype(&::plx_CreatePlx) CreatePlx = nullptr;
  decltype(&::plx_DeleteData) DeleteData = nullptr;
  decltype(&::plx_GetDllVersion) GetDllVersion = nullptr;
  decltype(&::plx_HPLXToPlx) HPLXToPlx = nullptr;
  decltype(&::plx_InsertData) InsertData = nullptr;
  decltype(&::plx_LoadDataFile) LoadDataFile = nullptr;
  decltype(&::plx_LoadPlxFile) LoadPlxFile = nullptr;
  decltype(&::plx_PlxPtrAndSize) PlxPtrAndSize = nullptr;
  decltype(&::plx_ReadData) ReadData = nullptr;
  decltype(&::plx_ReadDataHandle) ReadDataHandle = nullptr;
  decltype(&::plx_ReadSegBStr) ReadSegBStr = nullptr;
  decltype(&::plx_ReleasePlx) ReleasePlx = nullptr;
  decltype(&::plx_ReplaceData) ReplaceData = nullptr;
  decltype(&::plx_SaveDataFile) SaveDataFile = nullptr;
  decltype(&::plx_SavePlxFile) SavePlxFile = nullptr;
  decltype(&::plx_SetDataCprs) SetDataCprs = nullptr;
  decltype(&::plx_SetDataCprs2) SetDataCprs2 = nullptr;
  decltype(&::plx_SetDataSize) SetDataSize = nullptr;
  decltype(&::plx_VBGetPfxInfo) VBGetPfxInfo = nullptr;
  decltype(&::plx_VBGetSegInfo) VBGetSegInfo = nullptr;
  decltype(&::plx_WriteData) WriteData = nullptr;
  decltype(&::plx_ZuluDif) ZuluDif = nullptr;
  decltype(&::vesk_AllocateMemVar) AllocateMemVar = nullptr;
  decltype(&::vesk_FreeMemVar) FreeMemVar = nullptr;
  decltype(&::vesk_MemVarPtr) MemVarPtr = nullptr;
  decltype(&::vesk_MemVarSize) MemVarSize = nullptr;
  decltype(&::vesk_VarCopy) VarCopy = nullptr;
  decltype(&::vesk_VarPtr) VarPtr = nullptr;
};

// File names of the two libraries.
inline constexpr const char* kPlxrecFile = "libplxrec.so";
inline constexpr const char* kVesklibFile = "libvesklib.so";

// Loads both libraries from `folder` and looks up every export above; throws plat::Error
// (kErrFileNotFound, kErrNoEntryPoint) naming the file when that fails. Once it has succeeded the
// exports stay bound for the life of the process, and a later failing call changes nothing.
void load_libraries(const std::string& folder);
// The exports; the first call loads the libraries from the folder of the module holding this code.
const exports& libraries();

}  // namespace plxnative

}  // namespace tav
