#include "platform/sys/big_blocks.h"

#include <sys/mman.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

namespace {
constexpr size_t kPage = 4096;
// From 4 MiB on, whole large pages cost at most a third more than the block needs.
constexpr size_t kRoundFrom = size_t{4} << 20;
std::atomic<size_t> mapped{0};
std::atomic<size_t> peak{0};  // the most bytes in use at once (since release_kept)

// Counts a block handed out.
void count_in_use(size_t size) {
  const size_t now = mapped += size;
  size_t most = peak.load();
  while (now > most && !peak.compare_exchange_weak(most, now)) {
  }
}

using Clock = std::chrono::steady_clock;

// The blocks given back and kept, with their sizes and when they were given back, the oldest
// first: a few, those a game's pools and vectors hold.
struct Kept {
  void* block;
  size_t size;
  Clock::time_point given;
};
// Never ended: a block may be given back, and the keeping thread may wait, while statics end.
std::mutex& kept_lock() {
  static auto* const lock = new std::mutex();
  return *lock;
}
std::condition_variable& kept_changed() {
  static auto* const changed = new std::condition_variable();
  return *changed;
}
// Under kept_lock.
size_t kept_total = 0;
bool keeper_runs = false;
std::vector<Kept>& kept() {
  static auto* const blocks = new std::vector<Kept>();
  return *blocks;
}

void give_back(void* block, size_t size) noexcept;

// A kept block of exactly `size` bytes, taken out of the kept ones; null when there is none. The
// last given back of that size first: its pages are the likeliest still in the caches.
void* take_kept(size_t size) {
  std::lock_guard<std::mutex> lock(kept_lock());
  std::vector<Kept>& blocks = kept();
  for (size_t i = blocks.size(); i-- > 0;) {
    if (blocks[i].size != size) continue;
    void* block = blocks[i].block;
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
    kept_total -= size;
    return block;
  }
  return nullptr;
}

// Takes out of the kept blocks, into `out`, those due at `now`, the oldest first, while the kept
// ones hold more than kKeptBlocks. Under kept_lock.
void take_expired(Clock::time_point now, std::vector<Kept>& out) {
  std::vector<Kept>& blocks = kept();
  size_t n = 0;
  while (n < blocks.size() && kept_total > kKeptBlocks && blocks[n].given + kKeepFor <= now) {
    kept_total -= blocks[n].size;
    ++n;
  }
  out.assign(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(n));
  blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(n));
}

// The keeping thread: returns the blocks kept beyond kKeptBlocks as they fall due, and ends when
// the kept ones hold kKeptBlocks or less.
void keeper() noexcept {
  std::unique_lock<std::mutex> lock(kept_lock());
  std::vector<Kept> due;
  while (kept_total > kKeptBlocks) {
    take_expired(Clock::now(), due);
    if (!due.empty()) {
      lock.unlock();
      for (const Kept& k : due) give_back(k.block, k.size);
      due.clear();
      lock.lock();
      continue;
    }
    // The oldest block falls due first; a block taken or released wakes the thread earlier.
    if (kept_total > kKeptBlocks) kept_changed().wait_until(lock, kept().front().given + kKeepFor);
  }
  keeper_runs = false;
}

// Keeps a block given back where the kept blocks stay within kKeptBlocks with it, or, for
// kKeepFor, within the most bytes in use at once (and the heap has room for its entry and the
// system for the keeping thread).
bool keep(void* block, size_t size) noexcept {
  std::lock_guard<std::mutex> lock(kept_lock());
  const size_t bound = std::max(kKeptBlocks, peak.load());
  if (kept_total > bound || size > bound - kept_total) return false;
  try {
    if (kept_total + size > kKeptBlocks && !keeper_runs) {
      std::thread(keeper).detach();
      keeper_runs = true;
    }
    kept().push_back({block, size, Clock::now()});
  } catch (const std::exception&) {
    return false;
  }
  kept_total += size;
  return true;
}

// Returns a block to the system.
void give_back(void* block, size_t size) noexcept {
#ifdef PLAT_ASAN
  (void)size;
  std::free(block);
#else
  munmap(block, size);
#endif
}

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

bool on_large_pages(size_t bytes) {
  return bytes >= kRoundFrom || (bytes > 0 && bytes % kLargePage == 0);
}

// A block of 2 MiB or more is aligned to 2 MiB even where its size is not rounded to large pages:
// its whole large pages then lie on large pages, and only its tail on small ones.
size_t block_align(size_t size) { return size >= kLargePage ? kLargePage : kBlockAlign; }
}  // namespace

size_t block_bytes(size_t bytes) {
  return on_large_pages(bytes) ? round_up(bytes, kLargePage) : round_up(bytes, kPage);
}

void* map_block(size_t bytes) {
  const size_t size = block_bytes(bytes);
  if (void* block = take_kept(size)) {
    // Its pages are made already; it holds what it held when it was given back.
    std::memset(block, 0, size);
    count_in_use(size);
    return block;
  }
  const size_t align = block_align(size);
#ifdef PLAT_ASAN
  void* block = nullptr;
  if (posix_memalign(&block, align, size) != 0) throw std::bad_alloc();
  std::memset(block, 0, size);
#else
  // An alignment more than needed, then the ends outside the aligned block given back.
  const size_t span = size + align;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(p);
  char* block = start + (round_up(reinterpret_cast<uintptr_t>(start), align) -
                         reinterpret_cast<uintptr_t>(start));
  if (block > start) munmap(start, static_cast<size_t>(block - start));
  char* tail = block + size;
  if (tail < start + span) munmap(tail, static_cast<size_t>(start + span - tail));
#ifdef MADV_HUGEPAGE
  if (align == kLargePage) (void)madvise(block, size, MADV_HUGEPAGE);  // advice only
#endif
#ifdef MADV_POPULATE_WRITE
  // All of the block's pages in one call, rather than a fault on the first write into each; where
  // the system refuses, the pages come on first write as before.
  (void)madvise(block, size, MADV_POPULATE_WRITE);
#endif
#endif
  count_in_use(size);
  return block;
}

void unmap_block(void* block, size_t bytes) noexcept {
  if (!block) return;
  const size_t size = block_bytes(bytes);
  mapped -= size;
  if (keep(block, size)) return;
  give_back(block, size);
}

void release_kept() noexcept {
  std::vector<Kept> blocks;
  {
    std::lock_guard<std::mutex> lock(kept_lock());
    blocks.swap(kept());
    kept_total = 0;
    peak = mapped.load();
  }
  kept_changed().notify_all();
  for (const Kept& k : blocks) give_back(k.block, k.size);
}

void release_expired(std::chrono::steady_clock::time_point now) noexcept {
  std::vector<Kept> due;
  {
    std::lock_guard<std::mutex> lock(kept_lock());
    take_expired(now, due);
  }
  kept_changed().notify_all();
  for (const Kept& k : due) give_back(k.block, k.size);
}

size_t mapped_bytes() { return mapped.load(); }

size_t kept_bytes() {
  std::lock_guard<std::mutex> lock(kept_lock());
  return kept_total;
}

}  // namespace plat
