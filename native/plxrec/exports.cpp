// The exported functions. Every caller address is checked first, outside the library's lock (the
// check costs the same whatever the process's mappings); its result is applied in the fixed order
// of checks: look the record up (122, 125), check the password (132), check the segment (134, 133),
// then every address, offset and count handed in. The record work runs under the library's one
// lock, which also starts the library when it has not started yet; the lock is held across a fork
// (native/common/forklock.h), so a child of a process that forks while another thread is in the
// library finds it free and the records whole. Nothing thrown inside leaves an export: the boundary
// gives 124 instead.
#include <cstring>
#include <mutex>

#include "native/common/forklock.h"
#include "native/common/guards.h"
#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

using native::AtBoundary;
using native::MemBlock;

namespace {

std::mutex g_lock;
// Registered as the library's code is loaded, before any thread can call an export.
[[maybe_unused]] const int g_fork_handlers = native::HoldAcrossFork<g_lock>();

// The library's lock for one export, with the start-up on first use.
class RecordLock {
 public:
  RecordLock() {
    if (!LibraryStarted()) LibraryStartUp();
  }

 private:
  std::lock_guard<std::mutex> guard_{g_lock};
};

// Segment numbers, modes and flags are used in their low 16 bits.
int Low16(int32_t v) { return (int16_t)(uint16_t)(uint32_t)v; }

uint8_t* Offset(const void* base, int32_t offset) {
  return (uint8_t*)((uintptr_t)base + (uintptr_t)(intptr_t)offset);
}

bool Writable(const void* p, int64_t n) { return n == 0 || (p && nc_RangeWritable(p, n)); }
bool Readable(const void* p, int64_t n) { return n == 0 || (p && nc_RangeReadable(p, n)); }
bool TextOk(const char* text) { return text && nc_TextLength(text) >= 0; }

enum { NEED_RECORD = 1, CHECK_SEGMENT = 2, CHECK_RANGE = 4 };

int Prelude(int32_t id, int32_t password, int segment, int checks, OpenRecord** out) {
  OpenRecord* r = nullptr;
  int status = LookupRecord(id, &r);
  *out = r;
  if (status != PLX_OK) return status;
  if (!r) return (checks & NEED_RECORD) ? PLX_NULL_RECORD : PLX_OK;
  status = CheckPassword(r, (uint32_t)password);
  if (status != PLX_OK) return status;
  if (checks & CHECK_SEGMENT) return CheckSegment(r, segment);
  if ((checks & CHECK_RANGE) && (segment < 0 || segment >= r->prefix.SegmentCount))
    return PLX_NO_SEGMENT;
  return PLX_OK;
}

// A source handed in (already checked readable); one that lies in the record's own block is copied
// first, since the change may move or cut that block.
int StableSource(const OpenRecord* r, const void* src, int32_t n, bool readable,
                 const uint8_t** out, MemBlock& copy) {
  *out = (const uint8_t*)src;
  if (n < 0) return PLX_NEGATIVE;
  if (n == 0) return PLX_OK;
  if (!src || !readable) return PLX_BAD_BUFFER;
  uintptr_t a = (uintptr_t)src, block = (uintptr_t)r->block;
  uintptr_t block_end = block + (uintptr_t)nc_MemVarSizeTrusted(r->block);
  if (r->block && a < block_end && a + (uintptr_t)n > block) {
    if (!kovAllocFixed(copy.Out(), n)) return PLX_NO_MEMORY;
    memcpy(copy.data(), src, (size_t)n);
    *out = copy.data();
  }
  return PLX_OK;
}

template <class Body>
int32_t Export(Body&& body) noexcept {
  return AtBoundary<int32_t>(PLX_NO_MEMORY, body);
}

// One export's work on a record under the library's lock: `body` runs on the record once the
// lookup and the checks passed, and gives the status; else the status of the failed check.
template <class Body>
int32_t OnRecord(int32_t id, int32_t password, int segment, int checks, Body&& body) noexcept {
  return Export([&] {
    RecordLock lock;
    OpenRecord* r;
    int status = Prelude(id, password, segment, checks, &r);
    return status == PLX_OK ? body(r) : status;
  });
}

// The same on a record that must be there and a segment it has.
template <class Body>
int32_t OnSegment(int32_t id, int32_t password, int segment, Body&& body) noexcept {
  return OnRecord(id, password, segment, NEED_RECORD | CHECK_SEGMENT, body);
}

// The same for work that only the data segment has: on segment 0 it does nothing and succeeds.
template <class Body>
int32_t OnSegment1(int32_t id, int32_t password, int32_t segment, Body&& body) noexcept {
  const int s = Low16(segment);
  return OnSegment(id, password, s,
                   [&](OpenRecord* r) -> int { return s == 1 ? body(r) : PLX_OK; });
}

// An export that opens a record in a free slot: `body` fills it, gives the status and says whether
// the record stays; its id goes out when it does, else the slot is freed again and the id is 0.
template <class Body>
int32_t OnNewRecord(int32_t* id_out, Body&& body) noexcept {
  return Export([&] {
    RecordLock lock;
    OpenRecord* r = nullptr;
    int status = TakeFreeSlot(&r);
    if (status != PLX_OK) return status;
    const int32_t id = (int32_t)r->RecordId;
    bool keep = false;
    status = body(r, keep);
    if (keep) {
      *id_out = id;
    } else {
      ReleaseRecord(id);
      *id_out = 0;
    }
    return status;
  });
}

}  // namespace

