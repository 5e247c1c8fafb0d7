// The control in a child of a host that forks while threads of its own are inside the libraries the
// control's loads use: the record library, the slot pools and the kept blocks.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "files/plxnative.h"
#include "game/slot_pool.h"
#include "platform/sys/big_blocks.h"
#include "support/fork_loop.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

// Knights out and back, `moves` moves of each side.
std::string KnightsGame(int moves) {
  static const char* kRound[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::string text = "[Event \"Forks\"]\r\n[Result \"*\"]\r\n\r\n";
  for (int i = 0; i < moves; ++i) {
    text += std::to_string(i + 1) + ". " + kRound[(2 * i) % 4] + " " + kRound[(2 * i + 1) % 4];
    text += i % 8 == 7 ? "\r\n" : " ";
  }
  return text + "*\r\n";
}

// A host saves a game as a KEL file and a PGN file, then forks again and again while threads of its
// own read a record of their own and count the pools' slots and the cached blocks (calls that take
// the record library's, the pools' and the blocks' locks and allocate nothing), and, where the heap
// is the C library's, make, fill, compress and release records, take memory variables, and take
// and give back slots and blocks; every child loads the KEL file, then the PGN file, and finds the
// whole game in each. Without every one of those locks held across the fork, a child that finds
// one taken waits for ever.
TEST_F(ControlFixture, AChildOfAForkingHostLoadsKelAndPgnFiles) {
  constexpr int kMoves = 300;
  testing_support::TempDir dir;
  const std::string pgn = dir.write("game.pgn", KnightsGame(kMoves));
  const std::string kel = dir.file("game.kel");
  ASSERT_EQ(game->LoadPGNFile(pgn), 0);
  ASSERT_EQ(list().Get_PlyCount(), 2 * kMoves);
  ASSERT_EQ(game->SavePGNFile(kel, kelsfKEL), 0);
  game->NewGame();

  // A record of the host's own, its data compressed: reading it expands it under the record
  // library's lock, in the library's own work area.
  const plxnative::exports& records = plxnative::libraries();
  const std::string text = KnightsGame(20000);
  const auto size = static_cast<int32_t>(text.size());
  int32_t held = 0;
  ASSERT_EQ(records.CreatePlx("KELPGN", 0, 0, 2, &held), 0);
  ASSERT_EQ(records.ReplaceData(held, 0, text.data(), size, 1, 1), 0);
  testing_support::ForkLoop loop;
  std::vector<std::string> reads(2, std::string(text.size(), ' '));
  for (std::string& into : reads)
    loop.Hammer(
        [&records, &into, held, size] { records.ReadData(held, 0, 1, 0, size, into.data(), 0); });
  // Apart: a thread the pools' or the blocks' handlers hold up before the fork is not in the record
  // library at the fork.
  loop.Hammer([] { (void)pool_of<cmovecell>().live(); });
  loop.Hammer([] { (void)plat::CachedBytes(); });
  if (!testing_support::kSanitizerHeap) {
    loop.Hammer([&records, &text] {
      int32_t id = 0;
      if (records.CreatePlx("KELPGN", 0, 0, 2, &id) != 0) return;
      records.InsertData(id, 0, text.data(), 0, static_cast<int32_t>(text.size()), 1, 0);
      records.SetDataCprs(id, 0, 1, 1);
      records.ReleasePlx(id);
      intptr_t var = records.AllocateMemVar(1 << 16, 0);
      records.FreeMemVar(&var);
    });
    loop.Hammer([] {
      std::vector<void*> taken;
      for (int i = 0; i < 2000; ++i) taken.push_back(pool_of<cmovecell>().allocate());
      for (void* p : taken) pool_of<cmovecell>().deallocate(p);
      plat::UnmapBlock(plat::MapBlock(size_t{1} << 20), size_t{1} << 20);
    });
  }
  const std::string failed = loop.Run(24, [&] {
    if (game->LoadPGNFile(kel) != 0) return 2;
    if (list().Get_PlyCount() != 2 * kMoves) return 3;
    if (game->LoadPGNFile(pgn) != 0) return 4;
    return list().Get_PlyCount() == 2 * kMoves ? 0 : 5;
  });
  loop.Stop();
  EXPECT_EQ(failed, "");
  EXPECT_EQ(reads, std::vector<std::string>(2, text));
  EXPECT_EQ(records.ReleasePlx(held), 0);
  EXPECT_TRUE(script.MsgBoxes().empty()) << script.MsgBoxes().front().text;
}

}  // namespace
}  // namespace tav::testing
