// The pool of move records and cells: slots apart and aligned, reused, grown in blocks within the
// stated waste, and given back when their objects end, as a game ends its moves.
#include "game/slot_pool.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/cmovecell.h"
#include "platform/sys/big_blocks.h"
#include "game_fixture.h"
#include "support/fork_loop.h"

namespace gametest {

using tav::slot_pool;

struct PoolCase {
  size_t size;
  size_t align;
};

class SlotPoolShape : public ::testing::TestWithParam<PoolCase> {};

// Every slot is aligned, and each can be written whole without reaching another: a pattern written
// into each stays until the slot is given back, through frees and reuse in a shuffled order.
TEST_P(SlotPoolShape, SlotsAreAlignedAndApart) {
  const PoolCase c = GetParam();
  slot_pool pool(c.size, c.align);
  std::mt19937 random(7);
  struct Held {
    unsigned char* p;
    unsigned char mark;
  };
  std::vector<Held> held;
  unsigned char mark = 0;
  auto take = [&] {
    auto* p = static_cast<unsigned char*>(pool.allocate());
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u);
    ++mark;
    std::memset(p, mark, c.size);
    held.push_back({p, mark});
  };
  auto intact = [&] {
    for (const Held& h : held)
      for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(h.p[i], h.mark) << "slot byte " << i;
  };
  // More than one block's worth, so that slots come from several blocks.
  const size_t n = 3 * slot_pool::kMinBlock / c.size + 5;
  for (size_t i = 0; i < n; ++i) take();
  intact();
  std::shuffle(held.begin(), held.end(), random);
  for (size_t i = 0; i < n / 2; ++i) {
    pool.deallocate(held.back().p);
    held.pop_back();
  }
  EXPECT_EQ(pool.live(), held.size());
  for (size_t i = 0; i < n / 2; ++i) take();
  intact();
  std::vector<unsigned char*> seen;
  for (const Held& h : held) seen.push_back(h.p);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  for (const Held& h : held) pool.deallocate(h.p);
  EXPECT_EQ(pool.live(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SlotPoolShape,
                         ::testing::Values(PoolCase{1, 1}, PoolCase{8, 8}, PoolCase{56, 8},
                                           PoolCase{144, 8}, PoolCase{24, 16}, PoolCase{100, 64}));

// Slots given back are handed out again before the pool grows, from a full block as from one
// with room.
TEST(SlotPool, FreedSlotsAreReused) {
  slot_pool pool(40, 8);
  std::vector<void*> taken;
  // Three blocks, the first two full, and a few slots of the third.
  while (pool.blocks() < 3) taken.push_back(pool.allocate());
  for (int i = 0; i < 5; ++i) taken.push_back(pool.allocate());
  const size_t held = pool.held_bytes();
  // Two of the first block; then one of the first block and one of the last.
  for (auto [a, b] : {std::pair<size_t, size_t>{3, 4}, {0, taken.size() - 2}}) {
    std::vector<void*> freed = {taken[a], taken[b]};
    for (void* p : freed) pool.deallocate(p);
    std::vector<void*> again = {pool.allocate(), pool.allocate()};
    std::sort(freed.begin(), freed.end());
    std::sort(again.begin(), again.end());
    ASSERT_EQ(again, freed);
  }
  EXPECT_EQ(pool.held_bytes(), held);
  for (void* p : taken) pool.deallocate(p);
}

// Blocks double from 64 KiB to 512 KiB, then 512 KiB blocks until 2 MiB, then 2 MiB blocks: what
// the pool holds is at most twice what it hands out, and beyond 2 MiB handed out at most 2 MiB more
// (counting what a block loses to its header and a segment to its block's address and the end
// that holds no whole slot). When every slot is back, at most one 64 KiB block is kept.
TEST(SlotPool, HoldsWithinTheWasteAndGivesAllBack) {
  constexpr size_t kSlot = 152;
  slot_pool pool(kSlot, 8);
  const size_t large = size_t{2} << 20;
  std::vector<void*> taken;
  for (size_t i = 0; i < 100000; ++i) {
    taken.push_back(pool.allocate());
    const size_t held = pool.held_bytes();
    const size_t used =
        taken.size() * kSlot + held / slot_pool::kSegment * (kSlot + 16) + pool.blocks() * 128;
    ASSERT_LE(held, std::max(2 * used, size_t{64} << 10)) << taken.size() << " slots";
    if (used > large) {
      ASSERT_LE(held, used + large) << taken.size() << " slots";
    }
  }
  EXPECT_GE(pool.held_bytes(), taken.size() * kSlot);
  // Given back from the first: blocks go as they empty.
  for (void* p : taken) pool.deallocate(p);
  EXPECT_LE(pool.held_bytes(), size_t{64} << 10);
  EXPECT_LE(pool.blocks(), 1u);
  // And from the last.
  taken.clear();
  for (size_t i = 0; i < 20000; ++i) taken.push_back(pool.allocate());
  std::reverse(taken.begin(), taken.end());
  for (void* p : taken) pool.deallocate(p);
  EXPECT_LE(pool.held_bytes(), size_t{64} << 10);
}

// The kept small block does not hold a large pool: one slot taken and given back over and over
// once the pool is empty keeps one block.
TEST(SlotPool, ChurnOnAnEmptyPoolKeepsOneBlock) {
  slot_pool pool(64, 8);
  for (int i = 0; i < 1000; ++i) pool.deallocate(pool.allocate());
  EXPECT_EQ(pool.blocks(), 1u);
  EXPECT_EQ(pool.live(), 0u);
}

struct BlockCase {
  size_t asked;
  size_t bytes;  // pages of 4 KiB below 1 MiB, large pages of 2 MiB from there
  size_t align;  // 64 KiB, or 2 MiB from 2 MiB on
};

class BigBlocks : public ::testing::TestWithParam<BlockCase> {};

// A block takes whole pages, is aligned, zeroed and counted while it is mapped.
TEST_P(BigBlocks, SizedAlignedAndCounted) {
  const BlockCase c = GetParam();
  EXPECT_EQ(plat::BlockBytes(c.asked), c.bytes);
  const size_t before = plat::MappedBytes();
  auto* p = static_cast<unsigned char*>(plat::MapBlock(c.asked));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u);
  EXPECT_EQ(plat::MappedBytes(), before + c.bytes);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[c.bytes - 1], 0);
  p[c.bytes - 1] = 1;
  plat::UnmapBlock(p, c.asked);
  EXPECT_EQ(plat::MappedBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BigBlocks,
                         ::testing::Values(BlockCase{1, 4096, 64 << 10},
                                           BlockCase{4096, 4096, 64 << 10},
                                           BlockCase{4097, 8192, 64 << 10},
                                           BlockCase{(2 << 20) - 1, 2 << 20, 2 << 20},
                                           BlockCase{2 << 20, 2 << 20, 2 << 20},
                                           BlockCase{(2 << 20) + 1, (2 << 20) + 4096, 2 << 20},
                                           BlockCase{(4 << 20) - 1, 4 << 20, 2 << 20},
                                           BlockCase{(4 << 20) + 1, 6 << 20, 2 << 20}));

// A vector of 64 KiB or more lies in a mapped block, of whole pages, of whole large pages from 4
// MiB on; a smaller one on the heap.
TEST(BigBlocks, VectorsOfALongGameAreMapped) {
  const size_t before = plat::MappedBytes();
  {
    std::vector<int32_t, plat::BigAllocator<int32_t>> small(1000, 7);
    EXPECT_EQ(plat::MappedBytes(), before);
    std::vector<int32_t, plat::BigAllocator<int32_t>> below(16383, 7);  // 65,532 bytes
    EXPECT_EQ(plat::MappedBytes(), before);
    std::vector<int32_t, plat::BigAllocator<int32_t>> from(16384, 7);  // 65,536 bytes
    EXPECT_EQ(plat::MappedBytes(), before + 65536);
    std::vector<int32_t, plat::BigAllocator<int32_t>> pages(20000, 7);  // 80,000 bytes: 20 pages
    EXPECT_EQ(plat::MappedBytes(), before + 65536 + 81920);
    const size_t small_blocks = 65536 + 81920;
    std::vector<int32_t, plat::BigAllocator<int32_t>> mid(300000, 7);  // 1,200,000 bytes
    EXPECT_EQ(plat::MappedBytes(), before + small_blocks + 1200128);
    std::vector<int32_t, plat::BigAllocator<int32_t>> large(1100000, 7);  // 4,400,000 bytes
    EXPECT_EQ(plat::MappedBytes(), before + small_blocks + 1200128 + (size_t{6} << 20));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % (size_t{2} << 20), 0u);
    EXPECT_EQ(mid[299999] + large[1099999] + below[16382] + from[16383] + pages[19999], 35);
  }
  EXPECT_EQ(plat::MappedBytes(), before);
}

