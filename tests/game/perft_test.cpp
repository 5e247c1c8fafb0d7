#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/cgamemove.h"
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
                  std::initializer_list<tav::trace_value>) override {
    ++entries;
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::trace_value>) override {}
};

// With tracing on the rules take their traced road (a scratch board per test, every square by its
// name, every man asked): the counts are the published ones all the same.
TEST_F(GameTest, TracedRulesCountThePublishedFigures) {
  auto trace = std::make_shared<CountingTrace>();
  tav::module_state saved = tav::current_module();
  tav::current_module().TraceObject = trace;
  tav::current_module().TraceLevel = 1;
  game->SetTrace();
  Position(ImageFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"), 1, "KQkq", "-");
  EXPECT_EQ(Perft(*line, 1, 1), 48u);
  Position(ImageFromFen("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8"), 1, "-", "-");
  EXPECT_EQ(Perft(*line, 1, 2), 191u);
  tav::current_module().TraceLevel = 0;
  game->SetTrace();
  tav::current_module() = saved;
  EXPECT_GT(trace->entries, 0u);
}

}  // namespace gametest

namespace gametest {

// What one move through the executor leaves: its text, the opponent's king status, the board and
// the line's castling rights and en passant square.
std::string Outcome(tav::cgameline& line) {
  tav::cgamemove& executor = *line.Get_MoveExecutor();
  return executor.Get_PGNMove() + " " + std::to_string(executor.Get_KingStatus()) + " [" +
         line.Get_Board()->Get_BoardImage() + "] " + line.Get_CastlingFlags() + " " +
         line.Get_EPSquare();
}

// Plays a candidate on the line; with `undo`, puts the board, rights and square back after.
std::string Try(tav::cgameline& line, const Candidate& c, bool undo) {
  tav::cboard& board = *line.Get_Board();
  const std::string image = board.Get_BoardImage();
  const std::string castling = line.Get_CastlingFlags();
  const std::string ep = line.Get_EPSquare();
  PlayOnRoad(line, c);
  const std::string outcome = Outcome(line);
  if (undo) {
    board.Let_BoardImage(image);
    line.Let_CastlingFlags(castling);
    line.Let_EPSquare(ep);
  }
  return outcome;
}

// Untraced, the rules judge a move on the board's letters and the executor plays it by square
// index; traced, the executor asks the board and its squares by name. Along random games from
// positions with castlings, en passant captures and promotions, every candidate move leaves the
// same outcome both ways.
TEST_F(GameTest, TracedAndUntracedExecutorsPlayAlike) {
  auto trace = std::make_shared<CountingTrace>();
  tav::module_state saved = tav::current_module();
  tav::current_module().TraceObject = trace;
  auto traced = [&](auto&& body) {
    tav::current_module().TraceLevel = 1;
    body();
    tav::current_module().TraceLevel = 0;
  };
  std::unique_ptr<tav::CGame> other;
  std::shared_ptr<tav::cgameline> other_line;
  traced([&] {
    other = testing_support::MakeGame();
    other->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    other->SetStartingPosition();
    other->Let_GameMode(tav::kelgmPlay);
    other->SetTrace();
    other_line = other->Get_GameLine(1);
  });
  // Each game is built on the road of its line.
  game->Let_PGNLoading(true, game->Get_GameLine(1)->road());
  other->Let_PGNLoading(true, other_line->road());

  struct Start {
    const char* board;
    int color;
    const char* castling;
    const char* ep;
  };
  const Start starts[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", 1, "KQkq", "-"},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", 1, "kq", "-"},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 1, "-", "-"},
      {"rnbqkbnr/ppppp1pp/8/4Pp2/8/8/PPPP1PPP/RNBQKBNR", 1, "KQkq", "f6"},
      {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR", 2, "KQkq", "d3"},
  };
  std::mt19937 random(32);
  std::set<std::string> texts;
  for (const Start& s : starts) {
    Position(ImageFromFen(s.board), s.color, s.castling, s.ep);
    traced([&] {
      other_line->ClearLine();
      other_line->Let_FirstMoveColor(s.color);
      other_line->Let_BoardImage(ImageFromFen(s.board));
      other_line->Let_CastlingFlags(s.castling);
      other_line->Let_EPSquare(s.ep);
    });
    int color = s.color;
    for (int ply = 0; ply < 8; ++ply) {
      const std::vector<Candidate> candidates = Candidates(*line, color);
      std::vector<Candidate> accepted;
      for (const Candidate& c : candidates) {
        const std::string plain = Try(*line, c, true);
        std::string with_trace;
        traced([&] { with_trace = Try(*other_line, c, true); });
        EXPECT_EQ(plain, with_trace) << s.board << " ply " << ply << " " << c.from << c.to;
        // The untraced game's executor while the module traces: its objects keep their road,
        // the move is played by names and the mover's check is asked of the letters.
        std::string mixed;
        traced([&] { mixed = Try(*line, c, true); });
        EXPECT_EQ(plain, mixed) << s.board << " ply " << ply << " " << c.from << c.to << " mixed";
        if (!line->Get_MoveExecutor()->Get_PGNMove().empty()) accepted.push_back(c);
        texts.insert(line->Get_MoveExecutor()->Get_PGNMove());
      }
      if (accepted.empty()) break;
      const Candidate& next = accepted[random() % accepted.size()];
      const std::string plain = Try(*line, next, false);
      std::string with_trace;
      traced([&] { with_trace = Try(*other_line, next, false); });
      ASSERT_EQ(plain, with_trace);
      color = 3 - color;
    }
  }
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  traced([&] {
    other_line.reset();
    other.reset();
  });
  tav::current_module() = saved;
  EXPECT_GT(trace->entries, 0u);
  // Castlings, en passant captures, promotions, checks and refusals were among the moves tried.
  auto seen = [&](const std::string& part) {
    for (const std::string& text : texts)
      if (text.find(part) != std::string::npos || (part.empty() && text.empty())) return true;
    return false;
  };
  for (const char* part : {"O-O", "O-O-O", "e.p.", "=Q", "=N", "+", ""})
    EXPECT_TRUE(seen(part)) << part;
}

}  // namespace gametest
