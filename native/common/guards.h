// Owners for the native libraries' resources: a memory variable the code made for itself and an
// open file descriptor. Each frees what it holds when it goes out of scope, unless released.
#ifndef NATIVE_COMMON_GUARDS_H
#define NATIVE_COMMON_GUARDS_H

#include <unistd.h>

#include <cstdint>
#include <utility>

#include "native/common/ncommon.h"

namespace native {

// A zero-filled block of the library's own (freed as kovFreeBlock does).
class MemBlock {
 public:
  MemBlock() = default;
  explicit MemBlock(int64_t size) {
    if (size >= 0 && size <= INT32_MAX) kovAllocFixed(&handle_, static_cast<int32_t>(size));
  }
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;
  ~MemBlock() { kovFreeBlock(&handle_); }

  explicit operator bool() const { return handle_ != 0; }
  uint8_t* data() const { return reinterpret_cast<uint8_t*>(handle_); }
  nc_MemVar Handle() const { return handle_; }
  nc_MemVar* Out() { return &handle_; }  // for helpers that hand a block back through a variable
  nc_MemVar release() { return std::exchange(handle_, 0); }

 private:
  nc_MemVar handle_ = 0;
};

// An open file descriptor (kovCloseFile when it goes).
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Runs an export's body: nothing thrown inside leaves the library, the failure status comes back
// instead.
template <class Result, class Body>
Result AtBoundary(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace native

#endif
