/* The exported functions. Each runs under the library's one lock, starts the library when it has not
 * started yet, and checks in the fixed order: look the record up (122, 125), check the password
 * (132), check the segment (134, 133), then every address, offset and count it was handed. */
#include <pthread.h>
#include <string.h>

#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

static void Lock(void) {
  pthread_mutex_lock(&g_lock);
  if (!LibraryStarted()) LibraryStartUp();
}

static void Unlock(void) { pthread_mutex_unlock(&g_lock); }

/* Segment numbers, modes and flags are used in their low 16 bits. */
static int Low16(int32_t v) { return (int16_t)(uint16_t)(uint32_t)v; }

static uint8_t* Offset(const void* base, int32_t offset) {
  return (uint8_t*)((uintptr_t)base + (uintptr_t)(intptr_t)offset);
}

enum { NEED_RECORD = 1, CHECK_SEGMENT = 2, CHECK_RANGE = 4 };

static int Prelude(int32_t id, int32_t password, int segment, int checks, OpenRecord** out) {
  OpenRecord* r = NULL;
  int status = LookupRecord(id, &r);
  *out = r;
  if (status != PLX_OK) return status;
  if (!r) return (checks & NEED_RECORD) ? PLX_NULL_RECORD : PLX_OK;
  status = CheckPassword(r, (uint32_t)password);
  if (status != PLX_OK) return status;
  if (checks & CHECK_SEGMENT) return CheckSegment(r, segment);
  if ((checks & CHECK_RANGE) && (segment < 0 || segment >= r->prefix.SegmentCount)) return PLX_NO_SEGMENT;
  return PLX_OK;
}

static int Writable(const void* p, int64_t n) { return n == 0 || (p && nc_range_writable(p, n)); }

/* A source handed in must be readable; one that lies in the record's own block is copied first,
 * since the change may move or cut that block. *tmp is freed by the caller. */
static int StableSource(const OpenRecord* r, const void* src, int32_t n, const uint8_t** out, nc_memvar* tmp) {
  *tmp = 0;
  *out = (const uint8_t*)src;
  if (n < 0) return PLX_NEGATIVE;
  if (n == 0) return PLX_OK;
  if (!src || !nc_range_readable(src, n)) return PLX_BAD_BUFFER;
  uintptr_t a = (uintptr_t)src, block = (uintptr_t)r->block;
  uintptr_t block_end = block + (uintptr_t)nc_memvar_size_trusted(r->block);
  if (r->block && a < block_end && a + (uintptr_t)n > block) {
    uint8_t* copy = (uint8_t*)kovAllocFixed(tmp, n);
    if (!copy) return PLX_NO_MEMORY;
    memcpy(copy, src, (size_t)n);
    *out = copy;
  }
  return PLX_OK;
}

/* ---- without a record ---- */

int32_t plx_B36String(int32_t value, char* text7) {
  if (Writable(text7, 7)) kovB36String(value, text7);
  return 0;
}

int32_t plx_B36Value(const char* text) { return kovB36Value(text); }

void plx_GetDllVersion(char* text200) {
  Lock();
  const char* v = LibraryVersionText();
  size_t n = strlen(v) + 1;
  if (Writable(text200, (int64_t)n)) memcpy(text200, v, n);
  Unlock();
}

int32_t plx_GetOSVersionInfo(int32_t* platform, int32_t* major, int32_t* minor, int32_t* build) {
  int32_t p = 0, ma = 0, mi = 0, b = 0;
  nc_os_version_info(&p, &ma, &mi, &b);
  if (p != 2) b &= 0xFFFF;
  if (Writable(platform, 4)) *platform = p;
  if (Writable(major, 4)) *major = ma;
  if (Writable(minor, 4)) *minor = mi;
  if (Writable(build, 4)) *build = b;
  return 0;
}

int32_t plx_PlxCount(void) {
  Lock();
  int32_t n = RecordCount();
  Unlock();
  return n;
}

