// Compression and expansion throughput of the record library on a few MB of PGN-like text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

namespace {

std::vector<uint8_t> PgnText(size_t n) {
  static const char* kMoves[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7",
                                 "Re1", "b5", "Bb3", "d6", "c3", "O-O", "h3", "Nb8", "d4", "Nbd7",
                                 "c4", "c6", "cxb5", "axb5", "Nc3", "Bb7", "Bg5", "b4", "Nb1", "h6"};
  std::string s;
  uint32_t x = 12345;
  int move = 1;
  while (s.size() < n) {
    if (move % 60 == 1) {
      s += "[Event \"Club championship\"]\r\n[Site \"Riverside\"]\r\n[Round \"" +
           std::to_string(move / 60 + 1) + "\"]\r\n[White \"Player, A\"]\r\n[Black \"Player, B\"]\r\n"
           "[Result \"1/2-1/2\"]\r\n\r\n";
    }
    x = x * 1103515245u + 12345u;
    s += std::to_string(move % 60 + 1) + ". " + kMoves[(x >> 16) % 30] + " " + kMoves[(x >> 8) % 30] + " ";
    if ((x >> 4) % 7 == 0) s += "{" + std::string("an interesting idea here") + "} ";
    if (move % 8 == 0) s += "\r\n";
    move++;
  }
  return std::vector<uint8_t>(s.begin(), s.begin() + static_cast<long>(n));
}

constexpr size_t kSize = 4 << 20;

struct Work {
  WorkArea area{};
  Work() { AllocWorkArea(&area, PLX_WORK_CAPACITY); }
  ~Work() { FreeWorkArea(&area); }
};

void BM_Compress(benchmark::State& state) {
  auto text = PgnText(kSize);
  Work work;
  int32_t stored = 0;
  for (auto _ : state) {
    nc_memvar area = 0;
    CompressBlocks(text.data(), static_cast<int32_t>(text.size()), PLX_DEFAULT_BLOCK, &work.area, &area, &stored);
    benchmark::DoNotOptimize(area);
    kovFreeBlock(&area);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["ratio"] = static_cast<double>(stored) / static_cast<double>(text.size());
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_ExpandAll(benchmark::State& state) {
  auto text = PgnText(kSize);
  Work work;
  nc_memvar area = 0;
  int32_t stored = 0;
  CompressBlocks(text.data(), static_cast<int32_t>(text.size()), PLX_DEFAULT_BLOCK, &work.area, &area, &stored);
  std::vector<uint8_t> out(text.size());
  for (auto _ : state) {
    int status = ExpandAllArea(reinterpret_cast<const uint8_t*>(area), stored, static_cast<int32_t>(text.size()),
                               PLX_DEFAULT_BLOCK, &work.area, out.data());
    benchmark::DoNotOptimize(status);
  }
  if (out != text) state.SkipWithError("expanded data differs");
  kovFreeBlock(&area);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

// A caller's round: store the text compressed in a record, then read it all back.
void BM_RecordRoundTrip(benchmark::State& state) {
  auto text = PgnText(kSize);
  std::vector<uint8_t> out(text.size());
  int32_t id = 0;
  plx_CreatePlx("KELPGN", 0, 0, 2, &id);
  for (auto _ : state) {
    plx_ReplaceData(id, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1);
    plx_ReadData(id, 0, 1, 0, static_cast<int32_t>(out.size()), out.data(), 0);
  }
  if (out != text) state.SkipWithError("read data differs");
  plx_ReleasePlx(id);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RecordRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
