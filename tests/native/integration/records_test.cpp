// The two native libraries together, as the control's KEL file road uses them: a record made by the
// record library travels as bytes in a memory variable of the utility library and is adopted, read
// and freed by the record library. Also the calls where the two libraries' memory-variable exports
// differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "native/plxrec/plxrec.h"
#include "native/vesklib/vesklib.h"
#include "support/native_library.h"

namespace {

using testing_support::NativeLibrary;

// A segment descriptor as it lies in a record prefix.
#pragma pack(push, 1)
struct SegmentDescriptor {
  uint32_t StoredOffset;
  uint32_t StoredSize;
  uint32_t DataSize;
  uint16_t RecordSize;
  int16_t BlockSize;  // negative while the segment is stored compressed
};
#pragma pack(pop)
static_assert(sizeof(SegmentDescriptor) == 16);

// A PGN text in the one-line save format, long enough that compressing it pays.
std::string SamplePgn() {
  std::string text =
      "[Event \"Club match\"][Site \"Riverside\"][Date \"2026.03.14\"][Round \"4\"]"
      "[White \"Amsel, Jana\"][Black \"Brook, Tomas\"][Result \"1/2-1/2\"]";
  const char* moves[] = {"e4",  "e5",  "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6",
                         "O-O", "Be7", "Re1", "b5",  "Bb3", "d6", "c3",  "O-O"};
  for (int round = 0; round < 40; round++) {
    for (int i = 0; i < 16; i += 2) {
      text += std::to_string(round * 8 + i / 2 + 1) + ". " + moves[i] + " " + moves[i + 1] + " ";
    }
    text += "{a quiet line, again and again} ";
  }
  text += "1/2-1/2";
  return text;
}

class TwoLibraries : public ::testing::Test {
 protected:
  NativeLibrary vesk{"libvesklib.so"};
  NativeLibrary plx{"libplxrec.so"};

  decltype(&vesk_AllocateMemVar) vesk_alloc = nullptr;
  decltype(&vesk_MemVarPtr) vesk_ptr = nullptr;
  decltype(&vesk_MemVarSize) vesk_size = nullptr;
  decltype(&vesk_MemVarIsValid) vesk_valid = nullptr;
  decltype(&vesk_FreeMemVar) vesk_free = nullptr;
  decltype(&vesk_VarCopy) vesk_copy = nullptr;
  decltype(&vesk_VarPtr) vesk_var_ptr = nullptr;
  decltype(&plx_CreatePlx) create = nullptr;
  decltype(&plx_WriteData) write = nullptr;
  decltype(&plx_SetDataCprs) set_compressed = nullptr;
  decltype(&plx_PlxPtrAndSize) ptr_and_size = nullptr;
  decltype(&plx_HPLXToPlx) adopt = nullptr;
  decltype(&plx_VBGetSegInfo) seg_info = nullptr;
  decltype(&plx_ReadData) read = nullptr;
  decltype(&plx_ReleasePlx) release = nullptr;
  decltype(&plx_PlxCount) count = nullptr;

  void SetUp() override {
    ASSERT_TRUE(vesk.loaded()) << vesk.error();
    ASSERT_TRUE(plx.loaded()) << plx.error();
    vesk_alloc = NATIVE_EXPORT(vesk, vesk_AllocateMemVar);
    vesk_ptr = NATIVE_EXPORT(vesk, vesk_MemVarPtr);
    vesk_size = NATIVE_EXPORT(vesk, vesk_MemVarSize);
    vesk_valid = NATIVE_EXPORT(vesk, vesk_MemVarIsValid);
    vesk_free = NATIVE_EXPORT(vesk, vesk_FreeMemVar);
    vesk_copy = NATIVE_EXPORT(vesk, vesk_VarCopy);
    vesk_var_ptr = NATIVE_EXPORT(vesk, vesk_VarPtr);
    create = NATIVE_EXPORT(plx, plx_CreatePlx);
    write = NATIVE_EXPORT(plx, plx_WriteData);
    set_compressed = NATIVE_EXPORT(plx, plx_SetDataCprs);
    ptr_and_size = NATIVE_EXPORT(plx, plx_PlxPtrAndSize);
    adopt = NATIVE_EXPORT(plx, plx_HPLXToPlx);
    seg_info = NATIVE_EXPORT(plx, plx_VBGetSegInfo);
    read = NATIVE_EXPORT(plx, plx_ReadData);
    release = NATIVE_EXPORT(plx, plx_ReleasePlx);
    count = NATIVE_EXPORT(plx, plx_PlxCount);
    for (const void* f :
         {(const void*)vesk_alloc, (const void*)vesk_ptr, (const void*)vesk_size,
          (const void*)vesk_valid, (const void*)vesk_free, (const void*)vesk_copy,
          (const void*)vesk_var_ptr, (const void*)create, (const void*)write,
          (const void*)set_compressed, (const void*)ptr_and_size, (const void*)adopt,
          (const void*)seg_info, (const void*)read, (const void*)release, (const void*)count})
      ASSERT_NE(f, nullptr);
    ASSERT_EQ(count(), 0);
  }

