#include "game/cmovelist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/cboard.h"
#include "board/csquare.h"
#include "files/cpgnfile.h"
#include "files/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/gamemsg.h"
#include "platform/forms/flexgrid.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctbl.h"

namespace tavrel {

namespace {

constexpr const char* kClass = "cmovelist";
constexpr const char* kGap = "...";
constexpr const char* kEmptyVariation = "???";
constexpr const char* kVaryMark = "--->";

std::string number_text(int32_t number) { return std::to_string(number) + "."; }

// The move number after `number`; a number from a start position at the top of the range has none.
int32_t next_move_number(int32_t number) {
  if (number == std::numeric_limits<int32_t>::max()) throw Error(errOverflow, "Overflow");
  return number + 1;
}

bool is_move_or_variation(const cmovecell* cell) {
  return cell && (cell->Get_CellType() == kCellMove || cell->Get_CellType() == kCellVariation);
}

// The cell's move text: the move followed by its annotation.
std::string move_text(const cmovedetail& record) {
  return record.Get_PGNMove() + record.Get_Opinion();
}

// The record of a list's first move (White's cell of row 1, else Black's); none when it has none.
std::shared_ptr<cmovedetail> first_move_record(const cmovelist& list) {
  for (int32_t c : {1, 2}) {
    const cmovecell* cell = list.Get_MoveCell(1, c);
    if (cell && cell->Get_CellType() == kCellMove) return cell->Get_MoveDetail();
  }
  return nullptr;
}

// The whole number nearest to the number that the text begins with (blanks before it skipped), 0
// when it begins with none. A value beyond the 32-bit range is an overflow.
int32_t leading_number(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
  double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int32_t>::max() ||
      rounded < std::numeric_limits<int32_t>::min())
    throw Error(errOverflow, "Overflow");
  return static_cast<int32_t>(rounded);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Structure and life cycle

cmovelist::cmovelist() {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [&] {
    Let_GridRows(1);
    mvarSelectedRow = 0;
    mvarSelectedCol = 0;
    const char* header[3] = {"[Home]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      cmovecell* cell = Get_MoveCell(0, c);
      if (!cell) continue;
      cell->Let_Text(header[c]);
      cell->Let_CellType(kCellHeader);
    }
  });
}

cmovelist::~cmovelist() { Frame(trace_, kClass, "Class_Terminate", {}, [] {}); }

void cmovelist::SetTrace() { trace_ = TraceFlag(); }

void cmovelist::Initialize(cgameline* gameline) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    mvarGameline = gameline;
    mvarGame = Need(gameline).Get_Game();
    cell_at(0, 0)->Let_Text(is_main_line() ? "[Home]" : "[Back]");
    mvarMoveGrid = Need(Need(Need(mvarGame).Get_tbl()).Get_TblGrid()).Get_kMoveGrid();
    UpdateGrid();
    mvarFirstRowSet = false;
  });
}

void cmovelist::FreeObjects() {
  Frame(trace_, kClass, "FreeObjects", {}, [&] {
    mvarGameline = nullptr;
    for (int32_t r = 0; r <= highest_row(); ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        if (cmovecell* cell = Get_MoveCell(r, c)) {
          cell->FreeObjects();
          cell_destroy(r, c);
        }
      }
    }
  });
}

void cmovelist::Let_GridRows(int32_t n) {
  Frame(trace_, kClass, "Let_GridRows", {n}, [&] {
    if (n < 0) throw Error(errSubscript, "Subscript out of range");
    int32_t old_highest = highest_row();
    if (n != old_highest) {
      for (int32_t r = n + 1; r <= old_highest; ++r)
        for (int32_t c = 0; c < 3; ++c) cell_destroy(r, c);
      mvarCells.resize(static_cast<size_t>(n) + 1);
      if (n > old_highest) {
        // Every row above n gets its missing cells; the rows below mvarFullRows hold all theirs
        // already, so a list that grows one row at a time does not look at every row again.
        for (int32_t r = mvarFullRows; r < n; ++r)
          for (int32_t c = 0; c < 3; ++c)
            if (!mvarCells[r][c]) cell_create(r, c);
        mvarFullRows = n;
      } else {
        mvarFullRows = std::min(mvarFullRows, n + 1);
      }
    }
    mvarGridRows = n;
  });
}

int32_t cmovelist::Get_LastGridCol() const {
  if (mvarGridRows < 1) return 0;
  const cmovecell* cell = Get_MoveCell(Get_LastGridRow(), 2);
  if (cell) {
    int32_t type = cell->Get_CellType();
    if (type == kCellMove || type == kCellVariation || type == kCellResult) return 2;
  }
  return 1;
}

cmovecell* cmovelist::Get_SelectedCell() const {
  return Get_MoveCell(mvarSelectedRow, mvarSelectedCol);
}

cmovecell* cmovelist::Get_MoveCell(int32_t row, int32_t col) const {
  if (row < 0 || row > highest_row() || col < 0 || col > 2) return nullptr;
  return mvarCells[row][col].get();
}

