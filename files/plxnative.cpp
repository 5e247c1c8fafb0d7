/*
 * Opens two shared libraries, resolves their exports by name into one table of typed function
 * pointers and hands that table out. While nothing is bound, libraries() calls load_libraries with
 * its own module's folder. load_libraries fills a private set first and publishes it through
 * bound() only when complete, so callers never see a half-filled table. Calling load_libraries
 * before the first libraries() call lets another folder be used.
 */
#include "files/plxnative.h"

#include <memory>

#include "platform/sys/library.h"
#include "platform/sys/sysfiles.h"
#include "shared/error.h"

namespace tav {

namespace plxnative {

namespace {

// The pointers in entries lead into the two libraries, so they are usable only while both stay
// loaded.
struct bound_libraries {
  std::unique_ptr<plat::sys::SharedLibrary> plxrec;
  std::unique_ptr<plat::sys::SharedLibrary> vesklib;
  exports entries;
};

// Set once both libraries and every export were found; kept, never unloaded, for the life of the
// process, so that no call can outlive its library.
bound_libraries*& bound() {
  // A plain pointer has no destructor to run at process exit, so calls made during static
  // destruction still find the table.
  static bound_libraries* b = nullptr;
  return b;
}

std::unique_ptr<plat::sys::SharedLibrary> open_library(const std::string& folder,
                                                       const char* file) {
  auto lib = std::make_unique<plat::sys::SharedLibrary>(folder + "/" + file);
  if (!lib->Loaded())
    throw Error(kErrFileNotFound, std::string("File not found: '") + file + "' in '" + folder +
                                      "' (" + lib->ErrorText() + ")");
  return lib;
}

// F is deduced from the table member, so the symbol takes the signature declared there; only its
// presence is checked, not its real signature.
template <class F>
void look_up(const plat::sys::SharedLibrary& lib, const char* file, const char* name, F& target) {
  target = reinterpret_cast<F>(lib.Symbol(name));
  if (!target)
    throw Error(kErrNoEntryPoint,
                std::string("Can't find DLL entry point ") + name + " in " + file);
}

}  // namespace

void load_libraries(const std::string& folder) {
  auto b = std::make_unique<bound_libraries>();
  b->plxrec = open_library(folder, kPlxrecFile);
  b->vesklib = open_library(folder, kVesklibFile);
  const plat::sys::SharedLibrary& p = *b->plxrec;
  const plat::sys::SharedLibrary& v = *b->vesklib;
  exports& e = b->entries;
// The member and the export name are given once each: PLX_EXPORT(ReadData, plx_ReadData) looks up
// "plx_ReadData" in p and stores it in e.ReadData.
#define PLX_EXPORT(member, name) look_up(p, kPlxrecFile, #name, e.member)
#define VESK_EXPORT(member, name) look_up(v, kVesklibFile, #name, e.member)
  PLX_EXPORT(CreatePlx, plx_CreatePlx);
  PLX_EXPORT(DeleteData, plx_DeleteData);
  PLX_EXPORT(GetDllVersion, plx_GetDllVersion);
  PLX_EXPORT(HPLXToPlx, plx_HPLXToPlx);
  PLX_EXPORT(InsertData, plx_InsertData);
  PLX_EXPORT(LoadDataFile, plx_LoadDataFile);
  PLX_EXPORT(LoadPlxFile, plx_LoadPlxFile);
  PLX_EXPORT(PlxPtrAndSize, plx_PlxPtrAndSize);
  PLX_EXPORT(ReadData, plx_ReadData);
  PLX_EXPORT(ReadDataHandle, plx_ReadDataHandle);
  PLX_EXPORT(ReadSegBStr, plx_ReadSegBStr);
  PLX_EXPORT(ReleasePlx, plx_ReleasePlx);
  PLX_EXPORT(ReplaceData, plx_ReplaceData);
  PLX_EXPORT(SaveDataFile, plx_SaveDataFile);
  PLX_EXPORT(SavePlxFile, plx_SavePlxFile);
  PLX_EXPORT(SetDataCprs, plx_SetDataCprs);
  PLX_EXPORT(SetDataCprs2, plx_SetDataCprs2);
  PLX_EXPORT(SetDataSize, plx_SetDataSize);
  PLX_EXPORT(VBGetPfxInfo, plx_VBGetPfxInfo);
  PLX_EXPORT(VBGetSegInfo, plx_VBGetSegInfo);
  PLX_EXPORT(WriteData, plx_WriteData);
  PLX_EXPORT(ZuluDif, plx_ZuluDif);
  VESK_EXPORT(AllocateMemVar, vesk_AllocateMemVar);
  VESK_EXPORT(FreeMemVar, vesk_FreeMemVar);
  VESK_EXPORT(MemVarPtr, vesk_MemVarPtr);
  VESK_EXPORT(MemVarSize, vesk_MemVarSize);
  VESK_EXPORT(VarCopy, vesk_VarCopy);
  VESK_EXPORT(VarPtr, vesk_VarPtr);
#undef PLX_EXPORT
#undef VESK_EXPORT
  // The first complete set wins. On a later successful call b keeps its set and destroys it on
  // return, so references already handed out by libraries() stay valid.
  if (!bound()) bound() = b.release();
}

const exports& libraries() {
  // A failed load throws from here and leaves bound() null, so the next call tries again.
  if (!bound())
    load_libraries(plat::sys::ModuleFolderOf(reinterpret_cast<const void*>(&libraries)));
  return bound()->entries;
}

}  // namespace plxnative

}  // namespace tav
