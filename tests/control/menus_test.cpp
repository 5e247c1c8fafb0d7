// The grid menu and the board menu, opened with the right mouse button, and the annotation dialog.
#include "dialogs/fopinion.h"
#include <QPixmap>

#include "control_fixture.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/form_check.h"
#include "support/entry_count.h"

namespace tav::testing {
namespace {

using Entries = std::vector<std::string>;

class MenuTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    show();
  }
  // Right button on a grid cell; the menu is dismissed unless an entry is named.
  Entries grid_menu(int32_t row, int32_t col, const std::string& pick = "") {
    script.PickMenuEntry(pick);
    size_t before = script.Popups().size();
    click_cell(row, col, Qt::RightButton);
    return script.Popups().size() == before ? Entries{"<no menu>"} : script.Popups().back().entries;
  }
  Entries board_menu(plat::Control& over, const std::string& pick = "") {
    script.PickMenuEntry(pick);
    size_t before = script.Popups().size();
    plat::test::MouseClick(over, 30, 30, Qt::RightButton);
    QApplication::processEvents();
    return script.Popups().size() == before ? Entries{"<no menu>"} : script.Popups().back().entries;
  }
  std::string tag(const std::string& name) {
    return game->Get_PGNFile()->Get_PGNTags()->Get_TagValue(name);
  }
};

const Entries kResults = {"Terminate.../1-0", "Terminate.../0-1", "Terminate.../1/2-1/2",
                          "Terminate.../Abandon (*)"};