cmovecell* cmovelist::cell_at(int32_t row, int32_t col) const {
  if (row < 0 || row > highest_row() || col < 0 || col > 2)
    throw Error(errSubscript, "Subscript out of range");
  cmovecell* cell = mvarCells[row][col].get();
  if (!cell) throw Error(errObjectMissing, "Object variable not set");
  return cell;
}

cmovecell* cmovelist::Get_LastMoveCell() const {
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  return Get_MoveCell(r, c);
}

void cmovelist::cell_create(int32_t row, int32_t col) {
  if (row < 0 || row > highest_row() || col < 0 || col > 2) return;
  if (mvarCells[row][col]) cell_destroy(row, col);
  auto cell = std::make_unique<cmovecell>();
  cell->Let_Row(row);
  cell->Let_Col(col);
  cell->Let_MoveList(this);
  mvarCells[row][col] = std::move(cell);
}

void cmovelist::cell_destroy(int32_t row, int32_t col) {
  if (row < 0 || row > highest_row() || col < 0 || col > 2) return;
  auto& slot = mvarCells[row][col];
  if (!slot) return;
  mvarFullRows = std::min(mvarFullRows, row);
  slot->Let_MoveList(nullptr);
  slot->Let_MoveDetail(nullptr);
  slot.reset();
}

void cmovelist::get_last_move_rc(int32_t& row, int32_t& col) const {
  int32_t r = Get_LastGridRow();
  int32_t c = 2;
  while (true) {
    if (r <= 0) {
      row = 0;
      col = 0;
      return;
    }
    const cmovecell* cell = Get_MoveCell(r, c);
    if (cell && cell->Get_CellType() == kCellMove) {
      row = r;
      col = c;
      return;
    }
    if (c == 2) {
      c = 1;
    } else {
      c = 2;
      --r;
    }
  }
}

void cmovelist::InitFirstRow() {
  Frame(trace_, kClass, "InitFirstRow", {}, [&] {
    cgameline& line = Need(mvarGameline);
    mvarFirstMoveNumber = line.Get_FirstMoveNumber();
    mvarFirstMoveColor = line.Get_FirstMoveColor();
    cmovecell* number = cell_at(1, 0);
    number->Let_Row(1);
    number->Let_Col(0);
    number->Let_CellType(kCellNumber);
    number->Let_Text(number_text(mvarFirstMoveNumber));
    if (mvarFirstMoveColor == 2) {
      cmovecell* gap = cell_at(1, 1);
      gap->Let_Row(1);
      gap->Let_Col(1);
      gap->Let_CellType(kCellGap);
      gap->Let_Text(kGap);
    }
    mvarFirstRowSet = true;
  });
}

bool cmovelist::is_current_line() const {
  auto current = Need(mvarGame).Get_CurrentGameLine();
  if (!current) throw Error(errObjectMissing, "Object variable not set");
  return current->Get_Index() == Need(mvarGameline).Get_Index();
}

bool cmovelist::is_main_line() const { return Need(mvarGameline).Get_Index() == 1; }

// ---------------------------------------------------------------------------------------------
// Grid output

void cmovelist::RestoreGrid() {
  Frame(trace_, kClass, "RestoreGrid", {}, [&] {
    if (!is_current_line()) return;
    if (!mvarMoveGrid) {
      // No grid to write: the same error as a missing object, reported without raising it.
      frame_detail::report_error(kClass, "RestoreGrid", Error(errObjectMissing, "Object variable not set"));
      return;
    }
    plat::FlexGrid& g = *mvarMoveGrid;
    g.SetRows(1);
    Let_GridRows(Get_GridRows());
    if (g.Rows() != mvarGridRows) g.SetRows(mvarGridRows);
    if (mvarGridRows < 2) return;
    int32_t last_row = Get_LastGridRow();
    int32_t last_col = Get_LastGridCol();
    for (int32_t r = 0; r <= last_row; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        cell_at(r, c)->Restore(mvarMoveGrid);
        if (r == last_row && c == last_col) break;
      }
    }
    g.Refresh();
    reselect();
  });
}

void cmovelist::UpdateGrid() {
  Frame(trace_, kClass, "UpdateGrid", {}, [&] {
    if (Need(mvarGame).Get_PGNLoading()) return;
    if (!is_current_line()) return;
    if (!mvarMoveGrid) {
      // No grid to write: the same error as a missing object, reported without raising it.
      frame_detail::report_error(kClass, "UpdateGrid", Error(errObjectMissing, "Object variable not set"));
      return;
    }
    plat::FlexGrid& g = *mvarMoveGrid;
    Let_GridRows(Get_GridRows());
    if (g.Rows() != mvarGridRows) g.SetRows(mvarGridRows);
    if (mvarGridRows < 2) return;
    int32_t last_row = Get_LastGridRow();
    int32_t last_col = Get_LastGridCol();
    for (int32_t r = 0; r <= last_row; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        cmovecell* cell = Get_MoveCell(r, c);
        if (cell && cell->Get_Changed()) cell->Update(mvarMoveGrid);
        if (r == last_row && c == last_col) break;
      }
    }
    g.Refresh();
    reselect();
  });
}

