// Memory for the objects a game holds one or more of per ply (move records, move cells): slots of
// one size carved from blocks mapped from the system (platform/sys/big_blocks.h). A long game costs
// a few blocks instead of an allocation per object. Blocks double from 64 KiB to 512 KiB, and stay
// there until the pool holds 2 MiB; from there on each is a 2 MiB block on a large page. The unused
// end of the last block is thus at most half of a short game's blocks and 2 MiB of a long one's. A
// freed slot is reused; a block whose slots are all free is given back at once (but the last small
// one, kept against churn), so a new game returns a long game's memory. Free slots are poisoned for
// the address sanitizer. Thread-safe: one lock serves all pools, and it is held across a fork, so a
// child of a process that forks while another thread is in a pool takes and gives back slots as its
// parent does.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace tav {

// A lock for the pools' few instructions at a time: taken with one atomic exchange when free (a
// record or a cell a ply takes and gives back a slot or two), waited for by giving the thread's
// turn away when not.
class slot_lock {
 public:
  constexpr slot_lock() = default;
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

// The lock all pools share: taken by every call on a pool, and held across a fork; a test holds it
// as such a call does.
slot_lock& pools_lock();

class slot_pool {
 public:
  static constexpr size_t kMinBlock = size_t{64} << 10;
  static constexpr size_t kMaxBlock = size_t{2} << 20;  // a large page

  // Blocks are made of segments of this size, aligned to it.
  static constexpr size_t kSegment = size_t{64} << 10;
  static constexpr size_t kMaxSlot = 4096;
  // Slots of `size` bytes aligned to `align` (a power of two); std::invalid_argument when either is
  // more than kMaxSlot. A pool takes no block until its first slot is asked, so one can be made
  // as the program is loaded (pool_of).
  constexpr slot_pool(size_t size, size_t align)
      : align_(std::max({align, alignof(void*)})),
        slot_(round_to(std::max({size, sizeof(void*)}), align_)) {
    // A segment holds many slots; larger objects belong to the heap.
    if (align_ > kMaxSlot || slot_ > kMaxSlot)
      throw std::invalid_argument("slot_pool: slot too large");
  }
  ~slot_pool();
  slot_pool(const slot_pool&) = delete;
  slot_pool& operator=(const slot_pool&) = delete;

  // A slot; std::bad_alloc when the system has no block to map.
  void* allocate();
  // Gives back a slot of this pool (null is ignored).
  void deallocate(void* slot) noexcept;

  size_t slot_size() const { return slot_; }
  // What the pool holds in its mapped blocks (bytes, then blocks), and the slots in use.
  size_t held_bytes() const;
  size_t blocks() const;
  size_t live() const;

 private:
  struct pool_block;
  pool_block* new_block();
  static pool_block* owner(void* slot);
  // Moves the block's next never-used slot on by one.
  void advance(pool_block* block);
  void release(pool_block* block) noexcept;
  void unlink_avail(pool_block* block) noexcept;
  void push_avail(pool_block* block) noexcept;
  static constexpr size_t round_to(size_t n, size_t to) { return (n + to - 1) / to * to; }

  const size_t align_;
  const size_t slot_;            // the object's bytes, rounded up to the alignment
  pool_block* avail_ = nullptr;  // blocks with a free slot or room at their end
  size_t held_ = 0;
  size_t blocks_ = 0;
  size_t live_ = 0;
};

// The pool of objects of type T: in place as the program is loaded, so that no first use makes it
// (a first use that a fork interrupts would leave the child's first use waiting for ever), and
// never ended (objects may be freed while statics end).
template <typename T>
union kept_pool {
  slot_pool pool{sizeof(T), alignof(T)};
  ~kept_pool() {}
};
template <typename T>
constinit kept_pool<T> kept_pool_of{};

template <typename T>
slot_pool& pool_of() {
  return kept_pool_of<T>.pool;
}

// A standard allocator over pool_of<T>() for one object at a time (std::allocate_shared); more
// than one object at a time goes to the heap.
template <typename T>
struct pool_allocator {
  using value_type = T;
  pool_allocator() = default;
  template <typename U>
  pool_allocator(const pool_allocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(pool_of<T>().allocate());
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1)
      pool_of<T>().deallocate(p);
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const pool_allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace tav
