// libplxrec.so as a caller sees it: loaded with dlopen, exactly the specified names exported, its
// version section, start-up and shut-down, and memory variables shared with other code.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "native/common/ncommon.h"
#include "plxrec_testing.h"

namespace {

// Opens the library afresh for each test through a fixture, looks functions up by name and calls
// them through signatures written out at the call. The export and dependency tests call nothing in
// it; they parse what nm and readelf print for the same path. The record test depends on its
// order: records are created, filled, copied, adopted and released, and WEP comes last because it
// drops whatever is still live. Memory variables pass both ways between the nc_ functions and the
// library's kov functions, so both sides must agree on which handles are valid. The set below must
// change together with the library's exports.
const std::set<std::string> kExports = {
    "plx_B36String",      "plx_B36Value",     "plx_GetDllVersion",  "plx_GetOSVersionInfo",
    "plx_PlxCount",       "plx_OsType",       "plx_ZuluDif",        "plx_LocalAndZulu",
    "plx_GetHPLXPfx",     "plx_CreatePlx",    "plx_HPLXToPlx",      "plx_LoadPlxFile",
    "plx_SavePlxFile",    "plx_ReleasePlx",   "plx_PlxPtrAndSize",  "plx_PlxToHPLX",
    "plx_GetPlxPfx",      "plx_VBGetPfxInfo", "plx_VBGetSegInfo",   "plx_SetSegParms",
    "plx_PfxStampString", "plx_ReadData",     "plx_ReadDataHandle", "plx_ReadSegBStr",
    "plx_WriteData",      "plx_InsertData",   "plx_DeleteData",     "plx_ReplaceData",
    "plx_SetDataSize",    "plx_SetDataCprs",  "plx_SetDataCprs2",   "plx_LoadDataFile",
    "plx_SaveDataFile",   "plx_PlxToHDta",    "plx_PlxToPDta",      "WEP",
    "kovAllocMemVar",     "kovFreeMemVar",    "kovIsValidBuffer",   "kovIsValidMemVar",
    "kovMemCopy",         "kovMemVarPtr",     "kovMemVarSize",      "kovMemVarToBstr",
    "kovVarPtr",          "kovBStrHandle",    "kovCompareMemVars",  "kovCopyVar",
    "kovMemFreeSpace",    "exeGetFileVersion"};

class SharedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves undefined functions at load, so an unresolved one fails here and not in
    // the middle of a test. RTLD_LOCAL keeps the names out of the global scope, so the tests reach
    // them through dlsym.
    handle = dlopen(PLXREC_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when handle is still null.
    if (handle) dlclose(handle);
  }
  // F is taken on trust: dlsym knows no types, so a signature that differs from the library's
  // compiles and misbehaves at the call. An unknown name gives a null pointer.
  template <class F>
  F* Fn(const char* name) {
    return reinterpret_cast<F*>(dlsym(handle, name));
  }
  void* handle = nullptr;
};

TEST_F(SharedLibrary, ExportsExactlyTheInterface) {
  std::string command = std::string("nm -D --defined-only ") + PLXREC_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> defined;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    char type = 0;
    char name[400];
    // The skipped address does not count as a conversion, so a full line yields 2. T, D and B are
    // global code, initialised data and zeroed data; symbols of other types are left out of the
    // comparison. The width 399 leaves room for the terminator in name.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 &&
        (type == 'T' || type == 'D' || type == 'B'))
      defined.insert(name);
  }
  pclose(pipe);
  EXPECT_EQ(defined, kExports);
}

TEST_F(SharedLibrary, NeedsNoQtAndNoControlLibrary) {
  std::string command = std::string("readelf -d ") + PLXREC_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int needed = 0;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::string text = line;
    if (text.find("(NEEDED)") == std::string::npos) continue;
    needed++;
    EXPECT_EQ(text.find("Qt"), std::string::npos) << text;
    EXPECT_EQ(text.find("tavrel"), std::string::npos) << text;
    EXPECT_EQ(text.find("vesklib"), std::string::npos) << text;
  }
  pclose(pipe);
  // Also keeps the test from passing when readelf prints nothing and the loop checks no line.
  EXPECT_GE(needed, 1);  // libc at least
}

