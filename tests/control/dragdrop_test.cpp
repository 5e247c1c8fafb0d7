// Drops of men, made with the mouse through the drag router.
#include "control_fixture.h"
#include "platform/sys/sysfiles.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

struct Event {
  std::string source_square, source_man, target_square, target_man;
  std::string man_on_source;  // what the board held on the source square while the host was told
};

class DragDropTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    ctl->BoardChanged = [this](std::string& ss, std::string& sm, std::string& ts, std::string& tm) {
      events.push_back({ss, sm, ts, tm, ss.empty() ? "" : man(ss)});
      if (host) host(ss, sm, ts, tm);
    };
    show();
  }
  // A set-up board: the start position in set-up mode.
  void start_setup() {
    game->SetStartingPosition();
    game->Let_GameMode(kelgmSetup);  // the chess box shows
    game->Let_Changed(false);
  }

  std::vector<Event> events;
  std::function<void(std::string&, std::string&, std::string&, std::string&)> host;
};

TEST_F(DragDropTest, PlayModeDropsAreMovesCapturesOrRefusals) {
  start_play();
  drag("e2", "e4");
  EXPECT_EQ(man("e4"), "P");
  EXPECT_EQ(man("e2"), "");
  EXPECT_EQ(cell(1, 1), "e4");
  EXPECT_TRUE(game->Get_Changed());

  // A man of the side not to move is refused with the side to move.
  drag("d2", "d4");
  EXPECT_EQ(last_message(), "Black to move.");
  EXPECT_EQ(man("d2"), "P");
  EXPECT_EQ(man("d4"), "");

  drag("d7", "d5");
  drag("e4", "d5");  // exd5
  EXPECT_EQ(man("d5"), "P");
  EXPECT_EQ(cell(2, 1), "exd5");
  EXPECT_EQ(table->Get_TblTaken()->captured_text(2), "\r\np");  // no piece, one pawn

  // A move against the rules is refused; so is an empty square dropped on a man.
  std::string before = image();
  size_t messages = script.MsgBoxes().size();
  drag("d8", "d2");
  EXPECT_EQ(image(), before);
  EXPECT_EQ(last_message(), "Illegal move");
  drag("e4", "d8");
  EXPECT_EQ(image(), before);
  EXPECT_EQ(script.MsgBoxes().size(), messages + 2);
  EXPECT_TRUE(events.empty());
}

TEST_F(DragDropTest, PlayModeIgnoresDropsOffTheBoardAndChessBoxMen) {
  start_play();
  std::string before = image();
  for (plat::Control* target :
       std::vector<plat::Control*>{&ctl->Get_kRankLabel()[0], &ctl->Get_kFileLabel()[3],
                                   &ctl->Get_kTakenLabel()[1], &ctl->Get_kComment()})
    if (shown(*target)) drag(square("e2"), *target);
  drag(square("e2"), ctl->Get_kTable(), ctl->Get_kTable().Width() - 30,
       ctl->Get_kTable().Height() - 30);
  drag(square("e2"), square("e2"));
  drag(box_man(1), square("e4"));
  EXPECT_EQ(image(), before);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(script.MsgBoxes().empty());
  EXPECT_FALSE(game->Get_Changed());
}

TEST_F(DragDropTest, SetUpDropsMoveAndPlaceMenAndMarkTheGameChanged) {
  start_setup();
  drag("e2", "e5");  // no rules in set-up: any man goes anywhere
  EXPECT_EQ(man("e5"), "P");
  EXPECT_EQ(man("e2"), "");
  EXPECT_TRUE(game->Get_Changed());

  game->Let_Changed(false);
  drag(box_man(7), square("d4"));  // Black's queen from the box onto an empty square
  EXPECT_EQ(man("d4"), "q");
  drag(box_man(4), square("d4"));  // White's knight replaces her
  EXPECT_EQ(man("d4"), "N");
  EXPECT_TRUE(game->Get_Changed());

  // An empty square dropped on a man empties the target; empty on empty changes nothing.
  drag("e3", "d4");
  EXPECT_EQ(man("d4"), "");
  game->Let_Changed(false);
  drag("e3", "f3");
  drag("a1", "a1");
  EXPECT_FALSE(game->Get_Changed());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(script.MsgBoxes().empty());
}

