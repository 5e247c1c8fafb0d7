// One cell of a move list: its place in the move grid, its type and text, and the move record of a
// move or variation cell (shared with the other holders of the record).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/cmovedetail.h"
#include "game/short_text.h"
#include "game/slot_pool.h"
#include "shared/road.h"

namespace tav {

class cmovelist;
class igridview;

// Cell types.
enum : int32_t {
  kCellEmpty = 0,
  kCellHeader = 1,
  kCellNumber = 2,
  kCellMove = 3,
  kCellGap = 4,
  kCellVariation = 5,
  kCellResult = 6
};

class cmovecell {
 public:
  cmovecell();
  // A cell made in its place: as a new cell given its row, its column and its list, in that order.
  cmovecell(cmovelist* list, int32_t row, int32_t col);
  // The same for a caller that chose the road: the cell takes the module's flag the road was
  // chosen with.
  cmovecell(cmovelist* list, int32_t row, int32_t col, trace_road road);
  // The same, the cell then given its type, text and record as take gives them, in one step.
  cmovecell(cmovelist* list, int32_t row, int32_t col, trace_road road, int32_t type,
            std::string_view text, const std::shared_ptr<cmovedetail>& record);
  ~cmovecell();
  // A list holds two cells or more a ply: they come from a pool.
  static void* operator new(size_t size) {
    return size == sizeof(cmovecell) ? pool_of<cmovecell>().allocate() : ::operator new(size);
  }
  static void operator delete(void* cell, size_t size) noexcept {
    if (size == sizeof(cmovecell))
      pool_of<cmovecell>().deallocate(cell);
    else
      ::operator delete(cell);
  }

  void FreeObjects();
  // Writes the cell into the grid (row, column, alignment, bold, text), then clears Changed. A grid
  // write that fails ends the write there and leaves Changed set.
  void Restore(igridview* grid);
  // As Restore when the cell is changed; otherwise no grid call.
  void Update(igridview* grid);
  // What Restore writes into the grid: row, column, alignment, bold and text (a view of the text).
  void grid_values(int32_t& alignment, bool& bold, std::string_view& text) const {
    alignment = cell_alignment();
    bold = bold_;
    text = text_.View();
  }
  // The cell was written into the grid with the values above, as Restore writes it.
  void restored() { changed_ = false; }
  // The cell's place in the grid was blanked and the cell not written: it is changed, so that the
  // next update that reaches it writes it.
  void blanked() { mark_changed(); }
  int32_t cell_alignment() const;
  int32_t Get_Row() const { return row_; }
  void Let_Row(int32_t value);
  int32_t Get_Col() const { return col_; }
  void Let_Col(int32_t value);
  bool Get_Changed() const { return changed_; }
  void SetTrace();
  void Copy(cmovecell& target) const;
  cmovelist* Get_MoveList() const { return move_list_; }
  // The list is told of a changed cell's row, for its next grid update.
  void Let_MoveList(cmovelist* list);
  int32_t Get_CellType() const { return cell_type_; }
  // Types 0, 1, 2 and 4 drop the move record.
  void Let_CellType(int32_t value);
  std::string Get_Text() const { return text_.Str(); }
  std::string_view text_view() const { return text_.View(); }
  void Let_Text(std::string_view value);
  bool Get_Bold() const { return bold_; }
  void Let_Bold(bool value);
  std::shared_ptr<cmovedetail> Get_MoveDetail() const { return move_detail_; }
  void Let_MoveDetail(const std::shared_ptr<cmovedetail>& record) { move_detail_ = record; }
  // Let_Text, Let_CellType and Let_MoveDetail, in that order, in one step: the cell ends with the
  // text, the type and the record given (a number cell is given none), its list told as they tell
  // it.
  void take(int32_t type, std::string_view text, const std::shared_ptr<cmovedetail>& record);
  std::string Get_Module() const { return "cmovecell"; }

 private:
  void mark_changed();

  // A list holds a cell or two a ply: 48 bytes. A cell's column is one of the list's three (or -1,
  // none yet) and its type one of the types above.
  std::shared_ptr<cmovedetail> move_detail_;
  cmovelist* move_list_ = nullptr;
  int32_t row_ = -1;
  int8_t col_ = -1;
  int8_t cell_type_ = 0;
  bool changed_ : 1 = false;
  bool bold_ : 1 = false;
  bool trace_ : 1 = false;
  ShortText text_;
};

static_assert(sizeof(cmovecell) <= 48, "a cell or two a ply: keep it small");

}  // namespace tav
