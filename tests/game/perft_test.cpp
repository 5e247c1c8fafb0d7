#include "game_fixture.h"
#include "perft.h"

namespace gametest {

struct PerftCase {
  const char* name;
  const char* board;
  int color;
  const char* castling;
  int depth;
  uint64_t expected;
};

class PerftTest : public GameTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, CountsThePublishedFigures) {
  const PerftCase& c = GetParam();
  Position(ImageFromFen(c.board), c.color, c.castling, "-");
  EXPECT_EQ(Perft(*line, c.color, c.depth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftTest,
    ::testing::Values(
        PerftCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 1, "KQkq", 3, 8902},
        PerftCase{"Castlings", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", 1, "KQkq",
                  2, 2039},
        PerftCase{"EnPassantPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 1, "-", 3, 2812}),
    [](const ::testing::TestParamInfo<PerftCase>& param) { return std::string(param.param.name); });

}  // namespace gametest

#include "shared/cdebug.h"
#include "shared/modstate.h"

namespace gametest {

// Counts the trace entries and drops them.
class CountingTrace : public tav::cdebug {
 public:
  uint64_t entries = 0;
  void TraceEnter(std::string_view, std::string_view,
                  std::initializer_list<tav::TraceValue>) override {
    ++entries;
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::TraceValue>) override {}
};

// With tracing on the rules take their traced road (a scratch board per test, every square by its
// name, every man asked): the counts are the published ones all the same.
TEST_F(GameTest, TracedRulesCountThePublishedFigures) {
  auto trace = std::make_shared<CountingTrace>();
  tav::ModuleState saved = tav::Module();
  tav::Module().TraceObject = trace;
  tav::Module().TraceLevel = 1;
  game->SetTrace();
  Position(ImageFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"), 1, "KQkq", "-");
  EXPECT_EQ(Perft(*line, 1, 1), 48u);
  Position(ImageFromFen("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8"), 1, "-", "-");
  EXPECT_EQ(Perft(*line, 1, 2), 191u);
  tav::Module().TraceLevel = 0;
  game->SetTrace();
  tav::Module() = saved;
  EXPECT_GT(trace->entries, 0u);
}

}  // namespace gametest
