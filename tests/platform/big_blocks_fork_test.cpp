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
  plat::ReleaseCached();
  {
    std::vector<void*> game;
    for (int i = 0; i < 20; ++i) game.push_back(plat::MapBlock(kPage2M));
    for (void* b : game) plat::UnmapBlock(b, kPage2M);
  }
  ASSERT_GT(plat::CachedBytes(), plat::kCachedBlocks);
  testing_support::ForkLoop loop;
  for (int i = 0; i < 2; ++i) loop.Hammer([] { (void)plat::CachedBytes(); });
  if (!testing_support::kSanitizerHeap)
    loop.Hammer([] { plat::UnmapBlock(plat::MapBlock(size_t{64} << 10), size_t{64} << 10); });
  const std::string failed = loop.Run(12, [] {
    std::vector<unsigned char*> held;
    for (int i = 0; i < 12; ++i) {
      held.push_back(static_cast<unsigned char*>(plat::MapBlock(kPage2M)));
      if (held.back()[kPage2M - 1] != 0) return 2;
      std::memset(held.back(), 0x5A, kPage2M);
    }
    for (unsigned char* b : held) plat::UnmapBlock(b, kPage2M);
    plat::ReleaseExpired(std::chrono::steady_clock::now() + 2 * plat::kCacheFor);
    const bool bounded = plat::CachedBytes() <= plat::kCachedBlocks;
    plat::ReleaseCached();
    return bounded && plat::CachedBytes() == 0 ? 0 : 3;
  });
  loop.Stop();
  EXPECT_EQ(failed, "");
  plat::ReleaseCached();
}

// The fork waits for a thread inside the cache's work: while a thread of the test holds the cache's
// lock, as a call that maps or gives back a block does, the fork goes through only once the thread
// has let it go, and the child takes the cached block, zeroed, and gives it back to the cache.
TEST(BigBlocks, AForkWaitsForAThreadThatHoldsTheBlocksLock) {
  constexpr size_t kPage2M = size_t{2} << 20;
  plat::ReleaseCached();
  void* block = plat::MapBlock(kPage2M);
  std::memset(block, 0x5A, kPage2M);
  plat::UnmapBlock(block, kPage2M);
  ASSERT_EQ(plat::CachedBytes(), kPage2M);
  const size_t in_use = plat::MappedBytes();
  const std::string failed = testing_support::ForkWhileHeld(
      [] { plat::BlocksLock().lock(); }, [] { plat::BlocksLock().unlock(); },
      [block, in_use] {
        auto* again = static_cast<unsigned char*>(plat::MapBlock(kPage2M));
        if (again != block || plat::CachedBytes() != 0) return 2;
        if (again[0] != 0 || again[kPage2M - 1] != 0) return 3;
        plat::UnmapBlock(again, kPage2M);
        return plat::CachedBytes() == kPage2M && plat::MappedBytes() == in_use ? 0 : 4;
      });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(plat::CachedBytes(), kPage2M);
  plat::ReleaseCached();
}

}  // namespace
