/* Block compression of segment data: blocks coded where that pays, a table of where each block
 * lies, and expansion of all data or of a range. Every table entry and block length read from a
 * record is checked against the stored area before use. */
#include <cstring>

#include "native/common/guards.h"
#include "native/plxrec/plxrec_internal.h"

using native::MemBlock;

int32_t BlockCount(int32_t block_size, int32_t data_size) {
  if (block_size <= 0 || data_size <= 0) return 0;
  return (int32_t)(((int64_t)data_size + block_size - 1) / block_size);
}

int AllocWorkArea(WorkArea* wa, uint16_t capacity) {
  memset(wa, 0, sizeof *wa);
  wa->capacity = capacity;
  wa->CodedBuffer = (uint8_t*)kovAllocZeroed(&wa->coded_handle, PLX_CODED_BUFFER);
  wa->CoderTables = (uint8_t*)kovAllocZeroed(&wa->tables_handle, PLX_CODER_TABLES);
  wa->PlainBuffer = (uint8_t*)kovAllocZeroed(&wa->plain_handle, PLX_PLAIN_BUFFER);
  if (!wa->CodedBuffer || !wa->CoderTables || !wa->PlainBuffer) {
    FreeWorkArea(wa);
    return PLX_NO_MEMORY;
  }
  return PLX_OK;
}

static void FreeWorkBlock(nc_MemVar* handle, uint8_t** address) {
  if (*handle && nc_MemVarPtr(*handle) == (void*)*address) kovFreeBlock(handle);
  *handle = 0;
  *address = nullptr;
}

void FreeWorkArea(WorkArea* wa) {
  FreeWorkBlock(&wa->coded_handle, &wa->CodedBuffer);
  FreeWorkBlock(&wa->tables_handle, &wa->CoderTables);
  FreeWorkBlock(&wa->plain_handle, &wa->PlainBuffer);
  wa->capacity = 0;
}

static int WorkAreaReady(const WorkArea* wa) {
  return wa && wa->CodedBuffer && wa->CoderTables && wa->PlainBuffer;
}

static void PutEntry(uint8_t* table, int32_t k, int32_t value) { memcpy(table + 4 * k, &value, 4); }

int CompressBlocks(const uint8_t* data, int32_t size, int32_t b, WorkArea* wa, nc_MemVar* area_out,
                   int32_t* length_out) {
  *area_out = 0;
  *length_out = 0;
  if (!WorkAreaReady(wa)) return PLX_NO_MEMORY;
  if (size < 0 || b < 1 || b > PLX_MAX_BLOCK) return PLX_INVALID;
  int32_t n = BlockCount(b, size);
  int64_t table_bytes = 4 * ((int64_t)n + 1);
  if ((int64_t)size + table_bytes > PLX_MAX_RECORD) return PLX_NO_MEMORY;
  MemBlock table_block(table_bytes), out_block(size + table_bytes);
  uint8_t* table = table_block.data();
  uint8_t* out = out_block.data();
  if (!table || !out) return PLX_NO_MEMORY;
  int32_t done = 0, appended = 0;
  for (int32_t k = 0; k < n; k++) {
    int32_t len = size - done < b ? size - done : b;
    int16_t r =
        len <= 2 ? int16_t{-1} : LzwEncode(wa->CoderTables, data + done, len, wa->CodedBuffer);
    if (r > 0 && r < len) {
      memcpy(out + appended, wa->CodedBuffer + 2, (size_t)(r - 2));
      PutEntry(table, k, 1 + appended);
      appended += r - 2;
    } else {
      memcpy(out + appended, data + done, (size_t)len);
      PutEntry(table, k, -(1 + appended));
      appended += len;
    }
    done += len;
  }
  PutEntry(table, n, 1 + appended);
  memcpy(out + appended, table, (size_t)table_bytes);
  *area_out = out_block.release();
  *length_out = appended + (int32_t)table_bytes;
  return PLX_OK;
}

/* What the expanders know of one block. */
typedef struct BlockCursor {
  const uint8_t* table;
  int32_t n;
  int64_t offset;
  int64_t stored_length;
  int coded;
} BlockCursor;

static int64_t EntryMagnitude(const uint8_t* table, int32_t k, int* negative) {
  int32_t v;
  memcpy(&v, table + 4 * k, 4);
  if (negative) *negative = v < 0;
  return v < 0 ? -(int64_t)v : (int64_t)v;
}