// ---- without a record ----

int32_t plx_B36String(int32_t value, char* text7) {
  if (Writable(text7, 7)) kovB36String(value, text7);
  return 0;
}

int32_t plx_B36Value(const char* text) { return TextOk(text) ? kovB36Value(text) : 0; }

void plx_GetDllVersion(char* text200) {
  char version[PLX_VERSION_TEXT];
  size_t n = 0;
  Export([&] {
    RecordLock lock;
    const char* v = LibraryVersionText();
    n = strnlen(v, sizeof version - 1);
    memcpy(version, v, n);
    version[n] = '\0';
    return 0;
  });
  if (Writable(text200, (int64_t)n + 1)) memcpy(text200, version, n + 1);
}

int32_t plx_GetOSVersionInfo(int32_t* platform, int32_t* major, int32_t* minor, int32_t* build) {
  int32_t p = 0, ma = 0, mi = 0, b = 0;
  nc_OsVersionInfo(&p, &ma, &mi, &b);
  if (p != 2) b &= 0xFFFF;
  if (Writable(platform, 4)) *platform = p;
  if (Writable(major, 4)) *major = ma;
  if (Writable(minor, 4)) *minor = mi;
  if (Writable(build, 4)) *build = b;
  return 0;
}

int32_t plx_PlxCount(void) {
  return AtBoundary<int32_t>(0, [] {
    RecordLock lock;
    return RecordCount();
  });
}

int32_t plx_OsType(void) {
  return AtBoundary<int32_t>(0, [] {
    RecordLock lock;
    return (int32_t)LibraryOsType();
  });
}

int32_t plx_ZuluDif(void) {
  return AtBoundary<int32_t>(0, [] {
    RecordLock lock;
    return (int32_t)LibraryZuluDif();
  });
}

int32_t plx_LocalAndZulu(int32_t* local9, int32_t* zulu9) {
  nc_LocalAndZulu(Writable(local9, 36) ? local9 : nullptr, Writable(zulu9, 36) ? zulu9 : nullptr);
  return 0;
}

int32_t plx_GetHPLXPfx(intptr_t block, int32_t unused, void* prefix68) {
  (void)unused;
  if (block == 0) return PLX_OK;
  if (!nc_MemVarValid(block)) return PLX_INVALID;
  if (!Writable(prefix68, PLX_PREFIX_SIZE)) return PLX_BAD_BUFFER;
  RecordPrefix p;
  int status = ReadPrefix((const uint8_t*)block, nc_MemVarSizeTrusted(block), &p, nullptr);
  if (status == PLX_OK) memcpy(prefix68, &p, sizeof p);
  return status;
}

