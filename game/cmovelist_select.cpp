// The move list: selecting cells and moving through the list.
#include "game/cmovelist.h"

#include <limits>

#include "board/cboard.h"
#include "board/csquare.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist_parts.h"
#include "game/grid_walk.h"
#include "game/igridview.h"
#include "game/itable.h"
#include "game/line_position.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"
#include "shared/text.h"

namespace tav {

using namespace cmovelist_parts;

// ---------------------------------------------------------------------------------------------
// Selection and navigation

void cmovelist::SelectCell(int32_t row, int32_t col) {
  // The selection fields change first; the grid cursor, the board lock and the highlight then
  // follow from them. A place that holds no move or variation leaves the selection unchanged,
  // except row 0, which means the home position before the moves.
  Frame(trace_, kClass, "SelectCell", {row, col}, [&] {
    const int32_t old_row = mvarSelectedRow;
    const int32_t old_col = mvarSelectedCol;
    CGame& game = Need(mvarGame);
    cgameline& line = Need(mvarGameline);
    // The road of the selection, chosen once: the line's, which its board takes.
    const trace_road road = line.road();
    // The grid is touched only for the line now shown and outside PGN loading; otherwise just the
    // list's own state and the line's board are updated.
    const bool follows = is_current_line() && mvarMoveGrid && !game.Get_PGNLoading();
    if (!mvarFirstRowSet) InitFirstRow();
    if (follows) assure_rows_exist(row);
    // Rows past the end fall back to the last one. With 5 rows, row 9 becomes 4 when the grid does
    // not follow; when it follows, the step above has grown the list to 10 rows and 9 stays.
    const int32_t r = row < mvarGridRows ? row : mvarGridRows - 1;
    // Must run before the selection moves: an edited comment is stored into whatever cell the
    // selection fields name at that moment.
    FlushComments();
    if (r <= mvarGridRows - 1) {
      cmovecell* cell = cell_at(r, col);
      if (is_move_or_variation(cell)) {
        mvarSelectedRow = r;
        mvarSelectedCol = col;
        select_cell_move(r, col);
      } else if (r == 0) {
        select_cell_home(road);
        mvarSelectedRow = 0;
        mvarSelectedCol = 0;
      }
    }
    if (follows) {
      mvarMoveGrid->Let_Row(mvarSelectedRow);
      mvarMoveGrid->Let_Col(mvarSelectedCol);
    }
    const bool variation = line.Get_Index() > 1;
    // Home inside a variation leads out of it: the selection goes back to the cell remembered by
    // select_set_locked, and the line it branched from becomes the game's selected line.
    if (variation && r == 0 && col == 0) {
      mvarSelectedRow = mvarBackRow;
      mvarSelectedCol = mvarBackCol;
      if (auto back = line.Get_BackLine()) game.SelectGameLine(back->Get_Index());
    } else {
      // select_set_locked also records the current selection as the way back, so it has to run
      // after the selection fields are set.
      Need(line.Get_Board()).Let_Locked(select_set_locked());
      HighlightCurrentMove(road);
    }
    if (follows) {
      if (mvarMoveGrid->Get_Rows() > 1 && r == 0 && col == 0) mvarMoveGrid->Let_TopRow(1);
      make_row_visible();
    }
    // A variation that would end at (0, 0) takes back the selection held on entry.
    if (variation && mvarSelectedRow == 0 && mvarSelectedCol == 0) {
      mvarSelectedRow = old_row;
      mvarSelectedCol = old_col;
    }
  });
}

void cmovelist::select_building(int32_t row, int32_t col) {
  const bool spared = mvarGame && mvarGame->spares_selections();
  const int32_t r = row < mvarGridRows ? row : mvarGridRows - 1;
  cmovecell* cell = r >= 1 ? Get_MoveCell(r, col) : nullptr;
  if (!spared || !cell || !mvarGameline || !mvarGame->has_current_line()) {
    SelectCell(row, col);
    return;
  }
  if (!mvarFirstRowSet) InitFirstRow();
  FlushComments();
  if (is_move_or_variation(cell)) {
    mvarSelectedRow = r;
    mvarSelectedCol = col;
  }
}

// The line is the one shown, its grid holds the list's rows and its first row is set: a selection
// of a move cell of it sets everything it shows afresh, and the selections of one added move all
// keep the row of the added cell; the move takes the untraced road. Asks without raising an error.
bool cmovelist::may_select_once(trace_road road) const {
  if (road.traced() || !mvarFirstRowSet || !mvarMoveGrid || !mvarGame || !mvarGameline)
    return false;
  if (mvarGame->Get_PGNLoading()) return false;
  const auto current = mvarGame->Get_CurrentGameLine();
  // Lines are compared by index, not by object.
  if (!current || current->Get_Index() != mvarGameline->Get_Index()) return false;
  return mvarMoveGrid->Get_Rows() == mvarGridRows;
}

void cmovelist::defer_selection() {
  // The first selection stores a comment edited in the box into the cell selected then.
  if (deferred_selections_ == 0) FlushComments();
  // The count is more than a flag: make_deferred_selection repeats the scrolling by it.
  ++deferred_selections_;
}

void cmovelist::make_deferred_selection() {
  if (deferred_selections_ == 0) return;
  // One full selection replaces all those put off, because the selection fields already name the
  // latest cell.
  SelectCell(mvarSelectedRow, mvarSelectedCol);
  // A grid too small to show the row scrolls on every selection and may stop elsewhere each time:
  // it scrolls as often as the selections put off would have. Errors of the grid end these steps
  // as they end the selection or grid update they belong to.
  Frame(trace_, kClass, "make_row_visible", {}, [&] {
    igridview& g = Need(mvarMoveGrid);
    if (g.Get_RowIsVisible(g.Get_Row())) return;
    // Starts at 1 because the selection above stands for the first pass: with three put off, two
    // more follow.
    for (int32_t i = 1; i < deferred_selections_; ++i) make_row_visible();
  });
  if (refresh_deferred_)
    Frame(trace_, kClass, "UpdateGrid", {}, [&] { Need(mvarMoveGrid).Refresh(); });
}

void cmovelist::show_comment(const std::string& text) {
  Need(Need(mvarGame).table()).Let_Comment(text);
}

void cmovelist::select_cell_move(int32_t row, int32_t col) {
  Frame(trace_, kClass, "select_cell_move", {row, col}, [&] {
    cmovecell* cell = cell_at(row, col);
    auto record = cell->Get_MoveDetail();
    cmovedetail& rec = Need(record);
    cgameline& line = Need(mvarGameline);
    // A selected move passes 1 here, while select_cell_home passes 0 with the first move of the
    // line.
    put_line_at(line, rec, 1);
    if (cell->Get_CellType() == kCellVariation) {
      // A variation cell shows the comment of its own line if it has one, else that of the move
      // record. FlushComments makes the same choice when storing, so the two must change together
      // or an edit lands in the wrong place.
      auto vary = rec.Get_VaryLine();
      show_comment(vary ? vary->Get_Comment() : rec.Get_Comment());
    } else {
      show_comment(rec.Get_Comment());
    }
    cboard& board = Need(line.Get_Board());
    board.Let_Locked(board.Get_Locked());
  });
}

void cmovelist::select_cell_home(trace_road road) {
  Frame(trace_, kClass, "select_cell_home", {}, [&] {
    cgameline& line = Need(mvarGameline);
    // Row 0 is the header, so a first move needs at least two rows. If White's place holds no
    // move, the line may begin with Black's in column 2; with neither, the line's board image is
    // simply set again.
    if (mvarGridRows >= 2) {
      const cmovecell* white = Get_MoveCell(1, 1);
      const cmovecell* black = Get_MoveCell(1, 2);
      if (white && white->Get_CellType() == kCellMove) {
        Need(line.Get_Board()).ResetHighlight(road);
        put_line_at(line, Need(white->Get_MoveDetail()), 0);
      } else if (black && black->Get_CellType() == kCellMove) {
        put_line_at(line, Need(black->Get_MoveDetail()), 0);
      } else {
        line.Let_BoardImage(line.Get_BoardImage());
      }
    }
    // Home shows the comment of the line itself, which is also where FlushComments stores an edit
    // made at (0, 0).
    show_comment(line.Get_Comment());
  });
}

bool cmovelist::select_set_locked() {
  return Frame(trace_, kClass, "select_set_locked", {}, true, [&](bool& locked) {
    mvarBackRow = mvarSelectedRow;
    mvarBackCol = mvarSelectedCol;
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    // The board stays locked unless the selection is where play may go on: the last move with no
    // result, a list without moves, or an empty variation. If the last move is at (12, 1),
    // selecting (5, 2) locks; selecting (12, 1) unlocks while mvarResult is empty.
    locked = true;
    if (r == mvarSelectedRow && c == mvarSelectedCol) {
      if (mvarResult.empty()) locked = false;
    } else if (r == 0 && c == 0) {
      locked = false;
    }
    if (is_empty_variation(mvarSelectedRow, mvarSelectedCol)) locked = false;
  });
}

void cmovelist::HighlightCurrentMove(trace_road road) {
  Frame(trace_, kClass, "HighlightCurrentMove", {}, [&] {
    CGame& game = Need(mvarGame);
    if (game.Get_PGNLoading()) return;
    if (!Need(game.table()).Get_HighlightMoves()) return;
    const cmovecell* cell = Get_SelectedCell();
    if (!is_move_or_variation(cell)) return;
    cboard& board = Need(Need(mvarGameline).Get_Board());
    // The old highlight goes before the squares are read, so a move lacking either square ends
    // with none highlighted.
    board.ResetHighlight(road);
    cmovedetail& rec = Need(cell->Get_MoveDetail());
    std::string from = rec.Get_MoveSquare(0);
    std::string to = rec.Get_MoveSquare(1);
    if (!from.empty() && !to.empty()) {
      Need(board.Get_Square(from)).Let_HighlightSquare(true);
      Need(board.Get_Square(to)).Let_HighlightSquare(true);
    }
  });
}

void cmovelist::assure_rows_exist(int32_t row) {
  Frame(trace_, kClass, "assure_rows_exist", {row}, [&] {
    if (row > mvarGridRows) {
      // Checked first because row + 1 would overflow a signed integer.
      if (row == std::numeric_limits<int32_t>::max()) throw Error(errOverflow, "Overflow");
      Let_GridRows(row + 1);
    }
    igridview& g = Need(mvarMoveGrid);
    // The grid is only ever grown here; extra rows it already has are kept.
    if (g.Get_Rows() < mvarGridRows) g.Let_Rows(mvarGridRows);
  });
}

void cmovelist::make_row_visible() {
  Frame(trace_, kClass, "make_row_visible", {}, [&] {
    igridview& g = Need(mvarMoveGrid);
    // Read once before scrolling and written back at the end, so the current row is the same
    // afterwards even if scrolling shifts it.
    const int32_t target = g.Get_Row();
    if (g.Get_RowIsVisible(target)) return;
    const int32_t step = target > g.Get_TopRow() ? 1 : -1;
    // Scroll one row at a time; stop at either end of the grid or when the grid no longer moves.
    do {
      int32_t top = g.Get_TopRow();
      int32_t next = top + step;
      // Row 0 is the fixed header, so the top row stays between 1 and the last row. With the
      // target at 20 and the top at 5, the top goes 6, 7 and on until row 20 shows.
      if (next < 1 || next > g.Get_Rows() - 1) break;
      g.Let_TopRow(next);
      if (g.Get_TopRow() == top) break;
    } while (!g.Get_RowIsVisible(g.Get_Row()));
    g.Let_Row(target);
  });
}

void cmovelist::FlushComments() {
  Frame(trace_, kClass, "FlushComments", {}, [&] {
    itable& view = Need(Need(mvarGame).table());
    if (!view.Get_CommentChanged()) return;
    const std::string text = Trim(view.Get_Comment());
    // The returns inside this inner step leave just the storing, so the changed flag below is
    // still cleared when the selected cell is absent or takes no comment.
    Frame(trace_, kClass, "FlushComments", {}, [&] {
      if (mvarSelectedRow == 0 && mvarSelectedCol == 0) {
        Need(mvarGameline).Let_Comment(text);
        return;
      }
      const cmovecell* cell = Get_SelectedCell();
      if (!cell) return;
      if (cell->Get_CellType() == kCellMove) {
        Need(cell->Get_MoveDetail()).Let_Comment(text);
      } else if (cell->Get_CellType() == kCellVariation) {
        cmovedetail& rec = Need(cell->Get_MoveDetail());
        if (auto vary = rec.Get_VaryLine())
          vary->Let_Comment(text);
        else
          rec.Let_Comment(text);
      }
    });
    view.Let_CommentChanged(false);
  });
}

void cmovelist::MoveNext() {
  Frame(trace_, kClass, "MoveNext", {}, [&] {
    int32_t r = mvarSelectedRow;
    int32_t c = mvarSelectedCol;
    while (true) {
      // Reading order over columns 1 and 2: (3, 1) leads to (3, 2), then (4, 1), and home at (0,
      // 0) leads to (1, 1). Places without a move are passed over; running off the end keeps the
      // selection.
      if (c == 1) {
        c = 2;
      } else {
        c = 1;
        ++r;
      }
      if (r >= mvarGridRows) return;
      const cmovecell* cell = Get_MoveCell(r, c);
      if (!cell) return;
      if (is_move_or_variation(cell)) {
        SelectCell(r, c);
        return;
      }
    }
  });
}

void cmovelist::MovePrevious() {
  Frame(trace_, kClass, "MovePrevious", {}, [&] {
    int32_t r = mvarSelectedRow;
    int32_t c = mvarSelectedCol;
    // Home comes before the first move, which is normally (1, 1), but is (1, 2) when White's place
    // there is a gap or empty.
    bool home = (r == 1 && c == 1) || r == 0;
    if (r == 1 && c == 2) {
      const cmovecell* white = Get_MoveCell(1, 1);
      if (!white || white->Get_CellType() == kCellGap || white->Get_CellType() == kCellEmpty)
        home = true;
    }
    if (home) {
      SelectCell(0, 0);
      return;
    }
    while (true) {
      step_back_over_moves(r, c);
      // No earlier move was found, so the selection stays as it is.
      if (r < 1) return;
      const cmovecell* cell = Get_MoveCell(r, c);
      if (is_move_or_variation(cell)) {
        SelectCell(r, c);
        return;
      }
    }
  });
}

void cmovelist::MoveLast() {
  Frame(trace_, kClass, "MoveLast", {}, [&] {
    int32_t row = Get_LastGridRow();
    int32_t col = Get_LastGridCol();
    // A result cell is never selected: End goes to the last move, the final position.
    const cmovecell* last = Get_MoveCell(row, col);
    // Both row and col are overwritten here, so the selection below gets the move's place instead
    // of the result's.
    if (last && last->Get_CellType() == kCellResult) get_last_move_rc(row, col);
    SelectCell(row, col);
  });
}

}  // namespace tav
