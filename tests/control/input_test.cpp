// Keys, clicks on the move grid and editing in the comment box, made as a user makes them.
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fstream>

#include "control_fixture.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

class InputTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    show();
  }
  // 1.e4 e5 2.Nf3, then a variation on 1...e5 holding 1...c5.
  void with_variation() {
    start_play();
    drag_moves("e2e4 e7e5 g1f3");
    click_cell(1, 2);
    list().InsertVariation();
    drag("c7", "c5");
  }
  std::string position() {
    return std::to_string(list().selected_row()) + "," + std::to_string(list().selected_col());
  }
  // A double click as the window system delivers a person's, at a cell of the grid scrolled to
  // its top.
  void window_double_click(int32_t row, int32_t col) {
    float x, y;
    cell_point(row, col, x, y);
    QWidget* w = ctl->Get_kMoveGrid().Widget();
    QWindow* window = w->window()->windowHandle();
    ASSERT_TRUE(window);
    const QPoint at =
        w->mapTo(w->window(), QPoint(plat::TwipsToPixelsX(x), plat::TwipsToPixelsY(y)));
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
};

TEST_F(InputTest, NavigationKeysStepThroughTheMoves) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3 b8c6");
  struct Step {
    int key;
    const char* at;
    const char* text;
  };
  const Step steps[] = {{Qt::Key_Home, "0,0", "[Home]"}, {Qt::Key_Down, "1,1", "e4"},
                        {Qt::Key_Down, "1,2", "e5"},     {Qt::Key_End, "2,2", "Nc6"},
                        {Qt::Key_Up, "2,1", "Nf3"},      {Qt::Key_Up, "1,2", "e5"},
                        {Qt::Key_Left, "1,2", "e5"},     {Qt::Key_Home, "0,0", "[Home]"}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(position(), s.at) << s.text;
    EXPECT_EQ(selected(), s.text);
  }
  EXPECT_EQ(image().substr(8, 8), "PPPPPPPP");
  // Shift does not matter.
  plat::test::SendKey(ctl->Get_kTable(), Qt::Key_End, "", Qt::ShiftModifier);
  EXPECT_EQ(selected(), "Nc6");
  EXPECT_TRUE(ctl->Get_kTable().HasFocus());
}

TEST_F(InputTest, EnterAndDoubleClickOpenAVariationLine) {
  with_variation();
  ASSERT_EQ(game->Get_GameLines(), 2);
  game->SelectGameLine(1);
  // The variation cell sits below 1...e5.
  const cmovecell* var = list().Get_MoveCell(2, 2);
  ASSERT_EQ(var->Get_CellType(), 5);
  click_cell(1, 2);
  key(Qt::Key_Return);  // not on a variation cell: nothing
  EXPECT_EQ(line()->Get_Index(), 1);
  click_cell(2, 2);
  EXPECT_EQ(line()->Get_Index(), 1);
  key(Qt::Key_Return);
  EXPECT_EQ(line()->Get_Index(), 2);
  EXPECT_EQ(cell(1, 2), "c5");

  key(Qt::Key_Home);  // "[Back]" returns to the main line
  EXPECT_EQ(line()->Get_Index(), 1);
  double_click_cell(1, 1);  // a move: only selects
  EXPECT_EQ(line()->Get_Index(), 1);
  EXPECT_EQ(selected(), "e4");
  double_click_cell(2, 2);
  EXPECT_EQ(line()->Get_Index(), 2);

  // A variation cell whose line has no move yet opens nothing.
  game->SelectGameLine(1);
  click_cell(1, 1);
  list().InsertVariation();
  ASSERT_EQ(list().Get_MoveCell(2, 1)->Get_CellType(), 5);
  click_cell(2, 1);
  key(Qt::Key_Return);
  double_click_cell(2, 1);
  EXPECT_EQ(line()->Get_Index(), 1);
  EXPECT_EQ(game->Get_GameLines(), 2);
}

