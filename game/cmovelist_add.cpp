// The move list: adding moves, move numbers and the result.
#include "game/cmovelist.h"

#include "board/colors.h"
#include "board/cposition.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist_parts.h"
#include "game/gamemsg.h"
#include "game/line_position.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

using namespace cmovelist_parts;

// ---------------------------------------------------------------------------------------------
// Adding moves and move numbers

// The line goes back to the position before the record's move, with its castling rights and en
// passant square.
void cmovelist::undo_move(const cmovedetail& rec) { put_line_at(Need(mvarGameline), rec, 0, true); }

int32_t cmovelist::AddRecord(const std::shared_ptr<cmovedetail>& record, trace_road road) {
  bool finished = false;
  int32_t answer = Frame(trace_, kClass, "AddRecord", {}, int32_t{0}, [&](int32_t& result) {
    result = 0;
    cmovedetail& rec = Need(record);
    // A comment typed for the cell selected now is stored there before the move moves the
    // selection (on "???", it becomes the comment before the variation's first move).
    Need(mvarGame).store_comment();
    if (mvarMoveNumber == 0) {
      mvarMoveNumber = Need(mvarGameline).Get_FirstMoveNumber();
      cell_at(1, 0)->Let_Text(number_text(mvarMoveNumber));
    }
    mvarMoveDetail = record;
    bool empty_variation = mvarSelectedRow >= 1 && mvarSelectedCol >= 1 &&
                           is_empty_variation(mvarSelectedRow, mvarSelectedCol);
    bool white = rec.Get_MoveColor() == kColorWhite;
    std::string refused;
    if (empty_variation && mvarSelectedCol == 1) {
      if (white)
        add_move_variation(road);
      else
        refused = "White";
    } else if (empty_variation && mvarSelectedCol == 2) {
      if (!white)
        add_move_variation(road);
      else
        refused = "Black";
    } else {
      bool first = is_main_line() && !mvarFirstMoveAdded;
      if (white) {
        bool may = first ? mvarFirstMoveColor == kColorWhite
                         : (mvarSelectedCol == 0 || mvarSelectedCol == 2);
        if (may)
          add_move(true, road);
        else
          refused = "Black";
      } else {
        bool may = first ? mvarFirstMoveColor == kColorBlack
                         : (mvarSelectedCol == 0 || mvarSelectedCol == 1);
        if (may) {
          // Worked out first, so that a number out of range refuses the move before the list
          // holds it.
          int32_t next = next_move_number(mvarMoveNumber);
          add_move(false, road);
          mvarMoveNumber = next;
        } else {
          refused = "White";
        }
      }
      if (refused.empty()) mvarFirstMoveAdded = true;
    }
    if (!refused.empty()) {
      result = 1;
      // The position before the move goes back on the list's own line.
      undo_move(rec);
      show_message(mvarGame, refused + " to move.");
    } else {
      Need(mvarGame).Let_Changed(true);
    }
    finished = true;
  });
  if (!finished) {
    // A step failed before the move was in the list: it is not reported as taken, and the line goes
    // back to the position before it.
    answer = 1;
    Frame(trace_, kClass, "AddRecord", {}, [&] { undo_move(Need(record)); });
  }
  return answer;
}

void cmovelist::add_move(bool white, trace_road road) {
  const cmovedetail& rec = Need(mvarMoveDetail);
  if (builds_unselected(road) &&
      (white ? append_white_row(mvarMoveDetail, road) : fill_black_cell(mvarMoveDetail))) {
    // Taken in one step.
  } else if (may_select_once(road)) {
    select_once_ = true;
    deferred_selections_ = 0;
    refresh_deferred_ = false;
    try {
      white ? add_move_white() : add_move_black();
    } catch (...) {
      select_once_ = false;
      throw;
    }
    select_once_ = false;
    make_deferred_selection();
  } else {
    white ? add_move_white() : add_move_black();
  }
  result_after_move(rec, white ? "1-0" : "0-1");
}

