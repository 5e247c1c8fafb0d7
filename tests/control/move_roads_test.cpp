// A user's move takes one road untraced and another traced: traced, the move list selects the added
// cell after every step of adding it; untraced, it selects it once, when the cell and its move
// number are in the grid. Two controls play the same session, one untraced and one traced, and
// after every step they must show the same: the cells and selection of every line, the board with
// its labels, highlight and captured men, the comment, the locks and the grid with its current
// cell and scroll position, and they must have reported the same errors.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/cboard.h"
#include "control/tavrel.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/testing/script.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/ctbl.h"

namespace {

using namespace tav;

// Counts the selections the move lists make while traced, and keeps the errors either road reports.
class SelectionCount : public cdebug {
 public:
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<trace_value>) override {
    if (cls == "cmovelist" && proc == "SelectCell") ++selections;
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {}
  void TraceError(std::string_view cls, std::string_view proc, int32_t, int32_t number,
                  std::string_view description) override {
    errors.push_back(std::string(cls) + "." + std::string(proc) + " " + std::to_string(number) +
                     " " + std::string(description));
  }
  // The errors reported since the last call.
  std::vector<std::string> take_errors() { return std::exchange(errors, {}); }
  uint64_t selections = 0;
  std::vector<std::string> errors;
};

// One control as a host sets it up, moves highlighted, `height` twips high. Its objects are made
// while the trace level is `made_traced`, and each step runs while it is `traced`.
struct trace_road {
  trace_road(bool traced, float height) : trace_road(traced, traced, height) {}
  trace_road(bool made_traced, bool traced, float height)
      : traced(traced), made_traced(made_traced) {
    current_module().TraceLevel = made_traced ? 1 : 0;
    ctl = std::make_unique<tavrel>();
    game = ctl->Get_Game();
    ctbl& table = *game->Get_tbl();
    table.Get_TblBoard()->Let_LabelColor(0x00000000);
    table.Get_TblBoard()->Let_ManSize(18);
    table.Get_TblBox()->Let_ManSize(18);
    table.Get_TblTaken()->Let_ManSize(14);
    table.Get_TblComments()->Let_Style(1);
    table.Get_TblBoard()->Let_HighlightMoves(true);
    ctl->surface().Move(0, 0.0f, 9600, height);
    ctl->surface().SetVisible(true);
    game->SetTrace();
    current_module().TraceLevel = 0;
  }
  ~trace_road() {
    current_module().TraceLevel = made_traced ? 1 : 0;
    ctl.reset();
    current_module().TraceLevel = 0;
  }

  // Runs one step with this road's trace level.
  void run(const std::function<void()>& step) {
    current_module().TraceLevel = traced ? 1 : 0;
    step();
    current_module().TraceLevel = 0;
    QApplication::processEvents();
  }

  cmovelist& list() { return *game->Get_CurrentGameLine()->Get_MoveList(); }

