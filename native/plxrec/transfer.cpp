// Moving the data of a segment to and from memory blocks and data files, and switching the data
// segment between raw and block-compressed storage.
#include "native/common/guards.h"
#include "native/plxrec/plxrec_internal.h"

using native::FileHandle;
using native::MemBlock;

// The caller receives a new block and owns it; *handle_out stays 0 on every failure.
int ReadDataToBlock(OpenRecord* r, int32_t offset, int32_t length, nc_MemVar* handle_out) {
  *handle_out = 0;
  int64_t ds = r->prefix.Segment[1].DataSize;
  if (offset < 0) return PLX_RANGE;
  int64_t n = length;
  // A length below 1 means up to the end of the data, and a longer one is cut: with 100 data
  // bytes, offset 90 and length 50 give n = 10.
  if (n < 1) n = ds - offset;
  if ((int64_t)offset + n > ds) n = ds - offset;
  // An offset past the end makes n negative, for example 100 - 120 = -20, and is reported as
  // PLX_NO_MEMORY, not PLX_RANGE.
  if (n < 0 || n > PLX_MAX_RECORD) return PLX_NO_MEMORY;
  MemBlock buf(n);
  if (!buf) return PLX_NO_MEMORY;
  int status = ReadSegmentData(r, offset, (int32_t)n, buf.data());
  if (status != PLX_OK) return status;
  *handle_out = buf.release();
  return PLX_OK;
}

int LoadSegmentFromFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                        int32_t length, int compress) {
  if (!name || !kovFileExists(name)) return PLX_NO_FILE;
  int64_t file_size = nc_FileSizeByName64(name);
  if (file_size < 0) return PLX_NO_FILE;
  if (file_size >= NC_FILE_TOO_BIG) return PLX_IO_FAILED;
  // An offset equal to the file size is accepted and leads to n = 0 when length is negative or
  // zero.
  if (file_offset < 0 || file_offset > file_size) return PLX_RANGE;
  int64_t n;
  if (length < 0) {
    n = file_size - file_offset;
  } else {
    if ((int64_t)file_offset + length > file_size) return PLX_RANGE;
    n = length;
  }
  // Nothing to load leaves the segment as it is; it is not emptied.
  if (n <= 0) return PLX_OK;
  int opened = 0;
  if (kovOpenFile(name, 0, 64, &opened) != 0) return PLX_OPEN_FAILED;
  // Declared outside the inner scope so that the bytes outlive the file handle, which is gone
  // before the record is changed.
  MemBlock buf;
  {
    FileHandle file(opened);
    MemBlock read(n);
    if (!read) return PLX_NO_MEMORY;
    if (kovSeekFile(file.get(), file_offset) != 0 ||
        kovReadFile(file.get(), read.data(), (int32_t)n) != 0)
      return PLX_IO_FAILED;
    *buf.Out() = read.release();
  }
  // The first point where the record changes. Segment 0 is stored raw, so compress has no effect
  // on it.
  return segment == 0 ? ReplaceSegment0(r, buf.data(), (int32_t)n)
                      : ReplaceSegmentData(r, buf.data(), (int32_t)n, compress);
}

int SaveSegmentToFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                      int32_t length) {
  if (!name || !*name) return PLX_OPEN_FAILED;
  // With no record, the call just creates the file.
  if (!r) {
    FileHandle file(kovCreateFile(name));
    return file ? PLX_OK : PLX_OPEN_FAILED;
  }
  if (length < -1) return PLX_NEGATIVE;
  if (file_offset < 0) return PLX_RANGE;
  int32_t n = (int32_t)r->prefix.Segment[segment].DataSize;
  // A length of -1, or one beyond the data, writes the whole segment.
  if (length != -1 && length < n) n = length;
  MemBlock buf;
  if (n > 0) {
    if (!kovAllocFixed(buf.Out(), n)) return PLX_NO_MEMORY;
    // The data is read before the file is opened or created, so a failed read leaves the disk
    // untouched.
    int status = ReadSegment(r, segment, 0, n, buf.data());
    if (status != PLX_OK) return status;
  }
  FileHandle file;
  // An existing file is opened and written in place from file_offset, with no step here that
  // shortens it. Even when n is 0 the file must open or be created.
  if (kovFileExists(name)) {
    int opened = 0;
    if (kovOpenFile(name, 2, 16, &opened) == 0) file.reset(opened);
  } else {
    file.reset(kovCreateFile(name));
  }
  if (!file) return PLX_OPEN_FAILED;
  if (n > 0 &&
      (kovSeekFile(file.get(), file_offset) != 0 || kovWriteFile(file.get(), buf.data(), n) != 0))
    return PLX_IO_FAILED;
  return PLX_OK;
}

int SetSegmentCompression(OpenRecord* r, int flag) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  int marked = SegmentIsCompressed(d);
  // Nothing is done when the storage already matches flag. An empty raw segment also stays raw, so
  // asking for compression before there is data is not remembered.
  if ((marked && !flag) || (!marked && d->DataSize > 0 && flag)) {
    MemBlock data;
    int32_t size = 0;
    // The rewrite works from a separate raw copy, because ReplaceSegmentData frees the record's
    // old block.
    int status = SegmentDataToBlock(r, data.Out(), &size);
    if (status == PLX_OK) status = ReplaceSegmentData(r, data.data(), size, flag != 0);
    return status;
  }
  return PLX_OK;
}
