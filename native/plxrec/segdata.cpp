/* Segment data operations in memory. Every change is prepared fully before the record is touched:
 * a change that cannot be completed (no memory, a failed read, a failed compression) leaves the
 * record as it was. New and grown data bytes are zero. */
#include <cstring>

#include "native/common/guards.h"
#include "native/plxrec/plxrec_internal.h"

using native::MemBlock;

/* The block size used when data is written: a stored size outside 1..32767 falls back to 32000. */
static int32_t WritingBlockSize(const SegmentDescriptor* d) {
  int32_t b = SegmentBlockSize(d);
  return (b < 1 || b > PLX_MAX_BLOCK) ? PLX_DEFAULT_BLOCK : b;
}

uint8_t* SegmentArea(const OpenRecord* r, int segment) {
  uint8_t* base = RecordBase(r);
  if (!base) return nullptr;
  return base + PLX_PREFIX_SIZE + (segment == 1 ? r->prefix.Segment[0].StoredSize : 0);
}

static int64_t RawStoredSize(int32_t b, int64_t data_size) {
  return data_size + 4 * ((int64_t)BlockCount(b, (int32_t)data_size) + 1);
}

static void PutEntry(uint8_t* at, int64_t value) {
  int32_t v = (int32_t)(uint32_t)(uint64_t)value;
  memcpy(at, &v, 4);
}

/* The raw table behind the data: entries -(1 + k*b); the end entry is -(1 + n*b) for segment 1 and
 * +DataSize for segment 0. */
static void WriteRawTable(uint8_t* data_end, int32_t b, int32_t data_size, int segment) {
  int32_t n = BlockCount(b, data_size);
  for (int32_t k = 0; k < n; k++) PutEntry(data_end + 4 * k, -(1 + (int64_t)k * b));
  PutEntry(data_end + 4 * n, segment == 1 ? -(1 + (int64_t)n * b) : (int64_t)data_size);
}

static void WriteRawBlockTable(OpenRecord* r) {
  SegmentDescriptor* d = &r->prefix.Segment[1];
  WriteRawTable(SegmentArea(r, 1) + d->DataSize, WritingBlockSize(d), (int32_t)d->DataSize, 1);
}

static void SwapBlock(OpenRecord* r, nc_MemVar block) {
  nc_MemVar old = r->block;
  r->block = block;
  r->start = 0;
  FreeRecordBlock(&old);
}

/* Bytes the block holds from the record start. */
static int64_t HeldBytes(const OpenRecord* r) {
  return (int64_t)nc_MemVarSizeTrusted(r->block) - r->start;
}

/* The stored area of a segment must lie inside the block; raw data inside its stored area. */
static int SegmentFits(const OpenRecord* r, int segment) {
  const SegmentDescriptor* d = &r->prefix.Segment[segment];
  int64_t end = PLX_PREFIX_SIZE + (int64_t)r->prefix.Segment[0].StoredSize;
  if (segment == 1) end += d->StoredSize;
  if (!r->block || end > HeldBytes(r)) return 0;
  return (segment == 1 && SegmentIsCompressed(d)) || d->DataSize <= d->StoredSize;
}

int ReplaceSegmentData(OpenRecord* r, const uint8_t* data, int32_t size, int compress) {
  if (size < 0) return PLX_NEGATIVE;
  if (!r->block) return PLX_INVALID;
  SegmentDescriptor* d = &r->prefix.Segment[1];
  int32_t b = WritingBlockSize(d);
  int64_t head = PLX_PREFIX_SIZE + (int64_t)r->prefix.Segment[0].StoredSize;
  if (size == 0) {
    if (ResizeRecordBlock(r, head + PLX_TRAILER_SIZE) != 0) return PLX_NO_MEMORY;
    d->DataSize = 0;
    d->StoredSize = 0;
    d->BlockSize = (int16_t)(compress ? -b : b);
    SetStamp(&r->prefix);
    return PLX_OK;
  }
  MemBlock area;
  int32_t area_len = 0;
  int64_t stored;
  if (compress) {
    int status = CompressBlocks(data, size, b, r->work, area.Out(), &area_len);
    if (status != PLX_OK) return status;
    stored = area_len;
  } else {
    stored = RawStoredSize(b, size);
  }
  nc_MemVar block = AllocRecordBlock(head + stored + PLX_TRAILER_SIZE);
  if (!block) return PLX_NO_MEMORY;
  uint8_t* nb = (uint8_t*)block;
  memcpy(nb, RecordBase(r), (size_t)head);
  if (compress) {
    memcpy(nb + head, area.data(), (size_t)area_len);
  } else {
    memcpy(nb + head, data, (size_t)size);
    WriteRawTable(nb + head + size, b, size, 1);
  }
  SwapBlock(r, block);
  d->DataSize = (uint32_t)size;
  d->StoredSize = (uint32_t)stored;
  d->BlockSize = (int16_t)(compress ? -b : b);
  SetStamp(&r->prefix);
  return PLX_OK;
}