// A double click as the window system delivers a person's: press, release, press, release at the
// cell, the second press followed by the double click. A variation cell opens its line on the
// variation's first move, and the grid highlights that cell, not the one that stands under the
// pointer once the line is drawn; Down then goes on from there. A move cell only selects.
TEST_F(InputTest, ADoubleClickedVariationOpensOnItsFirstMoveWhateverStandsUnderThePointer) {
  struct Case {
    const char* movetext;
    int32_t row, col;        // the cell double-clicked
    int32_t line;            // the line current after it
    const char* opened;      // the cell selected and highlighted after it
    int32_t at_row, at_col;  // its place
    const char* then;        // the cell Down selects next
  };
  const Case cases[] = {
      // The Black variation of the report: under the pointer stands d6 once the line is drawn.
      {"1. e4 {King pawn opening} e5 (1... c5 {Sicilian} 2. Nf3 d6) 2. Nf3 Nc6 *", 2, 2, 2, "c5", 1,
       2, "Nf3"},
      // A White variation: under the pointer stands c4.
      {"1. e4 (1. d4 d5 2. c4) e5 2. Nf3 *", 2, 1, 2, "d4", 1, 1, "d5"},
      // A move cell: the main line stays, the cell is selected.
      {"1. e4 {King pawn opening} e5 (1... c5 {Sicilian} 2. Nf3 d6) 2. Nf3 Nc6 *", 3, 1, 1, "Nf3",
       3, 1, "Nc6"},
  };
  testing_support::TempDir dir;
  plat::FlexGrid& grid = ctl->Get_kMoveGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.movetext) + " at " + std::to_string(c.row) + "," +
                 std::to_string(c.col));
    const std::string path = dir.file("game.pgn");
    std::ofstream(path, std::ios::binary) << "[Event \"x\"]\n\n" << c.movetext << "\n";
    ASSERT_EQ(game->LoadPGNFile(path), 0);
    ASSERT_EQ(line()->Get_Index(), 1);
    window_double_click(c.row, c.col);
    EXPECT_EQ(line()->Get_Index(), c.line);
    EXPECT_EQ(selected(), c.opened);
    EXPECT_EQ(position(), std::to_string(c.at_row) + "," + std::to_string(c.at_col));
    EXPECT_EQ(std::to_string(grid.Row()) + "," + std::to_string(grid.Col()), position());
    key(Qt::Key_Down);
    EXPECT_EQ(selected(), c.then);
    EXPECT_EQ(std::to_string(grid.Row()) + "," + std::to_string(grid.Col()), position());
  }
}

// A double click on "[Back]" returns to the line above, as one click does, and stays there: the
// cell it selects there is the variation it came from, not one opened again. From a nested
// variation it returns one level.
TEST_F(InputTest, ADoubleClickOnBackReturnsOnce) {
  testing_support::TempDir dir;
  const std::string path = dir.file("nested.pgn");
  // Line 2 is 1...c5 in the main line, line 3 is 2.c3 in line 2.
  std::ofstream(path, std::ios::binary)
      << "[Event \"x\"]\n\n1. e4 e5 (1... c5 2. Nf3 (2. c3 d5) d6) 2. Nf3 Nc6 *\n";
  ASSERT_EQ(game->LoadPGNFile(path), 0);
  ASSERT_EQ(game->Get_GameLines(), 3);
  struct Case {
    int32_t from, to;  // the line double-clicked on and the line returned to
  } const cases[] = {{2, 1}, {3, 2}};
  // Opens a variation of the current line as a person does: a click on its cell, then Enter.
  const auto open = [&](int32_t index) {
    for (int32_t row = 1; row < list().Get_GridRows(); ++row)
      for (int32_t col = 1; col <= 2; ++col) {
        const cmovecell* at = list().Get_MoveCell(row, col);
        if (!at || at->Get_CellType() != 5 || !at->Get_MoveDetail()->Get_VaryLine() ||
            at->Get_MoveDetail()->Get_VaryLine()->Get_Index() != index)
          continue;
        click_cell(row, col);
        key(Qt::Key_Return);
        return;
      }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from));
    game->SelectGameLine(1);
    for (int32_t index = 2; index <= c.from; ++index) open(index);
    ASSERT_EQ(line()->Get_Index(), c.from);
    ASSERT_EQ(cell(0, 0), "[Back]");
    window_double_click(0, 0);
    EXPECT_EQ(line()->Get_Index(), c.to);
    const cmovecell* at = list().Get_SelectedCell();
    ASSERT_TRUE(at);
    ASSERT_EQ(at->Get_CellType(), 5);
    EXPECT_EQ(at->Get_MoveDetail()->Get_VaryLine()->Get_Index(), c.from);
    const plat::FlexGrid& grid = ctl->Get_kMoveGrid();
    EXPECT_EQ(std::to_string(grid.Row()) + "," + std::to_string(grid.Col()), position());
  }
}

