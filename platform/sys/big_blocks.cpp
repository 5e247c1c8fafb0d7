#include "platform/sys/big_blocks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/fork_lock.h"

namespace plat {

namespace {
constexpr size_t kPage = 4096;
// From 4 MiB on, whole large pages cost at most a third more than the block needs.
constexpr size_t kRoundFrom = size_t{4} << 20;

using Clock = std::chrono::steady_clock;

// A block given back and held for reuse, with its size and when it was given back.
struct Cached {
  void* block;
  size_t size;
  Clock::time_point given;
};

// The blocks held for reuse, the oldest first (a few: those a game's pools and vectors hold), and
// the counts of the blocks in use. Changed under `lock` only; the counts are atomic so that they
// may be read without it.
struct Cache {
  std::mutex lock;
  std::vector<Cached> blocks;
  size_t total = 0;               // the bytes of `blocks`
  std::atomic<size_t> in_use{0};  // the bytes of the blocks handed out and not given back
  std::atomic<size_t> most{0};    // the most bytes in use at once (since ReleaseCached)
};

// The cache, in place as the program is loaded (no first call makes it, so none can wait for
// another that was making it when the process forked) and never ended: a block may be given back
// while statics end.
union KeptCache {
  Cache cache;
  ~KeptCache() {}
};
constinit KeptCache g_kept{};

Cache& TheCache() { return g_kept.cache; }

// Registered as the program or library is loaded.
[[maybe_unused]] const bool g_held_across_fork = (HoldBlocksAcrossFork(), true);

// Counts a block handed out. Under the lock.
void CountInUse(Cache& c, size_t size) {
  const size_t now = c.in_use += size;
  if (now > c.most) c.most = now;
}

// The most the cached blocks may hold now: the bytes by which the blocks in use held more at their
// most than they hold now; so the blocks in use and the cached ones together, all of them in
// memory, never hold more than the blocks in use held at once. Under the lock.
size_t CacheBound(const Cache& c) {
  const size_t in_use = c.in_use, most = c.most;
  return most > in_use ? most - in_use : 0;
}

// Returns a block to the system.
void GiveBack(void* block, size_t size) noexcept {
#ifdef PLAT_ASAN
  (void)size;
  std::free(block);
#else
  munmap(block, size);
#endif
}

// Takes out of the cached blocks, into `out`, one that is to go back to the system at `now`: while
// they hold more than CacheBound, the largest (the oldest of that size), so that the many blocks
// of a game's pools stay for the load that grows; else, while they hold more than kCachedBlocks,
// the oldest where it was given back kCacheFor before `now` or earlier. Answers false when none
// is. Under the lock.
bool TakeDue(Cache& c, Clock::time_point now, Cached& out) {
  if (c.blocks.empty()) return false;
  size_t at = 0;
  if (c.total > CacheBound(c)) {
    for (size_t i = 1; i < c.blocks.size(); ++i)
      if (c.blocks[i].size > c.blocks[at].size) at = i;
  } else if (c.total <= kCachedBlocks || c.blocks.front().given + kCacheFor > now) {
    return false;
  }
  out = c.blocks[at];
  c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(at));
  c.total -= out.size;
  return true;
}

// Returns to the system the cached blocks due at `now`, one at a time, the lock not held while the
// system takes a block back.
void GiveBackDue(Clock::time_point now) noexcept {
  Cache& c = TheCache();
  for (;;) {
    Cached due{};
    {
      std::lock_guard<std::mutex> lock(c.lock);
      if (!TakeDue(c, now, due)) return;
    }
    GiveBack(due.block, due.size);
  }
}

// A cached block of exactly `size` bytes, taken out of the cache and counted in use; null when
// there is none. The last given back of that size first: its pages are the likeliest still in the
// processor's caches.
void* TakeCached(size_t size) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.lock);
  for (size_t i = c.blocks.size(); i-- > 0;) {
    if (c.blocks[i].size != size) continue;
    void* block = c.blocks[i].block;
    c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(i));
    c.total -= size;
    CountInUse(c, size);
    return block;
  }
  return nullptr;
}

// Counts a block given back, and holds it for reuse where the cached blocks stay within
// CacheBound with it (and the heap has room for its entry); answers whether it was.
bool CacheBlock(void* block, size_t size) noexcept {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.lock);
  c.in_use -= size;
  const size_t bound = CacheBound(c);
  if (c.total > bound || size > bound - c.total) return false;
  try {
    c.blocks.push_back({block, size, Clock::now()});
  } catch (const std::exception&) {
    return false;
  }
  c.total += size;
  return true;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

bool OnLargePages(size_t bytes) {
  return bytes >= kRoundFrom || (bytes > 0 && bytes % kLargePage == 0);
}

// A block of 2 MiB or more is aligned to 2 MiB even where its size is not rounded to large pages:
// its whole large pages then lie on large pages, and only its tail on small ones.
size_t BlockAlign(size_t size) { return size >= kLargePage ? kLargePage : kBlockAlign; }