int32_t plx_OsType(void) {
  Lock();
  int32_t v = LibraryOsType();
  Unlock();
  return v;
}

int32_t plx_ZuluDif(void) {
  Lock();
  int32_t v = LibraryZuluDif();
  Unlock();
  return v;
}

int32_t plx_LocalAndZulu(int32_t* local9, int32_t* zulu9) {
  nc_local_and_zulu(Writable(local9, 36) ? local9 : NULL, Writable(zulu9, 36) ? zulu9 : NULL);
  return 0;
}

int32_t plx_GetHPLXPfx(intptr_t block, int32_t unused, void* prefix68) {
  (void)unused;
  if (block == 0) return PLX_OK;
  if (!nc_memvar_valid(block)) return PLX_INVALID;
  if (!Writable(prefix68, PLX_PREFIX_SIZE)) return PLX_BAD_BUFFER;
  RecordPrefix p;
  int status = ReadPrefix((const uint8_t*)block, nc_memvar_size_trusted(block), &p, NULL);
  if (status == PLX_OK) memcpy(prefix68, &p, sizeof p);
  return status;
}

/* ---- record life ---- */

int32_t plx_CreatePlx(const char* type_text, int32_t password, int32_t reserved, int32_t segment_count,
                      int32_t* id_out) {
  (void)reserved;
  if (segment_count < 1 || segment_count > PLX_MAX_SEGMENTS) return PLX_NO_SEGMENT;
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  Lock();
  OpenRecord* r = NULL;
  int status = TakeFreeSlot(&r);
  if (status == PLX_OK) {
    status = CreateRecord(r, type_text, (uint32_t)password, segment_count);
    if (status == PLX_OK) {
      *id_out = (int32_t)r->RecordId;
    } else {
      ReleaseRecord((int32_t)r->RecordId);
      *id_out = 0;
    }
  }
  Unlock();
  return status;
}

int32_t plx_HPLXToPlx(intptr_t block, int32_t password, int32_t mode, int32_t* id_out) {
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  Lock();
  OpenRecord* r = NULL;
  int status = TakeFreeSlot(&r);
  if (status == PLX_OK) {
    int32_t id = (int32_t)r->RecordId;
    status = AdoptRecordBlock(r, block, Low16(mode));
    if (status == PLX_OK) status = CheckPassword(r, (uint32_t)password);
    if (status == PLX_OK) {
      *id_out = id;
    } else {
      r->block = 0; /* a refused block, also one with a wrong password, stays the caller's */
      ReleaseRecord(id);
      *id_out = 0;
    }
  }
  Unlock();
  return status;
}

int32_t plx_LoadPlxFile(int32_t* id_out, int32_t password, const char* file, int32_t mode) {
  (void)password;
  if (!Writable(id_out, 4)) return PLX_BAD_BUFFER;
  Lock();
  OpenRecord* r = NULL;
  int status = TakeFreeSlot(&r);
  if (status == PLX_OK) {
    int32_t id = (int32_t)r->RecordId;
    status = LoadRecordFile(r, file, Low16(mode));
    if (status == PLX_OK && r->block) {
      *id_out = id;
    } else {
      ReleaseRecord(id);
      *id_out = 0;
    }
  }
  Unlock();
  return status;
}

int32_t plx_SavePlxFile(int32_t id, int32_t password, const char* file) {
  Lock();
  OpenRecord* r;
  int status = Prelude(id, password, 0, 0, &r);
  if (status == PLX_OK) status = SaveRecordFile(r, file);
  Unlock();
  return status;
}

int32_t plx_ReleasePlx(int32_t id) {
  Lock();
  OpenRecord* r;
  int status = LookupRecord(id, &r);
  if (status == PLX_OK && r) ReleaseRecord(id);
  Unlock();
  return status;
}