int ReplaceSegment0(OpenRecord* r, const uint8_t* data, int32_t size) {
  if (size < 0) return PLX_NEGATIVE;
  if (!r->block) return PLX_INVALID;
  SegmentDescriptor* d = &r->prefix.Segment[0];
  int32_t b = WritingBlockSize(d);
  int64_t stored = size == 0 ? 0 : RawStoredSize(b, size);
  /* Segment 1 comes along only when the block holds it. */
  int whole = r->LoadState == 0;
  int64_t tail = whole ? (int64_t)r->prefix.Segment[1].StoredSize + PLX_TRAILER_SIZE : 0;
  if (whole && !SegmentFits(r, 1) && r->prefix.SegmentCount > 1) return PLX_INVALID;
  nc_MemVar block = AllocRecordBlock(PLX_PREFIX_SIZE + stored + tail);
  if (!block) return PLX_NO_MEMORY;
  uint8_t* nb = (uint8_t*)block;
  memcpy(nb, RecordBase(r), PLX_PREFIX_SIZE);
  if (size > 0) {
    memcpy(nb + PLX_PREFIX_SIZE, data, (size_t)size);
    WriteRawTable(nb + PLX_PREFIX_SIZE + size, b, size, 0);
  }
  if (whole && r->prefix.Segment[1].StoredSize > 0)
    memcpy(nb + PLX_PREFIX_SIZE + stored, SegmentArea(r, 1), r->prefix.Segment[1].StoredSize);
  SwapBlock(r, block);
  d->DataSize = (uint32_t)size;
  d->StoredSize = (uint32_t)stored;
  d->BlockSize = (int16_t)b;
  SetStamp(&r->prefix);
  return PLX_OK;
}

int ExpandAll(OpenRecord* r, uint8_t* dst) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  return ExpandAllArea(SegmentArea(r, 1), d->StoredSize, (int32_t)d->DataSize, SegmentBlockSize(d),
                       r->work, dst);
}

int ExpandRange(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  return ExpandRangeArea(SegmentArea(r, 1), d->StoredSize, (int32_t)d->DataSize,
                         SegmentBlockSize(d), r->work, offset, length, dst);
}

// A read of [offset, offset + length) of a segment's data: PLX_NEGATIVE, PLX_RANGE or PLX_OK.
static int CheckReadRange(const SegmentDescriptor* d, int32_t offset, int32_t length) {
  if (length < 0) return PLX_NEGATIVE;
  if (offset < 0 || (uint32_t)offset > d->DataSize ||
      (uint32_t)length > d->DataSize - (uint32_t)offset)
    return PLX_RANGE;
  return PLX_OK;
}

int ReadSegmentData(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  int status = CheckReadRange(d, offset, length);
  if (status != PLX_OK || length == 0) return status;
  if (!SegmentFits(r, 1)) return PLX_INVALID;
  if (!SegmentIsCompressed(d)) {
    memmove(dst, SegmentArea(r, 1) + offset, (size_t)length);
    return PLX_OK;
  }
  if (offset == 0 && (uint32_t)length == d->DataSize) return ExpandAll(r, dst);
  return ExpandRange(r, offset, length, dst);
}

int ReadSegment0(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst) {
  const SegmentDescriptor* d = &r->prefix.Segment[0];
  int status = CheckReadRange(d, offset, length);
  if (status != PLX_OK || length == 0) return status;
  if (!SegmentFits(r, 0)) return PLX_INVALID;
  memmove(dst, SegmentArea(r, 0) + offset, (size_t)length);
  return PLX_OK;
}

int ReadSegment(OpenRecord* r, int segment, int32_t offset, int32_t length, uint8_t* dst) {
  return segment == 0 ? ReadSegment0(r, offset, length, dst)
                      : ReadSegmentData(r, offset, length, dst);
}

static int ReplaceSegment(OpenRecord* r, int segment, const uint8_t* data, int32_t size,
                          int compress) {
  return segment == 0 ? ReplaceSegment0(r, data, size)
                      : ReplaceSegmentData(r, data, size, compress);
}

/* A zero-filled working buffer, empty when it cannot be had. */
static MemBlock WorkBuffer(int64_t size) {
  if (size < 0 || size > PLX_MAX_RECORD) return MemBlock();
  return MemBlock(size);
}

/* Makes sure the block holds `total` bytes from the record start (growing it, zero-filled). */
static int EnsureHeld(OpenRecord* r, int64_t total) {
  if (total <= HeldBytes(r)) return PLX_OK;
  return ResizeRecordBlock(r, total) == 0 ? PLX_OK : PLX_NO_MEMORY;
}

