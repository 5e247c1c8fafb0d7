// The move list of one game line: the line's moves as a grid of cells laid out like the
// three-column move grid (column 0 numbers, 1 White, 2 Black; row 0 the header row), written into
// the grid while the line is the game's current line. It takes every move, result and variation of
// the line, deletes moves and variations, and turns the selection of a cell into the position,
// castling rights, en passant square, comment, board lock and highlight that the rest of the
// control shows.
#pragma once

#include <array>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "platform/sys/big_blocks.h"
#include "shared/road.h"

namespace tav {

class CGame;
class cgameline;
class cmovedetail;
class igridview;

class cmovelist {
 public:
  cmovelist();
  ~cmovelist();
  cmovelist(const cmovelist&) = delete;
  cmovelist& operator=(const cmovelist&) = delete;

  // Life cycle and structure.
  void Initialize(cgameline* gameline);
  // The list's line went to another game: the list takes that game and its grid.
  void bind_table();
  void FreeObjects();
  void InitFirstRow();
  // The line's first move number or colour changed while the list holds no move (its start set
  // up again): the list starts again as new, its first row laid from the line's values, so that
  // the first move is taken for the side and number now given. Nothing while a move is held, or
  // while the first row is not laid yet (the first selection lays it).
  void lay_first_row_again();
  int32_t Get_GridRows() const { return mvarGridRows; }
  void Let_GridRows(int32_t n);
  int32_t Get_LastGridRow() const { return mvarGridRows - 1; }
  int32_t Get_LastGridCol() const;
  cmovecell* Get_SelectedCell() const;
  cmovecell* Get_MoveCell(int32_t row, int32_t col) const {
    if (row < 0 || row > highest_row() || col < 0 || col > 2) return nullptr;
    return mvarCells[static_cast<size_t>(row)][static_cast<size_t>(col)].get();
  }
  cmovecell* Get_LastMoveCell() const;
  cgameline* Get_Gameline() const { return mvarGameline; }
  std::string Get_Module() const { return "cmovelist"; }
  void SetTrace();

  // Grid output.
  void RestoreGrid();
  void UpdateGrid();

  // Adding moves and results.
  // 0 when the list took the move, 1 when it refused it (wrong side to move); a refused move leaves
  // the list's line as before it: board, castling rights and en passant square.
  // Adds the record's move on the road its caller chose (the move's, or the load's).
  int32_t AddRecord(const std::shared_ptr<cmovedetail>& record, trace_road road);
  bool CanAddResult(int32_t row, int32_t col) const;
  void AddResult(const std::string& text);

  // Selection and navigation.
  void SelectCell(int32_t row, int32_t col);
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  // The selected move's squares highlighted, on the road its caller chose (the line's).
  void HighlightCurrentMove(trace_road road);
  void FlushComments();

  // Variations and deletion.
  void InsertVariation();
  void DeleteVariation(int32_t row, int32_t col);
  void DeleteToEnd(int32_t row, int32_t col);
  // The list starts again as new.
  void ClearMovelist();

  // Checks and counts.
  void TestTheGrid();
  int32_t Get_PlyCount() const;
  // Whether the list holds a move (a variation just inserted holds none yet).
  bool holds_move() const;
  // Whether the line was played: a move is held, or was taken since the list started.
  bool was_played() const { return mvarFirstMoveAdded || Get_PlyCount() > 0; }
  // A cell of this row was changed: the next grid update writes from there on.
  void cell_changed(int32_t row) { changed_from_ = std::min(changed_from_, std::max(row, 0)); }
  // Told by a cell as it takes its trace flag (as it is made): the line's road notes that a cell
  // of the list traced, whose own frames then write.
  void cells_take_trace(bool on) {
    if (!on) return;
    cells_traced_ = true;
  }
  bool cells_traced() const { return cells_traced_; }
  // The cell at row, col took the given type: the last move cell found before is kept unless this
  // changes it.
  void cell_type_changed(int32_t row, int32_t col, int32_t type);
  // True for a variation cell still waiting for its first move ("???").
  bool is_empty_variation(int32_t row, int32_t col) const;