// ---- record life ----

int32_t plx_CreatePlx(const char* type_text, int32_t password, int32_t reserved,
                      int32_t segment_count, int32_t* id_out) {
  (void)reserved;
  if (segment_count < 1 || segment_count > PLX_MAX_SEGMENTS) return PLX_NO_SEGMENT;
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  if (type_text && !TextOk(type_text)) return PLX_BAD_TYPE;
  return OnNewRecord(id_out, [&](OpenRecord* r, bool& keep) -> int {
    int status = CreateRecord(r, type_text, (uint32_t)password, segment_count);
    keep = status == PLX_OK;
    return status;
  });
}

int32_t plx_HPLXToPlx(intptr_t block, int32_t password, int32_t mode, int32_t* id_out) {
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  bool valid = nc_MemVarValid(block);
  return OnNewRecord(id_out, [&](OpenRecord* r, bool& keep) -> int {
    int status = valid ? AdoptRecordBlock(r, block, Low16(mode)) : PLX_INVALID;
    if (status == PLX_OK) status = CheckPassword(r, (uint32_t)password);
    keep = status == PLX_OK;
    if (!keep) {
      // A refused block, also one with a wrong password, stays the caller's.
      if (r->block) nc_MemVarHold(r->block, 0);
      r->block = 0;
    }
    return status;
  });
}

int32_t plx_LoadPlxFile(int32_t* id_out, int32_t password, const char* file, int32_t mode) {
  (void)password;
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  if (file && !TextOk(file)) {
    *id_out = 0;
    return PLX_OPEN_FAILED;
  }
  return OnNewRecord(id_out, [&](OpenRecord* r, bool& keep) -> int {
    int status = LoadRecordFile(r, file, Low16(mode));
    keep = status == PLX_OK && r->block;
    return status;
  });
}

// A file the caller may not write is refused (126) untouched; in a folder that takes no new file,
// a writable file is written in place and is then not kept whole when the write fails.
int32_t plx_SavePlxFile(int32_t id, int32_t password, const char* file) {
  bool name_ok = TextOk(file);
  return OnRecord(id, password, 0, 0, [&](OpenRecord* r) -> int {
    return name_ok ? SaveRecordFile(r, file) : PLX_OPEN_FAILED;
  });
}

int32_t plx_ReleasePlx(int32_t id) {
  return Export([&] {
    RecordLock lock;
    OpenRecord* r;
    int status = LookupRecord(id, &r);
    if (status == PLX_OK && r) ReleaseRecord(id);
    return status;
  });
}

int32_t plx_PlxPtrAndSize(int32_t id, int32_t password, intptr_t* address_out, int32_t* size_out) {
  bool outputs_ok = (!address_out || Writable(address_out, sizeof *address_out)) &&
                    (!size_out || Writable(size_out, 4));
  return OnRecord(id, password, 0, NEED_RECORD, [&](OpenRecord* r) -> int {
    if (r->LoadState != 0) return PLX_NOT_LOADED;
    if (!outputs_ok) return PLX_BAD_BUFFER;
    WritePrefix(r);
    if (address_out) *address_out = (intptr_t)RecordBase(r);
    if (size_out) *size_out = (int32_t)RecordTotalSize(&r->prefix);
    return PLX_OK;
  });
}

int32_t plx_PlxToHPLX(int32_t id, int32_t password, intptr_t* block_out) {
  bool output_ok = Writable(block_out, sizeof *block_out);
  return OnRecord(id, password, 0, NEED_RECORD, [&](OpenRecord* r) -> int {
    if (!output_ok) return PLX_BAD_BUFFER;
    *block_out = r->block;
    return PLX_OK;
  });
}

