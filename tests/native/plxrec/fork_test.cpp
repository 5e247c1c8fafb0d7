// The record library in a child of a process that forks while other threads are inside it.
#include <gtest/gtest.h>

#include <vector>

#include "plxrec_testing.h"
#include "support/fork_loop.h"

namespace {

using plxtest::Bytes;

class ForkedRecords : public plxtest::Library {};

// A child's work: a record made, 1 MB inserted into its data segment, the segment compressed,
// read back whole and the record released. 0 when each step gave what it should.
int UseRecords(const Bytes& text) {
  const int32_t open_before = plx_PlxCount();
  int32_t id = 0;
  if (plx_CreatePlx("KELPGN", 0, 0, 2, &id) != 0 || id <= 0) return 2;
  const auto n = static_cast<int32_t>(text.size());
  if (plx_InsertData(id, 0, text.data(), 0, n, 1, 0) != 0) return 3;
  if (plx_SetDataCprs(id, 0, 1, 1) != 0) return 4;
  SegmentDescriptor d{};
  if (plx_VBGetSegInfo(id, 0, 1, &d) != 0 || d.DataSize != text.size() || d.StoredSize == 0 ||
      d.StoredSize >= text.size())
    return 5;
  Bytes back(text.size());
  if (plx_ReadData(id, 0, 1, 0, n, back.data(), 0) != 0 || back != text) return 6;
  if (plx_ReleasePlx(id) != 0 || plx_PlxCount() != open_before) return 7;
  const intptr_t var = kovAllocMemVar(4096, 0);
  if (var == 0 || kovFreeMemVar(var) != 0) return 8;
  return 0;
}

// Threads of the parent read a compressed record the parent holds, which expands it under the
// library's lock in the library's own work area, and, where the heap is the C library's, make,
// fill, compress and release records and take and free memory variables, without pause while it
// forks. Every child makes, compresses, reads back and releases a record of 1 MB, and finds the
// parent's record whole. Without the lock held across the fork, a child that finds it taken waits
// for ever.
TEST_F(ForkedRecords, AChildOfAForkUsesTheLibrary) {
  constexpr int32_t kHeld = 64 << 10;
  const Bytes text = plxtest::PgnLike(size_t{1} << 20);
  ASSERT_EQ(UseRecords(text), 0) << "the work of a child, in the parent";
  const int32_t kept = Create();
  ASSERT_EQ(plx_ReplaceData(kept, 0, text.data(), kHeld, 1, 1), 0);
  const Bytes held(text.begin(), text.begin() + kHeld);
  testing_support::ForkLoop loop;
  std::vector<Bytes> reads(2, Bytes(kHeld));
  for (Bytes& into : reads)
    loop.Hammer([&into, kept] { plx_ReadData(kept, 0, 1, 0, kHeld, into.data(), 0); });
  const Bytes part = plxtest::PgnLike(kHeld, 5);
  if (!testing_support::kSanitizerHeap) {
    loop.Hammer([&part] {
      int32_t id = 0;
      if (plx_CreatePlx("KELPGN", 0, 0, 2, &id) != 0) return;
      plx_InsertData(id, 0, part.data(), 0, static_cast<int32_t>(part.size()), 1, 0);
      plx_SetDataCprs(id, 0, 1, 1);
      plx_ReleasePlx(id);
    });
    loop.Hammer([] { kovFreeMemVar(kovAllocMemVar(1 << 16, 0)); });
  }
  const std::string failed = loop.Run(20, [&] {
    if (const int step = UseRecords(text)) return step;
    Bytes back(kHeld);
    return plx_ReadData(kept, 0, 1, 0, kHeld, back.data(), 0) == 0 && back == held ? 0 : 20;
  });
  loop.Stop();
  EXPECT_EQ(failed, "");
  EXPECT_EQ(reads, std::vector<Bytes>(2, held));
  EXPECT_EQ(plx_PlxCount(), 1) << "the parent's threads released what they made";
}

}  // namespace
