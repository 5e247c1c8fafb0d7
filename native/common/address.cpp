// Address checks for caller memory. The kernel copies through the process's own address space
// (process_vm_readv / process_vm_writev on this process): a byte that is not mapped, or not
// mapped with the wanted permission, makes the call stop short with EFAULT instead of faulting.
// One byte of every page of a range is probed, many pages per call, so the cost grows with the
// range, never with the number of the process's mappings, and no lock is taken.
#include "native/common/ncommon.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uintptr_t kPage = 4096;  // the smallest page: probing more often than needed is harmless
constexpr int kBatch = 64;         // pages probed by one call

enum class ProbeResult { ok, fault, unavailable };

ProbeResult Transfer(bool write, void* local, size_t n, void* remote) {
  iovec mine{local, n};
  iovec theirs{remote, n};
  ssize_t done = write ? process_vm_writev(getpid(), &mine, 1, &theirs, 1, 0)
                       : process_vm_readv(getpid(), &mine, 1, &theirs, 1, 0);
  if (done == static_cast<ssize_t>(n)) return ProbeResult::ok;
  if (done < 0 && (errno == ENOSYS || errno == EPERM)) return ProbeResult::unavailable;
  return ProbeResult::fault;
}

// Reads one byte of each of up to kBatch pages starting at the page of `first` into `bytes`.
ProbeResult ProbePages(bool write, uintptr_t first, uintptr_t last) {
  iovec theirs[kBatch];
  unsigned char bytes[kBatch];
  int count = 0;
  for (uintptr_t page = first & ~(kPage - 1);; page += kPage) {
    uintptr_t at = std::max(page, first);
    theirs[count] = iovec{reinterpret_cast<void*>(at), 1};
    ++count;
    if (page >= (last & ~(kPage - 1)) || count == kBatch) break;
  }
  iovec mine{bytes, static_cast<size_t>(count)};
  ssize_t got = process_vm_readv(getpid(), &mine, 1, theirs, static_cast<unsigned long>(count), 0);
  if (got < 0 && (errno == ENOSYS || errno == EPERM)) return ProbeResult::unavailable;
  if (got != count) return ProbeResult::fault;
  if (!write) return ProbeResult::ok;
  // The same bytes go back: a page that is mapped read-only refuses them.
  got = process_vm_writev(getpid(), &mine, 1, theirs, static_cast<unsigned long>(count), 0);
  if (got < 0 && (errno == ENOSYS || errno == EPERM)) return ProbeResult::unavailable;
  return got == count ? ProbeResult::ok : ProbeResult::fault;
}

// Where the kernel refuses the calls above: /proc/self/maps, read once per check.
bool MappedByList(uintptr_t begin, uintptr_t end, char perm, int perm_index) {
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return false;
  char* line = nullptr;
  size_t cap = 0;
  uintptr_t cursor = begin;
  bool ok = false;
  while (getline(&line, &cap, maps) > 0) {
    unsigned long lo = 0, hi = 0;
    char perms[5] = {0};
    if (std::sscanf(line, "%lx-%lx %4s", &lo, &hi, perms) != 3) continue;
    if (hi <= cursor) continue;
    if (lo > cursor || perms[perm_index] != perm) break;
    cursor = hi;
    if (cursor >= end) {
      ok = true;
      break;
    }
  }
  std::free(line);
  std::fclose(maps);
  return ok;
}

bool RangeUsable(const void* p, int64_t n, bool write) {
  if (n < 0) return false;
  if (n == 0) return true;
  uintptr_t begin = reinterpret_cast<uintptr_t>(p);
  if (begin == 0 || static_cast<uint64_t>(n) > UINTPTR_MAX - begin) return false;
  uintptr_t last = begin + static_cast<uintptr_t>(n) - 1;
  for (uintptr_t at = begin;;) {
    ProbeResult probe = ProbePages(write, at, last);
    if (probe == ProbeResult::unavailable)
      return MappedByList(begin, last + 1, write ? 'w' : 'r', write ? 1 : 0);
    if (probe == ProbeResult::fault) return false;
    uintptr_t next_page = (at & ~(kPage - 1)) + kBatch * kPage;
    if (next_page > last || next_page < at) return true;
    at = next_page;
  }
}

}  // namespace

int nc_RangeReadable(const void* p, int64_t n) { return RangeUsable(p, n, false) ? 1 : 0; }

int nc_RangeWritable(const void* p, int64_t n) { return RangeUsable(p, n, true) ? 1 : 0; }

int nc_ReadChecked(const void* p, void* out, int64_t n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  if (!p) return 0;
  ProbeResult probe = Transfer(false, out, static_cast<size_t>(n), const_cast<void*>(p));
  if (probe == ProbeResult::unavailable) {
    if (!nc_RangeReadable(p, n)) return 0;
    std::memcpy(out, p, static_cast<size_t>(n));
    return 1;
  }
  return probe == ProbeResult::ok ? 1 : 0;
}

int64_t nc_TextLength(const char* text) {
  if (!text) return -1;
  uintptr_t at = reinterpret_cast<uintptr_t>(text);
  char chunk[256];
  int64_t length = 0;
  for (;;) {
    // Never across a page end in one read: the next page may be unmapped while the text ends here.
    size_t n = std::min<uintptr_t>(sizeof chunk, kPage - (at & (kPage - 1)));
    if (!nc_ReadChecked(reinterpret_cast<const void*>(at), chunk, static_cast<int64_t>(n)))
      return -1;
    if (const void* zero = std::memchr(chunk, 0, n))
      return length + (static_cast<const char*>(zero) - chunk);
    length += static_cast<int64_t>(n);
    if (at + n < at || length > INT32_MAX) return -1;
    at += n;
  }
}