// A vector grown one element at a time, as a long game's rows grow: its room at least doubles at
// each move (a few copies for a million elements), and from 1 MiB on it takes whole large pages.
// Rows of 24 bytes, as a move list's.
TEST(BigBlocks, VectorsGrownForALongGameTakeWholeLargePages) {
  struct Row {
    char bytes[24];
  };
  const size_t before = plat::MappedBytes();
  {
    std::vector<Row, plat::BigAllocator<Row>> rows;
    int moves = 0;
    const Row* at = nullptr;
    for (size_t n = 1; n <= 100000; ++n) {
      plat::ReserveBig(rows, n);
      rows.resize(n);
      if (rows.data() != at) ++moves;
      at = rows.data();
    }
    EXPECT_LE(moves, 18);  // 2^17 rows of room is more than 100,000
    // 2,400,000 bytes in two large pages: no more than twice the rows' bytes.
    EXPECT_EQ(plat::MappedBytes() - before, size_t{4} << 20);
    // 150,000 rows made at once, 3,600,000 bytes: two large pages more.
    std::vector<Row, plat::BigAllocator<Row>> grid;
    plat::ReserveBig(grid, 150000);
    EXPECT_EQ(plat::MappedBytes() - before, size_t{8} << 20);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grid.data()) % (size_t{2} << 20), 0u);
    // Under 64 KiB the room is the heap's.
    std::vector<Row, plat::BigAllocator<Row>> small;
    plat::ReserveBig(small, 1000);
    EXPECT_GE(small.capacity(), 1000u);
    EXPECT_EQ(plat::MappedBytes() - before, size_t{8} << 20);
  }
  EXPECT_EQ(plat::MappedBytes(), before);
}