/* Segment 1 now holds `size` raw bytes in an area of `stored` bytes, in blocks of b: its descriptor
 * and block table say so, and the record block gives back what it no longer needs. */
static void SetRawSegment1(OpenRecord* r, int32_t size, int64_t stored, int32_t b) {
  SegmentDescriptor* d = &r->prefix.Segment[1];
  d->DataSize = (uint32_t)size;
  d->StoredSize = (uint32_t)stored;
  d->BlockSize = (int16_t)b;
  WriteRawBlockTable(r);
  ShrinkRecordBlock(r);
}

int SetSegmentDataSize(OpenRecord* r, int32_t size) {
  if (!r->block) return PLX_OK;
  if (size < 0) return PLX_NEGATIVE;
  SegmentDescriptor* d = &r->prefix.Segment[1];
  if (size == 0) {
    d->DataSize = 0;
    ShrinkRecordBlock(r);
    return PLX_OK;
  }
  if (!SegmentFits(r, 1)) return PLX_INVALID;
  int32_t keep = (uint32_t)size < d->DataSize ? size : (int32_t)d->DataSize;
  if (SegmentIsCompressed(d)) {
    MemBlock work = WorkBuffer(size);
    uint8_t* buf = work.data();
    if (!buf) return PLX_NO_MEMORY;
    int status = ReadSegmentData(r, 0, keep, buf);
    if (status == PLX_OK) status = ReplaceSegmentData(r, buf, size, 1);
    return status;
  }
  int32_t b = WritingBlockSize(d);
  int64_t stored = RawStoredSize(b, size);
  int64_t head = PLX_PREFIX_SIZE + (int64_t)r->prefix.Segment[0].StoredSize;
  if (head + stored + PLX_TRAILER_SIZE > PLX_MAX_RECORD) return PLX_NO_MEMORY;
  int status = EnsureHeld(r, head + stored + PLX_TRAILER_SIZE);
  if (status != PLX_OK) return status;
  memset(SegmentArea(r, 1) + keep, 0, (size_t)(size - keep));
  SetRawSegment1(r, size, stored, b);
  return PLX_OK;
}

/* A write inside the data of a compressed segment: only the blocks it touches are coded again. */
static int RecodeSegmentRange(OpenRecord* r, const uint8_t* src, int32_t length, int32_t offset) {
  SegmentDescriptor* d = &r->prefix.Segment[1];
  MemBlock area;
  int32_t area_len = 0;
  int status =
      RecodeRangeArea(SegmentArea(r, 1), d->StoredSize, (int32_t)d->DataSize, SegmentBlockSize(d),
                      r->work, src, offset, length, area.Out(), &area_len);
  if (status != PLX_OK) return status;
  int64_t head = PLX_PREFIX_SIZE + (int64_t)r->prefix.Segment[0].StoredSize;
  nc_MemVar block = AllocRecordBlock(head + area_len + PLX_TRAILER_SIZE);
  if (!block) return PLX_NO_MEMORY;
  uint8_t* nb = (uint8_t*)block;
  memcpy(nb, RecordBase(r), (size_t)head);
  memcpy(nb + head, area.data(), (size_t)area_len);
  SwapBlock(r, block);
  d->StoredSize = (uint32_t)area_len;
  SetStamp(&r->prefix);
  return PLX_OK;
}

int WriteSegmentData(OpenRecord* r, const uint8_t* src, int32_t length, int32_t write_offset) {
  if (length < 0) return PLX_NEGATIVE;
  if (write_offset < 0) return PLX_RANGE;
  if (length == 0) {
    SetStamp(&r->prefix);
    return PLX_OK;
  }
  SegmentDescriptor* d = &r->prefix.Segment[1];
  int64_t end = (int64_t)write_offset + length;
  int64_t new_size = end > d->DataSize ? end : d->DataSize;
  if (new_size > PLX_MAX_RECORD - PLX_PREFIX_SIZE) return PLX_NO_MEMORY;
  if (!SegmentFits(r, 1)) return PLX_INVALID;
  if (!SegmentIsCompressed(d)) {
    /* A record from elsewhere may hold its raw data with less room behind it than the block table
     * needs: such an area is brought to its proper size before the table is written. */
    if (new_size > d->DataSize || RawStoredSize(WritingBlockSize(d), new_size) > d->StoredSize) {
      int status = SetSegmentDataSize(r, (int32_t)new_size);
      if (status != PLX_OK) return status;
    }
    memmove(SegmentArea(r, 1) + write_offset, src, (size_t)length);
    WriteRawBlockTable(r);
    SetStamp(&r->prefix);
    return PLX_OK;
  }
  if (end <= d->DataSize && SegmentBlockSize(d) == WritingBlockSize(d))
    return RecodeSegmentRange(r, src, length, write_offset);
  MemBlock work = WorkBuffer(new_size);
  uint8_t* buf = work.data();
  if (!buf) return PLX_NO_MEMORY;
  int status = ReadSegmentData(r, 0, (int32_t)d->DataSize, buf);
  if (status == PLX_OK) {
    memcpy(buf + write_offset, src, (size_t)length);
    status = ReplaceSegmentData(r, buf, (int32_t)new_size, 1);
  }
  return status;
}

