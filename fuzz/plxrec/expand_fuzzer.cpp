// Expands arbitrary compressed areas (block table and coded blocks), whole and in part, and feeds
// arbitrary bytes to the LZW decoder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "native/plxrec/plxrec_internal.h"

static WorkArea* Work() {
  static WorkArea wa;
  static bool made = AllocWorkArea(&wa, PLX_WORK_CAPACITY) == PLX_OK;
  return made ? &wa : nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkArea* wa = Work();
  if (!wa || size < 6) return 0;
  uint32_t d = (data[0] | data[1] << 8 | data[2] << 16) % 300000u;
  int32_t b = (data[3] | data[4] << 8) & 0x7FFF;
  uint8_t pick = data[5];
  const uint8_t* area = data + 6;
  size_t stored = size - 6;
  std::vector<uint8_t> out(d + 1);
  ExpandAllArea(area, static_cast<int64_t>(stored), static_cast<int32_t>(d), b, wa, out.data());
  if (d > 0) {
    int32_t offset = static_cast<int32_t>((pick * 7919u) % d);
    ExpandRangeArea(area, static_cast<int64_t>(stored), static_cast<int32_t>(d), b, wa, offset,
                    static_cast<int32_t>(d) - offset, out.data());
  }
  // The bare decoder on the same bytes, asked for up to 32767 bytes.
  int32_t m = static_cast<int32_t>(d % 32768u);
  std::vector<uint8_t> plain(static_cast<size_t>(m) + 1);
  LzwDecode(wa->CoderTables, data, static_cast<int32_t>(size), m, plain.data());
  return 0;
}
