// How the control hands its windows to the chess table and reads the table's size. The table view
// grows its binding members view by view; each step here calls the member when the table offers
// it and leaves the window unbound otherwise, so the control builds against any stage of the view.
#pragma once

#include <cstdint>

#if __has_include("view/CTblBox.h")
#include "view/CTblBox.h"
#endif

namespace plat {
class Label;
class PictureBox;
}  // namespace plat

namespace tavrel {

class ctblowner;

namespace tblbind {

template <class Table>
void owner(Table& table, ctblowner* control) {
  if constexpr (requires { table.Let_Owner(control); }) table.Let_Owner(control);
}

template <class Table>
void table_box(Table& table, plat::PictureBox* box) {
  if constexpr (requires { table.Let_kTable(box); }) table.Let_kTable(box);
}

template <class Board>
void rank_label(Board& board, int32_t index, plat::Label* label) {
  if constexpr (requires { board.Let_kRankLabel(index, label); }) board.Let_kRankLabel(index, label);
}

template <class Board>
void file_label(Board& board, int32_t index, plat::Label* label) {
  if constexpr (requires { board.Let_kFileLabel(index, label); }) board.Let_kFileLabel(index, label);
}

template <class Table>
void box(Table& table, plat::PictureBox* picture) {
  if constexpr (requires { table.Get_TblBox()->Let_kBox(picture); }) {
    if (auto* view = table.Get_TblBox()) view->Let_kBox(picture);
  }
}

template <class Table>
void box_square(Table& table, int32_t index, plat::Label* label) {
  if constexpr (requires { table.Get_TblBox()->Let_kBoxSquare(index, label); }) {
    if (auto* view = table.Get_TblBox()) view->Let_kBoxSquare(index, label);
  }
}

// Draws the chess box and sizes the captured-men labels at once, so that both work before a host
// sets a man size.
template <class Table>
void size_parts(Table& table) {
  if constexpr (requires { table.Get_TblBox()->do_resize(); }) {
    if (auto* view = table.Get_TblBox()) view->do_resize();
  }
  if constexpr (requires { table.Get_TblTaken()->do_resize(); }) {
    if (auto* view = table.Get_TblTaken()) view->do_resize();
  }
}

// The table's width and height of its last layout; 0 and 0 while the table keeps none.
template <class Table>
void table_size(Table& table, float& width, float& height) {
  if constexpr (requires { table.Get_TableWidth(); table.Get_TableHeight(); }) {
    width = static_cast<float>(table.Get_TableWidth());
    height = static_cast<float>(table.Get_TableHeight());
  }
}

}  // namespace tblbind
}  // namespace tavrel
