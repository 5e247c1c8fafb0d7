/* Inner workings of the segmented-record library: record format, open-record table, block
 * compression, LZW coder, segment data operations, transfers and record files. The exports in
 * exports.cpp run these under the library's one lock. */
#ifndef NATIVE_PLXREC_INTERNAL_H
#define NATIVE_PLXREC_INTERNAL_H

#include <stdint.h>

#include "native/common/ncommon.h"

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the record format is little-endian and is mapped onto structures directly"
#endif

/* Status codes of the record exports. */
enum {
  PLX_OK = 0,
  PLX_INVALID = 122,     /* no open record has the id; the bytes are not a readable record */
  PLX_BAD_TYPE = 123,    /* record type empty or longer than 8 characters */
  PLX_NO_MEMORY = 124,   /* not enough memory; also plx_ReadSegBStr for the data segment */
  PLX_NULL_RECORD = 125, /* id 0 given to an operation that needs a record */
  PLX_OPEN_FAILED = 126, /* a file cannot be opened or created */
  PLX_IO_FAILED = 127,   /* a file read or write failed or came up short; a file of 2 GiB or more */
  PLX_NO_FILE = 128,     /* the file to load data from does not exist */
  PLX_NEGATIVE = 129,    /* a size or count below zero */
  PLX_RANGE = 130,       /* an offset or length outside the data */
  PLX_BAD_BUFFER = 131,  /* a buffer address or size that cannot be used */
  PLX_PASSWORD = 132,    /* wrong password, or three wrong passwords before */
  PLX_NOT_LOADED = 133,  /* the segment, or the whole record, is not held by the load state */
  PLX_NO_SEGMENT = 134,  /* no such segment; a segment count outside 1..2 at creation */
  PLX_NO_SLOT = -999     /* all 99 slots are in use */
};

enum {
  PLX_PREFIX_SIZE = 68,
  PLX_TRAILER_SIZE = 4,
  PLX_MAX_SEGMENTS = 2,
  PLX_SLOTS = 99,
  PLX_MAX_ID = 8388607,
  PLX_DEFAULT_BLOCK = 32000,
  PLX_MAX_BLOCK = 32767,
  PLX_VERSION_TEXT = 200,
  PLX_WORK_CAPACITY = 32700,
  PLX_CODED_BUFFER = 33512,
  PLX_CODER_TABLES = 66048,
  PLX_PLAIN_BUFFER = 33512,
  PLX_LZW_NOT_SMALLER = -14
};

/* Largest record and segment the library makes: everything stays addressable with 32-bit sizes. */
#define PLX_MAX_RECORD ((int64_t)INT32_MAX - 64)

#pragma pack(push, 1)
typedef struct SegmentDescriptor {
  uint32_t StoredOffset;
  uint32_t StoredSize;
  uint32_t DataSize;
  uint16_t RecordSize;
  int16_t BlockSize;
} SegmentDescriptor;

typedef struct RecordPrefix {
  char Signature[4];
  uint16_t Version;
  uint16_t SegmentCount;
  uint16_t HeaderKeyA;
  uint16_t HeaderKeyB;
  char RecordType[8];
  uint32_t PasswordKey;
  uint16_t Reserved1;
  uint16_t Reserved2;
  uint8_t Stamp[8]; /* month, day, year (2 bytes), hour, minute, second, 0 */
  SegmentDescriptor Segment[2];
} RecordPrefix;
#pragma pack(pop)

static_assert(sizeof(SegmentDescriptor) == 16, "descriptor is 16 bytes");
static_assert(sizeof(RecordPrefix) == PLX_PREFIX_SIZE, "prefix is 68 bytes");

/* The library's one compression work area. */
typedef struct WorkArea {
  uint16_t capacity;
  nc_MemVar coded_handle;
  uint8_t* CodedBuffer;
  nc_MemVar tables_handle;
  uint8_t* CoderTables;
  nc_MemVar plain_handle;
  uint8_t* PlainBuffer;
} WorkArea;

typedef struct OpenRecord {
  uint32_t RecordId;
  nc_MemVar block; /* the RecordBlock, 0 when none */
  int32_t start;   /* offset of the record start in the block: 0 or 4 */
  int16_t LoadState;
  int16_t PasswordFailures;
  WorkArea* work;
  RecordPrefix prefix; /* plain copy */
} OpenRecord;

/* ---- record format ---- */
int MakePrefix(RecordPrefix* prefix, const char* type_text, int segment_count);
void SetStamp(RecordPrefix* prefix);
void StampFromTime(RecordPrefix* prefix, int64_t unix_seconds);
int32_t SegmentBlockSize(const SegmentDescriptor* d); /* |BlockSize| */
int SegmentIsCompressed(const SegmentDescriptor* d);
int32_t RecordStart(const uint8_t* block, int64_t size); /* 0, 4, or -1 */
/* Plain prefix of the record bytes in [bytes, bytes + size); *start_out gets 0 or 4. */
int ReadPrefix(const uint8_t* bytes, int64_t size, RecordPrefix* out, int32_t* start_out);
int64_t RecordTotalSize(const RecordPrefix* prefix);
void FormatStamp(const RecordPrefix* prefix, char* out21);
/* The header scramble on a prefix image (in place), for both directions. */
void ScramblePrefix(RecordPrefix* image);
void UnscramblePrefix(RecordPrefix* image);