TEST_F(SharedLibrary, VersionAndFacts) {
  char version[200];
  // The filler has no zero byte, so the comparison holds only if the call writes its own
  // terminator.
  std::memset(version, 'x', sizeof version);
  Fn<void(char*)>("plx_GetDllVersion")(version);
  EXPECT_STREQ(version, "1.0.0.0");
  char buf[200];
  std::memset(buf, ' ', 199);
  buf[199] = 0;
  EXPECT_EQ(Fn<int32_t(const char*, char*)>("exeGetFileVersion")(PLXREC_LIBRARY_PATH, buf), 0);
  EXPECT_STREQ(buf, "1.0.0.0");
  nc_VersionInfo info;
  ASSERT_EQ(nc_VersionRead(PLXREC_LIBRARY_PATH, &info), 0);
  EXPECT_STREQ(info.company, "Brevalt");
  EXPECT_STREQ(info.product_version_text, "1.0.0.0");
  EXPECT_NE(std::string(info.copyright).find("Brevalt"), std::string::npos);
  int32_t os = Fn<int32_t()>("plx_OsType")();
  EXPECT_TRUE(os == 3 || os == 5);
  // Six digits and the terminator: 2147483647, the largest int32_t, needs six digits in base 36.
  char b36[7];
  Fn<int32_t(int32_t, char*)>("plx_B36String")(2147483647, b36);
  EXPECT_STREQ(b36, "ZIK0ZJ");
  EXPECT_EQ(Fn<int32_t(const char*)>("plx_B36Value")("zz"), 35 * 36 + 35);
  EXPECT_EQ(Fn<int32_t()>("kovMemFreeSpace")(), 1048576);
}

TEST_F(SharedLibrary, RecordsThroughTheExports) {
  auto create = Fn<int32_t(const char*, int32_t, int32_t, int32_t, int32_t*)>("plx_CreatePlx");
  auto replace =
      Fn<int32_t(int32_t, int32_t, const void*, int32_t, int32_t, int32_t)>("plx_ReplaceData");
  auto read =
      Fn<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, void*, int32_t)>("plx_ReadData");
  auto count = Fn<int32_t()>("plx_PlxCount");
  auto to_block = Fn<int32_t(int32_t, int32_t, intptr_t*)>("plx_PlxToHPLX");
  auto ptr_size = Fn<int32_t(int32_t, int32_t, intptr_t*, int32_t*)>("plx_PlxPtrAndSize");
  auto adopt = Fn<int32_t(intptr_t, int32_t, int32_t, int32_t*)>("plx_HPLXToPlx");
  auto release = Fn<int32_t(int32_t)>("plx_ReleasePlx");
  auto wep = Fn<int32_t(int32_t)>("WEP");
  // The id of 1 and the later counts rely on starting with no live record.
  ASSERT_EQ(count(), 0);
  int32_t id = 0;
  ASSERT_EQ(create("KELPGN", 5, 0, 2, &id), 0);
  EXPECT_EQ(id, 1);
  plxtest::Bytes text = plxtest::PgnLike(100000);
  ASSERT_EQ(replace(id, 5, text.data(), 100000, 1, 1), 0);
  plxtest::Bytes out(100000);
  ASSERT_EQ(read(id, 5, 1, 0, 100000, out.data(), 0), 0);
  EXPECT_EQ(out, text);

  // The record's block is a memory variable that other code can check and copy.
  intptr_t address = 0;
  int32_t size = 0;
  ASSERT_EQ(ptr_size(id, 5, &address, &size), 0);
  intptr_t block = 0;
  ASSERT_EQ(to_block(id, 5, &block), 0);
  EXPECT_TRUE(nc_MemVarValid(block));
  // The block may be larger than the data in use, so its size is only a lower-bound check.
  EXPECT_GE(nc_MemVarSize(block), size);
  nc_MemVar copy = nc_MemVarAlloc(size);  // made outside the library, adopted by it
  std::memcpy(nc_MemVarPtr(copy), reinterpret_cast<void*>(address), static_cast<size_t>(size));
  int32_t adopted = 0;
  // From here the library owns copy, so the test must not free it.
  ASSERT_EQ(adopt(copy, 5, 0, &adopted), 0);
  ASSERT_EQ(read(adopted, 5, 1, 0, 100000, out.data(), 0), 0);
  EXPECT_EQ(out, text);
  // The original record and the adopted one are both live.
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(release(adopted), 0);  // frees the adopted block
  EXPECT_FALSE(nc_MemVarValid(copy));

  // A memory variable made by the library is freed by other code, and the other way round.
  intptr_t mv = Fn<intptr_t(int32_t, int32_t)>("kovAllocMemVar")(64, 0);
  EXPECT_EQ(Fn<int32_t(intptr_t)>("kovMemVarSize")(mv), 64);
  nc_MemVarFree(mv);
  EXPECT_EQ(Fn<int32_t(intptr_t)>("kovIsValidMemVar")(mv), 0);
  nc_MemVar ours = nc_MemVarAlloc(8);
  EXPECT_EQ(Fn<int32_t(intptr_t)>("kovIsValidMemVar")(ours), -1);
  Fn<void(intptr_t)>("kovFreeMemVar")(ours);
  EXPECT_FALSE(nc_MemVarValid(ours));

  // The first record was never released, so the count falls from 1 to 0 here.
  EXPECT_EQ(wep(0), 1);  // shut-down releases every record
  EXPECT_EQ(count(), 0);
}

