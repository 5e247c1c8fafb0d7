// A control shown offscreen with scripted message boxes, dialogs and menus, and helpers that drive
// it as a user does: drags of men through the drag router, keys, clicks and right clicks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "board/cboard.h"
#include "control/tavrel.h"
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "platform/testing/script.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"
#include "view/cchessfont.h"
#include "shared/modstate.h"

namespace tav::testing {

// Index of a square name: "a1" 0, "h1" 7, "a2" 8, "h8" 63.
inline int16_t sq(const std::string& name) {
  return static_cast<int16_t>((name[0] - 'a') + 8 * (name[1] - '1'));
}

class ControlFixture : public ::testing::Test {
 public:
  void SetUp() override {
    ctl = std::make_unique<::tav::tavrel>();
    game = ctl->Get_Game();
    table = game->Get_tbl();
  }

  void TearDown() override {
    ctl.reset();
    QApplication::processEvents();
  }

  // What a host does at start-up (the label colour as the persisted properties give it, the man
  // sizes and the comment style as Brevalt sets them), then the control shown on screen.
  void show() {
    table->Get_TblBoard()->Let_LabelColor(0x00000000);
    table->Get_TblBoard()->Let_ManSize(18);
    table->Get_TblBox()->Let_ManSize(18);
    table->Get_TblTaken()->Let_ManSize(14);
    table->Get_TblComments()->Let_Style(1);  // normal: the box from the left edge to the grid
    ctl->surface().Move(0, 0.0f, 9600, 6600);
    ctl->surface().SetVisible(true);
    QApplication::processEvents();
  }

  // A new game at the start position in play mode.
  void start_play() {
    game->SetStartingPosition();
    game->Let_GameMode(kelgmPlay);
    game->Let_Changed(false);
  }

  // Whether a control is on screen (the table view hides the chess box in play and the comment
  // box and the grid in set-up).
  static bool shown(plat::Control& control) {
    return control.Widget() && control.Widget()->isVisible();
  }

  plat::Label& square(const std::string& name) { return ctl->Get_kSquareLabel()[sq(name)]; }
  plat::Label& box_man(int16_t index) { return ctl->Get_kBoxLabel()[index]; }

  // The user drags from one control and drops on another, at the target's centre unless told.
  void drag(plat::Control& from, plat::Control& to) {
    drag(from, to, to.Width() / 2, to.Height() / 2);
  }
  void drag(plat::Control& from, plat::Control& to, float x, float y) {
    plat::test::DragTo(from, to, x, y);
    QApplication::processEvents();
  }
  void drag(const std::string& from, const std::string& to) { drag(square(from), square(to)); }
  // Plays "e2e4 e7e5 ..." by dragging each man.
  void drag_moves(const std::string& moves) {
    for (size_t i = 0; i + 4 <= moves.size(); i += 5)
      drag(moves.substr(i, 2), moves.substr(i + 2, 2));
  }

  cgameline* line() { return game->Get_CurrentGameLine().get(); }
  cmovelist& list() { return *line()->Get_MoveList(); }
  cboard& board() { return *line()->Get_Board(); }
  std::string man(const std::string& name) { return board().Get_Man(name); }
  std::string image() { return game->Get_BoardImage(); }
  std::string selected() {
    const cmovecell* cell = list().Get_SelectedCell();
    return cell ? cell->Get_Text() : "<none>";
  }
  std::string cell(int32_t row, int32_t col) {
    const cmovecell* c = list().Get_MoveCell(row, col);
    return c ? c->Get_Text() : "<none>";
  }

  // The centre of a grid cell in twips of the grid (the grid scrolled to its top).
  void cell_point(int32_t row, int32_t col, float& x, float& y) {
    plat::FlexGrid& grid = ctl->Get_kMoveGrid();
    x = 0;
    for (int32_t c = 0; c < col; ++c) x += static_cast<float>(grid.ColWidth(c));
    x += static_cast<float>(grid.ColWidth(col)) / 2;
    y = 0;
    for (int32_t r = 0; r < row; ++r) y += static_cast<float>(grid.RowHeight(r));
    y += static_cast<float>(grid.RowHeight(row)) / 2;
  }
  void click_cell(int32_t row, int32_t col, Qt::MouseButton button = Qt::LeftButton) {
    float x, y;
    cell_point(row, col, x, y);
    plat::test::MouseClick(ctl->Get_kMoveGrid(), x, y, button);
    QApplication::processEvents();
  }
  void double_click_cell(int32_t row, int32_t col) {
    float x, y;
    cell_point(row, col, x, y);
    plat::test::MouseDoubleClick(ctl->Get_kMoveGrid(), x, y);
    QApplication::processEvents();
  }
  // A key pressed while the table has the focus.
  void key(int qt_key, const std::string& text = "") {
    if (!ctl->Get_kTable().HasFocus()) ctl->Get_kTable().SetFocus();
    QApplication::processEvents();
    plat::test::SendKey(ctl->Get_kTable(), qt_key, text);
    QApplication::processEvents();
  }

  // Right button on the board and a menu entry picked.
  void board_menu(const std::string& pick) {
    script.PickMenuEntry(pick);
    plat::test::MouseClick(ctl->Get_kTable(), 30, 30, Qt::RightButton);
    QApplication::processEvents();
  }
  // The next "Game Startup" answered: a manual set-up with no castling rights, the side to move
  // (1 White, 2 Black) and the move number.
  void answer_startup(int16_t color, const std::string& number) {
    script.OnModal([color, number](plat::Form& f) {
      f.Find<plat::OptionButton>("kBoardSetup", 1)->SetValue(true);
      f.Find<plat::OptionButton>("kColorToMove", color)->SetValue(true);
      for (const char* n : {"kWhiteCanOO", "kWhiteCanOOO", "kBlackCanOO", "kBlackCanOOO"})
        f.Find<plat::CheckBox>(n)->SetValue(plat::vbUnchecked);
      f.Find<plat::TextBox>("kFullMoves")->SetText(number);
      f.Find<plat::CommandButton>("kDoneButton")->SetValue(true);
    });
  }
  // A line's move rows below the header (the current line's unless told), three cells a row:
  // number, White, Black.
  std::vector<std::string> rows(const cmovelist* of = nullptr) {
    const cmovelist& moves = of ? *of : list();
    std::vector<std::string> out;
    for (int32_t r = 1; r < moves.Get_GridRows(); ++r)
      for (int32_t col = 0; col <= 2; ++col) {
        const cmovecell* c = moves.Get_MoveCell(r, col);
        out.push_back(c ? c->Get_Text() : "<none>");
      }
    return out;
  }

  std::string last_message() const {
    return script.MsgBoxes().empty() ? std::string() : script.MsgBoxes().back().text;
  }

  plat::test::Script script;
  std::unique_ptr<::tav::tavrel> ctl;
  CGame* game = nullptr;
  ctbl* table = nullptr;
};

}  // namespace tav::testing