// Selects the kept selection again. A variation line kept at its start shows its start through a
// header cell other than "[Back]": showing a line is not a click on its "[Back]" cell, and taken
// as one it would hand the grid straight back to the parent line, so a line being filled while a
// file loads, or any line shown at its start, could never become the current line.
void cmovelist::reselect() {
  if (mvarSelectedRow == 0 && mvarSelectedCol == 0 && !is_main_line())
    SelectCell(0, 1);
  else
    SelectCell(mvarSelectedRow, mvarSelectedCol);
}

// ---------------------------------------------------------------------------------------------
// Adding moves and move numbers

// The line goes back to the position before the record's move, with its castling rights and en
// passant square.
void cmovelist::undo_move(const cmovedetail& rec) {
  cgameline& line = Need(mvarGameline);
  line.Let_BoardImage(rec.Get_BeforeImage(0));
  std::string castling = rec.Get_CastlingFlags(0);
  if (!castling.empty()) line.Let_CastlingFlags(castling);
  std::string ep = rec.Get_EPSquare(0);
  if (!ep.empty()) line.Let_EPSquare(ep);
}

int32_t cmovelist::AddRecord(const std::shared_ptr<cmovedetail>& record) {
  bool finished = false;
  int32_t answer = Frame(trace_, kClass, "AddRecord", {}, int32_t{0}, [&](int32_t& result) {
    result = 0;
    cmovedetail& rec = Need(record);
    if (mvarMoveNumber == 0) {
      mvarMoveNumber = Need(mvarGameline).Get_FirstMoveNumber();
      cell_at(1, 0)->Let_Text(number_text(mvarMoveNumber));
    }
    mvarMoveDetail = record;
    bool empty_variation = mvarSelectedRow >= 1 && mvarSelectedCol >= 1 &&
                           is_empty_variation(mvarSelectedRow, mvarSelectedCol);
    bool white = rec.Get_MoveColor() == 1;
    std::string refused;
    if (empty_variation && mvarSelectedCol == 1) {
      if (white)
        add_move_variation();
      else
        refused = "White";
    } else if (empty_variation && mvarSelectedCol == 2) {
      if (!white)
        add_move_variation();
      else
        refused = "Black";
    } else {
      bool first = is_main_line() && !mvarFirstMoveAdded;
      if (white) {
        bool may = first ? mvarFirstMoveColor == 1 : (mvarSelectedCol == 0 || mvarSelectedCol == 2);
        if (may)
          add_move_white();
        else
          refused = "Black";
      } else {
        bool may = first ? mvarFirstMoveColor == 2 : (mvarSelectedCol == 0 || mvarSelectedCol == 1);
        if (may) {
          // Worked out first, so that a number out of range refuses the move before the list
          // holds it.
          int32_t next = next_move_number(mvarMoveNumber);
          add_move_black();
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
      ShowMessage(refused + " to move.");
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
  SelectCell(row, 1);
  do_std_move_number();
  result_after_move(rec, "1-0");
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
  SelectCell(row, 2);
  result_after_move(rec, "0-1");
}

void cmovelist::put_move_cell(int32_t row, int32_t col, const cmovedetail& rec) {
  if (!Get_MoveCell(row, col)) cell_create(row, col);
  cmovecell* cell = cell_at(row, col);
  cell->Let_Text(move_text(rec));
  cell->Let_CellType(kCellMove);
  cell->Let_MoveDetail(mvarMoveDetail);
}

void cmovelist::result_after_move(const cmovedetail& rec, const char* mate) {
  int32_t status = rec.Get_KingStatus();
  if (status == 2)
    Need(mvarGameline).Let_Result(mate);
  else if (status == 3)
    Need(mvarGameline).Let_Result("1/2-1/2");
}

void cmovelist::add_move_variation() {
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
  cell->Let_Text(move_text(rec));
  std::string kept_comment;
  if (auto placeholder = cell->Get_MoveDetail()) kept_comment = placeholder->Get_Comment();
  cell->Let_MoveDetail(record);
  UpdateGrid();
  if (mvarFirstMoveAdded) SelectCell(r - 1, c);
  auto line = game.GamelineKeyToObject(key);
  if (!line) line = game.CreateGameLine(key);
  cgameline& vary = Need(line);
  vary.Let_FirstMoveNumber(get_row_move_number(mvarSelectedRow));
  vary.Let_FirstMoveColor(c);
  vary.Let_BackLine(Need(mvarGameline).shared_from_this());
  vary.Let_BoardImage(rec.Get_BeforeImage(0));
  vary.Let_CastlingFlags(rec.Get_CastlingFlags(0));
  vary.Let_EPSquare(rec.Get_EPSquare(0));
  rec.Let_VaryLine(line);
  vary.Let_Comment(kept_comment);
  SelectCell(r, c);
  if (!game.Get_PGNLoading()) Need(vary.Get_MoveList()).AddRecord(record);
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
    SelectCell(r, c);
  });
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
    result = status != 2 && status != 3;
  });
}

void cmovelist::place_result_cell(int32_t& row, int32_t& col) {
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  if (c == 1) {
    c = 2;
  } else if (r >= 1 && Get_LastGridRow() - r >= 2) {
    // Several variation rows follow the last Black move: the result gets a row of its own after
    // them, so that none of them is lost; a later result takes the same row.
    const cmovecell* last = Get_MoveCell(Get_LastGridRow(), 1);
    if (last && last->Get_CellType() == kCellResult) {
      r = Get_LastGridRow();
    } else {
      r = Get_GridRows();
      Let_GridRows(r + 1);
    }
    c = 1;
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
    mvarResult = Trim(text);
    place_result_cell(mvarSelectedRow, mvarSelectedCol);
    Need(mvarGame).Let_Changed(true);
    UpdateGrid();
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    SelectCell(r, c);
  });
}

