#include "game/slot_pool.h"

#include <algorithm>
#include <mutex>

#include "platform/sys/big_blocks.h"
#include "platform/sys/fork_lock.h"

#ifdef PLAT_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tav {

namespace {
size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

char* align_up(char* p, size_t to) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  return p + (round_up(at, to) - at);
}

// The lock of all pools. A pool holds it while it maps or gives back a block, so it is taken before
// the blocks' own lock: its fork handlers are registered after theirs, and the handlers that run
// before a fork run in the reverse order of their registration. Taken before the fork, let go
// after it on both sides: no thread is inside a pool when the process is copied, and the child
// finds the lock free and every pool whole.
constinit slot_lock g_pools_lock;

// Registered as the program or library is loaded.
[[maybe_unused]] const int g_fork_handlers = [] {
  plat::HoldBlocksAcrossFork();
  return plat::HoldAcrossFork<pools_lock>();
}();
}  // namespace

slot_lock& pools_lock() { return g_pools_lock; }

// A block mapped from the system, in segments of kSegment bytes aligned to their size. Each segment
// begins with the address of this header (the first segment with the header itself, whose first
// member is that address), so a slot's block is found from the slot's address; no slot crosses a
// segment's start.
struct slot_pool::pool_block {
  pool_block* self = this;
  pool_block* prev = nullptr;  // in the list of blocks with room
  pool_block* next = nullptr;
  bool in_avail = false;
  size_t bytes = 0;
  size_t live = 0;
  void* free = nullptr;  // freed slots, linked through their first bytes
  char* bump = nullptr;  // the next slot never handed out; `end` when there is none
  char* end = nullptr;
};

slot_pool::~slot_pool() {
  // Slots still in use keep their blocks: a pool ends only when its objects have.
  std::lock_guard<slot_lock> lock(g_pools_lock);
  while (avail_) {
    pool_block* b = avail_;
    unlink_avail(b);
    if (b->live == 0) release(b);
  }
}

slot_pool::pool_block* slot_pool::owner(void* slot) {
  const auto at = reinterpret_cast<uintptr_t>(slot) / kSegment * kSegment;
  pool_block** segment = reinterpret_cast<pool_block**>(at);
  POOL_UNPOISON(segment, sizeof(pool_block*));
  pool_block* b = *segment;
  POOL_POISON(segment, sizeof(pool_block*));
  return b;
}

void slot_pool::advance(pool_block* b) {
  char* next = align_up(b->bump + slot_, align_);
  char* segment_end = align_up(b->bump + 1, kSegment);
  if (next + slot_ > segment_end) {
    // The next slot would cross into the next segment: it begins there, after the address.
    if (segment_end >= b->end) {
      b->bump = b->end;
      return;
    }
    POOL_UNPOISON(segment_end, sizeof(pool_block*));
    *reinterpret_cast<pool_block**>(segment_end) = b;
    POOL_POISON(segment_end, sizeof(pool_block*));
    next = align_up(segment_end + sizeof(pool_block*), align_);
  }
  b->bump = next;
}

slot_pool::pool_block* slot_pool::new_block() {
  // Smaller than 1 MiB (which would take a whole large page) until the pool holds one.
  size_t bytes =
      held_ >= kMaxBlock ? kMaxBlock : std::clamp(held_, kMinBlock, plat::kLargeFrom / 2);
  bytes = plat::BlockBytes(bytes);
  void* memory = plat::MapBlock(bytes);
  char* base = static_cast<char*>(memory);
  pool_block* b = new (memory) pool_block();
  b->bytes = bytes;
  b->end = base + bytes;
  b->bump = align_up(base + sizeof(pool_block), align_);
  POOL_POISON(base + sizeof(pool_block), bytes - sizeof(pool_block));
  held_ += bytes;
  ++blocks_;
  push_avail(b);
  return b;
}

void slot_pool::release(pool_block* block) noexcept {
  if (block->in_avail) unlink_avail(block);
  const size_t bytes = block->bytes;
  held_ -= bytes;
  --blocks_;
  POOL_UNPOISON(reinterpret_cast<char*>(block), bytes);
  block->~pool_block();
  plat::UnmapBlock(block, bytes);
}

void slot_pool::unlink_avail(pool_block* block) noexcept {
  if (block->prev)
    block->prev->next = block->next;
  else
    avail_ = block->next;
  if (block->next) block->next->prev = block->prev;
  block->prev = block->next = nullptr;
  block->in_avail = false;
}

void slot_pool::push_avail(pool_block* block) noexcept {
  block->prev = nullptr;
  block->next = avail_;
  if (avail_) avail_->prev = block;
  avail_ = block;
  block->in_avail = true;
}

void* slot_pool::allocate() {
  std::lock_guard<slot_lock> lock(g_pools_lock);
  pool_block* b = avail_ ? avail_ : new_block();
  char* slot = nullptr;
  if (b->free) {
    slot = static_cast<char*>(b->free);
    POOL_UNPOISON(slot, slot_);
    b->free = *reinterpret_cast<void**>(slot);
  } else {
    slot = b->bump;
    POOL_UNPOISON(slot, slot_);
    advance(b);
  }
  ++b->live;
  ++live_;
  if (!b->free && b->bump == b->end) unlink_avail(b);
  return slot;
}

void slot_pool::deallocate(void* p) noexcept {
  if (!p) return;
  std::lock_guard<slot_lock> lock(g_pools_lock);
  pool_block* b = owner(p);
  *reinterpret_cast<void**>(p) = b->free;
  b->free = p;
  POOL_POISON(p, slot_);
  --b->live;
  --live_;
  if (b->live == 0 && !(blocks_ == 1 && b->bytes <= kMinBlock)) {
    release(b);
    return;
  }
  if (!b->in_avail) push_avail(b);
}

size_t slot_pool::held_bytes() const {
  std::lock_guard<slot_lock> lock(g_pools_lock);
  return held_;
}

size_t slot_pool::blocks() const {
  std::lock_guard<slot_lock> lock(g_pools_lock);
  return blocks_;
}

size_t slot_pool::live() const {
  std::lock_guard<slot_lock> lock(g_pools_lock);
  return live_;
}

}  // namespace tav
