// Throughput of the record library on a few MB of PGN-like text that is not trivially repetitive
// (games between players from a pool of names, at varied events, with moves drawn from a wide
// set and comments with evaluations), and the cost of 64-byte reads and writes at scattered
// offsets of a compressed segment, as a game list makes them.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "native/plxrec/plxrec.h"
#include "native/plxrec/plxrec_internal.h"

namespace {

// A xorshift generator. Its users here give it fixed seeds, so a program makes the same text and
// the same series of offsets on each run, and figures of two runs can be compared.
class Random {
 public:
  // The seed must not be 0: shifts and exclusive-ors keep a zero state at zero, so each draw would
  // be 0.
  explicit Random(uint64_t seed) : x_(seed) {}
  uint32_t Next() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 7;
    x_ ^= x_ << 17;
    return static_cast<uint32_t>(x_ >> 16);
  }
  // Answers 0 to n - 1; n must not be 0.
  uint32_t Below(uint32_t n) { return Next() % n; }
  template <size_t N>
  const char* Pick(const char* const (&pool)[N]) {
    return pool[Below(N)];
  }

 private:
  uint64_t x_;
};

// 24 first and 28 last names give 672 players. Pick takes a pool's size from its array, so entries
// can be added freely, but a changed pool changes the text and with it the ratio and the times.
const char* const kFirst[] = {"Jana",   "Tomas", "Ilse",   "Marek", "Oskar",   "Vera",
                              "Pavel",  "Lotte", "Henrik", "Agnes", "Ruben",   "Mila",
                              "Konrad", "Sofia", "Elias",  "Nora",  "Jonas",   "Greta",
                              "Viktor", "Alma",  "Bruno",  "Freya", "Casimir", "Edda"};
const char* const kLast[] = {
    "Amsel",     "Brook",   "Castell", "Dorn",      "Eberle",    "Falk",     "Gruber",
    "Hain",      "Iversen", "Jaeger",  "Kroll",     "Lindqvist", "Moravec",  "Nyberg",
    "Ostrowski", "Pohl",    "Quast",   "Rieger",    "Sandoval",  "Thal",     "Urban",
    "Vogt",      "Wendt",   "Zeller",  "Marchetti", "Kowalczyk", "Haugland", "Bergström"};
const char* const kEvents[] = {"Club championship", "Spring open",         "County league",
                               "Rapid cup",         "Autumn invitational", "Team match",
                               "Veterans open",     "Junior trophy"};
const char* const kSites[] = {"Riverside", "Northgate", "Old Harbour", "Hillcrest",
                              "Millbrook", "Eastwick",  "Stonebridge", "Lakeview"};
const char* const kWords[] = {
    "a quiet move",   "better was", "with the idea",      "White keeps", "Black should play",
    "the only move",  "too slow",   "an interesting try", "threatening", "the knight heads for",
    "a typical plan", "premature",  "strong is",          "after",       "the pawn on",
    "wins material",  "unclear"};
const char* const kResults[] = {"1-0", "0-1", "1/2-1/2"};

// A move in looks only, with no board behind it. Of ten draws one is castling, four are pawn moves
// and five are piece moves; a pawn capture names its file first, as in "exd5". Castling returns at
// once and so gets neither a square nor a check sign.
std::string Move(Random& r) {
  static const char kPieces[] = "NBRQK";
  std::string m;
  uint32_t kind = r.Below(10);
  if (kind == 0) return r.Below(3) ? "O-O" : "O-O-O";
  if (kind < 5) {
    if (r.Below(4) == 0) m += static_cast<char>('a' + r.Below(8)), m += 'x';
  } else {
    m += kPieces[r.Below(5)];
    if (r.Below(5) == 0) m += 'x';
  }
  m += static_cast<char>('a' + r.Below(8));
  m += static_cast<char>('1' + r.Below(8));
  if (r.Below(9) == 0) m += '+';
  return m;
}

