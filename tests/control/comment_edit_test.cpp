// Edits in the comment box of a loaded game, made as a user makes them: each edit is stored on the
// move (or line) whose comment the box showed when it was made, and on no other.
#include <QInputMethodEvent>
#include <map>

#include "control_fixture.h"
#include "support/tempdir.h"

namespace tav::testing {
namespace {

class CommentEditTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    show();
  }
  void load(const std::string& pgn) {
    ASSERT_EQ(game->LoadPGNFile(dir.write("game.pgn", pgn)), 0);
    game->Let_Changed(false);
  }
  plat::TextBox& box() { return ctl->Get_kComment(); }
  void focus_box() {
    box().SetFocus();
    QApplication::processEvents();
  }
  void box_key(int k, const std::string& text = "", Qt::KeyboardModifiers mods = Qt::NoModifier) {
    plat::test::SendKey(box(), k, text, mods);
    QApplication::processEvents();
  }
  // An input method's text being composed in the box (empty: the composition given up).
  void compose(const QString& preedit) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
      attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
    QInputMethodEvent e(preedit, attributes);
    QApplication::sendEvent(box().Widget(), &e);
  }
  // The comment stored on the cell at row, col; row 0 is the line's own.
  std::string stored(int32_t row, int32_t col) {
    if (row == 0) return line()->Get_Comment();
    return list().Get_MoveCell(row, col)->Get_MoveDetail()->Get_Comment();
  }
  testing_support::TempDir dir;
};

struct Cell {
  int32_t row, col;
};

// A game without comments: the user types a letter on one move and takes it back with Backspace,
// selects another move and presses Ctrl+Z there. The box shows the other move's (empty) comment,
// and the letter comes back neither in the box nor on any move, whichever way the user went.
TEST_F(CommentEditTest, UndoDoesNotReachBackToTheMoveSelectedBefore) {
  const struct Case {
    Cell from, to;
  } cases[] = {
      {{1, 1}, {1, 2}},  // White's move, then Black's
      {{1, 2}, {1, 1}},  // Black's, then White's
      {{2, 2}, {2, 1}},  // the last move, then the one before
      {{0, 1}, {1, 1}},  // the line's own comment, then a move's
      {{1, 1}, {0, 1}},  // a move's, then the line's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.row) + "," + std::to_string(c.from.col) + " to " +
                 std::to_string(c.to.row) + "," + std::to_string(c.to.col));
    load("1. e4 e5 2. Nf3 Nc6 *\r\n");
    click_cell(c.from.row, c.from.col);
    focus_box();
    plat::test::TypeText(box(), "x");
    ASSERT_EQ(box().Text(), "x");
    box_key(Qt::Key_Backspace, "\b");
    click_cell(c.to.row, c.to.col);
    focus_box();
    box_key(Qt::Key_Y, "\x19", Qt::ControlModifier);
    box_key(Qt::Key_Z, "\x1a", Qt::ControlModifier);
    EXPECT_EQ(box().Text(), "");
    click_cell(c.from.row, c.from.col);
    EXPECT_EQ(box().Text(), "");
    for (Cell k : {Cell{0, 0}, Cell{1, 1}, Cell{1, 2}, Cell{2, 1}, Cell{2, 2}})
      EXPECT_EQ(stored(k.row, k.col), "") << k.row << "," << k.col;
  }
}

// Each move with a comment: the user selects part of one move's comment and an input method starts
// a composition over it, then gives it up. The selection is gone from the box, and that is what the
// move keeps once another move is selected, and what the box shows when it is selected again. The
// other move keeps its own comment.
TEST_F(CommentEditTest, ACompositionGivenUpOverASelectionIsKeptOnItsMove) {
  const struct Case {
    Cell edited, other;
    int32_t sel_start, sel_length;
    std::string shown, kept, other_kept;
  } cases[] = {
      // "ing" of White's "king pawn"
      {{1, 1}, {1, 2}, 1, 3, "k pawn", "k pawn", "queen pawn"},
      // "queen " of Black's "queen pawn"
      {{1, 2}, {1, 1}, 0, 6, "pawn", "pawn", "king pawn"},
      // "pawn" at the end of Black's comment: the blank left before it is not kept
      {{1, 2}, {1, 1}, 6, 4, "queen ", "queen", "king pawn"},
      // "Two " of the line's comment
      {{0, 1}, {1, 1}, 0, 4, "pawns", "pawns", "king pawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    load("{Two pawns} 1. e4 {king pawn} e5 {queen pawn} *\r\n");
    click_cell(c.edited.row, c.edited.col);
    focus_box();
    box().SetSelStart(c.sel_start);
    box().SetSelLength(c.sel_length);
    compose(QStringLiteral("x"));
    compose(QString());
    EXPECT_EQ(box().Text(), c.shown);
    EXPECT_TRUE(game->Get_Changed());
    click_cell(c.other.row, c.other.col);
    EXPECT_EQ(stored(c.edited.row, c.edited.col), c.kept);
    click_cell(c.edited.row, c.edited.col);
    EXPECT_EQ(box().Text(), c.kept);
    EXPECT_EQ(stored(c.other.row, c.other.col), c.other_kept);
  }
}

}  // namespace
}  // namespace tav::testing