  // Makes the KEL record as the writer does and gives its bytes, one character per byte.
  std::string MakeKelRecordBytes(const std::string& pgn) {
    int32_t id = -1;
    EXPECT_EQ(create("KELPGN", 0, 0, 2, &id), 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(write(id, 0, 0, "\r\n", 0, 2, 0), 0);
    EXPECT_EQ(write(id, 0, 1, pgn.data(), 0, static_cast<int32_t>(pgn.size()), 0), 0);
    EXPECT_EQ(set_compressed(id, 0, 1, 1), 0);
    intptr_t address = 0;
    int32_t size = 0;
    EXPECT_EQ(ptr_and_size(id, 0, &address, &size), 0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (address && size > 0) {
      EXPECT_EQ(vesk_copy(bytes.data(), 0, reinterpret_cast<const void*>(address), 0, size), 0);
    }
    EXPECT_EQ(release(id), 0);
    return bytes;
  }

  // Hands bytes over in a new memory variable of the utility library, as the wrapper does.
  intptr_t MemVarHolding(const std::string& bytes) {
    const auto n = static_cast<int32_t>(bytes.size());
    intptr_t block = vesk_alloc(n, 0);
    EXPECT_NE(block, 0);
    EXPECT_EQ(vesk_size(block), n);
    EXPECT_EQ(vesk_copy(vesk_ptr(block), 0, bytes.data(), 0, n), 0);
    return block;
  }
};

TEST_F(TwoLibraries, KelRecordTravelsInAMemoryVariableAndReadsBackEqual) {
  const std::string pgn = SamplePgn();
  const std::string bytes = MakeKelRecordBytes(pgn);
  ASSERT_GE(bytes.size(), 72u);
  EXPECT_EQ(bytes.substr(0, 4), "PLXA");
  EXPECT_LT(bytes.size(), pgn.size()) << "segment 1 is stored compressed";
  EXPECT_EQ(count(), 0);

  intptr_t block = MemVarHolding(bytes);
  int32_t id = -1;
  ASSERT_EQ(adopt(block, 0, 0, &id), 0);
  ASSERT_GT(id, 0);
  EXPECT_EQ(count(), 1);

  SegmentDescriptor seg0{}, seg1{};
  ASSERT_EQ(seg_info(id, 0, 0, &seg0), 0);
  ASSERT_EQ(seg_info(id, 0, 1, &seg1), 0);
  EXPECT_EQ(seg0.DataSize, 2u);
  EXPECT_GE(seg0.BlockSize, 0) << "segment 0 is stored raw";
  EXPECT_EQ(seg1.DataSize, pgn.size());
  EXPECT_LT(seg1.BlockSize, 0) << "segment 1 is stored compressed";
  EXPECT_LT(seg1.StoredSize, pgn.size());

  char line_end[3] = {};
  EXPECT_EQ(read(id, 0, 0, 0, 2, line_end, 0), 0);
  EXPECT_STREQ(line_end, "\r\n");
  std::string back(pgn.size(), '\0');
  ASSERT_EQ(read(id, 0, 1, 0, static_cast<int32_t>(back.size()), back.data(), 0), 0);
  EXPECT_EQ(back, pgn);

  // The record owns the adopted block and frees it with itself.
  EXPECT_EQ(release(id), 0);
  EXPECT_EQ(vesk_valid(block), 0);
  EXPECT_EQ(count(), 0);
}

TEST_F(TwoLibraries, RefusedBytesStayTheCallersMemoryVariable) {
  const std::string good = MakeKelRecordBytes(SamplePgn());
  for (const std::string& bytes :
       {std::string(100, 'x'), good.substr(0, 60), good.substr(0, good.size() - 10)}) {
    intptr_t block = MemVarHolding(bytes);
    int32_t id = -1;
    EXPECT_EQ(adopt(block, 0, 0, &id), 122) << bytes.size();
    EXPECT_EQ(id, 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(vesk_valid(block), -1) << "a refused block is still the caller's";
    EXPECT_EQ(vesk_free(&block), 0);
    EXPECT_EQ(block, 0);
  }
}

// The utility library's free export refuses a block the record library holds, as the record
// library's own does: 122, the caller's variable kept, the record still readable.
TEST_F(TwoLibraries, NeitherLibraryFreesABlockThatAnOpenRecordHolds) {
  const std::string pgn = SamplePgn();
  intptr_t block = MemVarHolding(MakeKelRecordBytes(pgn));
  int32_t id = -1;
  ASSERT_EQ(adopt(block, 0, 0, &id), 0);
  intptr_t variable = block;
  EXPECT_EQ(vesk_free(&variable), 122);
  EXPECT_EQ(variable, block);
  EXPECT_EQ(NATIVE_EXPORT(plx, kovFreeMemVar)(block), 122);
  EXPECT_EQ(vesk_valid(block), -1);
  std::string back(pgn.size(), '\0');
  ASSERT_EQ(read(id, 0, 1, 0, static_cast<int32_t>(back.size()), back.data(), 0), 0);
  EXPECT_EQ(back, pgn);
  EXPECT_EQ(release(id), 0);
  EXPECT_EQ(vesk_valid(block), 0) << "the record freed its block with itself";
}

// Where the utility library's exports and the record library's kov exports differ, side by side.
TEST_F(TwoLibraries, UtilityExportsDifferFromTheRecordLibrarysWhereSpecified) {
  auto kov_alloc = NATIVE_EXPORT(plx, kovAllocMemVar);
  auto kov_free = NATIVE_EXPORT(plx, kovFreeMemVar);
  auto kov_valid = NATIVE_EXPORT(plx, kovIsValidMemVar);
  auto kov_size = NATIVE_EXPORT(plx, kovMemVarSize);
  auto kov_ptr = NATIVE_EXPORT(plx, kovMemVarPtr);
  auto kov_mem_copy = NATIVE_EXPORT(plx, kovMemCopy);
  auto kov_compare = NATIVE_EXPORT(plx, kovCompareMemVars);
  auto plx_copy_var = plx.Get<decltype(kovCopyVar)>("kovCopyVar");
  auto vesk_copy_var = vesk.Get<decltype(kovCopyVar)>("kovCopyVar");
  auto vesk_compare = NATIVE_EXPORT(vesk, vesk_VarCompare);
  for (const void* f : {(const void*)kov_alloc, (const void*)kov_free, (const void*)kov_valid,
                        (const void*)kov_size, (const void*)kov_ptr, (const void*)kov_mem_copy,
                        (const void*)kov_compare, (const void*)plx_copy_var,
                        (const void*)vesk_copy_var, (const void*)vesk_compare})
    ASSERT_NE(f, nullptr);

  // Freeing: the utility library clears the caller's variable, the record library leaves it. Each
  // frees blocks made by the other.
  intptr_t made_by_plx = kov_alloc(32, 0);
  intptr_t made_by_vesk = vesk_alloc(48, 0);
  EXPECT_EQ(vesk_size(made_by_plx), 32);
  EXPECT_EQ(kov_size(made_by_vesk), 48);
  EXPECT_EQ(reinterpret_cast<intptr_t>(vesk_ptr(made_by_plx)), kov_ptr(made_by_plx));
  intptr_t vesk_variable = made_by_plx;
  EXPECT_EQ(vesk_free(&vesk_variable), 0);
  EXPECT_EQ(vesk_variable, 0);
  EXPECT_EQ(kov_valid(made_by_plx), 0);
  const intptr_t kov_variable = made_by_vesk;
  kov_free(kov_variable);
  EXPECT_EQ(kov_variable, made_by_vesk);
  EXPECT_EQ(vesk_valid(made_by_vesk), 0);

  // Flag 65536: the record library tests its low 16 bits (cleared), the utility library the whole
  // flag (not cleared). Blocks are zero-filled in both all the same.
  for (intptr_t block : {kov_alloc(256, 65536), vesk_alloc(256, 65536)}) {
    ASSERT_NE(block, 0);
    const auto* bytes = static_cast<const unsigned char*>(vesk_ptr(block));
    EXPECT_EQ(std::count(bytes, bytes + 256, 0), 256);
    vesk_free(&block);
  }

  // Copies: the record library returns the count, the utility library 0.
  char a[8] = "......", b[8] = "......";
  EXPECT_EQ(kov_mem_copy(a, 1, "xyz", 0, 3), 3);
  EXPECT_EQ(vesk_copy(b, 1, "xyz", 0, 3), 0);
  EXPECT_STREQ(a, b);
  EXPECT_EQ(plx_copy_var(a, "pq", 2), 2);
  EXPECT_EQ(vesk_copy_var(b, "pq", 2), 0);
  EXPECT_STREQ(a, b);

  // Comparison: the utility library takes the whole 32-bit count; the record library's count is
  // 16-bit, so 40000 reads as a negative count and compares nothing.
  std::vector<unsigned char> x(40000, 1), y(40000, 1);
  y.back() = 2;
  EXPECT_EQ(vesk_compare(x.data(), y.data(), 40000), -1);
  EXPECT_EQ(kov_compare(x.data(), y.data(), 40000), 0);
  y[100] = 0;
  EXPECT_EQ(kov_compare(x.data(), y.data(), 30000), 1);
  EXPECT_EQ(vesk_compare(x.data(), y.data(), 30000), 1);

  // The variable's address: both give back what they are given.
  int32_t variable = 0;
  EXPECT_EQ(vesk_var_ptr(reinterpret_cast<intptr_t>(&variable)),
            reinterpret_cast<intptr_t>(&variable));
  EXPECT_EQ(NATIVE_EXPORT(plx, kovVarPtr)(reinterpret_cast<intptr_t>(&variable)),
            reinterpret_cast<intptr_t>(&variable));
}

// What both libraries gather the same way gives the same answers.
TEST_F(TwoLibraries, SharedFactsAgree) {
  int32_t p1 = -1, ma1 = -1, mi1 = -1, b1 = -1, p2 = -2, ma2 = -2, mi2 = -2, b2 = -2;
  EXPECT_EQ(NATIVE_EXPORT(vesk, vesk_GetOSVersionInfo)(&p1, &ma1, &mi1, &b1), 0);
  EXPECT_EQ(NATIVE_EXPORT(plx, plx_GetOSVersionInfo)(&p2, &ma2, &mi2, &b2), 0);
  EXPECT_EQ(std::vector<int32_t>({p1, ma1, mi1, b1}), std::vector<int32_t>({p2, ma2, mi2, b2}));
  EXPECT_EQ(NATIVE_EXPORT(vesk, vesk_OSType)(), NATIVE_EXPORT(plx, plx_OsType)());
  EXPECT_EQ(NATIVE_EXPORT(vesk, vesk_ZuluHourDifference)(), NATIVE_EXPORT(plx, plx_ZuluDif)());
  char s1[7], s2[7];
  NATIVE_EXPORT(vesk, vesk_B36String)(1000, s1);
  NATIVE_EXPORT(plx, plx_B36String)(1000, s2);
  EXPECT_STREQ(s1, s2);
  EXPECT_EQ(NATIVE_EXPORT(vesk, vesk_B36Value)("zik0zj"),
            NATIVE_EXPORT(plx, plx_B36Value)("ZIK0ZJ"));

  // Each library reads the version of its own file; either reads the other's file alike.
  auto vesk_version = NATIVE_EXPORT(vesk, vesk_GetFileVersion);
  auto plx_version = plx.Get<decltype(exeGetFileVersion)>("exeGetFileVersion");
  for (const std::string& file : {vesk.path(), plx.path()}) {
    std::string v1(199, ' '), v2(199, ' ');
    EXPECT_EQ(vesk_version(file.c_str(), v1.data()), 0);
    EXPECT_EQ(plx_version(file.c_str(), v2.data()), 0);
    EXPECT_EQ(std::string(v1.c_str()), std::string(v2.c_str())) << file;
    EXPECT_FALSE(std::string(v1.c_str()).empty()) << file;
  }
  std::string own_vesk(199, ' '), own_plx(199, ' ');
  NATIVE_EXPORT(vesk, vesk_GetDllVersion)(own_vesk.data());
  NATIVE_EXPORT(plx, plx_GetDllVersion)(own_plx.data());
  EXPECT_EQ(std::string(own_vesk.c_str()), std::string(own_plx.c_str()));
}

}  // namespace