// ---------------------------------------------------------------------------------------------
// Selection and navigation

void cmovelist::SelectCell(int32_t row, int32_t col) {
  Frame(trace_, kClass, "SelectCell", {row, col}, [&] {
    const int32_t old_row = mvarSelectedRow;
    const int32_t old_col = mvarSelectedCol;
    CGame& game = Need(mvarGame);
    cgameline& line = Need(mvarGameline);
    const bool follows = is_current_line() && mvarMoveGrid && !game.Get_PGNLoading();
    if (!mvarFirstRowSet) InitFirstRow();
    if (follows) assure_rows_exist(row);
    const int32_t r = row < mvarGridRows ? row : mvarGridRows - 1;
    FlushComments();
    if (r <= mvarGridRows - 1) {
      cmovecell* cell = cell_at(r, col);
      if (is_move_or_variation(cell)) {
        mvarSelectedRow = r;
        mvarSelectedCol = col;
        select_cell_move(r, col);
      } else if (r == 0) {
        select_cell_home();
        mvarSelectedRow = 0;
        mvarSelectedCol = 0;
      }
    }
    if (follows) {
      mvarMoveGrid->SetRow(mvarSelectedRow);
      mvarMoveGrid->SetCol(mvarSelectedCol);
    }
    const bool variation = line.Get_Index() > 1;
    if (variation && r == 0 && col == 0) {
      mvarSelectedRow = mvarBackRow;
      mvarSelectedCol = mvarBackCol;
      if (auto back = line.Get_BackLine()) game.SelectGameLine(back->Get_Index());
    } else {
      Need(line.Get_Board()).Let_Locked(select_set_locked());
      HighlightCurrentMove();
    }
    if (follows) {
      if (mvarMoveGrid->Rows() > 1 && r == 0 && col == 0) mvarMoveGrid->SetTopRow(1);
      make_row_visible();
    }
    if (variation && mvarSelectedRow == 0 && mvarSelectedCol == 0) {
      mvarSelectedRow = old_row;
      mvarSelectedCol = old_col;
    }
  });
}

void cmovelist::show_comment(const std::string& text) {
  Need(Need(Need(mvarGame).Get_tbl()).Get_TblComments()).Let_Comment(text);
}

void cmovelist::select_cell_move(int32_t row, int32_t col) {
  Frame(trace_, kClass, "select_cell_move", {row, col}, [&] {
    cmovecell* cell = cell_at(row, col);
    auto record = cell->Get_MoveDetail();
    cmovedetail& rec = Need(record);
    cgameline& line = Need(mvarGameline);
    line.Let_BoardImage(rec.Get_BeforeImage(1));
    line.Let_CastlingFlags(rec.Get_CastlingFlags(1));
    line.Let_EPSquare(rec.Get_EPSquare(1));
    if (cell->Get_CellType() == kCellVariation) {
      auto vary = rec.Get_VaryLine();
      show_comment(vary ? vary->Get_Comment() : rec.Get_Comment());
    } else {
      show_comment(rec.Get_Comment());
    }
    cboard& board = Need(line.Get_Board());
    board.Let_Locked(board.Get_Locked());
  });
}

void cmovelist::select_cell_home() {
  Frame(trace_, kClass, "select_cell_home", {}, [&] {
    cgameline& line = Need(mvarGameline);
    if (mvarGridRows >= 2) {
      const cmovecell* white = Get_MoveCell(1, 1);
      const cmovecell* black = Get_MoveCell(1, 2);
      if (white && white->Get_CellType() == kCellMove) {
        Need(line.Get_Board()).ResetHighlight();
        cmovedetail& rec = Need(white->Get_MoveDetail());
        line.Let_BoardImage(rec.Get_BeforeImage(0));
        line.Let_CastlingFlags(rec.Get_CastlingFlags(0));
        line.Let_EPSquare(rec.Get_EPSquare(0));
      } else if (black && black->Get_CellType() == kCellMove) {
        cmovedetail& rec = Need(black->Get_MoveDetail());
        line.Let_BoardImage(rec.Get_BeforeImage(0));
        line.Let_CastlingFlags(rec.Get_CastlingFlags(0));
        line.Let_EPSquare(rec.Get_EPSquare(0));
      } else {
        line.Let_BoardImage(line.Get_BoardImage());
      }
    }
    show_comment(line.Get_Comment());
  });
}