// Adds whole games until there are at least n bytes, then cuts to exactly n, so the last game may
// end in the middle of a line.
std::vector<uint8_t> PgnText(size_t n) {
  Random r(20260314);
  std::string s;
  while (s.size() < n) {
    s +=
        std::string("[Event \"") + r.Pick(kEvents) + "\"]\r\n[Site \"" + r.Pick(kSites) + "\"]\r\n";
    // Months run from 10 to 12 and days from 10 to 28: both have two digits without padding, and
    // the day exists in each of these months.
    s += "[Date \"" + std::to_string(1990 + r.Below(36)) + "." + std::to_string(10 + r.Below(3)) +
         "." + std::to_string(10 + r.Below(19)) + "\"]\r\n[Round \"" +
         std::to_string(1 + r.Below(11)) + "\"]\r\n";
    s += std::string("[White \"") + r.Pick(kLast) + ", " + r.Pick(kFirst) + "\"]\r\n[Black \"" +
         r.Pick(kLast) + ", " + r.Pick(kFirst) + "\"]\r\n";
    // Drawn once and kept, since the tag and the end of the movetext must show the same result.
    const char* result = r.Pick(kResults);
    s += std::string("[Result \"") + result + "\"]\r\n\r\n";
    int moves = 20 + static_cast<int>(r.Below(50));
    std::string line;
    for (int m = 1; m <= moves; m++) {
      line += std::to_string(m) + ". " + Move(r) + " " + Move(r) + " ";
      if (r.Below(6) == 0) {
        // Hundredths of a pawn, from -200 to 199. The sign is written apart from the digits
        // because whole division would lose it: -37 gives "-", 0 and 37, hence "-0.37".
        int eval = static_cast<int>(r.Below(400)) - 200;
        line += std::string("{") + r.Pick(kWords) + " " + Move(r) + " (" + (eval >= 0 ? "+" : "-") +
                std::to_string(std::abs(eval) / 100) + "." + std::to_string(std::abs(eval) % 100) +
                ")} ";
      }
      // Lines break only after a full move with its comment, so they run somewhat past 70
      // characters.
      if (line.size() > 70) {
        s += line + "\r\n";
        line.clear();
      }
    }
    s += line + result + "\r\n\r\n";
  }
  return std::vector<uint8_t>(s.begin(), s.begin() + static_cast<long>(n));
}

// 4,194,304 bytes, which must stay within int32_t for the casts in the calls below.
constexpr size_t kSize = 4 << 20;

// Made at the first call and then shared. The benchmarks reach it before their timed loops, so
// making the text is not measured.
const std::vector<uint8_t>& Text() {
  static const std::vector<uint8_t> text = PgnText(kSize);
  return text;
}

// The library's scratch memory, taken once for each benchmark run and used again by its
// iterations, so that its allocation stays out of the times.
struct Work {
  WorkArea area{};
  Work() { AllocWorkArea(&area, PLX_WORK_CAPACITY); }
  ~Work() { FreeWorkArea(&area); }
};