/* ---- open-record table ---- */
uint8_t* RecordBase(const OpenRecord* r); /* address of the record start, NULL without a block */
nc_MemVar AllocRecordBlock(int64_t size);
int ResizeRecordBlock(OpenRecord* r, int64_t new_size_from_start);
void ShrinkRecordBlock(OpenRecord* r);
void FreeRecordBlock(nc_MemVar* block);
void AttachBlock(OpenRecord* r, nc_MemVar block, int32_t start);
int WritePrefix(OpenRecord* r);
int TakeFreeSlot(OpenRecord** out);
int CreateRecord(OpenRecord* r, const char* type_text, uint32_t password_key, int segment_count);
int ValidateRecordBlock(nc_MemVar block, int mode);
/* Checks that the plain prefix fits the bytes held for the load state; 0 or 122. */
int CheckRecordShape(const RecordPrefix* p, int64_t held_from_start, int load_state);
int AdoptRecordBlock(OpenRecord* r, nc_MemVar block, int mode);
int LookupRecord(int32_t id, OpenRecord** out);
int CheckPassword(OpenRecord* r, uint32_t password_key);
int CheckSegment(const OpenRecord* r, int segment);
void ReleaseRecord(int32_t id);
void ReleaseAllRecords(void);
int32_t RecordCount(void);
/* Test hook: sets the record-id counter. */
void SetRecordIdCounter(uint32_t value);
WorkArea* SharedWorkArea(void);

/* ---- LZW coder ---- */
int16_t LzwEncode(uint8_t* tables, const uint8_t* plain, int32_t n, uint8_t* coded);
/* Decodes `coded_len` bytes of a coded block (length field included) into exactly m bytes.
 * 0, or -1 when the stream is corrupt or too short (nothing is read or written out of bounds). */
int LzwDecode(uint8_t* tables, const uint8_t* coded, int32_t coded_len, int32_t m, uint8_t* out);

/* ---- block compression ---- */
int32_t BlockCount(int32_t block_size, int32_t data_size);
int AllocWorkArea(WorkArea* wa, uint16_t capacity);
void FreeWorkArea(WorkArea* wa);
int CompressBlocks(const uint8_t* data, int32_t size, int32_t block_size, WorkArea* wa,
                   nc_MemVar* area_out, int32_t* length_out);
/* Expansion of a compressed stored area [area, area + stored) of data_size bytes. */
int ExpandAllArea(const uint8_t* area, int64_t stored, int32_t data_size, int32_t block_size,
                  WorkArea* wa, uint8_t* dst);
int ExpandRangeArea(const uint8_t* area, int64_t stored, int32_t data_size, int32_t block_size,
                    WorkArea* wa, int32_t offset, int32_t length, uint8_t* dst);
/* A new compressed area equal to the old one with [offset, offset + length) of its data replaced by
 * src; only the blocks the range touches are coded again. */
int RecodeRangeArea(const uint8_t* area, int64_t stored, int32_t data_size, int32_t block_size,
                    WorkArea* wa, const uint8_t* src, int32_t offset, int32_t length,
                    nc_MemVar* area_out, int32_t* length_out);

/* ---- segment data ---- */
uint8_t* SegmentArea(const OpenRecord* r, int segment);
int ExpandAll(OpenRecord* r, uint8_t* dst);
int ExpandRange(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst);
int ReplaceSegmentData(OpenRecord* r, const uint8_t* data, int32_t size, int compress);
int ReplaceSegment0(OpenRecord* r, const uint8_t* data, int32_t size);
int WriteSegmentData(OpenRecord* r, const uint8_t* src, int32_t length, int32_t write_offset);
int InsertSegmentData(OpenRecord* r, int segment, const uint8_t* src, int32_t length,
                      int32_t insert_offset);
int DeleteSegmentData(OpenRecord* r, int segment, int32_t offset, int32_t length);
int SetSegmentDataSize(OpenRecord* r, int32_t size);
int ReadSegmentData(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst);
int ReadSegment0(OpenRecord* r, int32_t offset, int32_t length, uint8_t* dst);
int ReadSegment(OpenRecord* r, int segment, int32_t offset, int32_t length, uint8_t* dst);
int SegmentDataToBlock(OpenRecord* r, nc_MemVar* handle_out, int32_t* size_out);
int CopySegmentData(OpenRecord* r, uint8_t* dst);

/* ---- transfers ---- */
int ReadDataToBlock(OpenRecord* r, int32_t offset, int32_t length, nc_MemVar* handle_out);
int LoadSegmentFromFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                        int32_t length, int compress);
int SaveSegmentToFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                      int32_t length);
int SetSegmentCompression(OpenRecord* r, int flag);

/* ---- record files ---- */
int LoadRecordFile(OpenRecord* r, const char* name, int mode);
int SaveRecordFile(OpenRecord* r, const char* name);

/* ---- library life ---- */
void LibraryStartUp(void);
void LibraryShutDown(void);
int LibraryStarted(void);
const char* LibraryVersionText(void);
int16_t LibraryOsType(void);
int16_t LibraryZuluDif(void);

#ifdef __cplusplus
}
#endif

#endif
