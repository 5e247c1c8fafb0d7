// Large blocks of fresh memory mapped from the system, for what a long game holds in bulk (its
// records and cells, its grid, the moves read from its file). A block is aligned to 64 KiB. One of
// 4 MiB or more, or of whole 2 MiB, has its size rounded up to 2 MiB; every block of 2 MiB or more
// is aligned to 2 MiB, and the system is asked to back it with large pages as far as they fit in
// it: the first write into fresh small pages is a large part of a long load. A block's small pages
// are all made at once when it is mapped; its large pages come one at a time as they are first
// written, so the room a growing vector has not filled yet takes no memory. Other blocks are plain
// mappings of whole pages. A block given back is cached: held for the next block of its size,
// which then needs no mapping: the first writes into pages mapped afresh cost far more than writes
// into pages the program has used already, and a new game followed by a load gives back and asks
// again for blocks of the same sizes. The blocks in use and the cached ones together never hold
// more than the blocks in use held at their most: as blocks in use grow beyond that, the largest
// cached ones (of one size, the oldest) go back to the system. The cached blocks hold up to
// kCachedBlocks bytes for as long as the program runs; beyond that, as a long game's blocks are,
// for kCacheFor after they were given back: then they go back to the system, the oldest first, on
// the next call that maps or gives back a block, or on ReleaseExpired. No thread of the library's
// own does it. The blocks are fork-safe: a child may map and give back blocks whatever the parent's
// other threads were doing (the cache's lock is held across a fork, see HoldBlocksAcrossFork).
// Under the address sanitizer every block comes from the heap, where its
// uses and leaks are checked. The blocks in use and those cached are counted, since the heap's own
// count does not see them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

// Defined where the address sanitizer checks the build: what a block holds is then taken from
// the heap, where the sanitizer sees it.
#if defined(__SANITIZE_ADDRESS__)
#define PLAT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_ASAN 1
#endif
#endif

namespace plat {

constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kLargeFrom = size_t{1} << 20;
// The size from which BigAllocator takes its arrays from MapBlock.
constexpr size_t kMappedFrom = size_t{64} << 10;
constexpr size_t kBlockAlign = size_t{64} << 10;
// The most the cached blocks hold together for as long as the program runs.
constexpr size_t kCachedBlocks = size_t{16} << 20;
// How long the blocks cached beyond kCachedBlocks stay cached.
constexpr std::chrono::seconds kCacheFor{10};

// The bytes a block of `bytes` takes: rounded up to the page, or to 2 MiB as said above.
size_t BlockBytes(size_t bytes);
// A block of BlockBytes(bytes) bytes, zeroed, aligned as said above: a cached block of that size
// where there is one, else a new one; std::bad_alloc when the system has none.
void* MapBlock(size_t bytes);
// Gives back a block of MapBlock(bytes): cached as said above, else returned to the system.
void UnmapBlock(void* block, size_t bytes) noexcept;
// The bytes of the blocks in use now (handed out and not given back).
size_t MappedBytes();
// The bytes of the cached blocks.
size_t CachedBytes();
// Returns the cached blocks to the system, and counts the most bytes in use at once from now on.
void ReleaseCached() noexcept;
// Returns to the system the cached blocks given back at or before `now` - kCacheFor, the oldest
// first, while the cached blocks hold more than kCachedBlocks; what every MapBlock and UnmapBlock
// does at the time of the call.
void ReleaseExpired(std::chrono::steady_clock::time_point now) noexcept;

// Puts in place the handlers that take the cache's lock before the process forks and let it go
// after the fork in the parent and the child; done as the program or library starts, and again
// only by the first call. Whoever holds a lock of its own while it maps or gives back blocks calls
// this before it registers that lock's handlers: the handlers that run before a fork run in the
// reverse order of their registration, so its lock is then taken before the cache's, in the order
// a thread takes the two, and the fork cannot wait on a thread that waits on it.
void HoldBlocksAcrossFork();
// The cache's lock: taken by every call that reads or changes the cached blocks or their counts,
// and by the fork handlers; a test holds it as such a call does.
std::mutex& BlocksLock();

// A standard allocator that takes an array of 64 KiB or more from MapBlock, and a smaller one
// from the heap: a vector that holds a long game's rows is backed by large pages from 1 MiB on, and
// the blocks a game's vectors give back serve the next game's.
template <typename T>
struct BigAllocator {
  using value_type = T;
  BigAllocator() = default;
  template <typename U>
  BigAllocator(const BigAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > max_size()) throw std::bad_array_new_length();
    if (n * sizeof(T) >= kMappedFrom) return static_cast<T*>(MapBlock(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) >= kMappedFrom)
      UnmapBlock(p, n * sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  static constexpr size_t max_size() { return (size_t{1} << 48) / sizeof(T); }
  template <typename U>
  bool operator==(const BigAllocator<U>&) const noexcept {
    return true;
  }
};

// Makes room in a vector of BigAllocator for n elements: at least twice the room it had, so that
// a vector grown one element at a time is copied a few times only, and from 1 MiB on whole large
// pages, which the first writes fill far faster than the small pages of the block's tail.
template <typename Vector>
void ReserveBig(Vector& v, size_t n) {
  if (n <= v.capacity()) return;
  constexpr size_t size = sizeof(typename Vector::value_type);
  size_t room = std::max(n, 2 * v.capacity());
  if (room * size >= kLargeFrom)
    room = (room * size + kLargePage - 1) / kLargePage * kLargePage / size;
  v.reserve(room);
}

}  // namespace plat
