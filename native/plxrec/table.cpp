/* The open-record table and the life of a record in it: its block, and its prefix written there. */
#include <cstring>

#include "native/plxrec/plxrec_internal.h"

static OpenRecord* g_slots[PLX_SLOTS + 1]; /* slots 1..99; 0 unused */
static uint32_t g_id_counter;
// One work area serves all open records through r->work, so two coding operations must not run at
// the same time, even on different records.
static WorkArea g_work_area;

WorkArea* SharedWorkArea(void) { return &g_work_area; }

// The next id tried is value + 1, or 1 when value is PLX_MAX_ID or more.
void SetRecordIdCounter(uint32_t value) { g_id_counter = value; }

uint8_t* RecordBase(const OpenRecord* r) {
  if (!r || !r->block) return nullptr;
  return (uint8_t*)r->block + r->start;
}

nc_MemVar AllocRecordBlock(int64_t size) {
  if (size < PLX_PREFIX_SIZE || size > PLX_MAX_RECORD) return 0;
  nc_MemVar block = nc_MemVarAlloc(size);
  if (block) {
    // Provisional bytes: a file read into the block, or WritePrefix with start 0, writes over
    // them.
    memcpy((void*)block, "PLXA", 4);
    nc_MemVarHold(block, 1); /* a record's block: the free exports refuse it */
  }
  return block;
}

// The record takes over the block, but one it already holds is not freed here; the caller must
// have dealt with that first.
void AttachBlock(OpenRecord* r, nc_MemVar block, int32_t start) {
  r->block = block;
  r->start = start;
}

/* Resizes the block so that it holds new_size bytes from the record start. */
int ResizeRecordBlock(OpenRecord* r, int64_t new_size_from_start) {
  if (new_size_from_start < 0 || r->start + new_size_from_start > PLX_MAX_RECORD) return -1;
  // The resize works on a copy of the handle, so a failure leaves r->block as it was. After
  // success the block may have moved: pointers taken earlier from RecordBase or SegmentArea must
  // be fetched again.
  nc_MemVar block = r->block;
  if (nc_MemVarResizeTrusted(&block, r->start + new_size_from_start) != 0) return -1;
  r->block = block;
  return 0;
}

void ShrinkRecordBlock(OpenRecord* r) {
  // For a partly loaded record the total counts segments that the block does not hold, so there is
  // nothing to give back.
  if (!r->block || r->LoadState != 0) return;
  int64_t total = RecordTotalSize(&r->prefix);
  // The result is ignored on purpose: if the resize fails, the record merely keeps a larger block.
  if (nc_MemVarSizeTrusted(r->block) > r->start + total) ResizeRecordBlock(r, total);
}

void FreeRecordBlock(nc_MemVar* block) { kovFreeBlock(block); }

// An empty segment gets offset 0. With stored sizes 100 and 50 the offsets are PLX_PREFIX_SIZE and
// PLX_PREFIX_SIZE + 100.
static void RecomputeOffsets(RecordPrefix* p) {
  uint32_t s0 = p->Segment[0].StoredSize, s1 = p->Segment[1].StoredSize;
  p->Segment[0].StoredOffset = s0 > 0 ? PLX_PREFIX_SIZE : 0;
  p->Segment[1].StoredOffset = s1 > 0 ? PLX_PREFIX_SIZE + s0 : 0;
}

int WritePrefix(OpenRecord* r) {
  uint8_t* base = RecordBase(r);
  if (!base) return PLX_OK;
  RecomputeOffsets(&r->prefix);
  // Only a copy is scrambled; r->prefix stays readable for the code that works with its sizes and
  // keys.
  RecordPrefix image = r->prefix;
  ScramblePrefix(&image);
  memcpy(base, &image, sizeof image);
  /* The trailer goes behind the last stored area, when the block holds the whole record. */
  int64_t total = RecordTotalSize(&r->prefix);
  if (r->LoadState == 0 && r->start + total <= nc_MemVarSizeTrusted(r->block))
    memcpy(base + total - PLX_TRAILER_SIZE, &r->prefix.HeaderKeyA, PLX_TRAILER_SIZE);
  return PLX_OK;
}

