#include "platform/sys/big_blocks.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {

namespace {
constexpr size_t kPage = 4096;
// From 4 MiB on, whole large pages cost at most a third more than the block needs.
constexpr size_t kRoundFrom = size_t{4} << 20;
std::atomic<size_t> mapped{0};

// The blocks given back and kept, with their sizes: a few, those a game's pools and vectors hold.
struct Kept {
  void* block;
  size_t size;
};
std::mutex kept_lock;
size_t kept_total = 0;  // under kept_lock
std::vector<Kept>& kept() {
  // Never ended: a block may be given back while statics end.
  static auto* const blocks = new std::vector<Kept>();
  return *blocks;
}

// A kept block of exactly `size` bytes, taken out of the kept ones; null when there is none.
void* take_kept(size_t size) {
  std::lock_guard<std::mutex> lock(kept_lock);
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

// Keeps a block given back where the kept blocks stay within kKeptBlocks with it (and the heap has
// room for its entry).
bool keep(void* block, size_t size) noexcept {
  std::lock_guard<std::mutex> lock(kept_lock);
  if (size > kKeptBlocks - kept_total) return false;
  try {
    kept().push_back({block, size});
  } catch (const std::bad_alloc&) {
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
    mapped += size;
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
  mapped += size;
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
    std::lock_guard<std::mutex> lock(kept_lock);
    blocks.swap(kept());
    kept_total = 0;
  }
  for (const Kept& k : blocks) give_back(k.block, k.size);
}

size_t mapped_bytes() { return mapped.load(); }

size_t kept_bytes() {
  std::lock_guard<std::mutex> lock(kept_lock);
  return kept_total;
}

}  // namespace plat