#ifndef PLAT_ASAN
// Whether the system gives large pages to a mapping that asks for them, as its setting says
// ("always" or "madvise" chosen); read by the first call, and by any call that comes while it
// reads: no call waits for another (one that a fork cut short would leave the child waiting).
bool LargePagesGiven() {
  static constinit std::atomic<int> given{-1};
  const int known = given.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  bool on = false;
  const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[128] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    on = n > 0 && (std::strstr(text, "[always]") || std::strstr(text, "[madvise]"));
  }
  given.store(on ? 1 : 0, std::memory_order_relaxed);
  return on;
}

// Zeroes a cached block for its next use. Its pages in memory are written as they are; those not
// in memory, never written or swapped out, are dropped, to come back zeroed on first write: a
// vector's room it never filled stays out of memory.
void ZeroForReuse(char* block, size_t size) {
  constexpr size_t kPagesAsked = 512;
  unsigned char resident[kPagesAsked];
  for (size_t at = 0; at < size; at += kPagesAsked * kPage) {
    const size_t span = std::min(kPagesAsked * kPage, size - at);
    char* const part = block + at;
    if (mincore(part, span, resident) != 0) {
      std::memset(part, 0, span);
      continue;
    }
    const size_t pages = span / kPage;
    for (size_t i = 0; i < pages;) {
      const bool in_memory = resident[i] & 1;
      size_t j = i + 1;
      while (j < pages && bool(resident[j] & 1) == in_memory) ++j;
      if (in_memory)
        std::memset(part + i * kPage, 0, (j - i) * kPage);
      else if (madvise(part + i * kPage, (j - i) * kPage, MADV_DONTNEED) != 0)
        std::memset(part + i * kPage, 0, (j - i) * kPage);
      i = j;
    }
  }
}
#endif

// A new block of `size` bytes from the system, zeroed.
void* MapFresh(size_t size) {
  const size_t align = BlockAlign(size);
#ifdef PLAT_ASAN
  void* block = nullptr;
  if (posix_memalign(&block, align, size) != 0) throw std::bad_alloc();
  std::memset(block, 0, size);
  return block;
#else
  // An alignment more than needed, then the ends outside the aligned block given back.
  const size_t span = size + align;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(p);
  char* block = start + (RoundUp(reinterpret_cast<uintptr_t>(start), align) -
                         reinterpret_cast<uintptr_t>(start));
  if (block > start) munmap(start, static_cast<size_t>(block - start));
  char* tail = block + size;
  if (tail < start + span) munmap(tail, static_cast<size_t>(start + span - tail));
  // The pages on small pages are all made in one call, rather than by a fault on the first write
  // into each; the whole large pages come one at a first write, so a vector's room it has not
  // filled yet takes no memory. Where the system refuses either, the pages come on first write.
  size_t small_from = 0;
#ifdef MADV_HUGEPAGE
  if (align == kLargePage && madvise(block, size, MADV_HUGEPAGE) == 0 && LargePagesGiven())
    small_from = size / kLargePage * kLargePage;
#endif
#ifdef MADV_POPULATE_WRITE
  if (small_from < size) (void)madvise(block + small_from, size - small_from, MADV_POPULATE_WRITE);
#endif
  return block;
#endif
}
}  // namespace

// A process that forks while another of its threads holds the lock would have a child whose next
// block waits for ever: the lock is taken before the fork and let go after it on both sides.
void HoldBlocksAcrossFork() {
  static const int registered = HoldAcrossFork<BlocksLock>();
  (void)registered;
}

std::mutex& BlocksLock() { return TheCache().lock; }

size_t BlockBytes(size_t bytes) {
  return OnLargePages(bytes) ? RoundUp(bytes, kLargePage) : RoundUp(bytes, kPage);
}

void* MapBlock(size_t bytes) {
  const size_t size = BlockBytes(bytes);
  void* block = TakeCached(size);
  if (block) {
    // It holds what it held when it was given back.
#ifdef PLAT_ASAN
    std::memset(block, 0, size);
#else
    ZeroForReuse(static_cast<char*>(block), size);
#endif
  } else {
    block = MapFresh(size);
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.lock);
    CountInUse(c, size);
  }
  GiveBackDue(Clock::now());
  return block;
}

void UnmapBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  const size_t size = BlockBytes(bytes);
  if (!CacheBlock(block, size)) GiveBack(block, size);
  GiveBackDue(Clock::now());
}

void ReleaseCached() noexcept {
  std::vector<Cached> blocks;
  {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.lock);
    blocks.swap(c.blocks);
    c.total = 0;
    c.most = c.in_use.load();
  }
  for (const Cached& k : blocks) GiveBack(k.block, k.size);
}

void ReleaseExpired(std::chrono::steady_clock::time_point now) noexcept { GiveBackDue(now); }

size_t MappedBytes() { return TheCache().in_use.load(); }

size_t CachedBytes() {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.total;
}

}  // namespace plat