void cmovelist::add_move_white() {
  cmovedetail& rec = Need(mvarMoveDetail);
  int32_t row;
  if (!mvarFirstMoveAdded) {
    row = 1;
  } else if (!cell_at(mvarSelectedRow, 2)->Get_Text().empty()) {
    Let_GridRows(Get_GridRows() + 1);
    row = mvarGridRows - 1;
  } else {
    row = mvarSelectedRow;
  }
  mvarSelectedRow = row;
  mvarSelectedCol = 1;
  put_move_cell(row, 1, rec);
  select_added(row, 1);
  do_std_move_number();
}

void cmovelist::add_move_black() {
  cmovedetail& rec = Need(mvarMoveDetail);
  int32_t r = mvarSelectedRow;
  const cmovecell* selected = Get_SelectedCell();
  bool new_row =
      r == 0 || r < Get_GridRows() - 1 || (selected && selected->Get_CellType() == kCellVariation);
  if (!mvarFirstMoveAdded) {
    new_row = false;
    mvarSelectedRow = 1;
  }
  if (new_row) {
    Let_GridRows(Get_GridRows() + 1);
    int32_t p = previous_move_row(r, 1);
    cmovecell* above = cell_at(p, 2);
    above->Let_Text(kGap);
    above->Let_CellType(kCellGap);
    mvarSelectedRow = Get_GridRows() - 1;
    cmovecell* gap = cell_at(mvarSelectedRow, 1);
    gap->Let_Text(kGap);
    gap->Let_CellType(kCellGap);
    UpdateGrid();
  }
  do_std_move_number();
  int32_t row = mvarSelectedRow;
  mvarSelectedCol = 2;
  put_move_cell(row, 2, rec);
  UpdateGrid();
  select_added(row, 2);
}

void cmovelist::put_move_cell(int32_t row, int32_t col, const cmovedetail& rec) {
  if (!Get_MoveCell(row, col)) cell_create(row, col);
  cell_at(row, col)->take(kCellMove, move_chars(rec).view(), mvarMoveDetail);
}

// The list's first move goes the steps' way: it sets the first row.
bool cmovelist::builds_unselected(trace_road road) const {
  return road.untraced() && mvarFirstMoveAdded && mvarFirstRowSet && mvarGameline && mvarGame &&
         mvarGame->spares_selections() && mvarGame->table() && mvarGame->has_current_line();
}

// As add_move_white when the selected row's Black cell holds a text and every row of the grid
// holds its three cells: Let_GridRows adds the row with its three new cells, the move goes into
// White's and is selected (which stores an edited comment into its record), and the number cell
// takes the move number. The move is then the last of the list.
bool cmovelist::append_white_row(const std::shared_ptr<cmovedetail>& record, trace_road road) {
  const int32_t rows = mvarGridRows;
  const int32_t selected = mvarSelectedRow;
  if (selected < 0 || selected >= rows || full_rows_ != rows ||
      mvarCells.size() != static_cast<size_t>(rows) + 1)
    return false;
  const cmovecell* black = mvarCells[static_cast<size_t>(selected)][2].get();
  if (!black || black->text_view().empty()) return false;
  for (const auto& slot : mvarCells[static_cast<size_t>(rows)])
    if (slot) return false;
  plat::ReserveBig(mvarCells, static_cast<size_t>(rows) + 2);
  mvarCells.emplace_back();
  cell_row& row = mvarCells[static_cast<size_t>(rows)];
  // The number and White's cells are made with their text, type and record: what the steps give
  // them after they were made, as nothing else reads them meanwhile.
  row[0] = std::make_unique<cmovecell>(this, rows, 0, road, kCellNumber,
                                       number_chars(mvarMoveNumber).view(), nullptr);
  row[1] = std::make_unique<cmovecell>(this, rows, 1, road, kCellMove, move_chars(*record).view(),
                                       record);
  row[2] = std::make_unique<cmovecell>(this, rows, 2, road);
  full_rows_ = rows + 1;
  mvarGridRows = rows + 1;
  // The new move selected stores an edited comment into its record.
  mvarSelectedRow = rows;
  mvarSelectedCol = 1;
  FlushComments();
  last_move_row_ = rows;
  last_move_col_ = 1;
  return true;
}

