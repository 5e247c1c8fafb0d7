/* File helpers by name and by descriptor. */
#include "native/common/ncommon.h"
#include "native/common/guards.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int16_t kovCloseFile(int fd) {
  if (fd >= 0) close(fd);
  return 0;
}

/* Takes the lock that imitates the sharing asked for; 0 when it was had. */
static int TakeShareLock(int fd, int exclusive) {
  // The lock belongs to the open file description, so closing the descriptor gives it up. LOCK_NB
  // makes a conflicting lock fail at once, and only an interrupted call is tried again.
  int rc;
  do {
    rc = flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

int kovCreateFile(const char* name) {
  if (!name || !*name) return NC_INVALID_FILE;
  // Opened without O_TRUNC on purpose: the file is cut only after the exclusive lock is had, so a
  // file locked by another opener keeps its content when this call fails.
  native::FileHandle file(open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!file) return NC_INVALID_FILE;
  struct stat st;
  if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || TakeShareLock(file.get(), 1) != 0 ||
      ftruncate(file.get(), 0) != 0)
    return NC_INVALID_FILE;
  // From here the caller owns the descriptor and the lock with it; the earlier returns let the
  // FileHandle close it.
  return file.release();
}

int32_t kovFileExists(const char* name) {
  struct stat st;
  return (name && stat(name, &st) == 0) ? -1 : 0;
}

int64_t nc_FileSizeByName64(const char* name) {
  struct stat st;
  if (!name || stat(name, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int64_t nc_FileSize64(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

static int32_t SizeOrZero(int64_t size) {
  // The limit itself is refused: 2147483646 bytes comes back as it is, while 2147483647 gives 0,
  // the same answer as an empty file or a failed stat.
  return (size < 0 || size >= NC_FILE_TOO_BIG) ? 0 : (int32_t)size;
}

int32_t kovFileSizeByName(const char* name) { return SizeOrZero(nc_FileSizeByName64(name)); }

int32_t kovFileSize(int fd) { return SizeOrZero(nc_FileSize64(fd)); }

int16_t kovDeleteFile(const char* name) {
  struct stat st;
  // stat follows a symbolic link but unlink removes the link itself, so a link whose target is
  // gone stays. The result does not tell whether unlink succeeded.
  if (name && stat(name, &st) == 0) unlink(name);
  return 0;
}

int16_t kovOpenFile(const char* name, int16_t access, int16_t share, int* fd) {
  int flags;
  switch (access) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: flags = -1; break;
  }
  int exclusive = !(share == 0 || share == 32 || share == 48 || share == 64);
  native::FileHandle file;
  /* Opened without waiting: a FIFO would otherwise block until another process opens its other
   * end. A FIFO is refused, as is a folder; the descriptor then blocks again as usual. */
  if (name && *name && flags >= 0) file.reset(open(name, flags | O_CLOEXEC | O_NONBLOCK));
  if (file) {
    struct stat st;
    // A folder can be opened for reading, so the type has to be tested here. Setting the flags
    // again without O_NONBLOCK restores blocking; F_SETFL ignores the access mode bits.
    if (fstat(file.get(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) ||
        TakeShareLock(file.get(), exclusive) != 0 || fcntl(file.get(), F_SETFL, flags) != 0)
      file.reset();
  }
  int f = file.release();
  // Descriptor 0 can be a real one, so callers must judge by the result and not by *fd.
  if (fd) *fd = f >= 0 ? f : 0;
  return f >= 0 ? 0 : 4;
}

int16_t kovReadFile(int fd, void* buf, int32_t n) {
  if (n < 0 || fd < 0 || (n > 0 && !buf)) return 1;
  char* p = (char*)buf;
  int32_t done = 0;
  while (done < n) {
    // One read may deliver less than asked, so the loop goes on from `done`. Reaching the end of
    // the file early gives 1, with the bytes read so far left in buf and the file position moved.
    ssize_t got = read(fd, p + done, (size_t)(n - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 1;
    done += (int32_t)got;
  }
  return 0;
}

int16_t kovSeekFile(int fd, int64_t pos) {
  if (fd < 0 || pos < 0) return 1;
  // A position beyond the end of the file is accepted; a later read there fails as short.
  return lseek(fd, (off_t)pos, SEEK_SET) == (off_t)pos ? 0 : 1;
}

// Does not check its arguments: a count of 0 or less writes nothing and gives 0, so kovWriteFile
// tests them first.
int nc_WriteAll(int fd, const void* buf, int64_t n) {
  const char* p = (const char*)buf;
  int64_t done = 0;
  while (done < n) {
    ssize_t put = write(fd, p + done, (size_t)(n - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 1;
    done += put;
  }
  return 0;
}

int16_t kovWriteFile(int fd, const void* buf, int32_t n) {
  if (n < 0 || fd < 0 || (n > 0 && !buf)) return 1;
  return (int16_t)nc_WriteAll(fd, buf, n);
}