void BM_Compress(benchmark::State& state) {
  const auto& text = Text();
  Work work;
  int32_t stored = 0;
  for (auto _ : state) {
    nc_MemVar area = 0;
    CompressBlocks(text.data(), static_cast<int32_t>(text.size()), PLX_DEFAULT_BLOCK, &work.area,
                   &area, &stored);
    benchmark::DoNotOptimize(area);
    // Each iteration gives back its own result; the release is therefore part of the measured
    // time.
    kovFreeBlock(&area);
  }
  // Counts the bytes of the plain text, not the stored ones, so the rates of compressing and
  // expanding can be set side by side.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  // Stored size over plain size: 0.25 would mean a quarter of the text's bytes.
  state.counters["ratio"] = static_cast<double>(stored) / static_cast<double>(text.size());
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_ExpandAll(benchmark::State& state) {
  const auto& text = Text();
  Work work;
  nc_MemVar area = 0;
  int32_t stored = 0;
  CompressBlocks(text.data(), static_cast<int32_t>(text.size()), PLX_DEFAULT_BLOCK, &work.area,
                 &area, &stored);
  std::vector<uint8_t> out(text.size());
  for (auto _ : state) {
    int status =
        ExpandAllArea(reinterpret_cast<const uint8_t*>(area), stored,
                      static_cast<int32_t>(text.size()), PLX_DEFAULT_BLOCK, &work.area, out.data());
    benchmark::DoNotOptimize(status);
  }
  // Compared after the loop, outside the timing. The buffer starts as zeros, so an expansion that
  // wrote nothing is noticed here.
  if (out != text) state.SkipWithError("expanded data differs");
  kovFreeBlock(&area);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

// A record whose data segment holds the text compressed, for the calls a caller makes.
class CompressedRecord {
 public:
  CompressedRecord() {
    plx_CreatePlx("KELPGN", 0, 0, 2, &id_);
    plx_ReplaceData(id_, 0, Text().data(), static_cast<int32_t>(Text().size()), 1, 1);
  }
  ~CompressedRecord() { plx_ReleasePlx(id_); }
  int32_t id() const { return id_; }

 private:
  int32_t id_ = 0;
};

// Separate mappings in the process (alternating permissions keep neighbours from merging): the
// address checks must cost the same with 6,000 of them as with none.
class Mappings {
 public:
  explicit Mappings(int64_t count) {
    for (int64_t i = 0; i < count; i++) {
      void* p = mmap(nullptr, 4096, (i % 2) ? PROT_READ : PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      // A mapping that fails is left out, so there may be fewer than asked for.
      if (p != MAP_FAILED) pages_.push_back(p);
    }
  }
  // Unmapped at the end of the run, so that the next benchmark does not start with them.
  ~Mappings() {
    for (void* p : pages_) munmap(p, 4096);
  }

 private:
  std::vector<void*> pages_;
};

void BM_ScatteredRead64(benchmark::State& state) {
  Mappings mappings(state.range(0));
  CompressedRecord record;
  Random r(7);
  uint8_t buffer[64];
  // Keeps all 64 bytes inside the text: the highest offset drawn is 4,194,239, and the read then
  // ends at byte 4,194,302 of 4,194,304.
  const uint32_t span = static_cast<uint32_t>(kSize - sizeof buffer);
  for (auto _ : state) {
    int status =
        plx_ReadData(record.id(), 0, 1, static_cast<int32_t>(r.Below(span)), 64, buffer, 0);
    if (status != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_ScatteredRead64)->Arg(0)->Arg(6000)->Unit(benchmark::kMicrosecond);

// The check alone: a 64-byte output buffer, as every read export makes it.
void BM_AddressCheck64(benchmark::State& state) {
  Mappings mappings(state.range(0));
  uint8_t buffer[64];
  for (auto _ : state) benchmark::DoNotOptimize(kovIsValidBuffer(buffer, sizeof buffer));
}
BENCHMARK(BM_AddressCheck64)->Arg(0)->Arg(6000)->Unit(benchmark::kMicrosecond);

// The writes alter the segment as the run goes on, so each run makes a record of its own and the
// shared text stays as it was.
void BM_ScatteredWrite64(benchmark::State& state) {
  CompressedRecord record;
  Random r(8);
  uint8_t buffer[64];
  for (auto& b : buffer) b = static_cast<uint8_t>('a' + r.Below(26));
  const uint32_t span = static_cast<uint32_t>(kSize - sizeof buffer);
  for (auto _ : state) {
    // The offset in the segment comes last here, while plx_ReadData takes it before the length.
    int status =
        plx_WriteData(record.id(), 0, 1, buffer, 0, 64, static_cast<int32_t>(r.Below(span)));
    if (status != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_ScatteredWrite64)->Unit(benchmark::kMicrosecond);

// A caller's round: store the text compressed in a record, then read it all back.
void BM_RecordRoundTrip(benchmark::State& state) {
  const auto& text = Text();
  std::vector<uint8_t> out(text.size());
  int32_t id = 0;
  plx_CreatePlx("KELPGN", 0, 0, 2, &id);
  // The same record is filled again at each round; creating and releasing it are not timed.
  for (auto _ : state) {
    plx_ReplaceData(id, 0, text.data(), static_cast<int32_t>(text.size()), 1, 1);
    plx_ReadData(id, 0, 1, 0, static_cast<int32_t>(out.size()), out.data(), 0);
  }
  if (out != text) state.SkipWithError("read data differs");
  plx_ReleasePlx(id);
  // The text counts once per round, though it is both stored and read, so the rate is that of the
  // whole round.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RecordRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