// As add_move_black when White's move of the last row is selected: the number cell takes the move
// number if it has none, White's move stays selected while an edited comment is stored into its
// record, and the move goes into Black's cell, selected. The move is then the last of the list.
bool cmovelist::fill_black_cell(const std::shared_ptr<cmovedetail>& record) {
  const int32_t r = mvarSelectedRow;
  if (r < 1 || r != mvarGridRows - 1 || mvarSelectedCol != 1) return false;
  cmovecell* number = Get_MoveCell(r, 0);
  const cmovecell* white = Get_MoveCell(r, 1);
  cmovecell* black = Get_MoveCell(r, 2);
  if (!number || !white || !black || white->Get_CellType() != kCellMove) return false;
  if (number->text_view().empty()) {
    number->Let_Text(number_chars(mvarMoveNumber).view());
    number->Let_CellType(kCellNumber);
  }
  FlushComments();
  mvarSelectedCol = 2;
  black->take(kCellMove, move_chars(*record).view(), record);
  last_move_row_ = r;
  last_move_col_ = 2;
  return true;
}

void cmovelist::result_after_move(const cmovedetail& rec, const char* mate) {
  int32_t status = rec.Get_KingStatus();
  if (status == ksCheckmate)
    Need(mvarGameline).Let_Result(mate);
  else if (status == ksStalemate)
    Need(mvarGameline).Let_Result("1/2-1/2");
}

void cmovelist::add_move_variation(trace_road road) {
  std::shared_ptr<cmovedetail> record = mvarMoveDetail;
  cmovedetail& rec = Need(record);
  int32_t r = mvarSelectedRow;
  int32_t c = mvarSelectedCol;
  cmovecell* cell = cell_at(r, c);
  CGame& game = Need(mvarGame);
  // The key first: without one the move cannot be taken, and the cell stays as it was.
  std::string key = rec.Get_VaryLineKey();
  if (key.empty()) {
    key = game.Get_UniqueKey();
    if (key.empty()) throw Error(errInvalidCall, "No free game-line key");
    rec.Let_VaryLineKey(key);
  }
  cell->Let_Text(move_chars(rec).view());
  std::string kept_comment;
  if (auto placeholder = cell->Get_MoveDetail()) kept_comment = placeholder->Get_Comment();
  cell->Let_MoveDetail(record);
  UpdateGrid();
  if (mvarFirstMoveAdded) select_building(r - 1, c);
  auto line = game.GamelineKeyToObject(key);
  if (!line) line = game.CreateGameLine(key);
  cgameline& vary = Need(line);
  vary.Let_FirstMoveNumber(get_row_move_number(mvarSelectedRow));
  vary.Let_FirstMoveColor(c);
  vary.Let_BackLine(Need(mvarGameline).shared_from_this());
  put_line_at(vary, rec, 0);
  rec.Let_VaryLine(line);
  vary.Let_Comment(kept_comment);
  select_building(r, c);
  if (!game.Get_PGNLoading()) Need(vary.Get_MoveList()).AddRecord(record, road);
  game.SelectGameLine(vary.Get_Index());
}

void cmovelist::do_std_move_number() {
  Frame(trace_, kClass, "do_std_move_number", {}, [&] {
    int32_t r = mvarSelectedRow;
    int32_t c = mvarSelectedCol;
    cmovecell* number = cell_at(r, 0);
    if (number->Get_Text().empty() && r >= 1) {
      number->Let_Text(number_text(mvarMoveNumber));
      number->Let_CellType(kCellNumber);
    }
    UpdateGrid();
    select_added(r, c);
  });
}

void cmovelist::select_added(int32_t row, int32_t col) {
  if (select_once_) {
    defer_selection();
    return;
  }
  select_building(row, col);
}

