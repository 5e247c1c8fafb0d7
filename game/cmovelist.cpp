#include "game/cmovelist.h"

#include <cstdlib>

#include "board/cboard.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/gamemsg.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tavrel {

namespace {
constexpr const char* kClass = "cmovelist";

bool is_move_or_variation(const cmovecell* cell) {
  return cell && (cell->Get_CellType() == kCellMove || cell->Get_CellType() == kCellVariation);
}
}  // namespace

cmovelist::cmovelist() {
  SetTrace();
  Let_GridRows(1);
  selected_row_ = 0;
  selected_col_ = 0;
  write_header();
}

cmovelist::~cmovelist() = default;

void cmovelist::SetTrace() { trace_ = TraceFlag(); }

void cmovelist::write_header() {
  const char* texts[3] = {"[Home]", "White", "Black"};
  if (line_ && line_->Get_Index() != 1) texts[0] = "[Back]";
  for (int32_t c = 0; c < 3; ++c) {
    if (!cell_at(0, c)) cell_create(0, c);
    cmovecell* cell = cell_at(0, c);
    cell->Let_Text(texts[c]);
    cell->Let_CellType(kCellHeader);
  }
}

void cmovelist::Initialize(cgameline* line) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    line_ = line;
    game_ = Need(line).Get_Game();
    write_header();
    UpdateGrid();
    first_row_set_ = false;
  });
}

void cmovelist::FreeObjects() {
  Frame(trace_, kClass, "FreeObjects", {}, [&] {
    line_ = nullptr;
    for (size_t r = 0; r < cells_.size(); ++r)
      for (int32_t c = 0; c < 3; ++c) {
        if (cells_[r][static_cast<size_t>(c)]) cells_[r][static_cast<size_t>(c)]->FreeObjects();
        cell_destroy(static_cast<int32_t>(r), c);
      }
  });
}

cmovecell* cmovelist::cell_at(int32_t row, int32_t col) const {
  if (row < 0 || col < 0 || col > 2 || static_cast<size_t>(row) >= cells_.size()) return nullptr;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)].get();
}

void cmovelist::cell_create(int32_t row, int32_t col) {
  if (row < 0 || col < 0 || col > 2 || static_cast<size_t>(row) >= cells_.size()) return;
  cell_destroy(row, col);
  auto cell = std::make_unique<cmovecell>();
  cell->Let_Row(row);
  cell->Let_Col(col);
  cell->Let_MoveList(this);
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(cell);
}

void cmovelist::cell_destroy(int32_t row, int32_t col) {
  if (row < 0 || col < 0 || col > 2 || static_cast<size_t>(row) >= cells_.size()) return;
  auto& slot = cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (slot) {
    slot->Let_MoveList(nullptr);
    slot->Let_MoveDetail(nullptr);
    slot.reset();
  }
}

void cmovelist::Let_GridRows(int32_t rows) {
  Frame(trace_, kClass, "Let_GridRows", {rows}, [&] {
    if (rows < 1) throw Error(errInvalidCall, "Invalid procedure call or argument");
    int32_t old_high = static_cast<int32_t>(cells_.size()) - 1;
    if (rows != old_high) {
      cells_.resize(static_cast<size_t>(rows) + 1);
      if (rows > old_high)
        for (int32_t r = 0; r < rows; ++r)
          for (int32_t c = 0; c < 3; ++c)
            if (!cell_at(r, c)) cell_create(r, c);
    }
    grid_rows_ = rows;
  });
}

int32_t cmovelist::Get_LastGridCol() const {
  if (grid_rows_ < 1) return 0;
  const cmovecell* cell = cell_at(Get_LastGridRow(), 2);
  if (Get_LastGridRow() > 0 && cell) {
    int32_t t = cell->Get_CellType();
    if (t == kCellMove || t == kCellVariation || t == kCellResult) return 2;
  }
  return 1;
}

cmovecell* cmovelist::Get_SelectedCell() const { return cell_at(selected_row_, selected_col_); }

cmovecell* cmovelist::Get_MoveCell(int32_t row, int32_t col) const { return cell_at(row, col); }