// A block given back is cached for the next block of its size, and comes back zeroed. A block of
// another size is a new one, and the cached block goes back to the system as it is mapped: with it,
// more would be held than was ever in use at once.
TEST(BigBlocks, BlocksGivenBackAreCachedForTheNextOfTheirSize) {
  constexpr size_t kPage2M = size_t{2} << 20, k64K = size_t{64} << 10;
  plat::ReleaseCached();
  EXPECT_EQ(plat::CachedBytes(), 0u);
  const size_t before = plat::MappedBytes();

  auto* p = static_cast<unsigned char*>(plat::MapBlock(kPage2M));
  std::memset(p, 0xAB, kPage2M);
  plat::UnmapBlock(p, kPage2M);
  EXPECT_EQ(plat::CachedBytes(), kPage2M);
  EXPECT_EQ(plat::MappedBytes(), before);
  // A size asked that rounds to the cached block's: that block, zeroed from end to end.
  auto* again = static_cast<unsigned char*>(plat::MapBlock(kPage2M - 100));
  EXPECT_EQ(again, p);
  EXPECT_EQ(plat::CachedBytes(), 0u);
  EXPECT_EQ(plat::MappedBytes(), before + kPage2M);
  EXPECT_EQ(std::count(again, again + kPage2M, 0), static_cast<std::ptrdiff_t>(kPage2M));
  plat::UnmapBlock(again, kPage2M - 100);
  EXPECT_EQ(plat::CachedBytes(), kPage2M);
  // Another size: a new block.
  void* other = plat::MapBlock(k64K);
  EXPECT_NE(other, static_cast<void*>(p));
  EXPECT_EQ(plat::CachedBytes(), 0u);
  EXPECT_EQ(plat::MappedBytes(), before + k64K);
  plat::UnmapBlock(other, k64K);
  EXPECT_EQ(plat::CachedBytes(), k64K);
  plat::ReleaseCached();
  EXPECT_EQ(plat::CachedBytes(), 0u);
  EXPECT_EQ(plat::MappedBytes(), before);
}

