// A game with its table, a bound move grid and comment box, and the main line at the start position
// in play mode; helpers to play moves and to read the list and the grid as rows of texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/testing/script.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctblgridview.h"
#include "view/ctbl.h"

namespace tav::testing {

using Rows = std::vector<std::string>;

class MoveListFixture : public ::testing::Test {
 public:
  void SetUp() override {
    game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
    table = game->Get_tbl();
    grid.Move(0, 0, 3000, 240 * 40);
    table->Get_TblGrid()->Let_kMoveGrid(&grid);
    box = std::make_unique<plat::TextBox>(form, "kComment", true);
    table->Get_TblComments()->Let_kCommentText(box.get());
    // What the control shell does with the comment box's change notification.
    box->Change = [this] { table->Get_TblComments()->Let_CommentChanged(true); };
    game->SetStartingPosition();
    game->Let_GameMode(kelgmPlay);
    game->Let_Changed(false);
  }

  void TearDown() override {
    box->Change = nullptr;
    game.reset();
    box.reset();
  }

  cgameline& current() { return *game->Get_CurrentGameLine(); }
  cgameline& main() { return *game->Get_GameLine(1); }
  cmovelist& list() { return *current().Get_MoveList(); }
  cmovelist& main_list() { return *main().Get_MoveList(); }

  // Plays a move on the current line; 0 when the list took it.
  int32_t play(const std::string& from, const std::string& to, const std::string& promote = "") {
    return current().MovePiece(from, to, promote, "", "");
  }
  int32_t play(const std::string& move) { return play(move.substr(0, 2), move.substr(2, 2)); }
  // Plays a series "e2e4 e7e5 ..." on the current line, each of which must be taken.
  void play_all(const std::string& moves) {
    size_t i = 0;
    while (i + 4 <= moves.size()) {
      ASSERT_EQ(play(moves.substr(i, 2), moves.substr(i + 2, 2)), 0) << moves.substr(i, 4);
      i += 5;
    }
  }

  // A variation of the current list's selected cell, or of the cell at row, col when one is
  // given: the cell is selected, the variation inserted, `moves` played in it (each must be taken),
  // and the main line made current again.
  void add_variation(const std::string& moves) {
    list().InsertVariation();
    play_all(moves);
    game->SelectGameLine(1);
  }
  void add_variation(int32_t row, int32_t col, const std::string& moves) {
    list().SelectCell(row, col);
    add_variation(moves);
  }

  // The list's rows in use as "number|White|Black" texts of its cells.
  static Rows cells(const cmovelist& l) {
    Rows rows;
    for (int32_t r = 0; r < l.Get_GridRows(); ++r) {
      std::string row;
      for (int32_t c = 0; c < 3; ++c) {
        const cmovecell* cell = l.Get_MoveCell(r, c);
        if (c) row += "|";
        row += cell ? cell->Get_Text() : "<none>";
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The grid's rows as "number|White|Black" texts.
  Rows grid_rows() const {
    Rows rows;
    for (int32_t r = 0; r < grid.Rows(); ++r)
      rows.push_back(grid.TextMatrix(r, 0) + "|" + grid.TextMatrix(r, 1) + "|" +
                     grid.TextMatrix(r, 2));
    return rows;
  }
  int32_t type_at(int32_t r, int32_t c) { return list().Get_MoveCell(r, c)->Get_CellType(); }
  bool locked() { return current().Get_Board()->Get_Locked(); }
  std::string image() { return current().Get_BoardImage(); }
  std::string selected_text() {
    const cmovecell* cell = list().Get_SelectedCell();
    return cell ? cell->Get_Text() : "<none>";
  }
  // The answer that TestTheGrid shows; "" when it shows none.
  std::string grid_check() {
    size_t before = script.MsgBoxes().size();
    list().TestTheGrid();
    return script.MsgBoxes().size() > before ? script.MsgBoxes().back().text : std::string();
  }
  // The last message box shown.
  std::string last_message() const {
    return script.MsgBoxes().empty() ? std::string() : script.MsgBoxes().back().text;
  }
  std::string comment_box() const { return box->Text(); }
  // The user types a text into the comment box.
  void type_comment(const std::string& text) { box->SetText(text); }

  std::unique_ptr<CGame> game;
  ctbl* table = nullptr;
  plat::test::Script script;
  plat::Form form{"fControl"};
  plat::FlexGrid grid{form, "kMoveGrid"};
  std::unique_ptr<plat::TextBox> box;
};

inline const std::string kStart =
    "RNBQKBNRPPPPPPPP                                pppppppprnbqkbnr";

}  // namespace tav::testing
