// Helpers of the loader tests: a game, a folder for its files, and readers of the lines it holds.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "files/cpgnfile.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "platform/testing/script.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/made_game.h"
#include "support/men_image.h"
#include "support/tempdir.h"

namespace loadtest {

// The cells of one type (`tav::kCellMove`, `tav::kCellVariation` ...) in the move columns of a
// line's move list, in grid order.
inline std::vector<const tav::cmovecell*> CellsOfType(tav::cgameline& line, int type) {
  std::vector<const tav::cmovecell*> cells;
  tav::cmovelist& list = *line.Get_MoveList();
  for (int r = 1; r < list.Get_GridRows(); ++r)
    for (int c = 1; c <= 2; ++c)
      if (const tav::cmovecell* cell = list.Get_MoveCell(r, c);
          cell && cell->Get_CellType() == type)
        cells.push_back(cell);
  return cells;
}

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing_support::MakeGame();
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  }
  void TearDown() override { game.reset(); }

  std::string Write(const std::string& text) {
    std::string path = dir.file("game" + std::to_string(++files_) + ".pgn");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int Load(const std::string& text) { return game->LoadPGNFile(Write(text)); }
  // A load with tracing on, its lines counted instead of written; tracing is off again after it.
  int TracedLoad(const std::string& text) {
    struct CountingTrace : tav::cdebug {
      size_t lines = 0;
      void TraceEnter(std::string_view, std::string_view,
                      std::initializer_list<tav::trace_value>) override {
        ++lines;
      }
      void TraceExit(std::string_view, std::string_view,
                     std::initializer_list<tav::trace_value>) override {
        ++lines;
      }
    };
    const std::string path = Write(text);
    auto trace = std::make_shared<CountingTrace>();
    const tav::module_state saved = tav::current_module();
    tav::current_module().TraceObject = trace;
    tav::current_module().TraceLevel = 1;
    game->SetTrace();
    const int result = game->LoadPGNFile(path);
    tav::current_module() = saved;
    game->SetTrace();
    EXPECT_GT(trace->lines, 0u) << "the traced load wrote its steps";
    return result;
  }

  std::shared_ptr<tav::cgameline> Line(int index) { return game->Get_GameLine(index); }
  std::shared_ptr<tav::cgameline> Line(const std::string& key) {
    return game->GamelineKeyToObject(key);
  }

  // The move texts of a line's move cells, in grid order (variation cells left out).
  static std::vector<std::string> Moves(const std::shared_ptr<tav::cgameline>& line) {
    std::vector<std::string> moves;
    if (!line) return moves;
    for (const tav::cmovecell* cell : CellsOfType(*line, tav::kCellMove))
      if (cell->Get_MoveDetail()) moves.push_back(cell->Get_MoveDetail()->Get_PGNMove());
    return moves;
  }
  std::vector<std::string> MainMoves() { return Moves(Line(1)); }

  // The first cell of the given type in a line's grid.
  static tav::cmovecell* FindCell(const std::shared_ptr<tav::cgameline>& line, int type) {
    tav::cmovelist& list = *line->Get_MoveList();
    for (int r = 1; r < list.Get_GridRows(); ++r)
      for (int c = 1; c <= 2; ++c) {
        tav::cmovecell* cell = list.Get_MoveCell(r, c);
        if (cell && cell->Get_CellType() == type) return cell;
      }
    return nullptr;
  }

  std::string Tag(const std::string& name) {
    return game->Get_PGNFile()->Get_PGNTags()->Get_TagValue(name);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : script.MsgBoxes()) texts.push_back(call.text);
    return texts;
  }

  plat::test::Script script;
  testing_support::TempDir dir;
  std::unique_ptr<tav::CGame> game;

 private:
  int files_ = 0;
};

// The board image of a man-letter list "Ke1 ke8 Pe2" (blank-separated).
inline std::string Image(const std::string& men) { return testing_support::ImageOfMen(men); }

}  // namespace loadtest