// Blocks given back beyond kCachedBlocks (16 MiB) are cached too, as a long game's are when a new
// game follows it, but only for kCacheFor: then the oldest go back to the system until 16 MiB are
// left. Of twelve blocks of a large page (24 MiB), the four given back first go; the eight left
// serve the next eight asked.
TEST(BigBlocks, BlocksBeyondTheBoundAreCachedForATimeTheOldestGoingFirst) {
  constexpr size_t kPage2M = size_t{2} << 20;
  ASSERT_EQ(plat::kCachedBlocks, 8 * kPage2M);
  plat::ReleaseCached();
  const size_t before = plat::MappedBytes();
  std::vector<void*> blocks;
  for (int i = 0; i < 12; ++i) blocks.push_back(plat::MapBlock(kPage2M));
  EXPECT_EQ(plat::MappedBytes(), before + 12 * kPage2M);
  const auto first = std::chrono::steady_clock::now();
  for (void* b : blocks) plat::UnmapBlock(b, kPage2M);
  const auto last = std::chrono::steady_clock::now();
  EXPECT_EQ(plat::CachedBytes(), 12 * kPage2M);
  EXPECT_EQ(plat::MappedBytes(), before);

  // Not yet due: a moment before the first given back has been cached kCacheFor.
  plat::ReleaseExpired(first + plat::kCacheFor - std::chrono::nanoseconds(1));
  EXPECT_EQ(plat::CachedBytes(), 12 * kPage2M);
  // Every one due: the oldest go, and the bound is kept.
  plat::ReleaseExpired(last + plat::kCacheFor);
  EXPECT_EQ(plat::CachedBytes(), 8 * kPage2M);
  // Nothing more goes, however late.
  plat::ReleaseExpired(last + 100 * plat::kCacheFor);
  EXPECT_EQ(plat::CachedBytes(), 8 * kPage2M);

  std::vector<void*> reused;
  for (int i = 0; i < 8; ++i) reused.push_back(plat::MapBlock(kPage2M));
  EXPECT_EQ(plat::CachedBytes(), 0u);
  std::vector<void*> last_eight(blocks.begin() + 4, blocks.end());
  std::sort(last_eight.begin(), last_eight.end());
  std::sort(reused.begin(), reused.end());
  EXPECT_EQ(reused, last_eight);
  for (void* b : reused) plat::UnmapBlock(b, kPage2M);
  plat::ReleaseCached();
  EXPECT_EQ(plat::CachedBytes(), 0u);
  EXPECT_EQ(plat::MappedBytes(), before);
}

// The blocks in use and the cached ones together never hold more than the blocks in use held at
// their most (counted afresh from ReleaseCached on): as blocks of another size are taken, the
// largest cached ones go, of one size the oldest. 24 MiB of 2 MiB blocks are cached; four blocks of
// 6 MiB taken one by one leave 18, 12, 6, then 0 MiB cached; given back one by one, each is cached.
// 40 MiB in use before ReleaseCached count no more.
TEST(BigBlocks, BlocksInUseAndCachedHoldNoMoreThanTheMostInUseAtOnce) {
  constexpr size_t kPage2M = size_t{2} << 20;
  constexpr size_t k6M = size_t{6} << 20;
  {
    std::vector<void*> earlier;
    for (int i = 0; i < 20; ++i) earlier.push_back(plat::MapBlock(kPage2M));
    for (void* b : earlier) plat::UnmapBlock(b, kPage2M);
  }
  plat::ReleaseCached();
  const size_t before = plat::MappedBytes();
  ASSERT_LT(before, k6M);  // the pools' small blocks of other tests
  std::vector<void*> blocks;
  for (int i = 0; i < 12; ++i) blocks.push_back(plat::MapBlock(kPage2M));
  for (void* b : blocks) plat::UnmapBlock(b, kPage2M);
  EXPECT_EQ(plat::CachedBytes(), 12 * kPage2M);

  std::vector<void*> larger;
  for (size_t cached : {9 * kPage2M, 6 * kPage2M, 3 * kPage2M, size_t{0}}) {
    larger.push_back(plat::MapBlock(k6M));
    EXPECT_EQ(plat::CachedBytes(), cached) << larger.size();
    EXPECT_EQ(plat::MappedBytes(), before + larger.size() * k6M);
  }
  for (size_t i = 0; i < 4; ++i) {
    plat::UnmapBlock(larger[i], k6M);
    EXPECT_EQ(plat::CachedBytes(), (i + 1) * k6M) << i;
  }
  EXPECT_EQ(plat::MappedBytes(), before);
  // The cached blocks serve the next of their size.
  std::vector<void*> reused;
  for (int i = 0; i < 4; ++i) reused.push_back(plat::MapBlock(k6M));
  EXPECT_EQ(plat::CachedBytes(), 0u);
  std::sort(larger.begin(), larger.end());
  std::sort(reused.begin(), reused.end());
  EXPECT_EQ(reused, larger);
  for (void* b : reused) plat::UnmapBlock(b, k6M);
  plat::ReleaseCached();
  EXPECT_EQ(plat::CachedBytes(), 0u);

  // A block given back alone is cached: one of 6 MiB.
  void* one = plat::MapBlock(k6M);
  plat::UnmapBlock(one, k6M);
  EXPECT_EQ(plat::CachedBytes(), k6M);
  plat::ReleaseCached();
}