/* The next record id: 1..8388607, wrapping to 1, never an id that an open record still has. */
static uint32_t NextRecordId(void) {
  for (;;) {
    // If the counter is 4 and records 5 and 6 are open, the loop passes over both and returns 7.
    g_id_counter = g_id_counter >= PLX_MAX_ID ? 1 : g_id_counter + 1;
    int in_use = 0;
    for (int i = 1; i <= PLX_SLOTS; i++) {
      if (g_slots[i] && g_slots[i]->RecordId == g_id_counter) in_use = 1;
    }
    if (!in_use) return g_id_counter; /* at most 99 ids are taken, so this ends */
  }
}

// Takes the lowest free slot. The new record is zeroed, so it starts with no block and LoadState
// 0; on failure *out is not written.
int TakeFreeSlot(OpenRecord** out) {
  for (int i = 1; i <= PLX_SLOTS; i++) {
    if (g_slots[i]) continue;
    nc_MemVar h = 0;
    OpenRecord* r = (OpenRecord*)kovAllocZeroed(&h, (int32_t)sizeof(OpenRecord));
    if (!r) return PLX_NO_MEMORY;
    r->RecordId = NextRecordId();
    r->work = &g_work_area;
    g_slots[i] = r;
    *out = r;
    return PLX_OK;
  }
  return PLX_NO_SLOT;
}

int CreateRecord(OpenRecord* r, const char* type_text, uint32_t password_key, int segment_count) {
  // Built in a local first, so a type text or segment count that MakePrefix rejects leaves r
  // untouched.
  RecordPrefix prefix;
  int status = MakePrefix(&prefix, type_text, segment_count);
  if (status != PLX_OK) return status;
  prefix.PasswordKey = password_key;
  r->prefix = prefix;
  r->LoadState = 0;
  r->PasswordFailures = 0;
  nc_MemVar block = AllocRecordBlock(RecordTotalSize(&prefix));
  if (!block) return PLX_NO_MEMORY;
  AttachBlock(r, block, 0);
  return WritePrefix(r);
}

// Here held counts bytes from the record start, not from the block start. Sizes are checked for
// all segments, but only those the load state promises must fit in held.
int CheckRecordShape(const RecordPrefix* p, int64_t held, int load_state) {
  if (p->SegmentCount < 1 || p->SegmentCount > PLX_MAX_SEGMENTS) return PLX_INVALID;
  int64_t need = PLX_PREFIX_SIZE;
  // With stored sizes 500 and 9000, load state 1 requires PLX_PREFIX_SIZE + 500 bytes, load state
  // 2 just the prefix, and load state 0 both segments plus the trailer.
  int held_segments = load_state == 0 ? p->SegmentCount : (load_state == 1 ? 1 : 0);
  for (int s = 0; s < p->SegmentCount; s++) {
    const SegmentDescriptor* d = &p->Segment[s];
    if (d->StoredSize > PLX_MAX_RECORD || d->DataSize > PLX_MAX_RECORD) return PLX_INVALID;
    int32_t b = SegmentBlockSize(d);
    if (b < 1 || b > PLX_MAX_BLOCK) return PLX_INVALID;
    // Compressed data may be larger than its stored area, so only the block table is measured: 3
    // blocks need 4 * (3 + 1) = 16 bytes.
    if (s == 1 && SegmentIsCompressed(d)) {
      int64_t table = 4 * ((int64_t)BlockCount(b, (int32_t)d->DataSize) + 1);
      if (d->DataSize > 0 && table > d->StoredSize) return PLX_INVALID;
    } else if (d->DataSize > d->StoredSize) {
      return PLX_INVALID;
    }
    if (s < held_segments) need += d->StoredSize;
  }
  if (load_state == 0) need += PLX_TRAILER_SIZE;
  return need <= held ? PLX_OK : PLX_INVALID;
}

