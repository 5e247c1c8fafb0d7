// What a person enters is kept where it was made, whatever changes the game next: a comment typed
// in the comment box stays on the move (or line) it was typed for, the side and number chosen in
// "Setup Window" start the move list, and the tags typed, added or deleted in the tag dialogs are
// saved as entered and mark the game changed.
#include <functional>

#include "control_fixture.h"
#include "platform/sys/sysfiles.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

class KeptEditsTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    show();
  }
  // Right button on a grid cell and a menu entry picked.
  void grid_menu(int32_t row, int32_t col, const std::string& pick) {
    script.PickMenuEntry(pick);
    click_cell(row, col, Qt::RightButton);
  }
  // Clicks into the comment box and types there.
  void type_comment(const std::string& text) {
    ctl->Get_kComment().SetFocus();
    QApplication::processEvents();
    plat::test::TypeText(ctl->Get_kComment(), text);
    QApplication::processEvents();
  }
  // The main line's movetext in the export format.
  std::string movetext() { return game->Get_GameLine(1)->Get_SaveBuffer(0, 0, kelsfExport); }
  std::string tag(const std::string& name) {
    return game->Get_PGNFile()->Get_PGNTags()->Get_TagValue(name);
  }
  testing_support::TempDir dir;
};

// A comment typed into the box, then the move list changed in each way a person or a host changes
// it: the comment is on the move (or line) it was typed for, and on no other. A comment typed on a
// variation's "???" is the comment before the variation's first move.
TEST_F(KeptEditsTest, ACommentStaysWhereItWasTypedWhateverChangesTheListNext) {
  using step = std::function<void(KeptEditsTest&)>;
  const auto drags = [](std::string moves) {
    return [moves](KeptEditsTest& t) { t.drag_moves(moves); };
  };
  // The main line's `moves`, a variation inserted on the cell at row, col and `variation`
  // dragged in it: the variation shown, its last move (or its "???") selected.
  const auto variation_on = [](std::string moves, int32_t row, int32_t col, std::string variation) {
    return step([=](KeptEditsTest& t) {
      t.drag_moves(moves);
      t.grid_menu(row, col, "Insert Variation");
      t.drag_moves(variation);
    });
  };
  // e4 with the variation `variation` inserted on it, its "[Back]" cell clicked: e4 is selected
  // again; then, where asked, Black's e5 dragged (in a row of its own below the variation's) and
  // selected.
  const auto back_on_e4 = [variation_on](std::string variation, bool then_e5) {
    return step([=](KeptEditsTest& t) {
      variation_on("e2e4", 1, 1, variation)(t);
      t.click_cell(0, 0);
      t.click_cell(1, 1);
      if (!then_e5) return;
      t.drag_moves("e7e5");
      t.click_cell(3, 2);
    });
  };
  const step e4_and_d4 = back_on_e4("d2d4", false);
  const step in_white_variation = variation_on("e2e4", 1, 1, "d2d4");
  const step in_black_variation = variation_on("e2e4 e7e5", 1, 2, "c7c5");
  const struct Case {
    const char* how;
    step before;
    const char* typed;
    step change;
    std::string text;  // the main line's export movetext afterwards
  } cases[] = {
      {"White's man dragged", drags("e2e4"), "for e4", drags("e7e5"), "e4 {for e4} e5"},
      {"Black's man dragged", drags("e2e4 e7e5"), "for e5", drags("g1f3"), "e4 e5 {for e5} Nf3"},
      {"Black's reply under a variation row", e4_and_d4, "king pawn", drags("e7e5"),
       "e4 {king pawn} (d4) e5"},
      {"a White variation's first move on its \"???\"", variation_on("e2e4", 1, 1, ""),
       "the quiet line", drags("f2f4"), "e4 ({the quiet line} f4)"},
      {"a Black variation's first move on its \"???\"", variation_on("e2e4 e7e5", 1, 2, ""),
       "the sharp line", drags("c7c5"), "e4 e5 ({the sharp line} c5)"},
      {"a move played by the line's interface", drags("e2e4"), "for e4",
       [](KeptEditsTest& t) { ASSERT_EQ(t.line()->MovePiece("e7", "e5", "", "", ""), 0); },
       "e4 {for e4} e5"},
      {"a result added", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) { t.grid_menu(1, 2, "1-0"); }, "e4 e5 {for e5} 1-0"},
      {"a variation inserted and filled", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) {
         t.grid_menu(1, 2, "Insert Variation");
         t.drag_moves("c7c5");
       },
       "e4 e5 {for e5} (c5)"},
      {"a variation deleted", back_on_e4("d2d4", true), "for e5",
       [](KeptEditsTest& t) { t.grid_menu(2, 1, "Delete variation"); }, "e4 e5 {for e5}"},
      {"Delete to end", drags("e2e4 e7e5 g1f3"), "for Nf3",
       [](KeptEditsTest& t) { t.grid_menu(1, 2, "Delete to end"); }, "e4"},
      {"the mode changed", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) {
         t.game->Let_GameMode(kelgmSetup);
         t.game->Let_GameMode(kelgmPlay);
       },
       "e4 e5 {for e5}"},
      {"the game locked", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) { t.game->Let_Locked(true); }, "e4 e5 {for e5}"},
      {"a load refused", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) { EXPECT_EQ(t.game->LoadPGNFile(t.dir.file("none.pgn")), 1); },
       "e4 e5 {for e5}"},
      {"a load", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) {
         ASSERT_EQ(t.game->LoadPGNFile(t.dir.write("d4.pgn", "1. d4 d5 *\r\n")), 0);
       },
       "d4 d5 *"},
      // A host's calls on a line other than the one whose move the comment was typed for.
      {"the host choosing the variation and the main line again", e4_and_d4, "for e4",
       [](KeptEditsTest& t) {
         t.game->SelectGameLine(2);
         t.game->SelectGameLine(1);
       },
       "e4 {for e4} (d4)"},
      {"the host's Delete to end on the variation's list", back_on_e4("d2d4 d7d5", true), "for e5",
       [](KeptEditsTest& t) { t.game->Get_GameLine(2)->Get_MoveList()->DeleteToEnd(1, 2); },
       "e4 (d4) e5 {for e5}"},
      // A comment typed in a shown variation, for White's move and for Black's.
      {"White's move in the variation, then Black's dragged", in_white_variation, "for d4",
       drags("d7d5"), "e4 (d4 {for d4} d5)"},
      {"Black's move in the variation, then White's dragged", in_black_variation, "for c5",
       drags("g1f3"), "e4 e5 (c5 {for c5} Nf3)"},
      {"a move in the variation, played by the line's interface", in_white_variation, "for d4",
       [](KeptEditsTest& t) { ASSERT_EQ(t.line()->MovePiece("d7", "d5", "", "", ""), 0); },
       "e4 (d4 {for d4} d5)"},
      {"a move in the variation, then the host choosing the main line", in_black_variation,
       "for c5", [](KeptEditsTest& t) { t.game->SelectGameLine(1); }, "e4 e5 (c5 {for c5})"},
      {"a move in the variation, then the host's Delete to end on the main line",
       variation_on("e2e4 e7e5 g1f3", 1, 1, "d2d4"), "for d4",
       [](KeptEditsTest& t) {
         cmovelist& main = *t.game->Get_GameLine(1)->Get_MoveList();
         for (int32_t r = 1; r < main.Get_GridRows(); ++r)
           if (main.Get_MoveCell(r, 1)->Get_Text() == "Nf3") return main.DeleteToEnd(r, 1);
         FAIL() << "no Nf3";
       },
       "e4 (d4 {for d4}) e5"},
      {"a move in the variation, then the game locked", in_white_variation, "for d4",
       [](KeptEditsTest& t) { t.game->Let_Locked(true); }, "e4 (d4 {for d4})"},
      {"a new game", drags("e2e4 e7e5"), "for e5",
       [](KeptEditsTest& t) {
         t.script.OnModal([](plat::Form& f) {  // "Game Startup": the start position
           f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
         });
         t.game->NewGame();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    start_play();
    c.before(*this);
    type_comment(c.typed);
    ASSERT_EQ(ctl->Get_kComment().Text(), c.typed);
    c.change(*this);
    EXPECT_EQ(movetext(), c.text);
    // Nothing of it waits in the box to land elsewhere: the next selection stores nothing.
    click_cell(0, 0);
    EXPECT_EQ(game->Get_GameLine(1)->Get_Comment(), "");
    EXPECT_EQ(movetext(), c.text);
    ctl->Get_kTable().SetFocus();
    QApplication::processEvents();
    game->Let_Locked(false);
  }
}