Entries with_results(Entries before, Entries after) {
  before.insert(before.end(), kResults.begin(), kResults.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

TEST_F(MenuTest, GridMenuEntriesFollowTheCellTheLineAndTheLock) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  EXPECT_EQ(grid_menu(2, 1),
            with_results({"Insert Variation", "Add/Edit !?=", "Delete to end", "Terminate..."},
                         {"Add/Edit Tags"}));
  EXPECT_EQ(ctl->Get_MenuRow(), 2);
  EXPECT_EQ(ctl->Get_MenuCol(), 1);
  // Not the last move: no result; on the main line's first move "Delete to end" stays.
  EXPECT_EQ(grid_menu(1, 1),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
  EXPECT_EQ(selected(), "e4");
  EXPECT_EQ(grid_menu(0, 2), (Entries{"Add/Edit Tags"}));
  EXPECT_EQ(list().selected_row(), 0);
  EXPECT_EQ(grid_menu(1, 0), (Entries{"Add/Edit Tags"}));
  EXPECT_EQ(grid_menu(2, 2), (Entries{"Add/Edit Tags"}));  // an empty cell

  game->Let_Locked(true);
  click_cell(2, 1);
  std::string before = selected();
  EXPECT_EQ(grid_menu(1, 1), (Entries{"View Tags"}));
  EXPECT_EQ(selected(), before);
  EXPECT_EQ(ctl->Get_MenuRow(), 0);
  EXPECT_EQ(ctl->Get_MenuCol(), 0);
  game->Let_Locked(false);

  // A variation cell, and the first moves of a variation line.
  click_cell(1, 1);
  list().InsertVariation();
  ASSERT_EQ(list().Get_MoveCell(2, 1)->Get_CellType(), 5);
  EXPECT_EQ(grid_menu(2, 1),
            (Entries{"Insert Variation", "Delete to end", "Delete variation", "Add/Edit Tags"}));
  drag("d2", "d4");
  ASSERT_EQ(line()->Get_Index(), 2);
  drag("d7", "d5");
  EXPECT_EQ(grid_menu(1, 1), (Entries{"Insert Variation", "Add/Edit !?=", "Add/Edit Tags"}));
  EXPECT_EQ(grid_menu(1, 2),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));

  // The commands: a variation inserted at the selected cell, and one deleted with its line.
  game->SelectGameLine(1);
  auto variations = [&] {
    int n = 0;
    for (int32_t r = 1; r < list().Get_GridRows(); ++r)
      for (int32_t c = 1; c <= 2; ++c) n += list().Get_MoveCell(r, c)->Get_CellType() == 5;
    return n;
  };
  EXPECT_EQ(variations(), 1);
  grid_menu(3, 2, "Insert Variation");  // on 1...e5, below the variation row on 1.e4
  EXPECT_EQ(variations(), 2);
  game->Let_Changed(false);
  ASSERT_EQ(list().Get_MoveCell(2, 1)->Get_CellType(), 5);
  grid_menu(2, 1, "Delete variation");
  EXPECT_EQ(game->Get_GameLines(), 1);
  EXPECT_TRUE(game->Get_Changed());
}

TEST_F(MenuTest, TheTagsEntryViewsTheTagsOfALockedGameAndEditsTheOthers) {
  start_play();
  drag_moves("e2e4 e7e5");
  game->Let_Changed(false);
  auto done = [](plat::Form& form) {
    form.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  };
  game->Let_Locked(true);
  script.OnModal(done);
  EXPECT_EQ(grid_menu(1, 1, "View Tags"), Entries{"View Tags"});
  ASSERT_EQ(script.ModalForms().size(), 1u);
  EXPECT_FALSE(game->Get_Changed());

  game->Let_Locked(false);
  script.OnModal(done);
  grid_menu(1, 1, "Add/Edit Tags");
  EXPECT_EQ(script.ModalForms().size(), 2u);
  EXPECT_FALSE(game->Get_Changed());  // closed without a stored value

  script.OnModal([](plat::Form& form) {
    form.Find<plat::ComboBox>("kTagList")->SetListIndex(0);
    form.Find<plat::TextBox>("kTagValue")->SetText("Club match");
    form.Find<plat::CommandButton>("kSaveButton")->SetValue(true);
    form.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
  });
  grid_menu(0, 0, "Add/Edit Tags");
  EXPECT_EQ(tag("Event"), "Club match");
  EXPECT_TRUE(game->Get_Changed());
}

TEST_F(MenuTest, NoResultAfterMateAndTheResultCellOffersDeletionOnlyAfterAChosenResult) {
  start_play();
  drag_moves("f2f3 e7e5 g2g4 d8h4");
  EXPECT_EQ(grid_menu(2, 2),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
  ASSERT_EQ(list().Get_MoveCell(3, 1)->Get_CellType(), 6);
  EXPECT_EQ(grid_menu(3, 1), (Entries{"Add/Edit Tags"}));

  start_play();
  drag_moves("e2e4 e7e5");
  grid_menu(1, 2, "1/2-1/2");
  ASSERT_EQ(list().Get_MoveCell(2, 1)->Get_CellType(), 6);
  EXPECT_EQ(grid_menu(2, 1), (Entries{"Delete to end", "Add/Edit Tags"}));
}

// Stalemate ends the game as mate does: Loyd's ten-move stalemate (1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5
// 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 8. Qxb8 Qh7 9. Qxc8 Kg6 10. Qe6), White's move
// ending it, so the drawn result stands beside it in Black's column.
TEST_F(MenuTest, NoResultAfterStalemateAndTheResultCellOffersNoDeletion) {
  start_play();
  drag_moves(
      "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 "
      "c8e6");
  ASSERT_EQ(list().Get_PlyCount(), 19);
  ASSERT_EQ(list().Get_MoveCell(10, 2)->Get_CellType(), 6);
  EXPECT_EQ(cell(10, 2), "1/2-1/2");
  EXPECT_EQ(tag("Result"), "1/2-1/2");
  EXPECT_EQ(grid_menu(10, 1),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
  EXPECT_EQ(grid_menu(10, 2), (Entries{"Add/Edit Tags"}));
  EXPECT_EQ(grid_menu(9, 2),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
}

TEST_F(MenuTest, EachResultSetsTheTagAndTheCellAndMarksTheGameChanged) {
  const std::pair<const char*, const char*> results[] = {
      {"1-0", "1-0"}, {"0-1", "0-1"}, {"1/2-1/2", "1/2-1/2"}, {"Abandon (*)", "*"}};
  for (const auto& [entry, text] : results) {
    start_play();
    drag_moves("e2e4 e7e5 g1f3");
    grid_menu(2, 1, entry);
    EXPECT_EQ(tag("Result"), text) << entry;
    EXPECT_EQ(cell(2, 2), text) << entry;
    EXPECT_TRUE(game->Get_Changed()) << entry;
  }
  // Delete to end from the menu cell takes the result with it.
  grid_menu(1, 2, "Delete to end");
  EXPECT_EQ(list().Get_PlyCount(), 1);
  EXPECT_EQ(cell(1, 2), "");
}

TEST_F(MenuTest, BoardMenuShowsTheSetUpEntriesOnlyInSetUpMode) {
  game->SetStartingPosition();
  const Entries setup = {"Setup Window", "Clear Board", "Starting Position", "Setup Complete",
                         "Flip board"};
  EXPECT_EQ(board_menu(ctl->Get_kTable()), setup);
  EXPECT_EQ(board_menu(square("e4")), setup);
  EXPECT_EQ(board_menu(ctl->Get_kTakenLabel()[1]), setup);
  game->Let_Locked(true);
  EXPECT_EQ(board_menu(square("a8")), setup);
  game->Let_Locked(false);
  for (plat::Control* none : std::vector<plat::Control*>{
           &ctl->Get_kRankLabel()[0], &ctl->Get_kFileLabel()[0], &box_man(0), &ctl->Get_kComment()})
    EXPECT_EQ(board_menu(*none), Entries{"<no menu>"}) << none->Name();
  // The separators show with their entries.
  for (const char* name : {"popM1L2", "popM1L1"})
    EXPECT_TRUE(ctl->Get_popM1().Find(name)->Visible());

  game->Let_GameMode(kelgmPlay);
  EXPECT_EQ(board_menu(ctl->Get_kTable()), Entries{"Flip board"});
  game->Let_Locked(true);
  EXPECT_EQ(board_menu(square("e4")), Entries{"Flip board"});
  for (const char* name : {"popM1L2", "popM1L1"})
    EXPECT_FALSE(ctl->Get_popM1().Find(name)->Visible());
}

TEST_F(MenuTest, FlipBoardTurnsOneAndZeroToTwoAndTwoToOne) {
  const std::pair<int32_t, int32_t> flips[] = {{1, 2}, {2, 1}, {0, 2}};
  for (const auto& [from, to] : flips) {
    game->Let_Orientation(from);
    board_menu(ctl->Get_kTable(), "Flip board");
    EXPECT_EQ(game->Get_Orientation(), to) << from;
    EXPECT_EQ(table->Get_Orientation(), to) << from;
  }
}

TEST_F(MenuTest, SetUpCommandsEditTheBoardAndCompleteOnlyAValidPosition) {
  game->SetStartingPosition();
  game->Let_GameMode(kelgmSetup);
  board_menu(ctl->Get_kTable(), "Setup Window");
  EXPECT_EQ(script.ModalForms().size(), 1u);  // the main line's start-position dialog
  game->Let_Changed(false);
  board_menu(ctl->Get_kTable(), "Clear Board");
  EXPECT_EQ(image(), std::string(64, ' '));
  EXPECT_TRUE(game->Get_Changed());

  drag(box_man(6), square("e8"));  // Black's king alone
  board_menu(ctl->Get_kTable(), "Setup Complete");
  ASSERT_EQ(script.MsgBoxes().size(), 1u);
  EXPECT_EQ(script.MsgBoxes()[0].text, "No white king");
  EXPECT_EQ(script.MsgBoxes()[0].title, "PGN/KEL ActiveX Control");
  EXPECT_EQ(script.MsgBoxes()[0].buttons, plat::vbOKOnly);
  EXPECT_EQ(game->Get_GameMode(), kelgmSetup);

  // The start position over what stands: the knight on e4 stays.
  drag(box_man(4), square("e4"));
  game->Let_Changed(false);
  board_menu(ctl->Get_kTable(), "Starting Position");
  EXPECT_EQ(image(), std::string("RNBQKBNRPPPPPPPP") + std::string(12, ' ') + "N" +
                         std::string(19, ' ') + "pppppppprnbqkbnr");
  EXPECT_TRUE(game->Get_Changed());
  board_menu(ctl->Get_kTable(), "Starting Position");  // no change: the mark stays as it is
  game->Let_Changed(false);
  board_menu(ctl->Get_kTable(), "Starting Position");
  EXPECT_FALSE(game->Get_Changed());
  board_menu(ctl->Get_kTable(), "Setup Complete");
  EXPECT_EQ(last_message(), "Too many white men");

  drag(square("e4"), ctl->Get_kTakenLabel()[0]);
  board_menu(ctl->Get_kTable(), "Setup Complete");
  EXPECT_EQ(script.MsgBoxes().size(), 2u);
  EXPECT_EQ(game->Get_GameMode(), kelgmPlay);
  drag("e2", "e3");
  EXPECT_EQ(cell(1, 1), "e3");
}

// The captured men are the men missing from the board at every step of a set-up: after "Clear
// Board" every man of both sides, after "Starting Position" none, and so after "Setup Complete",
// before any move; men placed from the chess box leave the rows at once.
TEST_F(MenuTest, CapturedMenFollowEverySetUpStep) {
  game->SetStartingPosition();
  game->Let_GameMode(kelgmSetup);
  CTblCaptured& taken = *table->Get_TblTaken();
  const std::string all_white = "KQRRBBNN\r\nPPPPPPPP", all_black = "kqrrbbnn\r\npppppppp";
  board_menu(ctl->Get_kTable(), "Clear Board");
  EXPECT_EQ(taken.captured_text(1), all_white);
  EXPECT_EQ(taken.captured_text(2), all_black);
  EXPECT_EQ(ctl->Get_kTakenLabel()[0].Caption(), all_white);
  EXPECT_EQ(ctl->Get_kTakenLabel()[1].Caption(), all_black);
  drag(box_man(0), square("e1"));  // White's king
  EXPECT_EQ(taken.captured_text(1), "QRRBBNN\r\nPPPPPPPP");
  EXPECT_EQ(taken.captured_text(2), all_black);
  board_menu(ctl->Get_kTable(), "Starting Position");
  EXPECT_EQ(ctl->Get_kTakenLabel()[0].Caption(), "");
  EXPECT_EQ(ctl->Get_kTakenLabel()[1].Caption(), "");
  board_menu(ctl->Get_kTable(), "Setup Complete");
  ASSERT_EQ(game->Get_GameMode(), kelgmPlay);
  EXPECT_EQ(ctl->Get_kTakenLabel()[0].Caption(), "");
  EXPECT_EQ(ctl->Get_kTakenLabel()[1].Caption(), "");
}

// "Setup Complete" checks the set-up on the road of the line shown: traced, the position checker
// runs and writes; untraced, the letters answer. Both accept the start and start play.
TEST_F(MenuTest, SetupCompleteChecksOnTheRoadOfTheLineShown) {
  const module_state saved = current_module();
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "untraced");
    auto trace = std::make_shared<testing_support::EntryCount>("cposition", "Get_PositionState");
    current_module().TraceObject = trace;
    ctl->SetTraceLevel(traced ? 1 : 0);
    game->SetStartingPosition();
    game->Let_GameMode(kelgmSetup);
    trace->count = 0;
    board_menu(ctl->Get_kTable(), "Setup Complete");
    EXPECT_EQ(game->Get_GameMode(), kelgmPlay);
    EXPECT_EQ(trace->count, traced ? 1u : 0u);
    ctl->SetTraceLevel(0);
  }
  current_module() = saved;
}

TEST_F(MenuTest, NoBoardCommandActsWithoutAGameLineButFlip) {
  for (const char* entry : {"Setup Window", "Clear Board", "Starting Position", "Setup Complete"})
    board_menu(ctl->Get_kTable(), entry);
  EXPECT_EQ(game->Get_GameLines(), 0);
  EXPECT_EQ(game->Get_GameMode(), kelgmSetup);
  EXPECT_TRUE(script.MsgBoxes().empty());
  EXPECT_TRUE(script.ModalForms().empty());
  board_menu(ctl->Get_kTable(), "Flip board");
  EXPECT_EQ(game->Get_Orientation(), 2);
  EXPECT_EQ(grid_menu(0, 0), Entries{"<no menu>"});
}

TEST_F(MenuTest, AVariationThatBeginsWithBlackOffersNoDeletionOnItsFirstMove) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  click_cell(1, 2);
  list().InsertVariation();
  drag_moves("c7c5 g1f3 d7d6");
  ASSERT_EQ(line()->Get_Index(), 2);
  ASSERT_EQ(list().Get_MoveCell(1, 1)->Get_CellType(), 4);  // "..."
  EXPECT_EQ(grid_menu(1, 2), (Entries{"Insert Variation", "Add/Edit !?=", "Add/Edit Tags"}));
  EXPECT_EQ(grid_menu(2, 1),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
  // The last move of a variation offers no result: results belong to the main line.
  EXPECT_EQ(grid_menu(2, 2),
            (Entries{"Insert Variation", "Add/Edit !?=", "Delete to end", "Add/Edit Tags"}));
}

TEST_F(MenuTest, NoMenuCommandRunsWhileAFileLoads) {
  start_play();
  drag_moves("e2e4 e7e5");
  game->Let_PGNLoading(true, tav::road_of({}));
  EXPECT_EQ(grid_menu(1, 2), Entries{"<no menu>"});
  EXPECT_EQ(board_menu(ctl->Get_kTable()), Entries{"<no menu>"});
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(list().Get_PlyCount(), 2);
}

// ---- annotation ----

class AnnotationTest : public MenuTest {
 public:
  // Edits the annotation of the move at (row, col) through the grid menu; the handler works the
  // dialog.
  void annotate(int32_t row, int32_t col, std::function<void(fopinion&)> handler) {
    script.OnModal([this, handler](plat::Form& form) {
      auto& dialog = dynamic_cast<fopinion&>(form);
      shown_text = dialog.kOpinion.Text();
      title = dialog.kTitleLabel.Caption();
      handler(dialog);
    });
    grid_menu(row, col, "Add/Edit !?=");
  }
  cmovedetail& record(int32_t row, int32_t col) {
    return *list().Get_MoveCell(row, col)->Get_MoveDetail();
  }
  std::string shown_text, title;
};

// The annotation dialog as drawn: nothing cut, nothing over a frame.
TEST_F(AnnotationTest, TheDialogsControlsAreNeitherCutNorMisplaced) {
  start_play();
  drag_moves("e2e4 e7e5");
  std::vector<std::string> faults;
  annotate(1, 1, [&faults](fopinion& d) {
    form_check::check_form(d, faults);
    d.kCancelButton.SetValue(true);
  });
  EXPECT_EQ(title, "Enter '!', '?' and/or '=' characters below (max 5).");
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_F(AnnotationTest, OkStoresTheTypedMarksCancelStoresNothing) {
  start_play();
  drag_moves("e2e4 e7e5");
  game->Let_Changed(false);
  annotate(1, 1, [](fopinion& d) {
    plat::test::TypeText(d.kOpinion, "a!1 ?.");  // only the marks get through
    EXPECT_EQ(d.kOpinion.Text(), "!?");
    d.kOKButton.SetValue(true);
  });
  EXPECT_EQ(title, "Enter '!', '?' and/or '=' characters below (max 5).");
  EXPECT_EQ(record(1, 1).Get_Opinion(), "!?");
  EXPECT_EQ(cell(1, 1), "e4!?");
  EXPECT_EQ(ctl->Get_kMoveGrid().TextMatrix(1, 1), "e4!?");
  EXPECT_TRUE(game->Get_Changed());

  game->Let_Changed(false);
  annotate(1, 1, [](fopinion& d) {
    plat::test::SendKey(d.kOpinion, Qt::Key_Backspace, "\b");
    plat::test::TypeText(d.kOpinion, "=");
    EXPECT_EQ(d.kOpinion.Text(), "!=");
    d.kCancelButton.SetValue(true);
  });
  EXPECT_EQ(shown_text, "!?");
  EXPECT_EQ(record(1, 1).Get_Opinion(), "!?");
  EXPECT_EQ(cell(1, 1), "e4!?");
  EXPECT_FALSE(game->Get_Changed());

  // An emptied field takes the marks away.
  annotate(1, 1, [](fopinion& d) {
    d.kOpinion.SetText("");
    d.kOKButton.SetValue(true);
  });
  EXPECT_EQ(cell(1, 1), "e4");
  EXPECT_TRUE(game->Get_Changed());
}

// The host lets the control go while the dialog is open: the marks typed and confirmed then are not
// stored, whatever the move had, and the game is not changed.
TEST_F(AnnotationTest, AControlLetGoWhileTheDialogIsOpenStoresNothing) {
  // What the object keeping the control answers: whether its last reference has gone.
  auto let_go = std::make_shared<bool>(false);
  ctl->released_hook = [let_go] { return *let_go; };
  start_play();
  drag_moves("e2e4 e7e5");
  struct Case {
    const char* name;
    const char* before;  // the move's marks when the dialog opens
    bool release;
    const char* after;
    bool changed;
  };
  const Case cases[] = {{"kept", "", false, "!", true},
                        {"let go, no marks", "", true, "", false},
                        {"let go, marks", "?", true, "?", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *let_go = false;
    annotate(1, 1, [&c](fopinion& d) {
      d.kOpinion.SetText(c.before);
      d.kOKButton.SetValue(true);
    });
    ASSERT_EQ(record(1, 1).Get_Opinion(), c.before);
    game->Let_Changed(false);
    annotate(1, 1, [&c, let_go](fopinion& d) {
      *let_go = c.release;
      d.kOpinion.SetText("");
      plat::test::TypeText(d.kOpinion, "!");
      d.kOKButton.SetValue(true);
    });
    EXPECT_EQ(shown_text, c.before);
    EXPECT_EQ(record(1, 1).Get_Opinion(), c.after);
    EXPECT_EQ(cell(1, 1), std::string("e4") + c.after);
    EXPECT_EQ(game->Get_Changed(), c.changed);
  }
  *let_go = false;
}

TEST_F(AnnotationTest, PastedTextAndLongAnnotationsKeepOnlyFiveMarks) {
  start_play();
  drag_moves("e2e4 e7e5");
  annotate(1, 2, [](fopinion& d) {
    d.kOpinion.SetText("x?y=");  // a paste passes no key filter
    d.kOKButton.SetValue(true);
  });
  EXPECT_EQ(record(1, 2).Get_Opinion(), "?=");
  EXPECT_EQ(cell(1, 2), "e5?=");

  record(1, 2).Let_Opinion("!!!???");
  annotate(1, 2, [](fopinion& d) { d.kCancelButton.SetValue(true); });
  EXPECT_EQ(record(1, 2).Get_Opinion(), "!!!???");
  annotate(1, 2, [](fopinion& d) { d.kOKButton.SetValue(true); });
  EXPECT_EQ(record(1, 2).Get_Opinion(), "!!!??");
  EXPECT_EQ(cell(1, 2), "e5!!!??");

  EXPECT_EQ(opinion_marks("!a?b=c!d?e=f"), "!?=!?");
  EXPECT_EQ(opinion_marks(std::string("!\0?", 3)), "!?");
}

TEST_F(AnnotationTest, TheDialogIsCentredWithoutTitleBar) {
  fopinion dialog;
  script.OnModal([&](plat::Form& form) {
    EXPECT_EQ(form.Caption(), "");
    EXPECT_FALSE(form.ControlBox());
    EXPECT_NEAR(form.Left() + form.Width() / 2, plat::Screen::Width() / 2, 1);
    EXPECT_NEAR(form.Top() + form.Height() / 2, plat::Screen::Height() / 2, 1);
    EXPECT_EQ(form.ScaleWidth(), 4005);
    EXPECT_EQ(form.ScaleHeight(), 1440);
    EXPECT_TRUE(form.Widget()->grab().save("annotation_dialog.png"));
    dynamic_cast<fopinion&>(form).kOKButton.SetValue(true);
  });
  EXPECT_EQ(dialog.GetOpinionString("="), "=");
  EXPECT_EQ(script.ModalForms().size(), 1u);
}

}  // namespace
}  // namespace tav::testing