TEST_F(InputTest, AGridClickSelectsTheMoveAndGivesTheFocusBack) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  click_cell(1, 2);
  EXPECT_EQ(selected(), "e5");
  EXPECT_EQ(man("g1"), "N");
  EXPECT_TRUE(ctl->Get_kTable().HasFocus());
  click_cell(0, 1);
  EXPECT_EQ(position(), "0,0");
  ctl->Get_kMoveGrid().SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(ctl->Get_kTable().HasFocus());
}

TEST_F(InputTest, CommentEditingHoldsBackTheKeysAndEnterStoresTheComment) {
  start_play();
  drag_moves("e2e4 e7e5");
  EXPECT_FALSE(ctl->Get_CommentEditing());
  plat::TextBox& box = ctl->Get_kComment();
  box.SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(ctl->Get_CommentEditing());
  game->Let_Changed(false);
  plat::test::TypeText(box, "Solid");
  for (int k : {Qt::Key_Home, Qt::Key_Up, Qt::Key_Down, Qt::Key_End}) plat::test::SendKey(box, k);
  EXPECT_EQ(selected(), "e5");
  EXPECT_TRUE(game->Get_Changed());
  plat::test::SendKey(box, Qt::Key_Return, "\r");
  QApplication::processEvents();
  EXPECT_FALSE(ctl->Get_CommentEditing());
  EXPECT_TRUE(ctl->Get_kTable().HasFocus());
  EXPECT_EQ(box.Text(), "Solid");
  EXPECT_EQ(list().Get_SelectedCell()->Get_MoveDetail()->Get_Comment(), "Solid");
  key(Qt::Key_Up);
  EXPECT_EQ(selected(), "e4");
  EXPECT_EQ(box.Text(), "");
  key(Qt::Key_Down);
  EXPECT_EQ(box.Text(), "Solid");
}

// Edits at the start of a comment: a blank typed before a long first word, a line pasted before
// the comment. The edit is kept when another move is selected, and shown when the first is
// selected again.
TEST_F(InputTest, ACommentEditedAtItsStartIsKept) {
  start_play();
  drag_moves("e2e4 e7e5");
  plat::TextBox& box = ctl->Get_kComment();
  const std::string word(200, 'w');
  struct Case {
    std::string comment, pasted;  // pasted empty: a blank typed
    std::string shown, kept;
  };
  const Case cases[] = {
      {word + " more", "", " " + word + " more", word + " more"},
      {"first comment", "pasted line\r\n", "pasted line\r\nfirst comment",
       "pasted line\r\nfirst comment"},
  };
  for (const Case& c : cases) {
    // The user gives 1...e5 its comment, pasted, and stores it with Enter.
    click_cell(1, 2);
    box.SetFocus();
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(QString::fromStdString(c.comment));
    plat::test::SendKey(box, Qt::Key_A, "\x01", Qt::ControlModifier);
    plat::test::SendKey(box, Qt::Key_V, "\x16", Qt::ControlModifier);
    plat::test::SendKey(box, Qt::Key_Return, "\r");
    QApplication::processEvents();
    ASSERT_EQ(list().Get_SelectedCell()->Get_MoveDetail()->Get_Comment(), c.comment);
    // Then edits it at its start and selects 1.e4 with the mouse.
    box.SetFocus();
    QApplication::processEvents();
    box.SetSelStart(0);
    if (c.pasted.empty()) {
      plat::test::TypeText(box, " ");
    } else {
      QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
      plat::test::SendKey(box, Qt::Key_V, "\x16", Qt::ControlModifier);
    }
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_TRUE(game->Get_Changed());
    click_cell(1, 1);
    EXPECT_EQ(selected(), "e4");
    EXPECT_EQ(box.Text(), "");
    click_cell(1, 2);
    EXPECT_EQ(box.Text(), c.kept);
    EXPECT_EQ(list().Get_SelectedCell()->Get_MoveDetail()->Get_Comment(), c.kept);
  }
}