// The threads of the process now, from the system's list of them.
size_t ThreadCount() {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

// The blocks cached beyond kCachedBlocks go back to the system at the first call that maps or
// gives back a block once they are due, with no thread started for them. Of ten blocks of 2 MiB,
// the oldest two go; one taken and given back before they are due changes nothing.
TEST(BigBlocks, BlocksBeyondTheBoundGoBackAtTheNextCallOnceDue) {
  constexpr size_t kPage2M = size_t{2} << 20;
  plat::ReleaseCached();
  const size_t threads = ThreadCount();
  std::vector<void*> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(plat::MapBlock(kPage2M));
  for (void* b : blocks) plat::UnmapBlock(b, kPage2M);
  EXPECT_EQ(plat::CachedBytes(), 10 * kPage2M);
  EXPECT_EQ(ThreadCount(), threads);
  plat::UnmapBlock(plat::MapBlock(kPage2M), kPage2M);
  EXPECT_EQ(plat::CachedBytes(), 10 * kPage2M);
  std::this_thread::sleep_for(plat::kCacheFor + std::chrono::milliseconds(100));
  EXPECT_EQ(plat::CachedBytes(), 10 * kPage2M);
  // Due: the next block asked takes the cached ones back to 16 MiB; the same when it is given back.
  void* next = plat::MapBlock(kPage2M);
  EXPECT_EQ(plat::CachedBytes(), plat::kCachedBlocks);
  plat::UnmapBlock(next, kPage2M);
  EXPECT_EQ(plat::CachedBytes(), plat::kCachedBlocks);
  std::vector<void*> reused;
  for (int i = 0; i < 8; ++i) reused.push_back(plat::MapBlock(kPage2M));
  std::vector<void*> last_eight(blocks.begin() + 2, blocks.end());
  std::sort(last_eight.begin(), last_eight.end());
  std::sort(reused.begin(), reused.end());
  EXPECT_EQ(reused, last_eight);
  for (void* b : reused) plat::UnmapBlock(b, kPage2M);
  plat::ReleaseCached();
}

// Threads of the parent read the pools' counts without pause while it forks, and (where the heap
// is the C library's) one takes and gives back enough slots of a pool of its own that it maps and
// gives back a block again and again, holding the pools' lock while it waits for the blocks'.
// Every child takes slots over several blocks of a pool the parent holds slots of, and of the move
// cells' pool, writes and gives them back. Without the pools' lock held across the fork a child
// waits for ever; were the blocks' lock taken before the pools' before a fork, the fork itself
// would wait for ever on the thread that waits for the blocks' lock.
TEST(SlotPool, AChildOfAForkTakesAndGivesBackSlots) {
  constexpr size_t kSlot = 144;
  slot_pool pool(kSlot, 8);
  slot_pool churn(200, 8);
  std::vector<void*> held;
  while (pool.blocks() < 2) held.push_back(pool.allocate());
  const size_t live = pool.live();
  testing_support::ForkLoop loop;
  for (int i = 0; i < 2; ++i)
    loop.Hammer([&pool] {
      (void)pool.live();
      (void)tav::pool_of<tav::cmovecell>().held_bytes();
    });
  if (!testing_support::kSanitizerHeap)
    loop.Hammer([&churn] {
      std::vector<void*> taken;
      while (churn.blocks() < 2) taken.push_back(churn.allocate());
      for (void* p : taken) churn.deallocate(p);
    });
  const std::string failed = loop.Run(16, [&] {
    std::vector<unsigned char*> mine;
    for (size_t i = 0; i < 3 * slot_pool::kMinBlock / kSlot; ++i) {
      mine.push_back(static_cast<unsigned char*>(pool.allocate()));
      std::memset(mine.back(), 0xA5, kSlot);
    }
    if (pool.live() != live + mine.size() || pool.blocks() < 3) return 2;
    for (unsigned char* p : mine) pool.deallocate(p);
    if (pool.live() != live) return 3;
    tav::slot_pool& cells = tav::pool_of<tav::cmovecell>();
    const size_t cells_live = cells.live();
    void* cell = cells.allocate();
    std::memset(cell, 0x3C, cells.slot_size());
    cells.deallocate(cell);
    return cells.live() == cells_live ? 0 : 4;
  });
  loop.Stop();
  EXPECT_EQ(failed, "");
  EXPECT_EQ(pool.live(), live);
  for (void* p : held) pool.deallocate(p);
  EXPECT_EQ(churn.live(), 0u);
}

// The fork waits for a thread inside a pool's work: while a thread of the test holds the pools'
// lock, as a pool's call does, the fork goes through only once the thread has let it go, and the
// child takes and gives back slots over a new block of a pool the parent holds slots of, and of the
// move cells' pool.
TEST(SlotPool, AForkWaitsForAThreadThatHoldsThePoolsLock) {
  constexpr size_t kSlot = 144;
  slot_pool pool(kSlot, 8);
  std::vector<void*> held;
  while (pool.blocks() < 2) held.push_back(pool.allocate());
  const size_t live = pool.live(), blocks = pool.blocks();
  const std::string failed = testing_support::ForkWhileHeld(
      [] { tav::pools_lock().lock(); }, [] { tav::pools_lock().unlock(); },
      [&] {
        std::vector<void*> mine;
        while (pool.blocks() == blocks) mine.push_back(pool.allocate());
        if (pool.live() != live + mine.size()) return 2;
        for (void* p : mine) pool.deallocate(p);
        if (pool.live() != live || pool.blocks() != blocks) return 3;
        tav::slot_pool& cells = tav::pool_of<tav::cmovecell>();
        const size_t cells_live = cells.live();
        cells.deallocate(cells.allocate());
        return cells.live() == cells_live ? 0 : 4;
      });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(pool.live(), live);
  for (void* p : held) pool.deallocate(p);
}

#if !defined(PLAT_ASAN) && defined(MADV_POPULATE_WRITE)
// The pages of [block, block + bytes) in memory.
size_t PagesInMemory(void* block, size_t bytes) {
  const size_t pages = bytes / 4096;
  std::vector<unsigned char> in(pages);
  if (mincore(block, bytes, in.data()) != 0) return SIZE_MAX;
  return static_cast<size_t>(
      std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

// A block's room on large pages takes memory only as it is written, also when the block is
// cached and comes back: of a 16 MiB block of which 2 MiB were written, a large page is in
// memory, and the same after it was given back and asked again, the written part zeroed. A
// block on small pages is all in memory as soon as it is mapped.
TEST(BigBlocks, RoomNeverWrittenTakesNoMemory) {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  if (modes.find("[never]") != std::string::npos || modes.empty())
    GTEST_SKIP() << "the system gives no large pages";
  constexpr size_t kPage2M = size_t{2} << 20, k16M = size_t{16} << 20;
  constexpr size_t kPagesIn2M = kPage2M / 4096;
  plat::ReleaseCached();
  auto* block = static_cast<unsigned char*>(plat::MapBlock(k16M));
  EXPECT_EQ(PagesInMemory(block, k16M), 0u);
  std::memset(block + kPage2M, 0x33, kPage2M);
  EXPECT_EQ(PagesInMemory(block, k16M), kPagesIn2M);
  plat::UnmapBlock(block, k16M);
  auto* again = static_cast<unsigned char*>(plat::MapBlock(k16M));
  ASSERT_EQ(again, block);
  EXPECT_EQ(PagesInMemory(again, k16M), kPagesIn2M);
  EXPECT_EQ(std::count(again + kPage2M, again + 2 * kPage2M, 0),
            static_cast<std::ptrdiff_t>(kPage2M));
  plat::UnmapBlock(again, k16M);

  constexpr size_t k192K = size_t{192} << 10;
  void* small = plat::MapBlock(k192K);
  EXPECT_EQ(PagesInMemory(small, k192K), k192K / 4096);
  plat::UnmapBlock(small, k192K);
  plat::ReleaseCached();
}

// The system's answer on large pages holds for every block after the one that asked: two fresh
// blocks of whole large pages, held at once, have none of their pages in memory before they are
// written, the second as the first, and each takes the pages written and no more.
TEST(BigBlocks, FreshBlocksAfterTheFirstAlsoLeaveTheirLargePagesUnwritten) {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  if (modes.find("[always]") == std::string::npos && modes.find("[madvise]") == std::string::npos)
    GTEST_SKIP() << "the system gives no large pages on request (transparent huge pages: \""
                 << modes << "\")";
  constexpr size_t kPage2M = size_t{2} << 20, k8M = size_t{8} << 20;
  plat::ReleaseCached();
  ASSERT_EQ(plat::CachedBytes(), 0u);
  auto* first = static_cast<unsigned char*>(plat::MapBlock(k8M));
  auto* second = static_cast<unsigned char*>(plat::MapBlock(k8M));
  EXPECT_EQ(PagesInMemory(first, k8M), 0u);
  EXPECT_EQ(PagesInMemory(second, k8M), 0u);
  std::memset(first, 0x11, kPage2M);
  std::memset(second + 3 * kPage2M, 0x22, kPage2M);
  EXPECT_EQ(PagesInMemory(first, k8M), kPage2M / 4096);
  EXPECT_EQ(PagesInMemory(second, k8M), kPage2M / 4096);
  plat::UnmapBlock(first, k8M);
  plat::UnmapBlock(second, k8M);
  plat::ReleaseCached();
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// A slot given back cannot be read: the sanitizer reports it as it does a freed heap block.
TEST(SlotPoolDeathTest, FreedSlotIsPoisoned) {
  slot_pool pool(32, 8);
  auto* p = static_cast<volatile char*>(pool.allocate());
  void* keep = pool.allocate();  // the block stays
  pool.deallocate(const_cast<char*>(p));
  EXPECT_DEATH({ (void)p[5]; }, "use-after-poison");
  pool.deallocate(keep);
}
#endif

// Threads that take and give back slots at once never share one: each slot keeps the mark its
// taker wrote until that taker gives it back, and every slot comes back.
TEST(SlotPool, ThreadsNeverShareASlot) {
  slot_pool pool(48, 8);
  constexpr int kThreads = 4, kRounds = 2000, kHeld = 16;
  std::atomic<int> clashes{0};
  auto work = [&](int id) {
    std::vector<void*> held;
    for (int round = 0; round < kRounds; ++round) {
      void* slot = pool.allocate();
      std::memset(slot, id, 48);
      held.push_back(slot);
      if (held.size() < kHeld) continue;
      for (void* p : held) {
        const auto* bytes = static_cast<const unsigned char*>(p);
        if (std::count(bytes, bytes + 48, static_cast<unsigned char>(id)) != 48) ++clashes;
        pool.deallocate(p);
      }
      held.clear();
    }
    for (void* p : held) pool.deallocate(p);
  };
  std::vector<std::thread> threads;
  for (int id = 1; id <= kThreads; ++id) threads.emplace_back(work, id);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(clashes.load(), 0);
  EXPECT_EQ(pool.live(), 0u);
}

// A game holds its moves' records and cells in the pools and gives the memory back when it
// starts anew; a second long game then holds what the first did.
TEST_F(GameTest, NewGameGivesThePoolsBack) {
  const size_t before = plat::MappedBytes();
  const size_t cells_before = tav::pool_of<tav::cmovecell>().live();
  auto play = [&] {
    // Knights out and back: 4,000 plies, over 1 MiB of records and cells.
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(Play("g1", "f3"), 0);
      ASSERT_EQ(Play("g8", "f6"), 0);
      ASSERT_EQ(Play("f3", "g1"), 0);
      ASSERT_EQ(Play("f6", "g8"), 0);
    }
  };
  play();
  const size_t loaded = plat::MappedBytes();
  // A record and a cell a ply, a number cell every two.
  EXPECT_GE(loaded - before, 4000u * (128 + 56) + 2000u * 56);
  EXPECT_GE(tav::pool_of<tav::cmovecell>().live(), 6000u);
  game->NewGame();
  EXPECT_LE(plat::MappedBytes(), before + 2 * (size_t{64} << 10));
  EXPECT_LE(tav::pool_of<tav::cmovecell>().live(), cells_before);
  game->SetStartingPosition();
  line = game->Get_GameLine(1);
  game->Let_GameMode(tav::kelgmPlay);
  play();
  EXPECT_EQ(plat::MappedBytes(), loaded);
}

}  // namespace gametest