static void BlockEntry(int32_t k, BlockCursor* c) {
  int negative = 0;
  int64_t here = EntryMagnitude(c->table, k, &negative);
  int64_t there = EntryMagnitude(c->table, k + 1, nullptr);
  c->offset = here - 1;
  c->stored_length = there - here;
  c->coded = !negative;
}

/* The first `want` bytes of one block of plain length p into dst (direct mode) or into the plain
 * buffer. The stored bytes must lie inside [area, area + blocks_end). */
static int ExpandBlock(const uint8_t* area, int64_t blocks_end, int32_t p, int32_t want,
                       const BlockCursor* c, WorkArea* wa, uint8_t* dst) {
  if (EntryMagnitude(c->table, 0, nullptr) != 1) return PLX_INVALID;
  uint8_t* out = dst ? dst : wa->PlainBuffer;
  if (c->offset < 0 || c->offset > blocks_end) return PLX_INVALID;
  if (c->coded) {
    if (c->stored_length < 1 || c->stored_length > blocks_end - c->offset ||
        c->stored_length > PLX_CODED_BUFFER - 2)
      return PLX_INVALID;
    wa->CodedBuffer[0] = (uint8_t)p;
    wa->CodedBuffer[1] = (uint8_t)(p >> 8);
    memcpy(wa->CodedBuffer + 2, area + c->offset, (size_t)c->stored_length);
    if (LzwDecode(wa->CoderTables, wa->CodedBuffer, (int32_t)c->stored_length + 2, want, out) != 0)
      return PLX_INVALID;
  } else {
    if (p > blocks_end - c->offset) return PLX_INVALID;
    memmove(out, area + c->offset, (size_t)want);
  }
  return PLX_OK;
}

/* Locates the table of a compressed area; 0 or 122. */
static int OpenTable(const uint8_t* area, int64_t stored, int32_t data_size, int32_t b,
                     BlockCursor* c, int64_t* blocks_end) {
  if (b < 1 || b > PLX_MAX_BLOCK || data_size < 0) return PLX_INVALID;
  c->n = BlockCount(b, data_size);
  int64_t table_bytes = 4 * ((int64_t)c->n + 1);
  if (stored < table_bytes) return PLX_INVALID;
  *blocks_end = stored - table_bytes;
  c->table = area + *blocks_end;
  return PLX_OK;
}

int ExpandAllArea(const uint8_t* area, int64_t stored, int32_t d, int32_t b, WorkArea* wa,
                  uint8_t* dst) {
  if (!WorkAreaReady(wa)) return PLX_NO_MEMORY;
  BlockCursor c;
  int64_t blocks_end = 0;
  int status = OpenTable(area, stored, d, b, &c, &blocks_end);
  if (status != PLX_OK) return status;
  int32_t done = 0;
  for (int32_t k = 0; done < d; k++) {
    int32_t p = d - done < b ? d - done : b;
    BlockEntry(k, &c);
    status = ExpandBlock(area, blocks_end, p, p, &c, wa, dst + done);
    if (status != PLX_OK) return status;
    done += p;
  }
  return PLX_OK;
}

int ExpandRangeArea(const uint8_t* area, int64_t stored, int32_t d, int32_t b, WorkArea* wa,
                    int32_t o, int32_t length, uint8_t* dst) {
  if (!WorkAreaReady(wa)) return PLX_NO_MEMORY;
  if (o < 0 || length < 0 || o > d || length > d - o) return PLX_RANGE;
  BlockCursor c;
  int64_t blocks_end = 0;
  int status = OpenTable(area, stored, d, b, &c, &blocks_end);
  if (status != PLX_OK) return status;
  int32_t k = o / b, from = o % b, copied = 0;
  while (copied < length) {
    int32_t p = (k == c.n - 1) ? d - (c.n - 1) * b : b;
    int32_t take = p - from < length - copied ? p - from : length - copied;
    BlockEntry(k, &c);
    status = ExpandBlock(area, blocks_end, p, from + take, &c, wa, nullptr);
    if (status != PLX_OK) return status;
    memmove(dst + copied, wa->PlainBuffer + from, (size_t)take);
    copied += take;
    from = 0;
    k++;
  }
  return PLX_OK;
}

/* Overwrites [o, o + length) inside the data of a compressed area by coding again only the blocks
 * that range touches: the bytes of the blocks before and after are moved as they are and their
 * table entries shifted. The result is a new area, laid out as CompressBlocks lays it out. */