bool cmovelist::select_set_locked() {
  return Frame(trace_, kClass, "select_set_locked", {}, true, [&](bool& locked) {
    mvarBackRow = mvarSelectedRow;
    mvarBackCol = mvarSelectedCol;
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    locked = true;
    if (r == mvarSelectedRow && c == mvarSelectedCol) {
      if (mvarResult.empty()) locked = false;
    } else if (r == 0 && c == 0) {
      locked = false;
    }
    if (is_empty_variation(mvarSelectedRow, mvarSelectedCol)) locked = false;
  });
}

void cmovelist::HighlightCurrentMove() {
  Frame(trace_, kClass, "HighlightCurrentMove", {}, [&] {
    CGame& game = Need(mvarGame);
    if (game.Get_PGNLoading()) return;
    if (!Need(Need(game.Get_tbl()).Get_TblBoard()).Get_HighlightMoves()) return;
    const cmovecell* cell = Get_SelectedCell();
    if (!is_move_or_variation(cell)) return;
    cboard& board = Need(Need(mvarGameline).Get_Board());
    board.ResetHighlight();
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
      if (row == std::numeric_limits<int32_t>::max()) throw Error(errOverflow, "Overflow");
      Let_GridRows(row + 1);
    }
    plat::FlexGrid& g = Need(mvarMoveGrid);
    if (g.Rows() < mvarGridRows) g.SetRows(mvarGridRows);
  });
}

void cmovelist::make_row_visible() {
  Frame(trace_, kClass, "make_row_visible", {}, [&] {
    plat::FlexGrid& g = Need(mvarMoveGrid);
    const int32_t target = g.Row();
    if (g.RowIsVisible(target)) return;
    const int32_t step = target > g.TopRow() ? 1 : -1;
    // Scroll one row at a time; stop at either end of the grid or when the grid no longer moves.
    do {
      int32_t top = g.TopRow();
      int32_t next = top + step;
      if (next < 1 || next > g.Rows() - 1) break;
      g.SetTopRow(next);
      if (g.TopRow() == top) break;
    } while (!g.RowIsVisible(g.Row()));
    g.SetRow(target);
  });
}

void cmovelist::FlushComments() {
  Frame(trace_, kClass, "FlushComments", {}, [&] {
    auto& view = Need(Need(Need(mvarGame).Get_tbl()).Get_TblComments());
    if (!view.Get_CommentChanged()) return;
    const std::string text = Trim(view.Get_Comment());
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
      if (c == 2) {
        c = 1;
      } else {
        c = 2;
        --r;
      }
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
    if (last && last->Get_CellType() == kCellResult) get_last_move_rc(row, col);
    SelectCell(row, col);
  });
}

// ---------------------------------------------------------------------------------------------
// Inserting variations

void cmovelist::InsertVariation() {
  Frame(trace_, kClass, "InsertVariation", {}, [&] {
    const int32_t r = mvarSelectedRow;
    const int32_t c = mvarSelectedCol;
    if (r <= 0 || c <= 0) return;
    SelectCell(r, c);
    const int32_t type = cell_at(r, c)->Get_CellType();
    if (type == kCellMove && c == 1)
      insert_variation_white_ct3();
    else if (type == kCellMove && c == 2)
      insert_variation_black_ct3();
    else if (type == kCellVariation && c == 1)
      insert_variation_white_ct5();
    else if (type == kCellVariation && c == 2)
      insert_variation_black_ct5();
    else
      return;
    cmovedetail& replaced = Need(cell_at(r, c)->Get_MoveDetail());
    auto placeholder = std::make_shared<cmovedetail>();
    placeholder->Let_CastlingFlags(0, replaced.Get_CastlingFlags(0));
    placeholder->Let_CastlingFlags(1, replaced.Get_CastlingFlags(0));
    placeholder->Let_BeforeImage(0, replaced.Get_BeforeImage(0));
    placeholder->Let_BeforeImage(1, replaced.Get_BeforeImage(0));
    placeholder->Let_EPSquare(0, replaced.Get_EPSquare(0));
    placeholder->Let_EPSquare(1, replaced.Get_EPSquare(0));
    cell_at(mvarVaryRow, mvarVaryCol)->Let_MoveDetail(placeholder);
    RestoreGrid();
    SelectCell(mvarVaryRow, mvarVaryCol);
  });
}