TEST_F(InputTest, ALockedCommentBoxSendsTheFocusBack) {
  start_play();
  drag_moves("e2e4 e7e5");
  ctl->Get_kTable().SetFocus();
  QApplication::processEvents();
  ASSERT_FALSE(ctl->Get_CommentEditing());
  game->Let_Locked(true);
  ctl->Get_kComment().SetFocus();
  QApplication::processEvents();
  EXPECT_FALSE(ctl->Get_CommentEditing());
  EXPECT_TRUE(ctl->Get_kTable().HasFocus());
  key(Qt::Key_Up);
  EXPECT_EQ(selected(), "e4");
}

TEST_F(InputTest, NothingHappensWithoutAGameLineOrWhileAFileLoads) {
  for (int k : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Return}) key(k);
  click_cell(0, 0);
  EXPECT_EQ(game->Get_GameLines(), 0);

  start_play();
  drag_moves("e2e4 e7e5");
  game->Let_PGNLoading(true, tav::road_of({}));
  key(Qt::Key_Home);
  click_cell(1, 1);
  game->Let_PGNLoading(false, tav::trace_road::untraced_road());
  EXPECT_EQ(selected(), "e5");
}

// A key as the user presses it: to whatever holds the keyboard focus.
void press(int qt_key, const std::string& text = "") {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QKeyEvent down(QEvent::KeyPress, qt_key, Qt::NoModifier, QString::fromStdString(text));
  QApplication::sendEvent(focused, &down);
  QKeyEvent up(QEvent::KeyRelease, qt_key, Qt::NoModifier, QString::fromStdString(text));
  QApplication::sendEvent(focused, &up);
  QApplication::processEvents();
}

// Pressing a man on the board gives the board the focus, as the window system does for a press on
// a control that takes no focus itself. After the move, also one into a new variation (which
// locks the board and frees it again on its way), the comment box has not taken the focus: typed
// letters are no comment and the keys step through the moves, as after a move made with the keys.
TEST_F(InputTest, AMoveOnTheBoardLeavesTheKeysWithTheMoves) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  ctl->surface().Widget()->window()->activateWindow();
  struct Case {
    const char* what;
    bool variation;  // on 1...e5
    const char* from;
    const char* to;
    const char* up;  // selected after Up
  };
  const Case cases[] = {{"a move at the end of the line", false, "b8", "c6", "Nf3"},
                        {"a move into a new variation", true, "c7", "c5", "c5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.variation) {
      click_cell(1, 2);
      list().InsertVariation();
    }
    ctl->Get_kBoard().SetFocus();
    QApplication::processEvents();
    drag(c.from, c.to);
    ASSERT_EQ(man(c.from), "");
    EXPECT_FALSE(ctl->Get_kComment().HasFocus());
    EXPECT_FALSE(ctl->Get_CommentEditing());
    press(Qt::Key_X, "x");
    EXPECT_EQ(ctl->Get_kComment().Text(), "");
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), c.up);
    EXPECT_EQ(line()->Get_Index(), 1);
    press(Qt::Key_End);
  }
}

// A host lets the control go from a timer while Down in the move grid runs the event loop, leaves
// the control's windows in place and puts the focus on a window of its own: the key's handler stops
// there, so the focus stays with the host and the event loop does not run again inside the handler.
TEST_F(InputTest, AControlLetGoDuringAKeyLeavesTheFocusWithTheHost) {
  start_play();
  drag_moves("e2e4 e7e5 g1f3");
  key(Qt::Key_Home);
  ASSERT_TRUE(ctl->Get_kTable().HasFocus());
  // What the object keeping the control answers: whether its last reference has gone.
  auto let_go = std::make_shared<bool>(false);
  ctl->released_hook = [let_go] { return *let_go; };
  QLineEdit host_field;
  host_field.show();
  int ticks_after_release = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (*let_go) {
      ++ticks_after_release;
      return;
    }
    *let_go = true;
    host_field.activateWindow();
    host_field.setFocus(Qt::OtherFocusReason);
  });
  timer.start();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(ctl->Get_kMoveGrid().Widget(), &down);
  timer.stop();
  ASSERT_TRUE(*let_go) << "the key ran no event loop";
  EXPECT_EQ(ticks_after_release, 0);
  EXPECT_EQ(QApplication::focusWidget(), &host_field);
  // The step itself was made before the loop ran.
  EXPECT_EQ(selected(), "e4");
  *let_go = false;
}

}  // namespace
}  // namespace tav::testing