  // Readers of the selection and the result, for the control shell and tests.
  int32_t selected_row() const { return mvarSelectedRow; }
  int32_t selected_col() const { return mvarSelectedCol; }
  std::string Get_Result() const { return mvarResult; }

 private:
  using cell_row = std::array<std::unique_ptr<cmovecell>, 3>;

  // Cells.
  void cell_create(int32_t row, int32_t col);
  void cell_destroy(int32_t row, int32_t col);
  cmovecell* cell_at(int32_t row, int32_t col) const;  // the cell, or an error when there is none
  void get_last_move_rc(int32_t& row, int32_t& col) const;
  int32_t highest_row() const { return static_cast<int32_t>(mvarCells.size()) - 1; }

  // Current line and grid.
  bool is_current_line() const;  // errors when the game has no current line
  // RestoreGrid's walk of the cells up to last_row, last_col on the untraced road: the cells
  // written into the grid a block at a time (igridview::write_cells), each then as Restore leaves
  // it; a block the grid cannot take in one step (a cell missing or of another boldness, a handler
  // told of each move of the current cell) is restored one cell at a time. The grid ends as the
  // walk leaves it, with no more room taken than one block, however long the game.
  void restore_by_blocks(int32_t last_row, int32_t last_col);
  bool is_main_line() const;
  void reselect();

  // Adding moves. The add procedures let a failure reach AddRecord, which then refuses the move.
  void undo_move(const cmovedetail& rec);
  // Adds the move of mvarMoveDetail for White or Black, then gives the line its result when the
  // move mates or stalemates.
  void add_move(bool white, trace_road road);
  void add_move_white();
  void add_move_black();
  // The untraced load builds a game that nothing shows, and selects a cell of every line once the
  // game is built (CGame::spares_selections): a move that continues the list in the plain way
  // takes its cells in one step there, to the same cells, texts, selection and stored comment as
  // add_move_white or add_move_black. White's move opens the row after the last full one, Black's
  // fills the row of White's move just added. False, with nothing changed, for any other case:
  // the move is then added step by step.
  bool builds_unselected(trace_road road) const;
  bool append_white_row(const std::shared_ptr<cmovedetail>& record, trace_road road);
  bool fill_black_cell(const std::shared_ptr<cmovedetail>& record);
  // Whether a move added now may select its cell once, at the end (select_once_).
  bool may_select_once(trace_road road) const;
  // A selection or grid refresh that the move being added puts off to its end.
  void defer_selection();
  // The end of a move added with select_once_: the selection and refresh put off.
  void make_deferred_selection();
  void add_move_variation(trace_road road);
  void do_std_move_number();
  // Selects the cell of the move just added (select_building).
  void select_added(int32_t row, int32_t col);
  // A selection that a step of building the list makes: a move added, a variation inserted or
  // filled. While the game is built on the untraced road (CGame::spares_selections), nothing
  // shows the list and the loader
  // selects a cell of every line once the game is built, so a selection of a cell below the header
  // only marks the cell as selected when it is a move or variation (and leaves the selection as
  // it is otherwise), after the steps that go before it in SelectCell: the first row set, an
  // edited comment stored. The board, its lock and highlight, the comment shown and the cell that
  // "[Back]" returns to are left for the loader's last selection to set. Any other selection runs
  // in full.
  void select_building(int32_t row, int32_t col);
  int32_t previous_move_row(int32_t row, int32_t col) const;
  int32_t get_row_move_number(int32_t row) const;
  void let_row_move_number(int32_t row, int32_t number);
  bool is_vary_row(int32_t row) const;

