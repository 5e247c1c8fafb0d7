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
        PerftCase{"Castlings", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", 1, "KQkq", 2, 2039},
        PerftCase{"EnPassantPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 1, "-", 3, 2812}),
    [](const ::testing::TestParamInfo<PerftCase>& param) { return std::string(param.param.name); });

}  // namespace gametest
