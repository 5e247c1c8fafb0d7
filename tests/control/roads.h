// What the tests that run the traced and the untraced road on the same input share: a trace object
// that counts the lines and keeps the errors, a load on either road, and everything a game holds
// and the control shows that the roads could change.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/csquare.h"
#include "platform/forms/flexgrid.h"
#include "control_fixture.h"
#include "shared/cdebug.h"

namespace tav::testing {

// Counts the trace lines instead of writing them, and the procedures entered by name
// ("procedure" alone), and keeps the errors reported.
class CountingTrace : public cdebug {
 public:
  size_t lines = 0;
  std::map<std::string, size_t, std::less<>> entered;
  std::vector<std::string> errors;
  void TraceEnter(std::string_view, std::string_view proc,
                  std::initializer_list<trace_value>) override {
    ++lines;
    ++entered[std::string(proc)];
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {
    ++lines;
  }
  void TraceError(std::string_view cls, std::string_view proc, int32_t, int32_t number,
                  std::string_view description) override {
    errors.push_back(std::string(cls) + "." + std::string(proc) + " " + std::to_string(number) +
                     " " + std::string(description));
  }
};

// A load on either road, with a trace object that keeps what it reports: the load's result, the
// trace lines written and the errors reported.
struct RoadLoad {
  int32_t result = 1;
  size_t lines = 0;
  std::map<std::string, size_t, std::less<>> entered;
  std::vector<std::string> errors;
};

inline RoadLoad LoadOnRoad(CGame& game, const std::string& path, bool traced) {
  auto trace = std::make_shared<CountingTrace>();
  module_state saved = current_module();
  current_module().TraceObject = trace;
  current_module().TraceLevel = traced ? 1 : 0;
  game.SetTrace();
  RoadLoad load;
  load.result = game.LoadPGNFile(path);
  current_module().TraceLevel = 0;
  game.SetTrace();
  current_module() = saved;
  load.lines = trace->lines;
  load.entered = trace->entered;
  load.errors = trace->errors;
  return load;
}

// Everything a loaded game holds and shows that the roads could change: for every line its key,
// board, square links and men, lock, selected cell, comment, captured men and grid cells with their
// records' squares and positions; then the table: each square label's glyph, colour and state, the
// captured men labels, the comment box.
inline std::vector<std::string> Shown(CGame& game, tavrel& ctl) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= game.Get_GameLines(); ++i) {
    cgameline& line = *game.Get_GameLine(i);
    cboard& board = *line.Get_Board();
    cmovelist& list = *line.Get_MoveList();
    std::string squares;
    for (int32_t s = 0; s < 64; ++s) {
      csquare& square = *board.Get_Square(s);
      squares += std::to_string(square.Get_SquareControl()) + ":" +
                 std::to_string(square.Get_ManColor()) + square.Get_Man() + " ";
    }
    out.push_back(
        line.Get_GamelineKey() + " [" + board.Get_BoardImage() + "] " +
        (board.Get_Locked() ? "locked" : "open") + " at " + std::to_string(list.selected_row()) +
        "," + std::to_string(list.selected_col()) + " {" + line.Get_Comment() + "} taken " +
        board.Get_CapturedManString(kColorWhite) + "/" + board.Get_CapturedManString(kColorBlack) +
        " castling " + line.Get_CastlingFlags() + " ep " + line.Get_EPSquare());
    out.push_back(squares);
    for (int32_t r = 0; r < list.Get_GridRows(); ++r)
      for (int32_t c = 0; c <= 2; ++c)
        if (const cmovecell* cell = list.Get_MoveCell(r, c)) {
          std::string record;
          if (auto d = cell->Get_MoveDetail())
            record = " " + d->Get_MoveSquare(0) + d->Get_MoveSquare(1) + " [" +
                     d->Get_BeforeImage(0) + "] [" + d->Get_BeforeImage(1) + "]";
          // The cell's own place, its look and whether it waits to be written into the grid.
          const std::string place =
              " at " + std::to_string(cell->Get_Row()) + "," + std::to_string(cell->Get_Col()) +
              (cell->Get_Bold() ? " bold" : "") + (cell->Get_Changed() ? " changed" : "");
          out.push_back(line.Get_GamelineKey() + " cell " + std::to_string(r) + "," +
                        std::to_string(c) + " " + std::to_string(cell->Get_CellType()) + " " +
                        cell->Get_Text() + record + place);
        }
  }
  for (const auto& [index, label] : ctl.Get_kSquareLabel())
    out.push_back("label " + std::to_string(index) + " " + label->Caption() + " " +
                  std::to_string(label->BackColor()) + (label->Enabled() ? " on" : " off"));
  for (const auto& [index, label] : ctl.Get_kTakenLabel())
    out.push_back("taken " + std::to_string(index) + " " + label->Caption());
  // The move grid as written: its rows, current cell, first row shown and every cell's text.
  plat::FlexGrid& grid = ctl.Get_kMoveGrid();
  out.push_back("grid " + std::to_string(grid.Rows()) + " at " + std::to_string(grid.Row()) + "," +
                std::to_string(grid.Col()) + " top " + std::to_string(grid.TopRow()));
  for (int32_t r = 0; r < grid.Rows(); ++r)
    for (int32_t c = 0; c < grid.Cols(); ++c)
      out.push_back("grid " + std::to_string(r) + "," + std::to_string(c) + " " +
                    grid.TextMatrix(r, c));
  out.push_back("comment " + ctl.Get_kComment().Text());
  out.push_back("board " + std::string(ctl.Get_kBoard().Enabled() ? "on" : "off"));
  return out;
}

// Starts a new game in the control, so that the load starts from the same table, then loads the
// file traced.
inline RoadLoad NewGameThenTracedLoad(CGame& game, const std::string& path) {
  game.NewGame();
  QApplication::processEvents();
  return LoadOnRoad(game, path, true);
}

// Each line of the game shown in turn with its last cell selected: what the game holds and shows.
inline std::vector<std::string> ShownLines(CGame& game, tavrel& ctl) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= game.Get_GameLines(); ++i) {
    game.SelectGameLine(i);
    cmovelist& list = *game.Get_GameLine(i)->Get_MoveList();
    list.SelectCell(list.Get_LastGridRow(), list.Get_LastGridCol());
    QApplication::processEvents();
    std::vector<std::string> shown = Shown(game, ctl);
    out.insert(out.end(), shown.begin(), shown.end());
  }
  return out;
}

}  // namespace tav::testing
