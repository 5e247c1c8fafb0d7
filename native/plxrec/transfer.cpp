/* Moving the data of a segment to and from memory blocks and data files, and switching the data
 * segment between raw and block-compressed storage. */
#include "native/plxrec/plxrec_internal.h"

int ReadDataToBlock(OpenRecord* r, int32_t offset, int32_t length, nc_memvar* handle_out) {
  *handle_out = 0;
  int64_t ds = r->prefix.Segment[1].DataSize;
  if (offset < 0) return PLX_RANGE;
  int64_t n = length;
  if (n < 1) n = ds - offset;
  if ((int64_t)offset + n > ds) n = ds - offset;
  if (n < 0 || n > PLX_MAX_RECORD) return PLX_NO_MEMORY;
  nc_memvar h = 0;
  uint8_t* buf = (uint8_t*)kovAllocFixed(&h, (int32_t)n);
  if (!buf) return PLX_NO_MEMORY;
  int status = ReadSegmentData(r, offset, (int32_t)n, buf);
  if (status != PLX_OK) {
    kovFreeBlock(&h);
    return status;
  }
  *handle_out = h;
  return PLX_OK;
}

int LoadSegmentFromFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                        int32_t length, int compress) {
  if (!name || !kovFileExists(name)) return PLX_NO_FILE;
  int64_t file_size = nc_file_size_by_name64(name);
  if (file_size < 0) return PLX_NO_FILE;
  if (file_size >= NC_FILE_TOO_BIG) return PLX_IO_FAILED;
  if (file_offset < 0 || file_offset > file_size) return PLX_RANGE;
  int64_t n;
  if (length < 0) {
    n = file_size - file_offset;
  } else {
    if ((int64_t)file_offset + length > file_size) return PLX_RANGE;
    n = length;
  }
  if (n <= 0) return PLX_OK;
  int fd = 0;
  if (kovOpenFile(name, 0, 64, &fd) != 0) return PLX_OPEN_FAILED;
  nc_memvar h = 0;
  uint8_t* buf = (uint8_t*)kovAllocFixed(&h, (int32_t)n);
  int status = PLX_OK;
  if (!buf) {
    status = PLX_NO_MEMORY;
  } else if (kovSeekFile(fd, file_offset) != 0 || kovReadFile(fd, buf, (int32_t)n) != 0) {
    status = PLX_IO_FAILED;
  }
  kovCloseFile(fd);
  if (status == PLX_OK) {
    status = segment == 0 ? ReplaceSegment0(r, buf, (int32_t)n)
                          : ReplaceSegmentData(r, buf, (int32_t)n, compress);
  }
  kovFreeBlock(&h);
  return status;
}

int SaveSegmentToFile(OpenRecord* r, int segment, const char* name, int32_t file_offset,
                      int32_t length) {
  if (!name || !*name) return PLX_OPEN_FAILED;
  if (!r) {
    int fd = kovCreateFile(name);
    if (fd == NC_INVALID_FILE) return PLX_OPEN_FAILED;
    kovCloseFile(fd);
    return PLX_OK;
  }
  if (length < -1) return PLX_NEGATIVE;
  if (file_offset < 0) return PLX_RANGE;
  int32_t n = (int32_t)r->prefix.Segment[segment].DataSize;
  if (length != -1 && length < n) n = length;
  nc_memvar h = 0;
  uint8_t* buf = NULL;
  if (n > 0) {
    buf = (uint8_t*)kovAllocFixed(&h, n);
    if (!buf) return PLX_NO_MEMORY;
    int status = ReadSegment(r, segment, 0, n, buf);
    if (status != PLX_OK) {
      kovFreeBlock(&h);
      return status;
    }
  }
  int fd = 0;
  if (kovFileExists(name)) {
    if (kovOpenFile(name, 2, 16, &fd) != 0) fd = NC_INVALID_FILE;
  } else {
    fd = kovCreateFile(name);
  }
  if (fd == NC_INVALID_FILE) {
    kovFreeBlock(&h);
    return PLX_OPEN_FAILED;
  }
  int status = PLX_OK;
  if (n > 0 && (kovSeekFile(fd, file_offset) != 0 || kovWriteFile(fd, buf, n) != 0))
    status = PLX_IO_FAILED;
  kovCloseFile(fd);
  kovFreeBlock(&h);
  return status;
}

int SetSegmentCompression(OpenRecord* r, int flag) {
  const SegmentDescriptor* d = &r->prefix.Segment[1];
  int marked = SegmentIsCompressed(d);
  if ((marked && !flag) || (!marked && d->DataSize > 0 && flag)) {
    nc_memvar h = 0;
    int32_t size = 0;
    int status = SegmentDataToBlock(r, &h, &size);
    if (status == PLX_OK) status = ReplaceSegmentData(r, (const uint8_t*)h, size, flag != 0);
    kovFreeBlock(&h);
    return status;
  }
  return PLX_OK;
}