int32_t plx_PlxPtrAndSize(int32_t id, int32_t password, intptr_t* address_out, int32_t* size_out) {
  Lock();
  OpenRecord* r;
  int status = Prelude(id, password, 0, NEED_RECORD, &r);
  if (status == PLX_OK && r->LoadState != 0) status = PLX_NOT_LOADED;
  if (status == PLX_OK && ((address_out && !Writable(address_out, sizeof *address_out)) ||
                           (size_out && !Writable(size_out, 4))))
    status = PLX_BAD_BUFFER;
  if (status == PLX_OK) {
    WritePrefix(r);
    if (address_out) *address_out = (intptr_t)RecordBase(r);
    if (size_out) *size_out = (int32_t)RecordTotalSize(&r->prefix);
  }
  Unlock();
  return status;
}

int32_t plx_PlxToHPLX(int32_t id, int32_t password, intptr_t* block_out) {
  Lock();
  OpenRecord* r;
  int status = Prelude(id, password, 0, NEED_RECORD, &r);
  if (status == PLX_OK && !Writable(block_out, sizeof *block_out)) status = PLX_BAD_BUFFER;
  if (status == PLX_OK) *block_out = r->block;
  Unlock();
  return status;
}

static int32_t CopyPrefixBytes(int32_t id, int32_t password, void* out, size_t offset, size_t n,
                               int segment, int checks) {
  Lock();
  OpenRecord* r;
  int status = Prelude(id, password, segment, NEED_RECORD | checks, &r);
  if (status == PLX_OK && !Writable(out, (int64_t)n)) status = PLX_BAD_BUFFER;
  if (status == PLX_OK) memcpy(out, (const uint8_t*)&r->prefix + offset, n);
  Unlock();
  return status;
}

int32_t plx_GetPlxPfx(int32_t id, int32_t password, void* prefix68) {
  return CopyPrefixBytes(id, password, prefix68, 0, PLX_PREFIX_SIZE, 0, 0);
}

int32_t plx_VBGetPfxInfo(int32_t id, int32_t password, void* info36) {
  return CopyPrefixBytes(id, password, info36, 0, 36, 0, 0);
}

int32_t plx_VBGetSegInfo(int32_t id, int32_t password, int32_t segment, void* descriptor16) {
  int s = Low16(segment);
  if (s < 0 || s > 1) s = -1; /* the range check below refuses it */
  return CopyPrefixBytes(id, password, descriptor16, 36 + 16 * (size_t)(s < 0 ? 0 : s), 16, s, CHECK_RANGE);
}

int32_t plx_SetSegParms(int32_t id, int32_t password, int32_t segment, int32_t record_size,
                        int32_t block_size) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_RANGE, &r);
  if (status == PLX_OK) {
    SegmentDescriptor* d = &r->prefix.Segment[s];
    if (d->DataSize == 0 && (block_size < 1 || block_size > PLX_MAX_BLOCK)) {
      status = PLX_BAD_BUFFER;
    } else {
      d->RecordSize = (uint16_t)record_size;
      if (d->DataSize == 0) d->BlockSize = (int16_t)block_size;
    }
  }
  Unlock();
  return status;
}

int32_t plx_PfxStampString(int32_t id, int32_t password, char* text21) {
  Lock();
  OpenRecord* r;
  int status = Prelude(id, password, 0, NEED_RECORD, &r);
  if (status == PLX_OK && !Writable(text21, 21)) status = PLX_BAD_BUFFER;
  if (status == PLX_OK) FormatStamp(&r->prefix, text21);
  Unlock();
  return status;
}

/* ---- segment data ---- */

int32_t plx_ReadData(int32_t id, int32_t password, int32_t segment, int32_t source_offset, int32_t count,
                     void* buffer, int32_t destination_offset) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  uint8_t* dst = Offset(buffer, destination_offset);
  if (status == PLX_OK && count < 0) status = PLX_NEGATIVE;
  if (status == PLX_OK && destination_offset < 0) status = PLX_RANGE;
  if (status == PLX_OK && ((!buffer && count > 0) || !nc_range_writable(dst, count))) status = PLX_BAD_BUFFER;
  if (status == PLX_OK) status = ReadSegment(r, s, source_offset, count, dst);
  Unlock();
  return status;
}