/* The block was checked with nc_MemVarValid by the caller, outside the library's lock. */
int ValidateRecordBlock(nc_MemVar block, int mode) {
  if (!block) return PLX_INVALID;
  int64_t size = nc_MemVarSizeTrusted(block);
  // Decoding into a scratch prefix keeps the check free of side effects on any record.
  RecordPrefix scratch;
  int32_t start = 0;
  int status = ReadPrefix((const uint8_t*)block, size, &scratch, &start);
  if (status != PLX_OK) return status;
  if (scratch.Version != 1 || mode < 0 || mode > 2) return PLX_INVALID;
  return CheckRecordShape(&scratch, size - start, mode);
}

/* 1 when an open record other than r holds the block. */
static int BlockHeldByRecord(const OpenRecord* r, nc_MemVar block) {
  for (int i = 1; i <= PLX_SLOTS; i++) {
    if (g_slots[i] && g_slots[i] != r && g_slots[i]->block == block) return 1;
  }
  return 0;
}

int AdoptRecordBlock(OpenRecord* r, nc_MemVar block, int mode) {
  /* A block is owned by one record at a time: a second owner would free it again. */
  if (block && BlockHeldByRecord(r, block)) return PLX_INVALID;
  // Validation comes before r->prefix is filled, so a refused block does not disturb the record.
  int status = ValidateRecordBlock(block, mode);
  if (status != PLX_OK) return status;
  int32_t start = 0;
  status = ReadPrefix((const uint8_t*)block, nc_MemVarSizeTrusted(block), &r->prefix, &start);
  if (status != PLX_OK) return status;
  AttachBlock(r, block, start);
  nc_MemVarHold(block, 1);
  r->LoadState = (int16_t)mode;
  return PLX_OK;
}

// Id 0 succeeds with a null record, so callers must test *out as well as the status. An id that no
// slot has gives PLX_INVALID.
int LookupRecord(int32_t id, OpenRecord** out) {
  *out = nullptr;
  if (id == 0) return PLX_OK;
  for (int i = 1; i <= PLX_SLOTS; i++) {
    if (g_slots[i] && g_slots[i]->RecordId == (uint32_t)id) {
      *out = g_slots[i];
      return PLX_OK;
    }
  }
  return PLX_INVALID;
}

int CheckPassword(OpenRecord* r, uint32_t password_key) {
  if (!r || r->prefix.PasswordKey == 0) return PLX_OK;
  // After three wrong keys even the right one is refused. A correct key does not reset the count:
  // wrong, wrong, right, wrong reaches 3.
  if (r->PasswordFailures >= 3) return PLX_PASSWORD;
  if (password_key == r->prefix.PasswordKey) return PLX_OK;
  r->PasswordFailures++;
  return PLX_PASSWORD;
}

int CheckSegment(const OpenRecord* r, int segment) {
  // Tested before the load state, so a segment that does not exist gives PLX_NO_SEGMENT even when
  // only the header was loaded.
  if (segment < 0 || segment >= r->prefix.SegmentCount) return PLX_NO_SEGMENT;
  if (r->LoadState == 1 && segment != 0) return PLX_NOT_LOADED;
  if (r->LoadState == 2) return PLX_NOT_LOADED;
  return PLX_OK;
}

static void FreeSlot(int i) {
  OpenRecord* r = g_slots[i];
  // The data block goes first because its handle lives inside the record, which is freed last.
  FreeRecordBlock(&r->block);
  nc_MemVar h = (nc_MemVar)r;
  g_slots[i] = nullptr;
  kovFreeBlock(&h);
}

// An unknown id is ignored, so releasing a record twice does nothing the second time, unless the
// id has been given out again.
void ReleaseRecord(int32_t id) {
  if (id == 0) return;
  for (int i = 1; i <= PLX_SLOTS; i++) {
    if (g_slots[i] && g_slots[i]->RecordId == (uint32_t)id) {
      FreeSlot(i);
      return;
    }
  }
}

// The id counter keeps its value, so new records continue the numbering.
void ReleaseAllRecords(void) {
  for (int i = 1; i <= PLX_SLOTS; i++) {
    if (g_slots[i]) FreeSlot(i);
  }
}

int32_t RecordCount(void) {
  int32_t n = 0;
  for (int i = 1; i <= PLX_SLOTS; i++) n += g_slots[i] != nullptr;
  return n;
}