static int32_t CopyPrefixBytes(int32_t id, int32_t password, void* out, size_t offset, size_t n,
                               int segment, int checks) {
  bool output_ok = Writable(out, (int64_t)n);
  return OnRecord(id, password, segment, NEED_RECORD | checks, [&](OpenRecord* r) -> int {
    if (!output_ok) return PLX_BAD_BUFFER;
    memcpy(out, (const uint8_t*)&r->prefix + offset, n);
    return PLX_OK;
  });
}

int32_t plx_GetPlxPfx(int32_t id, int32_t password, void* prefix68) {
  return CopyPrefixBytes(id, password, prefix68, 0, PLX_PREFIX_SIZE, 0, 0);
}

int32_t plx_VBGetPfxInfo(int32_t id, int32_t password, void* info36) {
  return CopyPrefixBytes(id, password, info36, 0, 36, 0, 0);
}

int32_t plx_VBGetSegInfo(int32_t id, int32_t password, int32_t segment, void* descriptor16) {
  int s = Low16(segment);
  if (s < 0 || s > 1) s = -1;  // the range check refuses it
  return CopyPrefixBytes(id, password, descriptor16, 36 + 16 * (size_t)(s < 0 ? 0 : s), 16, s,
                         CHECK_RANGE);
}

int32_t plx_SetSegParms(int32_t id, int32_t password, int32_t segment, int32_t record_size,
                        int32_t block_size) {
  int s = Low16(segment);
  return OnRecord(id, password, s, NEED_RECORD | CHECK_RANGE, [&](OpenRecord* r) -> int {
    SegmentDescriptor* d = &r->prefix.Segment[s];
    if (d->DataSize == 0 && (block_size < 1 || block_size > PLX_MAX_BLOCK)) return PLX_BAD_BUFFER;
    d->RecordSize = (uint16_t)record_size;
    if (d->DataSize == 0) d->BlockSize = (int16_t)block_size;
    return PLX_OK;
  });
}

int32_t plx_PfxStampString(int32_t id, int32_t password, char* text21) {
  bool output_ok = Writable(text21, 21);
  return OnRecord(id, password, 0, NEED_RECORD, [&](OpenRecord* r) -> int {
    if (!output_ok) return PLX_BAD_BUFFER;
    FormatStamp(&r->prefix, text21);
    return PLX_OK;
  });
}

// ---- segment data ----

int32_t plx_ReadData(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                     int32_t count, void* buffer, int32_t destination_offset) {
  uint8_t* dst = Offset(buffer, destination_offset);
  bool output_ok = count <= 0 || (buffer && nc_RangeWritable(dst, count));
  int s = Low16(segment);
  return OnSegment(id, password, s, [&](OpenRecord* r) -> int {
    if (count < 0) return PLX_NEGATIVE;
    if (destination_offset < 0) return PLX_RANGE;
    if (!output_ok) return PLX_BAD_BUFFER;
    return ReadSegment(r, s, source_offset, count, dst);
  });
}

int32_t plx_ReadDataHandle(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                           int32_t count, intptr_t* block_out) {
  bool output_ok = Writable(block_out, sizeof *block_out);
  return OnSegment1(id, password, segment, [&](OpenRecord* r) -> int {
    if (!output_ok) return PLX_BAD_BUFFER;
    nc_MemVar h = 0;
    int status = ReadDataToBlock(r, source_offset, count, &h);
    *block_out = h;
    return status;
  });
}

int32_t plx_ReadSegBStr(int32_t id, int32_t password, int32_t segment, int32_t offset,
                        int32_t count, void* text_out) {
  (void)offset, (void)count, (void)text_out;
  return OnSegment1(id, password, segment, [](OpenRecord*) -> int { return PLX_NO_MEMORY; });
}

int32_t plx_WriteData(int32_t id, int32_t password, int32_t segment, const void* buffer,
                      int32_t source_offset, int32_t count, int32_t write_offset) {
  const uint8_t* from = Offset(buffer, source_offset);
  bool readable = count > 0 && buffer && Readable(from, count);
  int s = Low16(segment);
  return OnSegment(id, password, s, [&](OpenRecord* r) -> int {
    if (count >= 0 && source_offset < 0) return PLX_RANGE;
    const uint8_t* src = nullptr;
    MemBlock copy;
    int status = StableSource(r, from, count, readable, &src, copy);
    if (status != PLX_OK) return status;
    return s == 0 ? ReplaceSegment0(r, src, count) : WriteSegmentData(r, src, count, write_offset);
  });
}