  // Selection.
  void select_cell_move(int32_t row, int32_t col);
  void select_cell_home(trace_road road);
  bool select_set_locked();
  void assure_rows_exist(int32_t row);
  void make_row_visible();
  void show_comment(const std::string& text);

  // Variations.
  void insert_variation_white_ct3();
  void insert_variation_white_ct5();
  void insert_variation_black_ct3();
  void insert_variation_black_ct5();
  void open_grid_rows(int32_t row, int32_t count);
  void move_grid_row(int32_t source, int32_t target);
  void set_cell_empty(int32_t row, int32_t col);
  // Replaces the cell at a place by a new one of the given type and text.
  // Fills the row below `row` (opened already) as a new variation row: its number cell, an empty
  // variation cell in column `col` (1 White, 2 Black), a gap in the other column.
  void open_variation_row(int32_t row, int32_t col);
  // Writes the move being added into the cell at row, col.
  void put_move_cell(int32_t row, int32_t col, const cmovedetail& rec);
  // A mate gives the line the result `mate` ("1-0" or "0-1"), a stalemate "1/2-1/2".
  void result_after_move(const cmovedetail& rec, const char* mate);
  void set_gap_or_type(int32_t row, int32_t col, int32_t type, const char* text);

  // Deletion.
  void delete_variation_white(int32_t row, int32_t col);
  void delete_variation_black(int32_t row, int32_t col);
  void move_rows_up(int32_t row, int32_t k);
  void delete_move_white(int32_t row, int32_t col);
  void delete_move_black(int32_t row, int32_t col);
  void delete_walk(int32_t row, int32_t first_col);
  void delete_cell_line(int32_t row, int32_t col);
  void clear_variations();
  // Puts the result cell where AddResult puts it after the last move; the text is mvarResult.
  void place_result_cell(int32_t& row, int32_t& col);  // gives the cell's place
  bool has_result_cell() const;

 private:
  std::vector<cell_row, plat::BigAllocator<cell_row>> mvarCells;
  // The rows below this one hold all three of their cells.
  int32_t full_rows_ = 0;
  int32_t mvarGridRows = 0;
  // No cell above this row is changed: UpdateGrid walks the grid from here.
  int32_t changed_from_ = 0;
  // The last move cell as get_last_move_rc found it; -1 when not known. It is the first move
  // cell of the walk from the last grid row up (columns 2, then 1), so it stays exact while no
  // cell before it in that walk becomes a move and it stays a move in its place.
  mutable int32_t last_move_row_ = -1;
  mutable int32_t last_move_col_ = 0;
  cgameline* mvarGameline = nullptr;
  CGame* mvarGame = nullptr;
  igridview* mvarMoveGrid = nullptr;
  int32_t mvarSelectedRow = 0;
  int32_t mvarSelectedCol = 0;
  bool mvarFirstRowSet = false;
  bool mvarFirstMoveAdded = false;
  // Untraced, a move added to the shown line selects its cell once, when the cell and its move
  // number are in the grid: every step of adding it selects again (the added cell, the grid
  // update, the move number), each selection sets the board image, comment, locks and highlight
  // that the next one sets again, and during a Black move one of them shows White's position
  // first. While set, the steps only count their selections (deferred_selections_; the first
  // stores an edited comment, as the first selection does) and the grid refresh waits.
  bool select_once_ = false;
  bool refresh_deferred_ = false;
  int32_t mvarFirstMoveColor = 0;
  int32_t mvarFirstMoveNumber = 0;
  int32_t mvarMoveNumber = 0;
  std::string mvarResult;
  int32_t mvarVaryRow = 0;
  int32_t mvarVaryCol = 0;
  std::shared_ptr<cmovedetail> mvarMoveDetail;
  int32_t mvarBackRow = 0;
  int32_t mvarBackCol = 0;
  int32_t deferred_selections_ = 0;
  bool trace_ = false;
  // A cell of the list has traced since the list was made (cells_take_trace).
  bool cells_traced_ = false;
};

}  // namespace tav
