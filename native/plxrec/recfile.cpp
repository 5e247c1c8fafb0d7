// Record files: a record's bytes, loaded whole, up to segment 0 or as a header only, and saved.
#include <cstring>

#include "native/common/guards.h"
#include "native/plxrec/plxrec_internal.h"

using native::FileHandle;
using native::MemBlock;

// Reads the first n bytes of the open file into a new record block.
static int ReadHead(int fd, int64_t n, MemBlock& block) {
  *block.Out() = AllocRecordBlock(n);
  // A null block also covers sizes that AllocRecordBlock refuses, below PLX_PREFIX_SIZE or above
  // PLX_MAX_RECORD, so a file that is too large for a record ends here as PLX_NO_MEMORY.
  if (!block) return PLX_NO_MEMORY;
  // The seek matters because LoadPart calls this twice on one descriptor, and the second read must
  // start at byte 0 again.
  if (kovSeekFile(fd, 0) != 0 || kovReadFile(fd, block.data(), (int32_t)n) != 0)
    return PLX_IO_FAILED;
  return PLX_OK;
}

static int LoadWholeFile(OpenRecord* r, int fd, int64_t size) {
  r->LoadState = 0;
  if (size < PLX_PREFIX_SIZE) return PLX_IO_FAILED;
  MemBlock block;
  int status = ReadHead(fd, size, block);
  if (status != PLX_OK) return status;
  int32_t start = 0;
  status = ReadPrefix(block.data(), size, &r->prefix, &start);
  if (status == PLX_OK) status = CheckRecordShape(&r->prefix, size - start, 0);
  if (status != PLX_OK) return status;
  // Ownership passes to the record only after both checks; until then each early return leaves the
  // bytes with the local MemBlock.
  AttachBlock(r, block.release(), start);
  return PLX_OK;
}

// Modes 1 and 2: the prefix is read as it is (the record may start 4 bytes in), then exactly the
// bytes up to the end of segment 0 (mode 1) or of the prefix (mode 2).
static int LoadPart(OpenRecord* r, int fd, int64_t size, int mode) {
  if (size < PLX_PREFIX_SIZE) return PLX_IO_FAILED;
  // Enough bytes to hold the prefix at either start, 0 or 4, cut to the file size when the file is
  // shorter.
  int64_t first = size < PLX_PREFIX_SIZE + 4 ? size : PLX_PREFIX_SIZE + 4;
  RecordPrefix prefix;
  int32_t start = 0;
  {
    MemBlock head;
    int status = ReadHead(fd, first, head);
    if (status != PLX_OK) return status;
    start = RecordStart(head.data(), first);
    if (start < 0) return PLX_INVALID;
    // A file can be long enough for a prefix at 0 but not at 4: with start 4 and only
    // PLX_PREFIX_SIZE + 2 bytes, it stops here.
    if (start + PLX_PREFIX_SIZE > first) return PLX_IO_FAILED;
    status = ReadPrefix(head.data(), first, &prefix, &start);
    if (status != PLX_OK) return status;
  }
  // With start 4 and a segment 0 of 1000 stored bytes, mode 1 needs PLX_PREFIX_SIZE + 1004 bytes
  // and mode 2 needs PLX_PREFIX_SIZE + 4.
  int64_t need = start + PLX_PREFIX_SIZE + (mode == 1 ? (int64_t)prefix.Segment[0].StoredSize : 0);
  if (need > size) return PLX_IO_FAILED;
  MemBlock block;
  int status = ReadHead(fd, need, block);
  if (status != PLX_OK) return status;
  status = ReadPrefix(block.data(), need, &r->prefix, &start);
  if (status == PLX_OK) status = CheckRecordShape(&r->prefix, need - start, mode);
  if (status != PLX_OK) return status;
  AttachBlock(r, block.release(), start);
  r->LoadState = (int16_t)mode;
  return PLX_OK;
}

// A missing name, a missing file and an empty file all return PLX_OK with no block attached, so
// success alone does not mean that a record was loaded.
int LoadRecordFile(OpenRecord* r, const char* name, int mode) {
  if (!name || !kovFileExists(name)) return PLX_OK;
  int64_t size = nc_FileSizeByName64(name);
  if (size < 1) return PLX_OK;
  if (size >= NC_FILE_TOO_BIG) return PLX_IO_FAILED;
  int opened = 0;
  if (kovOpenFile(name, 0, 32, &opened) != 0) return PLX_OPEN_FAILED;
  FileHandle file(opened);
  int fd = file.get();
  // The size is taken again from the open file, since it may have changed since the check by name;
  // the loaders use this one.
  int64_t open_size = nc_FileSize64(fd);
  int status = PLX_OK;
  if (open_size >= NC_FILE_TOO_BIG) {
    status = PLX_IO_FAILED;
  } else if (open_size < 1) {
    status = PLX_OK;
  } else if (mode == 0) {
    status = LoadWholeFile(r, fd, open_size);
  } else if (mode == 1 || mode == 2) {
    status = LoadPart(r, fd, open_size, mode);
  }
  return status;
}

int SaveRecordFile(OpenRecord* r, const char* name) {
  if (!name || !*name) return PLX_OPEN_FAILED;
  if (!r) return nc_ReplaceFile(name, nullptr, 0) == 0 ? PLX_OK : PLX_OPEN_FAILED;
  // A partly loaded record lacks stored bytes that its prefix still counts, so it cannot be
  // written out as a whole.
  if (r->LoadState != 0) return PLX_NOT_LOADED;
  // Edits change r->prefix only; this brings the prefix and trailer bytes in the block up to date
  // before they are saved.
  WritePrefix(r);
  int64_t total = RecordTotalSize(&r->prefix);
  if (r->start + total > nc_MemVarSizeTrusted(r->block)) return PLX_INVALID;
  // Writing from RecordBase drops any bytes before the record, so one loaded with start 4 is saved
  // with start 0.
  int rc = nc_ReplaceFile(name, RecordBase(r), total);
  return rc == 0 ? PLX_OK : (rc == 1 ? PLX_OPEN_FAILED : PLX_IO_FAILED);
}