// With a chess font whose glyphs are other letters (Brevalt's default string draws White's men with
// k q r b n p and Black's with l w t v m o), a man dropped from the box is the man its box square
// holds, never the glyph drawn on it.
TEST_F(DragDropTest, SetUpBoxMenArePlacedAsMenWhateverGlyphTheFontDraws) {
  std::string glyphs = "kqrbnplwtvmo";
  ctl->Let_ChessFontString(glyphs);
  table->Get_TblBox()->Let_ManSize(20);  // the box drawn again in the new glyphs
  ASSERT_EQ(box_man(0).Caption(), "k");
  ASSERT_EQ(box_man(6).Caption(), "l");
  start_setup();
  const std::string men = "KQRBNPkqrbnp";
  const char* targets[] = {"a3", "b3", "c3", "d3", "e3", "f3", "a6", "b6", "c6", "d6", "e6", "f6"};
  for (int16_t i = 0; i < 12; ++i) {
    drag(box_man(i), square(targets[i]));
    EXPECT_EQ(man(targets[i]), men.substr(static_cast<size_t>(i), 1)) << targets[i];
  }
  // A box man over a man of the board replaces it, for both colours.
  drag(box_man(6), square("e1"));
  EXPECT_EQ(man("e1"), "k");
  drag(box_man(0), square("e8"));
  EXPECT_EQ(man("e8"), "K");
  EXPECT_TRUE(events.empty());
}

TEST_F(DragDropTest, SetUpDropOffTheBoardTellsTheHostBeforeTheManGoes) {
  start_setup();
  plat::PictureBox& tbl = ctl->Get_kTable();
  struct Target {
    const char* square;
    plat::Control* control;
  };
  std::vector<Target> targets = {
      {"a1", &ctl->Get_kRankLabel()[2]},  {"b1", &ctl->Get_kFileLabel()[7]},
      {"c1", &ctl->Get_kTakenLabel()[0]}, {"d1", &box_man(3)},
      {"e1", &ctl->Get_kComment()},       {"f1", &tbl}};
  for (const Target& t : targets) {
    if (!shown(*t.control)) continue;
    events.clear();
    std::string from = t.square;
    std::string expected_man = man(from);
    if (t.control == &tbl)
      drag(square(from), tbl, tbl.Width() - 30, tbl.Height() - 30);
    else
      drag(square(from), *t.control);
    ASSERT_EQ(events.size(), 1u) << from;
    EXPECT_EQ(events[0].source_square, from);
    EXPECT_EQ(events[0].source_man, expected_man);
    EXPECT_EQ(events[0].target_square, "");
    EXPECT_EQ(events[0].target_man, "");
    EXPECT_EQ(events[0].man_on_source, expected_man) << "the host is told before the man goes";
    EXPECT_EQ(man(from), "") << from;
  }
  EXPECT_TRUE(game->Get_Changed());

  // An empty square and a chess-box man dragged off the board: nothing, and no event.
  events.clear();
  std::string before = image();
  drag(square("e4"), ctl->Get_kRankLabel()[0]);
  drag(box_man(0), ctl->Get_kTakenLabel()[0]);
  drag(box_man(0), box_man(5));
  EXPECT_EQ(image(), before);
  EXPECT_TRUE(events.empty());
}

TEST_F(DragDropTest, TheGameReceivesTheTextsAsTheHostLeftThem) {
  start_setup();
  struct Case {
    const char* name;
    std::function<void(std::string&, std::string&, std::string&, std::string&)> change;
    const char* e1;
    const char* e4;
    const char* h1;
  };
  std::vector<Case> cases = {
      {"unchanged", nullptr, "", "", "R"},
      {"man cleared: it stays", [](auto&, std::string& sm, auto&, auto&) { sm = ""; }, "K", "",
       "R"},
      {"target given: a move", [](auto&, auto&, std::string& ts, auto&) { ts = "e4"; }, "", "K",
       "R"},
      {"other square: it goes instead", [](std::string& ss, auto&, auto&, auto&) { ss = "h1"; },
       "K", "", ""},
  };
  for (const Case& c : cases) {
    game->SetStartingPosition();
    host = c.change;
    drag(square("e1"), ctl->Get_kTakenLabel()[1]);
    EXPECT_EQ(man("e1"), c.e1) << c.name;
    EXPECT_EQ(man("e4"), c.e4) << c.name;
    EXPECT_EQ(man("h1"), c.h1) << c.name;
  }
}