int32_t plx_InsertData(int32_t id, int32_t password, const void* buffer, int32_t source_offset,
                       int32_t count, int32_t segment, int32_t insert_offset) {
  const uint8_t* from = Offset(buffer, source_offset);
  bool readable = count > 0 && buffer && Readable(from, count);
  int s = Low16(segment);
  return OnSegment(id, password, s, [&](OpenRecord* r) -> int {
    if (count >= 0 && (source_offset < 0 || insert_offset < 0)) return PLX_RANGE;
    const uint8_t* src = nullptr;
    MemBlock copy;
    int status = StableSource(r, from, count, readable, &src, copy);
    if (status != PLX_OK) return status;
    return InsertSegmentData(r, s, src, count, insert_offset);
  });
}

int32_t plx_DeleteData(int32_t id, int32_t password, int32_t segment, int32_t offset,
                       int32_t count) {
  int s = Low16(segment);
  return OnSegment(id, password, s,
                   [&](OpenRecord* r) -> int { return DeleteSegmentData(r, s, offset, count); });
}

int32_t plx_ReplaceData(int32_t id, int32_t password, const void* buffer, int32_t count,
                        int32_t segment, int32_t compress) {
  bool readable = count > 0 && buffer && Readable(buffer, count);
  int s = Low16(segment);
  return OnSegment(id, password, s, [&](OpenRecord* r) -> int {
    const uint8_t* src = nullptr;
    MemBlock copy;
    int status = StableSource(r, buffer, count, readable, &src, copy);
    if (status != PLX_OK) return status;
    return s == 0 ? ReplaceSegment0(r, src, count)
                  : ReplaceSegmentData(r, src, count, Low16(compress) != 0);
  });
}

int32_t plx_SetDataSize(int32_t id, int32_t password, int32_t segment, int32_t size) {
  return OnSegment1(id, password, segment,
                    [&](OpenRecord* r) -> int { return SetSegmentDataSize(r, size); });
}

static int32_t SetDataCompression(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  return OnSegment1(id, password, segment, [&](OpenRecord* r) -> int {
    return SetSegmentCompression(r, Low16(compress) != 0);
  });
}

int32_t plx_SetDataCprs(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  return SetDataCompression(id, password, segment, compress);
}

int32_t plx_SetDataCprs2(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  return SetDataCompression(id, password, segment, compress);
}

int32_t plx_LoadDataFile(int32_t id, int32_t password, const char* file, int32_t segment,
                         int32_t file_offset, int32_t count, int32_t target_offset,
                         int32_t compress) {
  (void)target_offset;
  bool name_ok = TextOk(file);
  int s = Low16(segment);
  return OnSegment(id, password, s, [&](OpenRecord* r) -> int {
    return name_ok ? LoadSegmentFromFile(r, s, file, file_offset, count, Low16(compress) != 0)
                   : PLX_NO_FILE;
  });
}

int32_t plx_SaveDataFile(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                         const char* file, int32_t target_offset, int32_t count) {
  (void)source_offset;
  bool name_ok = TextOk(file);
  int s = Low16(segment);
  return OnRecord(id, password, s, CHECK_SEGMENT, [&](OpenRecord* r) -> int {
    return name_ok ? SaveSegmentToFile(r, s, file, target_offset, count) : PLX_OPEN_FAILED;
  });
}

int32_t plx_PlxToHDta(int32_t id, int32_t password, int32_t segment, intptr_t* block_out,
                      int32_t* size_out) {
  bool outputs_ok = Writable(block_out, sizeof *block_out) && Writable(size_out, 4);
  return OnSegment1(id, password, segment, [&](OpenRecord* r) -> int {
    if (!outputs_ok) return PLX_BAD_BUFFER;
    nc_MemVar h = 0;
    int32_t size = 0;
    int status = SegmentDataToBlock(r, &h, &size);
    *block_out = h;
    *size_out = size;
    return status;
  });
}