  bool traced;
  bool made_traced;
  std::unique_ptr<tavrel> ctl;
  CGame* game = nullptr;
};

// Everything the control shows and keeps of the game, one text per line.
std::vector<std::string> Shown(trace_road& road) {
  std::vector<std::string> out;
  auto add = [&](const std::string& name, const auto& value) {
    std::ostringstream text;
    text << name << ": " << value;
    out.push_back(text.str());
  };
  CGame& game = *road.game;
  for (int32_t i = 1; game.Get_GameLine(i); ++i) {
    cgameline& line = *game.Get_GameLine(i);
    const std::string name = "line " + std::to_string(i);
    cmovelist& list = *line.Get_MoveList();
    add(name + " selected",
        std::to_string(list.selected_row()) + "," + std::to_string(list.selected_col()));
    add(name + " image", line.Get_BoardImage());
    add(name + " castling", line.Get_CastlingFlags());
    add(name + " en passant", line.Get_EPSquare());
    add(name + " locked", line.Get_Board()->Get_Locked());
    add(name + " comment", line.Get_Comment());
    for (int32_t r = 0; r < list.Get_GridRows(); ++r)
      for (int32_t c = 0; c < 3; ++c) {
        const cmovecell* cell = list.Get_MoveCell(r, c);
        if (!cell) continue;
        const auto record = cell->Get_MoveDetail();
        add(name + " cell " + std::to_string(r) + "," + std::to_string(c),
            cell->Get_Text() + " type " + std::to_string(cell->Get_CellType()) +
                (record ? " comment " + record->Get_Comment() : std::string()));
      }
  }
  add("current line", game.Get_CurrentGameLine()->Get_Index());
  add("changed", game.Get_Changed());
  ctbl& table = *game.Get_tbl();
  add("line locked", table.Get_TblBoard()->Get_LineLocked());
  add("board enabled", road.ctl->Get_kBoard().Enabled());
  add("comment box", road.ctl->Get_kComment().Text());
  add("comment changed", table.Get_TblComments()->Get_CommentChanged());
  for (int16_t i = 0; i < 64; ++i) {
    const plat::Label& label = road.ctl->Get_kSquareLabel()[i];
    add("square " + std::to_string(i),
        label.Caption() + " colour " + std::to_string(label.BackColor()));
  }
  for (int16_t i = 0; i < 2; ++i)
    add("taken " + std::to_string(i), road.ctl->Get_kTakenLabel()[i].Caption());
  plat::FlexGrid& grid = road.ctl->Get_kMoveGrid();
  add("grid rows", grid.Rows());
  add("grid current", std::to_string(grid.Row()) + "," + std::to_string(grid.Col()));
  add("grid top row", grid.TopRow());
  add("grid current alignment", grid.CellAlignment());
  add("grid current bold", grid.CellFontBold());
  for (int32_t r = 0; r < grid.Rows(); ++r)
    for (int32_t c = 0; c < grid.Cols(); ++c)
      add("grid " + std::to_string(r) + "," + std::to_string(c), grid.TextMatrix(r, c));
  return out;
}

// The steps of a session, separated by blanks:
//   e2e4     a move by its squares, as a drop of the man on the target square;
//   b7a8=1   a promotion, the man at place 1 of the dialog chosen;
//   #text    the user types a comment (underscores for blanks);
//   var      inserts a variation on the selected move;
//   back     selects "[Back]" of the current line;
//   last     selects the last move of the current line;
//   setup    the host switches to set-up mode, play back to play mode;
//   +b8c6    a man moved in set-up mode.
std::vector<std::string> Steps(const std::string& text) {
  std::vector<std::string> steps;
  std::istringstream in(text);
  std::string step;
  while (in >> step) steps.push_back(step);
  return steps;
}

void Play(trace_road& road, plat::test::Script& script, const std::string& step) {
  CGame& game = *road.game;
  if (step[0] == '#') {
    std::string text = step.substr(1);
    for (char& c : text)
      if (c == '_') c = ' ';
    road.run([&] { road.ctl->Get_kComment().SetText(text); });
  } else if (step == "var") {
    road.run([&] { road.list().InsertVariation(); });
  } else if (step == "back") {
    road.run([&] { road.list().SelectCell(0, 0); });
  } else if (step == "setup" || step == "play") {
    road.run([&] { game.Let_GameMode(step == "setup" ? kelgmSetup : kelgmPlay); });
  } else if (step == "last") {
    road.run([&] {
      const cmovecell* cell = road.list().Get_LastMoveCell();
      road.list().SelectCell(cell->Get_Row(), cell->Get_Col());
    });
  } else {
    const size_t at = step[0] == '+' ? 1 : 0;
    const std::string from = step.substr(at, 2);
    const std::string to = step.substr(at + 2, 2);
    if (step.size() > 5 && step[4] == '=') {
      const int16_t place = static_cast<int16_t>(step[5] - '0');
      script.OnModal([place](plat::Form& form) {
        plat::test::MouseClick(*form.Find<plat::Label>("kBoxSquare", place), 30, 30);
      });
    }
    road.run([&] { game.ManMoved(from, game.Get_Man(from), to, game.Get_Man(to)); });
  }
}

struct Session {
  const char* name;
  float height;  // twips
  std::string steps;
  // What the session leaves: the plies of the main line and the plies of each variation line.
  std::vector<int32_t> plies;
};
// Test logs name a case by its name rather than by its bytes.
void PrintTo(const Session& c, std::ostream* os) { *os << c.name; }

std::string Shuffles(int cycles) {
  std::string text;
  for (int i = 0; i < cycles; ++i) text += "g1f3 g8f6 f3g1 f6g8 ";
  return text;
}

// A long game that scrolls the grid, with comments typed before a White and a Black move,
// captures, castling on both sides, an en passant capture and promotions, variations on a White
// and a Black move played on, and the main line taken up again below their rows.
const std::string kLongGame =
    Shuffles(12) +
    "#a_plan e2e4 c7c5 g1f3 #sharp d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 f1e2 e7e5 d4b3 f8e7 "
    "e1g1 e8g8 a2a4 h7h6 a4a5 b7b5 a5b6 d8d7 b6b7 b8c6 b7a8=0 "
    "var e2c4 c6d4 b7a8=1 back last "
    "c6d4 a8b8 d7e6 var d7g4 e2g4 back last b8c8 f8c8";

class MoveRoads : public ::testing::TestWithParam<Session> {};

TEST_P(MoveRoads, UntracedMovesShowWhatTracedMovesShow) {
  const Session& session = GetParam();
  plat::test::Script script;
  const module_state saved = current_module();
  auto count = std::make_shared<SelectionCount>();
  {
    trace_road plain(false, session.height);
    trace_road traced(true, session.height);
    current_module().TraceObject = count;
    std::vector<std::string> errors[2];
    for (trace_road* road : {&plain, &traced}) {
      road->run([&] {
        road->game->SetStartingPosition();
        road->game->Let_GameMode(kelgmPlay);
        road->game->Let_Changed(false);
      });
      errors[road->traced] = count->take_errors();
    }
    ASSERT_EQ(Shown(plain), Shown(traced));
    EXPECT_EQ(errors[0], errors[1]);
    int32_t plies = 0;
    for (const std::string& step : Steps(session.steps)) {
      SCOPED_TRACE(step);
      Play(plain, script, step);
      errors[0] = count->take_errors();
      Play(traced, script, step);
      errors[1] = count->take_errors();
      const std::vector<std::string> a = Shown(plain);
      const std::vector<std::string> b = Shown(traced);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]);
      // Neither road reports an error the other does not.
      ASSERT_EQ(errors[0], errors[1]);
      EXPECT_TRUE(errors[0].empty()) << "no step of a session is an error";
      if (step.size() >= 4 && step[0] >= 'a' && step[0] <= 'h') ++plies;
    }
    // Every move was taken (a move after a mate is not), and traced, every added move was
    // selected after each of its steps.
    std::vector<int32_t> line_plies;
    for (int32_t i = 1; plain.game->Get_GameLine(i); ++i)
      line_plies.push_back(plain.game->Get_GameLine(i)->Get_MoveList()->Get_PlyCount());
    EXPECT_EQ(line_plies, session.plies);
    EXPECT_GE(count->selections, 3u * static_cast<uint64_t>(plies));
  }
  current_module() = saved;
}

