#include "game/cmovecell.h"

#include "game/cmovelist.h"

#include "game/igridview.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"

namespace tav {

cmovecell::cmovecell() {
  SetTrace();
  Frame(trace_, "cmovecell", "Class_Initialize", {}, [] {});
}

// As a new cell given its row, then its column, then its list: the row and column differ from a
// new cell's (-1), so the cell is changed and the list is told of its row.
cmovecell::cmovecell(cmovelist* list, int32_t row, int32_t col)
    : cmovecell(list, row, col, road_of({})) {}

cmovecell::cmovecell(cmovelist* list, int32_t row, int32_t col, trace_road road)
    : move_list_(list),
      row_(row),
      col_(static_cast<int8_t>(col)),
      changed_(row != -1 || col != -1) {
  const bool on = road.module_traced();
  trace_ = on;
  if (move_list_) move_list_->cells_take_trace(on);
  Frame(trace_, "cmovecell", "Class_Initialize", {}, [] {});
  if (changed_ && move_list_) move_list_->cell_changed(row_);
}

// A new cell holds no text and no type: take would store the ones given, tell the list of a type
// other than none, and mark the cell changed when either is given (a cell made in its place is
// changed already, its list told of its row).
cmovecell::cmovecell(cmovelist* list, int32_t row, int32_t col, trace_road road, int32_t type,
                     std::string_view text, const std::shared_ptr<cmovedetail>& record)
    : cmovecell(list, row, col, road) {
  text_ = text;
  cell_type_ = static_cast<int8_t>(type);
  move_detail_ = record;
  if (type != kCellEmpty && move_list_) move_list_->cell_type_changed(row_, col_, type);
  if (!changed_ && (type != kCellEmpty || !text.empty())) mark_changed();
}

cmovecell::~cmovecell() {
  Frame(trace_, "cmovecell", "Class_Terminate", {}, [&] {
    move_detail_.reset();
    move_list_ = nullptr;
  });
}

void cmovecell::FreeObjects() { move_list_ = nullptr; }

void cmovecell::Restore(igridview* grid) {
  Frame(trace_, "cmovecell", "Restore", {row_, Get_Col()}, [&] {
    Need(grid).write_cell(row_, col_, cell_alignment(), bold_, text_.Str());
    changed_ = false;
  });
}

void cmovecell::Update(igridview* grid) {
  Frame(trace_, "cmovecell", "Update", {row_, Get_Col()}, [&] {
    if (changed_) Restore(grid);
  });
}

void cmovecell::SetTrace() {
  // The cell takes the module's flag, and its list's road notes a cell that traced: the cell's
  // own frames then write.
  const bool on = road_of({}).module_traced();
  trace_ = on;
  if (move_list_) move_list_->cells_take_trace(on);
}

void cmovecell::Let_MoveList(cmovelist* list) {
  move_list_ = list;
  if (changed_ && move_list_) move_list_->cell_changed(row_);
}

void cmovecell::mark_changed() {
  changed_ = true;
  if (move_list_) move_list_->cell_changed(row_);
}

int32_t cmovecell::cell_alignment() const {
  switch (cell_type_) {
    case kCellHeader:
    case kCellResult: return 4;
    case kCellNumber: return 7;
    case kCellMove:
    case kCellGap:
    case kCellVariation: return 1;
    default: return 0;
  }
}

void cmovecell::Let_Row(int32_t value) {
  if (value != row_) {
    row_ = value;
    mark_changed();
  }
}

void cmovecell::Let_Col(int32_t value) {
  if (value != col_) {
    col_ = static_cast<int8_t>(value);
    mark_changed();
  }
}

void cmovecell::Let_CellType(int32_t value) {
  if (value != cell_type_) {
    cell_type_ = static_cast<int8_t>(value);
    mark_changed();
    if (move_list_) move_list_->cell_type_changed(row_, col_, value);
    if (value == kCellEmpty || value == kCellHeader || value == kCellNumber || value == kCellGap)
      move_detail_.reset();
  }
}

void cmovecell::Let_Text(std::string_view value) {
  if (value != text_.View()) {
    text_ = value;
    mark_changed();
  }
}

void cmovecell::take(int32_t type, std::string_view text,
                     const std::shared_ptr<cmovedetail>& record) {
  bool changed = false;
  if (text != text_.View()) {
    text_ = text;
    changed = true;
  }
  if (type != cell_type_) {
    cell_type_ = static_cast<int8_t>(type);
    changed = true;
    if (move_list_) move_list_->cell_type_changed(row_, col_, type);
  }
  if (changed) mark_changed();
  move_detail_ = record;
}

void cmovecell::Let_Bold(bool value) {
  if (value != bold_) {
    bold_ = value;
    mark_changed();
  }
}

void cmovecell::Copy(cmovecell& target) const {
  target.Let_MoveList(move_list_);
  target.Let_CellType(cell_type_);
  target.Let_Text(text_.View());
  target.Let_Bold(bold_);
  target.Let_MoveDetail(move_detail_);
}

}  // namespace tav