TEST_F(DragDropTest, LockedBoardsTakeNoDrops) {
  start_play();
  drag_moves("e2e4 e7e5");
  std::string before = image();
  game->Let_Locked(true);
  drag("g1", "f3");
  EXPECT_EQ(image(), before);
  game->Let_Locked(false);

  // The line is locked while the selection is not on its last move.
  key(Qt::Key_Home);
  EXPECT_EQ(image().substr(8, 8), "PPPPPPPP");
  drag("g1", "f3");
  EXPECT_EQ(man("f3"), "");
  EXPECT_EQ(list().Get_PlyCount(), 2);
  key(Qt::Key_End);
  drag("g1", "f3");
  EXPECT_EQ(man("f3"), "N");
}

TEST_F(DragDropTest, NothingHappensWithoutAGameLineOrWhileAFileLoads) {
  drag("e2", "e4");
  drag(box_man(0), square("e4"));
  drag(square("e1"), ctl->Get_kTakenLabel()[0]);
  EXPECT_EQ(game->Get_GameLines(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(game->Get_Changed());

  start_setup();
  game->Let_PGNLoading(true, tav::road_of({}));
  std::string before = image();
  drag("e2", "e4");
  drag(box_man(0), square("e4"));
  drag(square("e1"), ctl->Get_kTakenLabel()[0]);
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(image(), before);
  EXPECT_TRUE(events.empty());
}

// A man dragged off the board goes only from the control, game line and mode the drag began in: a
// host whose BoardChanged handler lets the control go, starts another game, loads one or leaves
// set-up mode keeps the board it made.
TEST_F(DragDropTest, ADropGoesOnlyFromTheGameAndModeItBeganIn) {
  testing_support::TempDir dir;
  const std::string file = dir.file("two.pgn");
  plat::sys::WriteWholeFile(file, "[Event \"Two\"]\n[Result \"*\"]\n\n1. e4 e5 *\n");
  // What the object keeping the control answers: whether its last reference has gone.
  auto let_go = std::make_shared<bool>(false);
  ctl->released_hook = [let_go] { return *let_go; };
  struct Case {
    const char* name;
    std::function<void()> handler;
    bool applied;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, true},
      {"the control let go", [&] { *let_go = true; }, false},
      {"another game, still set-up", [&] { game->SetStartingPosition(); }, false},
      {"a game loaded", [&] { game->LoadPGNFile(file); }, false},
      {"play mode", [&] { game->Let_GameMode(kelgmPlay); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_setup();
    *let_go = false;
    std::string after_handler;
    host = [&](auto&, auto&, auto&, auto&) {
      c.handler();
      after_handler = image();
    };
    drag(square("d2"), ctl->Get_kTakenLabel()[1]);
    ASSERT_FALSE(after_handler.empty());
    EXPECT_EQ(man("d2"), c.applied ? "" : "P");
    if (!c.applied) {
      EXPECT_EQ(image(), after_handler);
    }
  }
  // The game loaded in the handler shows the board the same file shows loaded without a drop.
  host = nullptr;
  ASSERT_EQ(game->LoadPGNFile(file), 0);
  const std::string loaded = image();
  host = [&](auto&, auto&, auto&, auto&) { game->LoadPGNFile(file); };
  start_setup();
  drag(square("d2"), ctl->Get_kTakenLabel()[1]);
  EXPECT_EQ(list().Get_PlyCount(), 2);
  EXPECT_EQ(image(), loaded);
}

}  // namespace
}  // namespace tav::testing