// A new game set up by hand (one side and number chosen at New Game), men placed from the chess
// box, then "Setup Window" choosing the other side and another number, and "Setup Complete": the
// first move is taken for the side and number chosen last, the reply continues the count, and the
// game saved reloads with both moves.
TEST_F(KeptEditsTest, SetupWindowsSideAndNumberStartTheMoveList) {
  const struct Case {
    int16_t new_color;
    const char* new_number;
    int16_t color;
    const char* number;
    std::string first, reply;  // the moves dragged
    const char* fen;
    std::vector<std::string> cells;  // the rows below the header: number, White, Black
  } cases[] = {
      {1,
       "1",
       2,
       "30",
       "e8d7",
       "e1d1",
       "4k3/8/8/8/8/8/4P3/4K3 b - - 0 30",
       {"30.", "...", "Kd7", "31.", "Kd1", ""}},
      {2, "5", 1, "12", "e1d1", "e8d7", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 12", {"12.", "Kd1", "Kd7"}},
      // The number alone, and the side alone.
      {1, "1", 1, "20", "e1d1", "e8d7", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 20", {"20.", "Kd1", "Kd7"}},
      {1,
       "7",
       2,
       "7",
       "e8d7",
       "e1d1",
       "4k3/8/8/8/8/8/4P3/4K3 b - - 0 7",
       {"7.", "...", "Kd7", "8.", "Kd1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    answer_startup(c.new_color, c.new_number);
    game->NewGame();
    ASSERT_EQ(game->Get_GameMode(), kelgmSetup);
    drag(box_man(0), square("e1"));  // K
    drag(box_man(5), square("e2"));  // P
    drag(box_man(6), square("e8"));  // k
    answer_startup(c.color, c.number);
    board_menu("Setup Window");
    board_menu("Setup Complete");
    ASSERT_EQ(game->Get_GameMode(), kelgmPlay);
    // The grid shows the first row of the side and number chosen last, before any move.
    plat::FlexGrid& grid = ctl->Get_kMoveGrid();
    const bool black_first = c.color == 2;
    EXPECT_EQ((std::vector<std::string>{grid.TextMatrix(1, 0), grid.TextMatrix(1, 1)}),
              (std::vector<std::string>{std::string(c.number) + ".", black_first ? "..." : ""}));
    const size_t messages = script.MsgBoxes().size();
    drag(c.first.substr(0, 2), c.first.substr(2, 2));
    drag(c.reply.substr(0, 2), c.reply.substr(2, 2));
    EXPECT_EQ(script.MsgBoxes().size(), messages) << last_message();
    EXPECT_EQ(rows(), c.cells);

    const std::string path = dir.file("setup.pgn");
    ASSERT_EQ(game->SavePGNFile(path, kelsfImport), 0);
    std::string saved;
    ASSERT_TRUE(plat::sys::ReadWholeFile(path, saved));
    EXPECT_NE(saved.find(std::string("[FEN \"") + c.fen + "\"]"), std::string::npos) << saved;
    game->SetStartingPosition();
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    EXPECT_EQ(script.MsgBoxes().size(), messages) << last_message();
    EXPECT_EQ(list().Get_PlyCount(), 2);
    EXPECT_EQ(rows(), c.cells);
  }
}

// Values typed in "PGN Tags" with quotes in them: stored as typed, saved with the quotes escaped,
// reloaded as typed, and shown again with nothing pending.
TEST_F(KeptEditsTest, TypedQuotesAreSavedAndReloadAsTyped) {
  start_play();
  drag_moves("e2e4");
  const auto type_value = [](plat::Form& f, int32_t index, const std::string& text) {
    f.Find<plat::ComboBox>("kTagList")->SetListIndex(index);
    plat::test::TypeText(*f.Find<plat::TextBox>("kTagValue"), text);
    f.Find<plat::CommandButton>("kSaveButton")->SetValue(true);
  };
  script.OnModal([&](plat::Form& f) {
    type_value(f, 0, "Open \"A\"");
    type_value(f, 4, "W, \"x\"");
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  grid_menu(1, 1, "Add/Edit Tags");
  EXPECT_EQ(tag("Event"), "Open \"A\"");
  EXPECT_EQ(tag("White"), "W, \"x\"");

  for (const int32_t format : {kelsfImport, kelsfExport}) {
    SCOPED_TRACE(format);
    const std::string path = dir.file("quotes" + std::to_string(format) + ".pgn");
    ASSERT_EQ(game->SavePGNFile(path, format), 0);
    std::string saved;
    ASSERT_TRUE(plat::sys::ReadWholeFile(path, saved));
    EXPECT_NE(saved.find(R"([Event "Open \"A\""])"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"([White "W, \"x\""])"), std::string::npos) << saved;
    game->SetStartingPosition();
    ASSERT_EQ(tag("Event"), "");
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    EXPECT_EQ(tag("Event"), "Open \"A\"");
    EXPECT_EQ(tag("White"), "W, \"x\"");
    EXPECT_EQ(list().Get_PlyCount(), 1);
  }
  script.OnModal([](plat::Form& f) {
    for (const auto& [index, value] :
         {std::pair<int32_t, std::string>{0, "Open \"A\""}, {4, "W, \"x\""}}) {
      f.Find<plat::ComboBox>("kTagList")->SetListIndex(index);
      EXPECT_EQ(f.Find<plat::TextBox>("kTagValue")->Text(), value);
      EXPECT_FALSE(f.Find<plat::CommandButton>("kSaveButton")->Enabled());
      EXPECT_TRUE(f.Find<plat::CommandButton>("kDoneButton")->Enabled());
    }
    f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  grid_menu(1, 1, "Add/Edit Tags");
  EXPECT_TRUE(script.AllUsed());
}

// A tag added or deleted in "PGN Tags" marks the game changed, so that a host asking Changed
// offers to save it; a delete answered No leaves it unchanged.
TEST_F(KeptEditsTest, AddingOrDeletingATagMarksTheGameChanged) {
  start_play();
  drag_moves("e2e4");
  const auto press = [](plat::Form& f, const char* name) {
    f.Find<plat::CommandButton>(name)->SetValue(true);
  };
  game->Let_Changed(false);
  script.OnModal([&](plat::Form& f) {
    script.OnModal([&](plat::Form& add) {
      plat::test::TypeText(*add.Find<plat::TextBox>("kTagName"), "Annotator");
      press(add, "kOKButton");
    });
    press(f, "kAddButton");
    press(f, "kDoneButton");
  });
  grid_menu(1, 1, "Add/Edit Tags");
  EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagIndex("Annotator"), 7);
  EXPECT_TRUE(game->Get_Changed());

  for (const int answer : {plat::vbNo, plat::vbYes}) {
    game->Let_Changed(false);
    script.OnModal([&](plat::Form& f) {
      f.Find<plat::ComboBox>("kTagList")->SetListIndex(7);
      script.AnswerMsgBox(answer);
      press(f, "kDeleteButton");
      press(f, "kDoneButton");
    });
    grid_menu(1, 1, "Add/Edit Tags");
    const bool deleted = answer == plat::vbYes;
    EXPECT_EQ(game->Get_PGNFile()->Get_PGNTags()->Get_TagIndex("Annotator"), deleted ? -1 : 7);
    EXPECT_EQ(game->Get_Changed(), deleted);
  }
  EXPECT_TRUE(script.AllUsed());
}

}  // namespace
}  // namespace tav::testing