void cmovelist::insert_variation_white_ct3() {
  Frame(trace_, kClass, "insert_variation_white_ct3", {}, [&] {
    const int32_t r = mvarSelectedRow;
    int32_t rows;
    if (r == Get_LastGridRow() && Get_LastGridCol() == 1) {
      rows = 1;
    } else if (r >= Get_LastGridRow()) {
      rows = 2;
    } else {
      const cmovecell* below = Get_MoveCell(r + 1, 1);
      rows = below && below->Get_CellType() == kCellVariation ? 1 : 2;
    }
    if (rows == 1) {
      open_grid_rows(r, 1);
    } else {
      open_grid_rows(r, 2);
      cell_at(r, 0)->Copy(*cell_at(r + 2, 0));
      cell_at(r, 2)->Copy(*cell_at(r + 2, 2));
    }
    set_gap_or_type(r, 2, kCellGap, kGap);
    if (rows == 2) set_gap_or_type(r + 2, 1, kCellGap, kGap);
    open_variation_row(r, 1);
  });
}

void cmovelist::insert_variation_white_ct5() {
  Frame(trace_, kClass, "insert_variation_white_ct5", {}, [&] {
    const int32_t r = mvarSelectedRow;
    open_grid_rows(r, 1);
    set_gap_or_type(r, 2, kCellGap, kGap);
    open_variation_row(r, 1);
  });
}

void cmovelist::insert_variation_black_ct3() {
  Frame(trace_, kClass, "insert_variation_black_ct3", {}, [&] {
    const int32_t r = mvarSelectedRow;
    open_grid_rows(r, 1);
    open_variation_row(r, 2);
  });
}

void cmovelist::insert_variation_black_ct5() { insert_variation_black_ct3(); }

void cmovelist::open_variation_row(int32_t row, int32_t col) {
  const int32_t v = row + 1;
  set_gap_or_type(v, 0, kCellNumber, "");
  set_gap_or_type(v, col, kCellVariation, kEmptyVariation);
  set_gap_or_type(v, 3 - col, kCellGap, kGap);
  let_row_move_number(v, get_row_move_number(row));
  mvarVaryRow = v;
  mvarVaryCol = col;
}

void cmovelist::set_gap_or_type(int32_t row, int32_t col, int32_t type, const char* text) {
  cell_create(row, col);
  cmovecell* cell = cell_at(row, col);
  cell->Let_CellType(type);
  cell->Let_Text(text);
}

void cmovelist::open_grid_rows(int32_t row, int32_t count) {
  Frame(trace_, kClass, "open_grid_rows", {row, count}, [&] {
    int32_t m = mvarGridRows - row - 1;
    Let_GridRows(Get_GridRows() + count);
    int32_t t = mvarGridRows - 1;
    while (m > 0) {
      move_grid_row(t - count, t);
      --t;
      --m;
    }
  });
}

void cmovelist::move_grid_row(int32_t source, int32_t target) {
  Frame(trace_, kClass, "move_grid_row", {source, target}, [&] {
    for (int32_t c = 0; c < 3; ++c) {
      cell_destroy(target, c);
      cell_create(target, c);
      cell_at(source, c)->Copy(*cell_at(target, c));
      set_cell_empty(source, c);
    }
  });
}

void cmovelist::set_cell_empty(int32_t row, int32_t col) {
  Frame(trace_, kClass, "set_cell_empty", {row, col},
        [&] { set_gap_or_type(row, col, kCellHeader, "empty"); });
}

// ---------------------------------------------------------------------------------------------
// Checks and counts

void cmovelist::TestTheGrid() {
  Frame(trace_, kClass, "TestTheGrid", {}, [&] {
    const int32_t n = Need(mvarMoveGrid).Rows();
    std::string answer = "Checked OK";
    for (int32_t r = 0; r < n && answer == "Checked OK"; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        const cmovecell* cell = cell_at(r, c);
        if (cell->Get_Row() != r || cell->Get_Col() != c) {
          answer = "OOPS" + std::to_string(r) + std::to_string(c);
          break;
        }
      }
    }
    ShowMessage(answer);
  });
}

int32_t cmovelist::Get_PlyCount() const {
  int32_t count = 0;
  for (int32_t r = 1; r < mvarGridRows; ++r)
    for (int32_t c = 1; c <= 2; ++c) {
      const cmovecell* cell = Get_MoveCell(r, c);
      if (cell && cell->Get_CellType() == kCellMove) ++count;
    }
  return count;
}

bool cmovelist::is_empty_variation(int32_t row, int32_t col) const {
  const cmovecell* cell = Get_MoveCell(row, col);
  return cell && cell->Get_CellType() == kCellVariation && cell->Get_Text() == kEmptyVariation;
}

// ---------------------------------------------------------------------------------------------
// Deleting moves and variations

void cmovelist::delete_cell_line(int32_t row, int32_t col) {
  const cmovecell* cell = Get_MoveCell(row, col);
  if (!cell || cell->Get_CellType() != kCellVariation) return;
  auto record = cell->Get_MoveDetail();
  if (!record) return;
  if (auto line = record->Get_VaryLine()) {
    Need(mvarGame).DeleteGameLine(line.get());
    record->Let_VaryLine(nullptr);
  }
}