int InsertSegmentData(OpenRecord* r, int segment, const uint8_t* src, int32_t length, int32_t ins) {
  if (length < 0) return PLX_NEGATIVE;
  if (ins < 0) return PLX_RANGE;
  /* An insert of no bytes is a change too: past the end it extends the data to the insert offset,
   * and in every case the data is stored again with a new stamp. The working buffer is zero-filled:
   * the bytes between the old end and an insert offset past it are zero. */
  const SegmentDescriptor* d = &r->prefix.Segment[segment];
  int compress = segment == 1 && SegmentIsCompressed(d);
  int64_t ds = d->DataSize;
  int64_t new_size = ds + length > (int64_t)ins + length ? ds + length : (int64_t)ins + length;
  if (new_size > PLX_MAX_RECORD - PLX_PREFIX_SIZE) return PLX_NO_MEMORY;
  MemBlock work = WorkBuffer(new_size);
  uint8_t* buf = work.data();
  if (!buf) return PLX_NO_MEMORY;
  int status;
  if (ins == 0) {
    status = ReadSegment(r, segment, 0, (int32_t)ds, buf + length);
  } else if (ins >= ds) {
    status = ReadSegment(r, segment, 0, (int32_t)ds, buf);
  } else {
    status = ReadSegment(r, segment, 0, ins, buf);
    if (status == PLX_OK)
      status = ReadSegment(r, segment, ins, (int32_t)(ds - ins), buf + ins + length);
  }
  if (length > 0) memcpy(buf + ins, src, (size_t)length);
  if (status == PLX_OK) status = ReplaceSegment(r, segment, buf, (int32_t)new_size, compress);
  return status;
}

int DeleteSegmentData(OpenRecord* r, int segment, int32_t offset, int32_t length) {
  if (length < 0) return PLX_NEGATIVE;
  if (offset < 0) return PLX_RANGE;
  SegmentDescriptor* d = &r->prefix.Segment[segment];
  if (length == 0 || (uint32_t)offset >= d->DataSize) return PLX_OK;
  if ((int64_t)offset + length > d->DataSize) length = (int32_t)(d->DataSize - (uint32_t)offset);
  int32_t new_size = (int32_t)d->DataSize - length;
  if (!SegmentFits(r, segment)) return PLX_INVALID;
  if (segment == 1 && new_size == 0) {
    d->DataSize = 0;
    d->BlockSize = (int16_t)SegmentBlockSize(d);
    ShrinkRecordBlock(r);
    return PLX_OK;
  }
  if (segment == 1 && !SegmentIsCompressed(d)) {
    int32_t b = WritingBlockSize(d);
    int64_t stored = RawStoredSize(b, new_size);
    int64_t head = PLX_PREFIX_SIZE + (int64_t)r->prefix.Segment[0].StoredSize;
    int status = EnsureHeld(r, head + stored + PLX_TRAILER_SIZE);
    if (status != PLX_OK) return status;
    uint8_t* area = SegmentArea(r, 1);
    memmove(area + offset, area + offset + length, (size_t)(new_size - offset));
    SetRawSegment1(r, new_size, stored, b);
    return PLX_OK;
  }
  MemBlock work = WorkBuffer(new_size);
  uint8_t* buf = work.data();
  if (!buf) return PLX_NO_MEMORY;
  int status = ReadSegment(r, segment, 0, offset, buf);
  if (status == PLX_OK)
    status = ReadSegment(r, segment, offset + length, new_size - offset, buf + offset);
  if (status == PLX_OK) status = ReplaceSegment(r, segment, buf, new_size, segment == 1);
  return status;
}

int CopySegmentData(OpenRecord* r, uint8_t* dst) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  if (d->StoredSize == 0 || d->DataSize == 0) return PLX_OK;
  return ReadSegmentData(r, 0, (int32_t)d->DataSize, dst);
}

int SegmentDataToBlock(OpenRecord* r, nc_MemVar* handle_out, int32_t* size_out) {
  *handle_out = 0;
  *size_out = 0;
  int32_t size = (int32_t)r->prefix.Segment[1].DataSize;
  MemBlock work = WorkBuffer(size);
  uint8_t* buf = work.data();
  if (!buf) return PLX_NO_MEMORY;
  int status = CopySegmentData(r, buf);
  if (status != PLX_OK) return status;
  *handle_out = work.release();
  *size_out = size;
  return PLX_OK;
}