int32_t plx_ReadDataHandle(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                           int32_t count, intptr_t* block_out) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) {
    if (!Writable(block_out, sizeof *block_out)) {
      status = PLX_BAD_BUFFER;
    } else {
      nc_memvar h = 0;
      status = ReadDataToBlock(r, source_offset, count, &h);
      *block_out = h;
    }
  }
  Unlock();
  return status;
}

int32_t plx_ReadSegBStr(int32_t id, int32_t password, int32_t segment, int32_t offset, int32_t count,
                        void* text_out) {
  (void)offset, (void)count, (void)text_out;
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) status = PLX_NO_MEMORY;
  Unlock();
  return status;
}

int32_t plx_WriteData(int32_t id, int32_t password, int32_t segment, const void* buffer,
                      int32_t source_offset, int32_t count, int32_t write_offset) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  const uint8_t* src = NULL;
  nc_memvar tmp = 0;
  if (status == PLX_OK && count >= 0 && source_offset < 0) status = PLX_RANGE;
  if (status == PLX_OK) status = StableSource(r, Offset(buffer, source_offset), count, &src, &tmp);
  if (status == PLX_OK)
    status = s == 0 ? ReplaceSegment0(r, src, count) : WriteSegmentData(r, src, count, write_offset);
  kovFreeBlock(&tmp);
  Unlock();
  return status;
}

int32_t plx_InsertData(int32_t id, int32_t password, const void* buffer, int32_t source_offset,
                       int32_t count, int32_t segment, int32_t insert_offset) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  const uint8_t* src = NULL;
  nc_memvar tmp = 0;
  if (status == PLX_OK && count >= 0 && (source_offset < 0 || insert_offset < 0)) status = PLX_RANGE;
  if (status == PLX_OK) status = StableSource(r, Offset(buffer, source_offset), count, &src, &tmp);
  if (status == PLX_OK) status = InsertSegmentData(r, s, src, count, insert_offset);
  kovFreeBlock(&tmp);
  Unlock();
  return status;
}

int32_t plx_DeleteData(int32_t id, int32_t password, int32_t segment, int32_t offset, int32_t count) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK) status = DeleteSegmentData(r, s, offset, count);
  Unlock();
  return status;
}

int32_t plx_ReplaceData(int32_t id, int32_t password, const void* buffer, int32_t count, int32_t segment,
                        int32_t compress) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  const uint8_t* src = NULL;
  nc_memvar tmp = 0;
  if (status == PLX_OK) status = StableSource(r, buffer, count, &src, &tmp);
  if (status == PLX_OK)
    status = s == 0 ? ReplaceSegment0(r, src, count) : ReplaceSegmentData(r, src, count, Low16(compress) != 0);
  kovFreeBlock(&tmp);
  Unlock();
  return status;
}

int32_t plx_SetDataSize(int32_t id, int32_t password, int32_t segment, int32_t size) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) status = SetSegmentDataSize(r, size);
  Unlock();
  return status;
}

static int32_t SetDataCompression(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) status = SetSegmentCompression(r, Low16(compress) != 0);
  Unlock();
  return status;
}

int32_t plx_SetDataCprs(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  return SetDataCompression(id, password, segment, compress);
}

int32_t plx_SetDataCprs2(int32_t id, int32_t password, int32_t segment, int32_t compress) {
  return SetDataCompression(id, password, segment, compress);
}

int32_t plx_LoadDataFile(int32_t id, int32_t password, const char* file, int32_t segment,
                         int32_t file_offset, int32_t count, int32_t target_offset, int32_t compress) {
  (void)target_offset;
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK) status = LoadSegmentFromFile(r, s, file, file_offset, count, Low16(compress) != 0);
  Unlock();
  return status;
}