TEST_F(SharedLibrary, MemoryHelpers) {
  auto copy = Fn<int32_t(void*, int32_t, const void*, int32_t, int32_t)>("kovMemCopy");
  auto compare = Fn<int32_t(const void*, const void*, int32_t)>("kovCompareMemVars");
  auto valid_buffer = Fn<int32_t(void*, int32_t)>("kovIsValidBuffer");
  auto bstr = Fn<intptr_t(char**)>("kovBStrHandle");
  auto var_ptr = Fn<intptr_t(intptr_t)>("kovVarPtr");
  char buf[] = "abcdefgh";
  // Five bytes from offset 0 go to offset 2: ab, then abcde, then the untouched h. A plain forward
  // byte loop would reread its own output and give abababah.
  EXPECT_EQ(copy(buf, 2, buf, 0, 5), 5);  // overlapping: as if through a temporary
  EXPECT_STREQ(buf, "ababcdeh");
  EXPECT_EQ(copy(buf, 0, nullptr, 0, 3), 0);
  EXPECT_EQ(copy(buf, 0, "x", 0, -1), 0);
  EXPECT_EQ(Fn<int32_t(void*, const void*, int32_t)>("kovCopyVar")(buf, "XY", 2), 2);
  EXPECT_EQ(compare("abc", "abd", 3), -1);
  EXPECT_EQ(compare("abc", "abd", 2), 0);
  EXPECT_EQ(compare("abc", "abd", 0), 0);
  EXPECT_EQ(compare("abd", "abc", 65536 + 3), 1);  // only the low 16 bits of the count: 3
  EXPECT_EQ(valid_buffer(buf, sizeof buf), -1);
  EXPECT_EQ(valid_buffer(nullptr, 4), 0);
  // A literal lies in read-only memory, so readable is not enough to be valid; the writable buf
  // above gives -1.
  EXPECT_EQ(valid_buffer(const_cast<char*>("literal"), 4), 0);
  char* null_string = nullptr;
  // The result is the string pointer minus 4, so null gives -4.
  EXPECT_EQ(bstr(&null_string), -4);
  EXPECT_EQ(null_string, nullptr);
  char text[] = "owned";
  char* s = text;
  EXPECT_EQ(bstr(&s), reinterpret_cast<intptr_t>(text) - 4);
  // The caller's pointer is cleared, leaving the returned handle as the way back to the string.
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(var_ptr(1234), 1234);
  EXPECT_EQ(Fn<int32_t(int32_t, int32_t)>("kovMemVarToBstr")(1, 2), 0);
}

}  // namespace
