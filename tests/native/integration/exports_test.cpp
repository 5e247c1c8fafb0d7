// The two native libraries export exactly their published names and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/sys/sysfiles.h"
#include "support/native_library.h"

namespace {

using Names = std::set<std::string>;

// Compares the symbols each built library exports with a fixed list, then loads the libraries and
// looks up the same names at run time. The lists are the contract: adding, renaming or dropping an
// export fails a test until the matching list is changed too. The first two tests read the symbol
// table with nm, which also finds extra names; the last shows that the loader can resolve each
// listed name and that sample internal helpers stay hidden.
const Names kVesklibExports = {"exeGetFileVersion",
                               "kovCopyVar",
                               "kovMemFreeSpace",
                               "vesk_AllocateMemVar",
                               "vesk_B36String",
                               "vesk_B36Value",
                               "vesk_BufferIsValid",
                               "vesk_ClipboardIsEmpty",
                               "vesk_DiskFreeKB",
                               "vesk_DiskFreeMB",
                               "vesk_EmptyClipboard",
                               "vesk_FreeMemVar",
                               "vesk_GetClipboardDib",
                               "vesk_GetDllPath",
                               "vesk_GetDllVersion",
                               "vesk_GetFileCopyright",
                               "vesk_GetFileVersion",
                               "vesk_GetOSVersionInfo",
                               "vesk_MemVarIsValid",
                               "vesk_MemVarPtr",
                               "vesk_MemVarSize",
                               "vesk_OSType",
                               "vesk_VarCompare",
                               "vesk_VarCopy",
                               "vesk_VarPtr",
                               "vesk_ZuluHourDifference",
                               "WEP"};

// Four names, kovCopyVar, kovMemFreeSpace, exeGetFileVersion and WEP, are in both lists, so a
// change to one of them may concern both libraries.
const Names kPlxrecExports = {
    // Records and system services.
    "plx_B36String", "plx_B36Value", "plx_GetDllVersion", "plx_GetOSVersionInfo", "plx_PlxCount",
    "plx_OsType", "plx_ZuluDif", "plx_LocalAndZulu", "plx_GetHPLXPfx", "plx_CreatePlx",
    "plx_HPLXToPlx", "plx_LoadPlxFile", "plx_SavePlxFile", "plx_ReleasePlx", "plx_PlxPtrAndSize",
    "plx_PlxToHPLX", "plx_GetPlxPfx", "plx_VBGetPfxInfo", "plx_VBGetSegInfo", "plx_SetSegParms",
    "plx_PfxStampString", "plx_ReadData", "plx_ReadDataHandle", "plx_ReadSegBStr", "plx_WriteData",
    "plx_InsertData", "plx_DeleteData", "plx_ReplaceData", "plx_SetDataSize", "plx_SetDataCprs",
    "plx_SetDataCprs2", "plx_LoadDataFile", "plx_SaveDataFile", "plx_PlxToHDta", "plx_PlxToPDta",
    // Memory variables and helpers.
    "kovAllocMemVar", "kovFreeMemVar", "kovIsValidBuffer", "kovIsValidMemVar", "kovMemCopy",
    "kovMemVarPtr", "kovMemVarSize", "kovMemVarToBstr", "kovVarPtr", "kovBStrHandle",
    "kovCompareMemVars", "kovCopyVar", "kovMemFreeSpace", "exeGetFileVersion", "WEP"};

// Expects the libraries in the same folder as the test program, whatever the current directory is.
std::string LibraryPath(const char* file_name) {
  return plat::sys::ExecutableFolder() + "/" + file_name;
}

TEST(NativeExports, VesklibExportsExactlyItsNames) {
  Names exported = testing_support::ExportedNames(LibraryPath("libvesklib.so"), BREVALT_NM);
  // An empty set means that the tool or the path failed, so the test stops here instead of listing
  // every name as missing.
  ASSERT_FALSE(exported.empty()) << "nm could not read the library";
  // Comparing whole sets catches a missing name and an extra one alike; order does not matter.
  EXPECT_EQ(exported, kVesklibExports);
}

TEST(NativeExports, PlxrecExportsExactlyItsNames) {
  Names exported = testing_support::ExportedNames(LibraryPath("libplxrec.so"), BREVALT_NM);
  ASSERT_FALSE(exported.empty()) << "nm could not read the library";
  EXPECT_EQ(exported, kPlxrecExports);
}

TEST(NativeExports, EveryNameCanBeLookedUp) {
  // Pairs each file with a pointer to its list, so the sets themselves are not copied.
  for (auto [file, names] :
       {std::pair{"libvesklib.so", &kVesklibExports}, std::pair{"libplxrec.so", &kPlxrecExports}}) {
    testing_support::NativeLibrary lib(file);
    // Stops before any lookup if loading failed, and shows the loader's own message.
    ASSERT_TRUE(lib.loaded()) << lib.error();
    // The void() type is only a placeholder: the addresses are compared with null and never
    // called.
    for (const std::string& name : *names)
      EXPECT_NE(lib.Get<void()>(name.c_str()), nullptr) << file << ": " << name;
    // Helpers of native/common are hidden in both libraries.
    for (const char* hidden : {"nc_MemVarAlloc", "kovB36String", "kovSqueezeBlanks"})
      EXPECT_EQ(lib.Get<void()>(hidden), nullptr) << file << ": " << hidden;
  }
}

}  // namespace
