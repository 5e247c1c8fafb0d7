// How often a load and a mode change lay the shown table out and paint it whole. Untraced, the
// table is laid out once, at the end; traced, it is laid out at the start of a load, by each flag
// setter and by the mode change, as before. Paints are asked for and cover what changed: the table
// is painted whole only where the parts that show change (set-up to play), once on either road.
// Both roads leave the same table and report the same errors.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "shared/cdebug.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

// Counts the entries of each traced procedure, and keeps the errors reported.
class EntryCount : public cdebug {
 public:
  EntryCount() : cdebug(std::string()) {}
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<trace_value>) override {
    ++entries[std::string(cls) + "." + std::string(proc)];
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {}
  void TraceError(std::string_view cls, std::string_view proc, int32_t, int32_t number,
                  std::string_view description) override {
    errors.push_back(std::string(cls) + "." + std::string(proc) + " " + std::to_string(number) +
                     " " + std::string(description));
  }
  std::map<std::string, int> entries;
  std::vector<std::string> errors;
};

// Counts the paint events that cover all that shows of a widget (a part painted under a window
// above it, or under a single label, is not the table painted).
class WholePaints : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Paint || !widget) return false;
    const QRect painted = static_cast<QPaintEvent*>(event)->rect();
    if (painted.contains(widget->visibleRegion().boundingRect())) ++paints;
    return false;
  }
  int paints = 0;
};

constexpr const char* kShortGame =
    "[Event \"Casual\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
    "{Opening} 1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n";
constexpr const char* kBlackToMove =
    "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20\"]\n\n20... O-O 21. O-O-O {both castled} *\n";
// Refused before any move is read: a character a game file may not hold.
constexpr const char* kRefused = "1. e4 \x01 e5 *\n";
// Stopped at its first move, and at its third, with a message: the moves before are kept.
constexpr const char* kStoppedAtFirst = "<html> 1. e4 e5 *\n";
constexpr const char* kBadMove = "1. e4 e5 2. Ke3 *\n";

struct Case {
  const char* name;
  bool set_up;         // the game is in set-up mode before the action
  const char* text;    // the file loaded; none: the action is a change to set-up and back to play
  int32_t result;      // of the load
  int traced_layouts;  // the layouts of the traced road
  int whole_paints;    // the table painted whole, on either road
};
// Test logs name a case by its name rather than by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoadLayoutTest : public ControlFixture, public ::testing::WithParamInterface<Case> {
 public:
  void TearDown() override {
    current_module().TraceLevel = 0;
    if (game) game->SetTrace();
    current_module().TraceObject = saved_trace_;
    ControlFixture::TearDown();
  }

  // The table as a user sees it, one line a part.
  std::string snapshot() {
    std::ostringstream out;
    auto place = [&](const char* name, plat::Control& c) {
      out << name << " " << c.Left() << "," << c.Top() << " " << c.Width() << "x" << c.Height()
          << (shown(c) ? " shown" : " hidden") << (c.Enabled() ? "" : " disabled") << "\n";
    };
    place("table", ctl->Get_kTable());
    place("board", ctl->Get_kBoard());
    place("box", ctl->Get_kBox());
    place("grid", ctl->Get_kMoveGrid());
    place("comment", ctl->Get_kComment());
    place("taken0", ctl->Get_kTakenLabel()[0]);
    place("taken1", ctl->Get_kTakenLabel()[1]);
    place("a1", square("a1"));
    place("h8", square("h8"));
    out << "min " << ctl->Get_MinWidth() << "x" << ctl->Get_MinHeight() << " table "
        << table->Get_TableWidth() << "x" << table->Get_TableHeight() << "\n";
    out << "mode " << game->Get_GameMode() << " grid " << table->Get_ShowMoveGrid() << " box "
        << table->Get_ShowChessBox() << "\n";
    plat::FlexGrid& grid = ctl->Get_kMoveGrid();
    out << "rows " << grid.Rows() << " top " << grid.TopRow() << " at " << grid.Row() << ","
        << grid.Col() << "\n";
    out << "taken " << ctl->Get_kTakenLabel()[0].Caption() << "|"
        << ctl->Get_kTakenLabel()[1].Caption() << "\n";
    out << "comment " << ctl->Get_kComment().Text() << "\n";
    if (line()) {
      out << "selected " << selected() << " image " << image() << " line lock "
          << board().Get_Locked() << "\n";
    }
    return out.str();
  }

  struct trace_road {
    std::string table;
    int layouts = 0;
    int paints = 0;
    std::map<std::string, int> entries;
    std::vector<std::string> errors;
  };

  // A new control, shown, in play or set-up mode, then the case's action, traced or not. With
  // `level_falls`, the game is told to trace and the level then falls to 0 without telling it.
  trace_road run(const Case& c, bool traced, bool level_falls = false) {
    if (ctl) {
      ctl.reset();
      QApplication::processEvents();
    }
    ControlFixture::SetUp();
    show();
    start_play();
    if (c.set_up) game->Let_GameMode(kelgmSetup);
    QApplication::processEvents();
    const std::string path = dir.file("game.pgn");
    if (c.text) std::ofstream(path, std::ios::binary) << c.text;

    auto trace = std::make_shared<EntryCount>();
    saved_trace_ = current_module().TraceObject;
    current_module().TraceObject = trace;
    current_module().TraceLevel = traced ? 1 : 0;
    game->SetTrace();
    if (level_falls) current_module().TraceLevel = 0;
    trace_road road;
    WholePaints paints;
    ctl->Get_kTable().Widget()->installEventFilter(&paints);
    const int32_t before = table->draw_count();
    if (c.text) {
      EXPECT_EQ(game->LoadPGNFile(path), c.result);
    } else {
      game->Let_GameMode(kelgmSetup);
      game->Let_GameMode(kelgmPlay);
    }
    QApplication::processEvents();
    road.layouts = table->draw_count() - before;
    road.paints = paints.paints;
    ctl->Get_kTable().Widget()->removeEventFilter(&paints);

    current_module().TraceLevel = 0;
    game->SetTrace();
    current_module().TraceObject = saved_trace_;
    road.entries = trace->entries;
    road.errors = trace->errors;
    road.table = snapshot();
    return road;
  }

  testing_support::TempDir dir;
  std::shared_ptr<cdebug> saved_trace_;
};