int RecodeRangeArea(const uint8_t* area, int64_t stored, int32_t d, int32_t b, WorkArea* wa,
                    const uint8_t* src, int32_t o, int32_t length, nc_MemVar* area_out,
                    int32_t* length_out) {
  *area_out = 0;
  *length_out = 0;
  if (!WorkAreaReady(wa)) return PLX_NO_MEMORY;
  if (o < 0 || length < 1 || o > d || length > d - o) return PLX_RANGE;
  BlockCursor c;
  int64_t blocks_end = 0;
  int status = OpenTable(area, stored, d, b, &c, &blocks_end);
  if (status != PLX_OK) return status;
  int32_t k0 = o / b, k1 = (o + length - 1) / b;
  /* Where the untouched bytes before and after the blocks lie must make sense. A raw last block
   * ends where its plain bytes end: the end entry of a table written for raw data is the rounded-up
   * end of the blocks, not where they end. */
  int last_raw = 0;
  int64_t last_start = EntryMagnitude(c.table, k1, &last_raw) - 1;
  int to_end = k1 == c.n - 1;
  int64_t before = EntryMagnitude(c.table, k0, nullptr) - 1;
  int64_t after = (to_end && last_raw) ? last_start + (d - (int64_t)k1 * b)
                                       : EntryMagnitude(c.table, k1 + 1, nullptr) - 1;
  if (EntryMagnitude(c.table, 0, nullptr) != 1 || before < 0 || after < before ||
      after > blocks_end)
    return PLX_INVALID;

  int32_t first = k0 * b;
  int32_t last_end = (k1 == c.n - 1) ? d : (k1 + 1) * b;
  MemBlock plain(last_end - first),
      coded(2 * (int64_t)(last_end - first) + 4 * (int64_t)(k1 - k0 + 1));
  if (!plain || !coded) return PLX_NO_MEMORY;
  int32_t done = 0;
  for (int32_t k = k0; k <= k1; k++) {
    int32_t p = (k == c.n - 1) ? d - k * b : b;
    BlockEntry(k, &c);
    status = ExpandBlock(area, blocks_end, p, p, &c, wa, plain.data() + done);
    if (status != PLX_OK) return status;
    done += p;
  }
  memcpy(plain.data() + (o - first), src, (size_t)length);

  /* The touched blocks coded again, with their new entries (relative to `before`). */
  MemBlock entries(4 * (int64_t)(k1 - k0 + 1));
  if (!entries) return PLX_NO_MEMORY;
  int32_t appended = 0;
  done = 0;
  for (int32_t k = k0; k <= k1; k++) {
    int32_t len = (k == c.n - 1) ? d - k * b : b;
    const uint8_t* block = plain.data() + done;
    int16_t r = len <= 2 ? int16_t{-1} : LzwEncode(wa->CoderTables, block, len, wa->CodedBuffer);
    int64_t at = before + appended;
    if (r > 0 && r < len) {
      memcpy(coded.data() + appended, wa->CodedBuffer + 2, (size_t)(r - 2));
      PutEntry(entries.data(), k - k0, (int32_t)(1 + at));
      appended += r - 2;
    } else {
      memcpy(coded.data() + appended, block, (size_t)len);
      PutEntry(entries.data(), k - k0, (int32_t) - (1 + at));
      appended += len;
    }
    done += len;
  }

  int64_t delta = (before + appended) - after;
  int64_t table_bytes = 4 * ((int64_t)c.n + 1);
  int64_t new_len = before + appended + (blocks_end - after) + table_bytes;
  if (new_len > PLX_MAX_RECORD) return PLX_NO_MEMORY;
  MemBlock out(new_len);
  if (!out) return PLX_NO_MEMORY;
  uint8_t* q = out.data();
  memcpy(q, area, (size_t)before);
  memcpy(q + before, coded.data(), (size_t)appended);
  memcpy(q + before + appended, area + after, (size_t)(blocks_end - after));
  uint8_t* table = q + before + appended + (blocks_end - after);
  memcpy(table, c.table, (size_t)table_bytes);
  memcpy(table + 4 * k0, entries.data(), 4 * (size_t)(k1 - k0 + 1));
  for (int32_t k = k1 + 1; k <= c.n; k++) {
    if (k == c.n && to_end) {
      PutEntry(table, k, (int32_t)(1 + before + appended)); /* the blocks now end behind the new */
      continue;
    }
    int negative = 0;
    int64_t magnitude = EntryMagnitude(c.table, k, &negative) + delta;
    if (magnitude < 1 || magnitude > PLX_MAX_RECORD) return PLX_INVALID;
    PutEntry(table, k, (int32_t)(negative ? -magnitude : magnitude));
  }
  *length_out = (int32_t)new_len;
  *area_out = out.release();
  return PLX_OK;
}