int32_t cmovelist::previous_move_row(int32_t row, int32_t col) const {
  for (int32_t i = row; i >= 1; --i) {
    const cmovecell* cell = Get_MoveCell(i, col);
    if (cell && cell->Get_CellType() == kCellMove) return i;
  }
  return 1;
}

int32_t cmovelist::get_row_move_number(int32_t row) const {
  return Frame(trace_, kClass, "get_row_move_number", {row}, int32_t{0}, [&](int32_t& result) {
    std::string t = cell_at(row, 0)->Get_Text();
    if (t.size() > 4 && t.compare(0, 4, kVaryMark) == 0) t.erase(0, 4);
    if (t.empty()) throw Error(errInvalidCall, "Invalid procedure call or argument");
    t.pop_back();
    result = leading_number(t);
  });
}

void cmovelist::let_row_move_number(int32_t row, int32_t number) {
  Frame(trace_, kClass, "let_row_move_number", {row, number}, [&] {
    std::string t = number_text(number);
    if (is_vary_row(row)) t = kVaryMark + t;
    cell_at(row, 0)->Let_Text(t);
  });
}

bool cmovelist::is_vary_row(int32_t row) const {
  const cmovecell* white = Get_MoveCell(row, 1);
  if (!white) return false;
  if (white->Get_CellType() == kCellVariation) return true;
  const cmovecell* black = Get_MoveCell(row, 2);
  return black && black->Get_CellType() == kCellVariation;
}

// ---------------------------------------------------------------------------------------------
// Results

bool cmovelist::CanAddResult(int32_t row, int32_t col) const {
  return Frame(trace_, kClass, "CanAddResult", {row, col}, false, [&](bool& result) {
    result = false;
    if (!is_main_line()) return;
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    if (row != r || col != c) return;
    auto record = cell_at(r, c)->Get_MoveDetail();
    if (!record) return;
    int32_t status = record->Get_KingStatus();
    result = status != ksCheckmate && status != ksStalemate;
  });
}

void cmovelist::place_result_cell(int32_t& row, int32_t& col) {
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  const int32_t last_row = Get_LastGridRow();
  const cmovecell* end = Get_MoveCell(last_row, Get_LastGridCol());
  if (r >= 1 && last_row > r && end && end->Get_CellType() == kCellResult) {
    // A result after the last move's variations: a later result takes its place.
    r = last_row;
    c = Get_LastGridCol();
  } else if (r >= 1 && last_row > r) {
    // Variation rows follow the last move: the result comes after all of them, in a row of its
    // own, so that the movetext reads every variation before it. After White's move that row
    // continues the move's row ("..." in White's column), as inserting a variation there makes it.
    const int32_t move_row = r;
    r = Get_GridRows();
    Let_GridRows(r + 1);
    if (c == 1) {
      cell_at(move_row, 0)->Copy(*cell_at(r, 0));
      set_gap_or_type(r, 1, kCellGap, kGap);
      c = 2;
    } else {
      c = 1;
    }
  } else if (c == 1) {
    c = 2;
  } else {
    r = r + 1;
    Let_GridRows(r + 1);
    c = 1;
  }
  cell_create(r, c);
  cmovecell* cell = cell_at(r, c);
  cell->Let_CellType(kCellResult);
  cell->Let_Text(mvarResult);
  row = r;
  col = c;
}

bool cmovelist::has_result_cell() const {
  for (int32_t r = 1; r < mvarGridRows; ++r)
    for (int32_t c = 1; c <= 2; ++c) {
      const cmovecell* cell = Get_MoveCell(r, c);
      if (cell && cell->Get_CellType() == kCellResult) return true;
    }
  return false;
}

void cmovelist::AddResult(const std::string& text) {
  Frame(trace_, kClass, "AddResult", {text}, [&] {
    if (!is_main_line()) return;
    Need(mvarGame).store_comment();
    mvarResult = Trim(text);
    place_result_cell(mvarSelectedRow, mvarSelectedCol);
    Need(mvarGame).Let_Changed(true);
    UpdateGrid();
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    SelectCell(r, c);
  });
}

}  // namespace tav