// Objects keep the road they were made on, whatever the trace level is later: a game made while
// tracing was on and played with it off (its objects trace, the module does not), and one made
// with it off and played with it on (the module traces, the objects made before do not), show
// after every step of a long game what the untraced game shows, and report the same errors.
TEST(MixedRoads, ObjectsMadeOnOneRoadAndPlayedOnTheOtherShowWhatTheUntracedRoadShows) {
  struct Mixed {
    const char* name;
    bool made_traced;
    bool steps_traced;
  };
  const Mixed kMixed[] = {{"made traced, played untraced", true, false},
                          {"made untraced, played traced", false, true}};
  plat::test::Script script;
  const module_state saved = current_module();
  auto count = std::make_shared<SelectionCount>();
  current_module().TraceObject = count;
  for (const Mixed& mixed : kMixed) {
    SCOPED_TRACE(mixed.name);
    trace_road plain(false, 6600);
    trace_road other(mixed.made_traced, mixed.steps_traced, 6600);
    for (trace_road* road : {&plain, &other})
      road->run([&] {
        road->game->SetStartingPosition();
        road->game->Let_GameMode(kelgmPlay);
        road->game->Let_Changed(false);
      });
    count->take_errors();
    ASSERT_EQ(Shown(plain), Shown(other));
    int32_t plies = 0;
    for (const std::string& step : Steps(kLongGame)) {
      SCOPED_TRACE(step);
      Play(plain, script, step);
      const std::vector<std::string> plain_errors = count->take_errors();
      Play(other, script, step);
      ASSERT_EQ(plain_errors, count->take_errors());
      const std::vector<std::string> a = Shown(plain);
      const std::vector<std::string> b = Shown(other);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]);
      if (step.size() >= 4 && step[0] >= 'a' && step[0] <= 'h') ++plies;
    }
    EXPECT_EQ(other.game->Get_GameLine(1)->Get_MoveList()->Get_PlyCount(), 78);
    EXPECT_GT(plies, 78);
  }
  current_module() = saved;
}

// clang-format off
const Session kSessions[] = {
    {"LongGame", 6600, kLongGame, {78, 3, 2}},
    // A grid too small to show a move row scrolls on every selection.
    {"LongGameInASmallControl", 400, kLongGame, {78, 3, 2}},
    {"WhiteMates", 6600, "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 #mate h5f7 a7a6", {7}},
    {"BlackMates", 6600, "f2f3 e7e5 g2g4 d8h4 a2a3", {4}},
    // Set-up mode left as it was keeps the game; a man moved there starts a new game from the
    // board shown, here a variation's.
    {"SetUpLeftAsItWas", 6600, "e2e4 e7e5 var c7c5 setup play g1f3 setup +e4d5 +d5e4 play b8c6",
     {2, 3}},
    {"SetUpChangedOnAVariation", 6600, "e2e4 e7e5 g1f3 var b1c3 setup +b8c6 play f1c4 g8f6", {2}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sessions, MoveRoads, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& session) {
                           return std::string(session.param.name);
                         });

}  // namespace