void cmovelist::get_last_move_rc(int32_t& row, int32_t& col) const {
  int32_t r = Get_LastGridRow();
  int32_t c = 2;
  while (true) {
    if (r <= 0) {
      row = 0;
      col = 0;
      return;
    }
    const cmovecell* cell = cell_at(r, c);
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

cmovecell* cmovelist::Get_LastMoveCell() const {
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  return cell_at(r, c);
}

bool cmovelist::is_current_line() const {
  auto current = Need(game_).Get_CurrentGameLine();
  return current && line_ && current->Get_Index() == line_->Get_Index();
}

void cmovelist::ClearMovelist() {
  Frame(trace_, kClass, "ClearMovelist", {}, [&] {
    int32_t rows = grid_rows_;
    for (int32_t r = 1; r < rows; ++r)
      for (int32_t c = 1; c <= 2; ++c) {
        cmovecell* cell = cell_at(r, c);
        if (cell && cell->Get_CellType() == kCellVariation && cell->Get_MoveDetail()) {
          auto vary = cell->Get_MoveDetail()->Get_VaryLine();
          if (vary && game_) game_->DeleteGameLine(vary.get());
        }
      }
    // Cleared as new: no cell, counter, result or first-row mark of the old moves stays behind.
    cells_.clear();
    grid_rows_ = 0;
    Let_GridRows(2);
    selected_row_ = 0;
    selected_col_ = 0;
    write_header();
    back_row_ = 0;
    back_col_ = 0;
    first_move_added_ = false;
    first_row_set_ = false;
    move_number_ = 0;
    result_.clear();
    move_detail_.reset();
  });
}

void cmovelist::RestoreGrid() {
  Frame(trace_, kClass, "RestoreGrid", {}, [&] {
    if (!is_current_line()) return;
    Let_GridRows(Get_GridRows());
    if (grid_rows_ < 2) return;
    // The move grid control shows the cells once the view binds one; the cells count as written.
    for (auto& row : cells_)
      for (auto& cell : row)
        if (cell) cell->MarkWritten();
    SelectCell(selected_row_, selected_col_);
  });
}

void cmovelist::UpdateGrid() {
  Frame(trace_, kClass, "UpdateGrid", {}, [&] {
    if (Need(game_).Get_PGNLoading()) return;
    if (!is_current_line()) return;
    Let_GridRows(Get_GridRows());
  });
}

void cmovelist::InitFirstRow() {
  Frame(trace_, kClass, "InitFirstRow", {}, [&] {
    first_move_number_ = Need(line_).Get_FirstMoveNumber();
    first_move_color_ = line_->Get_FirstMoveColor();
    cmovecell& number = Need(cell_at(1, 0));
    number.Let_Row(1);
    number.Let_Col(0);
    number.Let_CellType(kCellNumber);
    number.Let_Text(std::to_string(first_move_number_) + ".");
    if (first_move_color_ == 2) {
      cmovecell& gap = Need(cell_at(1, 1));
      gap.Let_Row(1);
      gap.Let_Col(1);
      gap.Let_CellType(kCellGap);
      gap.Let_Text("...");
    }
    first_row_set_ = true;
  });
}

void cmovelist::undo_move(const cmovedetail& record) {
  line_->Let_BoardImage(record.Get_BeforeImage(0));
  line_->Let_CastlingFlags(record.Get_CastlingFlags(0));
  line_->Let_EPSquare(record.Get_EPSquare(0));
}

int32_t cmovelist::AddRecord(const std::shared_ptr<cmovedetail>& record) {
  bool finished = false;
  int32_t result = Frame(trace_, kClass, "AddRecord", {}, int32_t{0}, [&](int32_t& res) {
    res = 0;
    Need(record);
    Need(line_);
    if (move_number_ == 0) {
      move_number_ = line_->Get_FirstMoveNumber();
      Need(cell_at(1, 0)).Let_Text(std::to_string(move_number_) + ".");
    }
    move_detail_ = record;
    cmovecell* selected = cell_at(selected_row_, selected_col_);
    bool empty_variation = selected_row_ >= 1 && selected_col_ >= 1 && selected &&
                           selected->Get_CellType() == kCellVariation &&
                           selected->Get_Text() == "???";
    int32_t mover = record->Get_MoveColor();
    std::string side;
    bool refused = false;
    if (empty_variation && selected_col_ == 1) {
      if (mover == 1)
        add_move_variation();
      else {
        refused = true;
        side = "White";
      }
    } else if (empty_variation && selected_col_ == 2) {
      if (mover == 2)
        add_move_variation();
      else {
        refused = true;
        side = "Black";
      }
    } else {
      bool first = line_->Get_Index() == 1 && !first_move_added_;
      bool white_ok = first ? first_move_color_ == 1 : (selected_col_ == 0 || selected_col_ == 2);
      bool black_ok = first ? first_move_color_ == 2 : (selected_col_ == 0 || selected_col_ == 1);
      if (mover == 1 && white_ok) {
        add_move_white();
        first_move_added_ = true;
      } else if (mover == 2 && black_ok) {
        add_move_black();
        ++move_number_;
        first_move_added_ = true;
      } else {
        refused = true;
        side = mover == 1 ? "Black" : "White";
      }
    }
    if (refused) {
      res = 1;
      undo_move(*record);
      ShowMessage(side + " to move.");
    } else {
      Need(game_).Let_Changed(true);
    }
    finished = true;
  });
  if (!finished) {
    // A step failed half-way: the move is not reported as taken, and the line goes back.
    result = 1;
    Frame(trace_, kClass, "AddRecord", {}, [&] { undo_move(Need(record)); });
  }
  return result;
}

void cmovelist::add_move_white() {
  int32_t row;
  if (!first_move_added_) {
    row = 1;
  } else {
    cmovecell* black = cell_at(selected_row_, 2);
    if (black && !black->Get_Text().empty()) {
      Let_GridRows(grid_rows_ + 1);
      row = grid_rows_ - 1;
    } else {
      row = selected_row_;
    }
  }
  selected_row_ = row;
  selected_col_ = 1;
  if (!cell_at(row, 1)) cell_create(row, 1);
  cmovecell& cell = Need(cell_at(row, 1));
  cell.Let_Text(move_detail_->Get_PGNMove() + move_detail_->Get_Opinion());
  cell.Let_CellType(kCellMove);
  cell.Let_MoveDetail(move_detail_);
  SelectCell(row, 1);
  do_std_move_number();
  int32_t status = move_detail_->Get_KingStatus();
  if (status == 2)
    line_->Let_Result("1-0");
  else if (status == 3)
    line_->Let_Result("1/2-1/2");
}

void cmovelist::add_move_black() {
  int32_t r = selected_row_;
  const cmovecell* sel = cell_at(selected_row_, selected_col_);
  bool new_row = r == 0 || r < grid_rows_ - 1 || (sel && sel->Get_CellType() == kCellVariation);
  if (new_row && !first_move_added_) {
    new_row = false;
    selected_row_ = 1;
  }
  if (new_row) {
    Let_GridRows(grid_rows_ + 1);
    int32_t p = previous_move_row(r, 1);
    cmovecell& gap = Need(cell_at(p, 2));
    gap.Let_Text("...");
    gap.Let_CellType(kCellGap);
    selected_row_ = grid_rows_ - 1;
    cmovecell& white = Need(cell_at(selected_row_, 1));
    white.Let_Text("...");
    white.Let_CellType(kCellGap);
    UpdateGrid();
  }
  do_std_move_number();
  selected_col_ = 2;
  int32_t row = selected_row_;
  if (!cell_at(row, 2)) cell_create(row, 2);
  cmovecell& cell = Need(cell_at(row, 2));
  cell.Let_Text(move_detail_->Get_PGNMove() + move_detail_->Get_Opinion());
  cell.Let_CellType(kCellMove);
  cell.Let_MoveDetail(move_detail_);
  UpdateGrid();
  SelectCell(row, 2);
  int32_t status = move_detail_->Get_KingStatus();
  if (status == 2)
    line_->Let_Result("0-1");
  else if (status == 3)
    line_->Let_Result("1/2-1/2");
}

void cmovelist::add_move_variation() {
  int32_t r = selected_row_;
  int32_t c = selected_col_;
  cmovecell& cell = Need(cell_at(r, c));
  // The key first: without one the move cannot be taken, and the cell stays as it was.
  std::string key = move_detail_->Get_VaryLineKey();
  if (key.empty()) {
    key = Need(game_).Get_UniqueKey();
    if (key.empty()) throw Error(errInvalidCall, "No free game-line key");
    move_detail_->Let_VaryLineKey(key);
  }
  cell.Let_Text(move_detail_->Get_PGNMove() + move_detail_->Get_Opinion());
  std::string kept_comment;
  if (cell.Get_MoveDetail()) kept_comment = cell.Get_MoveDetail()->Get_Comment();
  cell.Let_MoveDetail(move_detail_);
  UpdateGrid();
  if (first_move_added_) SelectCell(r - 1, c);
  std::shared_ptr<cgameline> vary = game_->GamelineKeyToObject(key);
  if (!vary) vary = game_->CreateGameLine(key);
  Need(vary);
  vary->Let_FirstMoveNumber(get_row_move_number(selected_row_));
  vary->Let_FirstMoveColor(c);
  vary->Let_BackLine(line_->shared_from_this());
  vary->Let_BoardImage(move_detail_->Get_BeforeImage(0));
  vary->Let_CastlingFlags(move_detail_->Get_CastlingFlags(0));
  vary->Let_EPSquare(move_detail_->Get_EPSquare(0));
  move_detail_->Let_VaryLine(vary);
  vary->Let_Comment(kept_comment);
  SelectCell(r, c);
  if (!game_->Get_PGNLoading()) Need(vary->Get_MoveList()).AddRecord(move_detail_);
  game_->SelectGameLine(vary->Get_Index());
}

void cmovelist::do_std_move_number() {
  int32_t r = selected_row_;
  int32_t c = selected_col_;
  cmovecell* number = cell_at(r, 0);
  if (number && number->Get_Text().empty() && r >= 1) {
    number->Let_Text(std::to_string(move_number_) + ".");
    number->Let_CellType(kCellNumber);
  }
  UpdateGrid();
  SelectCell(r, c);
}

int32_t cmovelist::previous_move_row(int32_t row, int32_t col) const {
  for (int32_t i = row; i >= 1; --i) {
    const cmovecell* cell = cell_at(i, col);
    if (cell && cell->Get_CellType() == kCellMove) return i;
  }
  return 1;
}

int32_t cmovelist::get_row_move_number(int32_t row) const {
  const cmovecell* cell = cell_at(row, 0);
  if (!cell) return 0;
  std::string t = cell->Get_Text();
  if (t.size() > 4 && t.compare(0, 4, "--->") == 0) t.erase(0, 4);
  if (t.empty()) return 0;
  t.pop_back();
  size_t i = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i < 9) ++i;
  return i == 0 ? 0 : std::atoi(t.substr(0, i).c_str());
}

void cmovelist::let_row_move_number(int32_t row, int32_t number) {
  std::string t = std::to_string(number) + ".";
  if (is_vary_row(row)) t = "--->" + t;
  Need(cell_at(row, 0)).Let_Text(t);
}

bool cmovelist::is_vary_row(int32_t row) const {
  const cmovecell* white = cell_at(row, 1);
  if (!white) return false;
  const cmovecell* black = cell_at(row, 2);
  return white->Get_CellType() == kCellVariation ||
         (black && black->Get_CellType() == kCellVariation);
}

void cmovelist::AddResult(const std::string& text) {
  Frame(trace_, kClass, "AddResult", {text}, [&] {
    if (Need(line_).Get_Index() != 1) return;
    result_ = Trim(text);
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    if (c == 1) {
      c = 2;
    } else {
      r = r + 1;
      // Rows below the last move (its variation rows) stay; a result row of its own comes after
      // the last of them, or takes the gap of the one variation row.
      if (r + 1 < grid_rows_) {
        const cmovecell* last = cell_at(grid_rows_ - 1, 1);
        r = (last && last->Get_CellType() == kCellResult) ? grid_rows_ - 1 : grid_rows_;
      }
      if (r + 1 > grid_rows_) Let_GridRows(r + 1);
      c = 1;
    }
    cell_create(r, c);
    cmovecell& cell = Need(cell_at(r, c));
    cell.Let_CellType(kCellResult);
    cell.Let_Text(result_);
    selected_row_ = r;
    selected_col_ = c;
    UpdateGrid();
    get_last_move_rc(r, c);
    SelectCell(r, c);
  });
}

bool cmovelist::CanAddResult(int32_t row, int32_t col) const {
  return Frame(trace_, kClass, "CanAddResult", {row, col}, false, [&](bool& result) {
    if (Need(line_).Get_Index() != 1) return;
    int32_t r = 0, c = 0;
    get_last_move_rc(r, c);
    if (row != r || col != c) return;
    const cmovecell* cell = cell_at(r, c);
    if (!cell || !cell->Get_MoveDetail()) return;
    int32_t status = cell->Get_MoveDetail()->Get_KingStatus();
    result = status != 2 && status != 3;
  });
}

void cmovelist::SelectCell(int32_t row, int32_t col) {
  Frame(trace_, kClass, "SelectCell", {row, col}, [&] {
    int32_t old_row = selected_row_;
    int32_t old_col = selected_col_;
    Need(game_).Get_CurrentGameLine();
    if (!first_row_set_) InitFirstRow();
    int32_t r = row < grid_rows_ ? row : grid_rows_ - 1;
    if (r <= grid_rows_ - 1) {
      if (col < 0 || col > 2 || r < 0) throw Error(errSubscript, "Subscript out of range");
      cmovecell* cell = cell_at(r, col);
      if (is_move_or_variation(cell)) {
        selected_row_ = r;
        selected_col_ = col;
        select_cell_move(*cell);
      } else if (r == 0) {
        select_cell_home();
        selected_row_ = 0;
        selected_col_ = 0;
      }
    }
    if (Need(line_).Get_Index() > 1 && r == 0 && col == 0) {
      selected_row_ = back_row_;
      selected_col_ = back_col_;
      auto back = line_->Get_BackLine();
      if (back) game_->SelectGameLine(back->Get_Index());
    } else {
      Need(line_->Get_Board()).Let_Locked(select_set_locked());
    }
    if (line_->Get_Index() > 1 && selected_row_ == 0 && selected_col_ == 0) {
      selected_row_ = old_row;
      selected_col_ = old_col;
    }
  });
}

void cmovelist::select_cell_move(cmovecell& cell) {
  auto record = cell.Get_MoveDetail();
  Need(record);
  line_->Let_BoardImage(record->Get_BeforeImage(1));
  line_->Let_CastlingFlags(record->Get_CastlingFlags(1));
  line_->Let_EPSquare(record->Get_EPSquare(1));
}

void cmovelist::select_cell_home() {
  if (grid_rows_ >= 2) {
    const cmovecell* white = cell_at(1, 1);
    const cmovecell* black = cell_at(1, 2);
    const cmovecell* first = nullptr;
    if (white && white->Get_CellType() == kCellMove) {
      Need(line_->Get_Board()).ResetHighlight();
      first = white;
    } else if (black && black->Get_CellType() == kCellMove) {
      first = black;
    }
    if (first) {
      auto record = first->Get_MoveDetail();
      Need(record);
      line_->Let_BoardImage(record->Get_BeforeImage(0));
      line_->Let_CastlingFlags(record->Get_CastlingFlags(0));
      line_->Let_EPSquare(record->Get_EPSquare(0));
    } else {
      line_->Let_BoardImage(line_->Get_BoardImage());
    }
  }
}

bool cmovelist::select_set_locked() {
  back_row_ = selected_row_;
  back_col_ = selected_col_;
  int32_t r = 0, c = 0;
  get_last_move_rc(r, c);
  bool locked = true;
  if (r == selected_row_ && c == selected_col_) {
    if (result_.empty()) locked = false;
  } else if (r == 0 && c == 0) {
    locked = false;
  }
  const cmovecell* sel = cell_at(selected_row_, selected_col_);
  if (sel && sel->Get_CellType() == kCellVariation && sel->Get_Text() == "???") locked = false;
  return locked;
}

}  // namespace tavrel