void cmovelist::DeleteVariation(int32_t row, int32_t col) {
  Frame(trace_, kClass, "DeleteVariation", {row, col}, [&] {
    // Only a variation cell of a variation row names a variation to delete.
    if (row < 1 || (col != 1 && col != 2) || cell_at(row, col)->Get_CellType() != kCellVariation)
      return;
    auto record = cell_at(row, col)->Get_MoveDetail();
    cmovedetail& rec = Need(record);
    if (auto line = rec.Get_VaryLine()) {
      Need(mvarGame).DeleteGameLine(line.get());
      rec.Let_VaryLine(nullptr);
    }
    if (col == 1)
      delete_variation_white(row, col);
    else if (col == 2)
      delete_variation_black(row, col);
    // The result can stand in the removed row, in place of its "...": it goes where it stands
    // without that variation, so that the list keeps showing the line's result.
    if (!mvarResult.empty() && !has_result_cell()) {
      int32_t result_row = 0, result_col = 0;
      place_result_cell(result_row, result_col);
    }
    RestoreGrid();
    if (row < mvarGridRows - 1)
      SelectCell(row, col);
    else
      SelectCell(mvarGridRows - 1, col);
    // A selection left on a place where nothing shows (the deleted variation itself, with no
    // cell or only a blank one moved into its place) falls back to the last move left. A cell
    // that shows something there ("..." of a continuation row) keeps the selection.
    const cmovecell* selected = Get_SelectedCell();
    if (!(mvarSelectedRow == 0 && mvarSelectedCol == 0) &&
        (!selected || selected->Get_CellType() == kCellEmpty)) {
      int32_t last_row = 0, last_col = 0;
      get_last_move_rc(last_row, last_col);
      SelectCell(last_row, last_col);
    }
    Need(mvarGame).Let_Changed(true);
  });
}

void cmovelist::move_rows_up(int32_t row, int32_t k) {
  Frame(trace_, kClass, "move_rows_up", {row, k}, [&] {
    const int32_t g = mvarGridRows;
    if (row < 1 || row + k > g) throw Error(errSubscript, "Subscript out of range");
    for (int32_t i = row; i <= g - 1 - k; ++i) {
      for (int32_t c = 0; c < 3; ++c) {
        cell_destroy(i, c);
        mvarCells[i][c] = std::move(mvarCells[i + k][c]);
        mvarFullRows = std::min(mvarFullRows, i);
        if (cmovecell* cell = mvarCells[i][c].get()) {
          cell->Let_Row(i);
          cell->Let_Col(c);
        }
      }
    }
    for (int32_t i = g - k; i <= g - 1; ++i)
      for (int32_t c = 0; c < 3; ++c) cell_destroy(i, c);
    Let_GridRows(g - k);
  });
}

void cmovelist::delete_variation_black(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_variation_black", {row, col}, [&] { move_rows_up(row, 1); });
}

void cmovelist::delete_variation_white(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_variation_white", {row, col}, [&] {
    const int32_t g = mvarGridRows;
    auto is_variation = [&](int32_t r) {
      const cmovecell* cell = Get_MoveCell(r, 1);
      return cell && cell->Get_CellType() == kCellVariation;
    };
    bool one = row == g - 1 || (row >= 2 && is_variation(row - 1)) ||
               (row + 1 < g && is_variation(row + 1));
    if (one) {
      move_rows_up(row, 1);
      return;
    }
    // The only White variation of its move: Black's move (or the result) of the continuation row
    // goes back into the split move row, and both rows below it leave the list.
    if (!mvarCells[row + 1][2]) throw Error(errObjectMissing, "Object variable not set");
    cell_destroy(row - 1, 2);
    mvarCells[row - 1][2] = std::move(mvarCells[row + 1][2]);
    mvarFullRows = std::min(mvarFullRows, row + 1);
    mvarCells[row - 1][2]->Let_Row(row - 1);
    mvarCells[row - 1][2]->Let_Col(2);
    cell_create(row + 1, 2);
    move_rows_up(row, 2);
  });
}

