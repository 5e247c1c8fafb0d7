// The kept blocks in a child of a process that forks while other threads of its own map, give
// back and count blocks. In a program without the slot pools, so that the blocks' own handlers are
// the ones that hold their lock across the fork.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/big_blocks.h"
#include "support/fork_loop.h"

namespace {

// A process that forks while other threads of its own count the cached blocks without pause (the
// lock is then held nearly all the time) and, where the blocks do not come from the sanitizer's
// heap, map and give back blocks, with blocks beyond kCachedBlocks cached as after a long game,
// has children that map, write, give back and let go of blocks as the parent does. A child that
// waits for a lock the fork left taken is ended by its alarm, and fails.
TEST(BigBlocks, AChildOfAForkMapsAndGivesBackBlocks) {
  constexpr size_t kPage2M = size_t{2} << 20;
  plat::release_cached();
  {
    std::vector<void*> game;
    for (int i = 0; i < 20; ++i) game.push_back(plat::map_block(kPage2M));
    for (void* b : game) plat::unmap_block(b, kPage2M);
  }
  ASSERT_GT(plat::cached_bytes(), plat::kCachedBlocks);
  testing_support::ForkLoop loop;
  for (int i = 0; i < 2; ++i) loop.Hammer([] { (void)plat::cached_bytes(); });
  if (!testing_support::kSanitizerHeap)
    loop.Hammer([] { plat::unmap_block(plat::map_block(size_t{64} << 10), size_t{64} << 10); });
  const std::string failed = loop.Run(12, [] {
    std::vector<unsigned char*> held;
    for (int i = 0; i < 12; ++i) {
      held.push_back(static_cast<unsigned char*>(plat::map_block(kPage2M)));
      if (held.back()[kPage2M - 1] != 0) return 2;
      std::memset(held.back(), 0x5A, kPage2M);
    }
    for (unsigned char* b : held) plat::unmap_block(b, kPage2M);
    plat::release_expired(std::chrono::steady_clock::now() + 2 * plat::kCacheFor);
    const bool bounded = plat::cached_bytes() <= plat::kCachedBlocks;
    plat::release_cached();
    return bounded && plat::cached_bytes() == 0 ? 0 : 3;
  });
  loop.Stop();
  EXPECT_EQ(failed, "");
  plat::release_cached();
}

// The fork waits for a thread inside the cache's work: while a thread of the test holds the cache's
// lock, as a call that maps or gives back a block does, the fork goes through only once the thread
// has let it go, and the child takes the cached block, zeroed, and gives it back to the cache.
TEST(BigBlocks, AForkWaitsForAThreadThatHoldsTheBlocksLock) {
  constexpr size_t kPage2M = size_t{2} << 20;
  plat::release_cached();
  void* block = plat::map_block(kPage2M);
  std::memset(block, 0x5A, kPage2M);
  plat::unmap_block(block, kPage2M);
  ASSERT_EQ(plat::cached_bytes(), kPage2M);
  const size_t in_use = plat::mapped_bytes();
  const std::string failed = testing_support::ForkWhileHeld(
      [] { plat::blocks_lock().lock(); }, [] { plat::blocks_lock().unlock(); },
      [block, in_use] {
        auto* again = static_cast<unsigned char*>(plat::map_block(kPage2M));
        if (again != block || plat::cached_bytes() != 0) return 2;
        if (again[0] != 0 || again[kPage2M - 1] != 0) return 3;
        plat::unmap_block(again, kPage2M);
        return plat::cached_bytes() == kPage2M && plat::mapped_bytes() == in_use ? 0 : 4;
      });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(plat::cached_bytes(), kPage2M);
  plat::release_cached();
}

}  // namespace