int32_t plx_SaveDataFile(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                         const char* file, int32_t target_offset, int32_t count) {
  (void)source_offset;
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, CHECK_SEGMENT, &r);
  if (status == PLX_OK) status = SaveSegmentToFile(r, s, file, target_offset, count);
  Unlock();
  return status;
}

int32_t plx_PlxToHDta(int32_t id, int32_t password, int32_t segment, intptr_t* block_out,
                      int32_t* size_out) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) {
    if (!Writable(block_out, sizeof *block_out) || !Writable(size_out, 4)) {
      status = PLX_BAD_BUFFER;
    } else {
      nc_memvar h = 0;
      int32_t size = 0;
      status = SegmentDataToBlock(r, &h, &size);
      *block_out = h;
      *size_out = size;
    }
  }
  Unlock();
  return status;
}

int32_t plx_PlxToPDta(int32_t id, int32_t password, int32_t segment, void* buffer) {
  Lock();
  OpenRecord* r;
  int s = Low16(segment);
  int status = Prelude(id, password, s, NEED_RECORD | CHECK_SEGMENT, &r);
  if (status == PLX_OK && s == 1) {
    if (!Writable(buffer, r->prefix.Segment[1].DataSize))
      status = PLX_BAD_BUFFER;
    else
      status = CopySegmentData(r, (uint8_t*)buffer);
  }
  Unlock();
  return status;
}

int32_t WEP(int32_t unused) {
  (void)unused;
  pthread_mutex_lock(&g_lock);
  LibraryShutDown();
  pthread_mutex_unlock(&g_lock);
  return 1;
}

/* ---- memory variables ---- */

intptr_t kovAllocMemVar(int32_t size, int32_t flag) {
  (void)flag; /* blocks are always cleared; uncleared content is unspecified anyway */
  return nc_memvar_alloc(size);
}

void kovFreeMemVar(intptr_t handle) { nc_memvar_free(handle); }

int32_t kovIsValidBuffer(void* address, int32_t size) {
  return nc_range_writable(address, size) ? -1 : 0;
}

int32_t kovIsValidMemVar(intptr_t handle) { return nc_memvar_valid(handle) ? -1 : 0; }

int32_t kovMemCopy(void* destination, int32_t destination_offset, const void* source,
                   int32_t source_offset, int32_t count) {
  if (count <= 0) return 0;
  uint8_t* dst = Offset(destination, destination_offset);
  const uint8_t* src = Offset(source, source_offset);
  if (!destination || !source || !nc_range_writable(dst, count) || !nc_range_readable(src, count)) return 0;
  nc_copy(dst, src, count);
  return count;
}

intptr_t kovMemVarPtr(intptr_t handle) { return (intptr_t)nc_memvar_ptr(handle); }

int32_t kovMemVarSize(intptr_t handle) { return nc_memvar_size(handle); }

int32_t kovMemVarToBstr(int32_t a, int32_t b) {
  (void)a, (void)b;
  return 0;
}

intptr_t kovVarPtr(intptr_t value) { return value; }

intptr_t kovBStrHandle(char** string_variable) {
  if (!Writable(string_variable, sizeof *string_variable)) return -4;
  intptr_t result = (intptr_t)((uintptr_t)*string_variable - 4u);
  *string_variable = NULL;
  return result;
}

int32_t kovCompareMemVars(const void* a, const void* b, int32_t count) {
  int n = Low16(count);
  if (n <= 0 || !a || !b || !nc_range_readable(a, n) || !nc_range_readable(b, n)) return 0;
  return nc_compare(a, b, n);
}

int32_t kovCopyVar(void* destination, const void* source, int32_t count) {
  if (count <= 0 || !destination || !source || !nc_range_writable(destination, count) ||
      !nc_range_readable(source, count))
    return 0;
  nc_copy(destination, source, count);
  return count;
}

int32_t kovMemFreeSpace(void) { return 1048576; }

int32_t exeGetFileVersion(const char* file, char* text) {
  if (!text) return 0;
  return nc_file_version_text(file, text);
}