TEST_P(LoadLayoutTest, UntracedLaysOutAndPaintsOnceToTheSameTableAsTraced) {
  const Case& c = GetParam();
  const trace_road traced = run(c, true);
  const trace_road quiet = run(c, false);

  // The traced road as it was: every layout is a traced DrawControl.
  EXPECT_EQ(traced.layouts, c.traced_layouts);
  EXPECT_EQ(traced.entries.at("ctbl.DrawControl"), c.traced_layouts);
  EXPECT_EQ(traced.paints, c.whole_paints);
  // Untraced: one layout, whatever the action and its outcome. A mode change both ways is two
  // actions.
  EXPECT_EQ(quiet.layouts, c.text ? 1 : 2);
  EXPECT_EQ(quiet.paints, c.whole_paints);
  EXPECT_TRUE(quiet.entries.empty());
  EXPECT_EQ(quiet.table, traced.table);
  // Neither road reports an error the other does not.
  EXPECT_EQ(quiet.errors, traced.errors);
  EXPECT_TRUE(quiet.errors.empty()) << "nothing here is an error";
}

// The game's own flag is part of its road: a game told to trace keeps the traced road when the
// level falls without telling it, and lays the table out as the traced road does.
TEST_P(LoadLayoutTest, AGameToldToTraceKeepsItsRoadWhenTheLevelFallsUntold) {
  const Case& c = GetParam();
  const trace_road traced = run(c, true);
  const trace_road fallen = run(c, true, true);
  EXPECT_EQ(fallen.layouts, c.traced_layouts);
  EXPECT_EQ(fallen.entries.at("ctbl.DrawControl"), c.traced_layouts);
  EXPECT_EQ(fallen.table, traced.table);
  EXPECT_EQ(fallen.errors, traced.errors);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Actions, LoadLayoutTest, ::testing::Values(
    //    name                           set-up text          result traced layouts whole paints
    Case{"LoadFromPlay",                 false, kShortGame,   0,     4,             0},
    Case{"LoadFromSetUp",                true,  kShortGame,   0,     4,             1},
    Case{"LoadBlackToMove",              false, kBlackToMove, 0,     4,             0},
    Case{"RefusedAtTheStart",            true,  kRefused,     1,     1,             0},
    Case{"StoppedAtTheFirstMove",        true,  kStoppedAtFirst, 0,  4,             1},
    Case{"StoppedAtAMove",               false, kBadMove,     0,     4,             0},
    Case{"ModeChangedToSetUpAndBack",    false, nullptr,      0,     6,             1}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });
// clang-format on

}  // namespace
}  // namespace tav::testing