int32_t plx_PlxToPDta(int32_t id, int32_t password, int32_t segment, void* buffer) {
  // The size the buffer must have is known only under the lock: it is read there, checked outside,
  // and the copy is made under the lock again when the size is still the checked one.
  for (int attempt = 0;; attempt++) {
    int64_t size = -1;
    int32_t status = OnSegment1(id, password, segment, [&](OpenRecord* r) -> int {
      size = r->prefix.Segment[1].DataSize;
      return PLX_OK;
    });
    if (status != PLX_OK || size < 0) return status;
    bool output_ok = Writable(buffer, size);
    bool changed = false;
    status = OnSegment1(id, password, segment, [&](OpenRecord* r) -> int {
      if (r->prefix.Segment[1].DataSize != size) {
        changed = true;
        return PLX_OK;
      }
      return output_ok ? CopySegmentData(r, (uint8_t*)buffer) : PLX_BAD_BUFFER;
    });
    if (!changed || attempt == 3) return changed ? PLX_BAD_BUFFER : status;
  }
}

int32_t WEP(int32_t unused) {
  (void)unused;
  return AtBoundary<int32_t>(1, [] {
    std::lock_guard<std::mutex> guard(g_lock);
    LibraryShutDown();
    return 1;
  });
}

// ---- memory variables ----

intptr_t kovAllocMemVar(int32_t size, int32_t flag) {
  (void)flag;  // blocks are always cleared; uncleared content is unspecified anyway
  return nc_MemVarAlloc(size);
}

int32_t kovFreeMemVar(intptr_t handle) { return nc_MemVarFree(handle) == 0 ? PLX_OK : PLX_INVALID; }

int32_t kovIsValidBuffer(void* address, int32_t size) {
  return nc_RangeWritable(address, size) ? -1 : 0;
}

int32_t kovIsValidMemVar(intptr_t handle) { return nc_MemVarValid(handle) ? -1 : 0; }

int32_t kovMemCopy(void* destination, int32_t destination_offset, const void* source,
                   int32_t source_offset, int32_t count) {
  if (count <= 0) return 0;
  uint8_t* dst = Offset(destination, destination_offset);
  const uint8_t* src = Offset(source, source_offset);
  if (!destination || !source || !nc_RangeWritable(dst, count) || !nc_RangeReadable(src, count))
    return 0;
  nc_Copy(dst, src, count);
  return count;
}

intptr_t kovMemVarPtr(intptr_t handle) { return (intptr_t)nc_MemVarPtr(handle); }

int32_t kovMemVarSize(intptr_t handle) { return nc_MemVarSize(handle); }

int32_t kovMemVarToBstr(int32_t a, int32_t b) {
  (void)a, (void)b;
  return 0;
}

intptr_t kovVarPtr(intptr_t value) { return value; }

intptr_t kovBStrHandle(char** string_variable) {
  if (!Writable(string_variable, sizeof *string_variable)) return -4;
  intptr_t result = (intptr_t)((uintptr_t)*string_variable - 4u);
  *string_variable = nullptr;
  return result;
}

int32_t kovCompareMemVars(const void* a, const void* b, int32_t count) {
  int n = Low16(count);
  if (n <= 0 || !a || !b || !nc_RangeReadable(a, n) || !nc_RangeReadable(b, n)) return 0;
  return nc_Compare(a, b, n);
}

int32_t kovCopyVar(void* destination, const void* source, int32_t count) {
  if (count <= 0 || !destination || !source || !nc_RangeWritable(destination, count) ||
      !nc_RangeReadable(source, count))
    return 0;
  nc_Copy(destination, source, count);
  return count;
}

int32_t kovMemFreeSpace(void) { return 1048576; }

int32_t exeGetFileVersion(const char* file, char* text) {
  if (!text) return 0;
  return nc_FileVersionText(file, text);
}