void cmovelist::DeleteToEnd(int32_t row, int32_t col) {
  Frame(trace_, kClass, "DeleteToEnd", {row, col}, [&] {
    CGame& game = Need(mvarGame);
    // Only a cell of the moves' columns in a row in use marks where the end starts.
    if (row < 1 || row > Get_LastGridRow() || (col != 1 && col != 2)) return;
    MovePrevious();
    plat::DoEvents();
    // The line's start, kept by its first move, for a deletion that leaves no move.
    const std::shared_ptr<cmovedetail> first = first_move_record(*this);
    const cmovecell* chosen = Get_MoveCell(row, col);
    if (chosen && chosen->Get_CellType() == kCellResult &&
        (row < Get_LastGridRow() || is_vary_row(row))) {
      // A result that stands in a split move row or in a variation row took the place of a "...":
      // only the result goes, and the gap comes back, so no move or variation is lost with it.
      set_gap_or_type(row, col, kCellGap, kGap);
    } else if (col == 1) {
      delete_move_white(row, col);
    } else if (col == 2) {
      delete_move_black(row, col);
    }
    mvarResult.clear();
    if (is_main_line()) {
      // The deleted result leaves the game unfinished.
      Need(Need(game.Get_PGNFile()).Get_PGNTags()).Let_TagValue("Result", "*");
    }
    int32_t last_row = 0, last_col = 0;
    get_last_move_rc(last_row, last_col);
    if (last_row == 0) {
      // No move is left: the list starts again as a new one, ready for the line's first move.
      ClearMovelist();
      InitFirstRow();
      // Whatever was selected before, the line goes back to its start.
      if (first) {
        cgameline& line = Need(mvarGameline);
        line.Let_BoardImage(first->Get_BeforeImage(0));
        line.Let_CastlingFlags(first->Get_CastlingFlags(0));
        line.Let_EPSquare(first->Get_EPSquare(0));
      }
    }
    // A selection that the removal took with it falls back to the last move left.
    if (!(mvarSelectedRow == 0 && mvarSelectedCol == 0) &&
        !is_move_or_variation(Get_SelectedCell())) {
      get_last_move_rc(last_row, last_col);
      mvarSelectedRow = last_row;
      mvarSelectedCol = last_col;
    }
    RestoreGrid();
    SelectCell(mvarSelectedRow, mvarSelectedCol);
    // The counter continues from the last move left: the number of its row, one more after Black.
    get_last_move_rc(last_row, last_col);
    if (last_row == 0)
      mvarMoveNumber = 0;
    else
      mvarMoveNumber = last_col == 2 ? next_move_number(get_row_move_number(last_row))
                                     : get_row_move_number(last_row);
    game.Let_Changed(true);
  });
}

void cmovelist::delete_move_white(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_move_white", {row, col}, [&] {
    if (row >= mvarGridRows) return;
    delete_walk(row, 0);
    Let_GridRows(row);
  });
}

void cmovelist::delete_move_black(int32_t row, int32_t col) {
  Frame(trace_, kClass, "delete_move_black", {row, col}, [&] {
    if (row >= mvarGridRows) return;
    const cmovecell* white = Get_MoveCell(row, 1);
    if (white && white->Get_CellType() == kCellGap) {
      delete_walk(row, 0);
      Let_GridRows(row);
    } else {
      delete_walk(row, 2);
      Let_GridRows(row + 1);
      // Every place of the rows in use keeps a cell: an empty one until the next Black move.
      if (!Get_MoveCell(row, 2)) cell_create(row, 2);
    }
  });
}

void cmovelist::delete_walk(int32_t row, int32_t first_col) {
  const int32_t last_row = Get_LastGridRow();
  const int32_t last_col = Get_LastGridCol();
  int32_t r = row;
  int32_t c = first_col;
  while (r < last_row || (r == last_row && c <= last_col)) {
    if (Get_MoveCell(r, c)) {
      delete_cell_line(r, c);
      if (r == 1) {
        // The cells of the first move row keep their places, blanked.
        cmovecell* cell = cell_at(r, c);
        cell->Let_Text("");
        cell->Let_CellType(kCellEmpty);
      } else {
        cell_destroy(r, c);
      }
    }
    if (c == 2) {
      c = 0;
      ++r;
    } else {
      ++c;
    }
  }
}

void cmovelist::clear_variations() {
  Frame(trace_, kClass, "clear_variations", {}, [&] {
    const int32_t rows = mvarGridRows;
    for (int32_t r = 1; r < rows; ++r)
      for (int32_t c = 1; c <= 2; ++c) delete_cell_line(r, c);
  });
}

void cmovelist::ClearMovelist() {
  Frame(trace_, kClass, "ClearMovelist", {}, [&] {
    clear_variations();
    // The list starts again as new: fresh cells for the header row and the first move row.
    for (int32_t r = 0; r <= highest_row(); ++r)
      for (int32_t c = 0; c < 3; ++c) cell_destroy(r, c);
    mvarCells.clear();
    mvarFullRows = 0;
    Let_GridRows(2);
    mvarSelectedRow = 0;
    mvarSelectedCol = 0;
    const char* header[3] = {is_main_line() ? "[Home]" : "[Back]", "White", "Black"};
    for (int32_t c = 0; c < 3; ++c) {
      cmovecell* cell = cell_at(0, c);
      cell->Let_Text(header[c]);
      cell->Let_CellType(kCellHeader);
    }
    mvarBackRow = 0;
    mvarBackCol = 0;
    mvarFirstMoveAdded = false;
    mvarFirstRowSet = false;
    mvarMoveNumber = 0;
    mvarResult.clear();
    mvarVaryRow = 0;
    mvarVaryCol = 0;
    mvarMoveDetail.reset();
  });
}

}  // namespace tavrel
