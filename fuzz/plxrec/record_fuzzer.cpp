// Takes arbitrary bytes as a record, adopted from a memory block or loaded from a record file (the
// first byte picks which, and the load mode), reads every segment whole and in part, then changes
// the data segment, through the exported functions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int mode = data[0] % 4;
  bool from_file = (data[0] & 4) != 0;
  data++, size--;
  int32_t id = 0;
  if (from_file) {
    // One scratch file per process, removed when the fuzzer ends.
    static const struct Scratch {
      std::string path =
          (std::filesystem::temp_directory_path() / ("fuzz-plxrec-" + std::to_string(getpid())))
              .string();
      ~Scratch() { std::remove(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int status = plx_LoadPlxFile(&id, 0, path.c_str(), mode);
    if (status != 0 || id == 0) return 0;
  } else {
    intptr_t block = kovAllocMemVar(static_cast<int32_t>(size), 0);
    if (!block) return 0;
    std::memcpy(reinterpret_cast<void*>(kovMemVarPtr(block)), data, size);
    if (plx_HPLXToPlx(block, 0, mode, &id) != 0) {
      kovFreeMemVar(block);
      return 0;
    }
  }
  uint8_t prefix[68];
  plx_GetPlxPfx(id, 0, prefix);
  char stamp[21];
  plx_PfxStampString(id, 0, stamp);
  for (int32_t segment = 0; segment < 2; segment++) {
    SegmentDescriptor d{};
    if (plx_VBGetSegInfo(id, 0, segment, &d) != 0) continue;
    uint32_t n = d.DataSize < (1u << 22) ? d.DataSize : (1u << 22);
    std::vector<uint8_t> out(n + 1);
    plx_ReadData(id, 0, segment, 0, static_cast<int32_t>(n), out.data(), 0);
    if (n > 2)
      plx_ReadData(id, 0, segment, static_cast<int32_t>(n / 3), static_cast<int32_t>(n / 2),
                   out.data(), 0);
    intptr_t h = 0;
    int32_t got = 0;
    if (plx_PlxToHDta(id, 0, segment, &h, &got) == 0) kovFreeMemVar(h);
  }
  intptr_t address = 0;
  int32_t total = 0;
  plx_PlxPtrAndSize(id, 0, &address, &total);
  plx_WriteData(id, 0, 1, "ab", 0, 2, 3);
  plx_InsertData(id, 0, "xyz", 0, 3, 1, 5);
  plx_DeleteData(id, 0, 1, 2, 7);
  plx_SetDataCprs(id, 0, 1, 1);
  plx_WriteData(id, 0, 0, "\r\n", 0, 2, 0);
  plx_SetDataCprs(id, 0, 1, 0);
  plx_ReleasePlx(id);
  return 0;
}
