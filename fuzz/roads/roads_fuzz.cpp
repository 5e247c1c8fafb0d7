// Any bytes as a game file, loaded once untraced and once traced into a fresh game each: the two
// roads must end in the same state. The result, the file type, the tags, every line with its
// board, rights, comment, lock, selection and captured men, every cell with its record, the
// messages shown and the errors reported are compared; a difference aborts. The sample games are
// a good seed corpus.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/cboard.h"
#include "dialogs/cdialogs.h"
#include "files/cpgnfile.h"
#include "files/cpgnload.h"
#include "fuzz/support/load_target.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "game/cpgntags.h"
#include "platform/testing/script.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "view/ctblmodel.h"

namespace {

using namespace tav;

// Writes no trace file: keeps the errors reported.
class ErrorLog : public cdebug {
 public:
  ErrorLog() : cdebug(std::string()) {}
  void TraceEnter(std::string_view, std::string_view, std::initializer_list<trace_value>) override {
  }
  void TraceExit(std::string_view, std::string_view, std::initializer_list<trace_value>) override {}
  void TraceError(std::string_view cls, std::string_view proc, int32_t, int32_t number,
                  std::string_view description) override {
    errors.push_back(std::string(cls) + "." + std::string(proc) + " " + std::to_string(number) +
                     " " + std::string(description));
  }
  std::vector<std::string> errors;
};

// Everything the load leaves that a road could change, one text a part.
std::vector<std::string> State(CGame& game, cpgnfile& file, int32_t result) {
  std::vector<std::string> out{"result " + std::to_string(result)};
  if (result != 0) return out;
  out.push_back("type " + std::to_string(file.Get_FileType()));
  cpgntags& tags = *file.Get_PGNTags();
  for (int32_t i = 0; i < tags.Get_Tags(); ++i)
    out.push_back("tag " + tags.Get_TagName(i) + "=" + tags.Get_TagValue(i));
  for (int32_t i = 1; i <= game.Get_GameLines(); ++i) {
    cgameline& line = *game.Get_GameLine(i);
    cboard& board = *line.Get_Board();
    cmovelist& list = *line.Get_MoveList();
    out.push_back(
        line.Get_GamelineKey() + " [" + board.Get_BoardImage() + "] " +
        (board.Get_Locked() ? "locked" : "open") + " at " + std::to_string(list.selected_row()) +
        "," + std::to_string(list.selected_col()) + " {" + line.Get_Comment() + "} taken " +
        board.Get_CapturedManString(kColorWhite) + "/" + board.Get_CapturedManString(kColorBlack) +
        " castling " + line.Get_CastlingFlags() + " ep " + line.Get_EPSquare() + " result " +
        list.Get_Result());
    for (int32_t r = 0; r < list.Get_GridRows(); ++r)
      for (int32_t c = 0; c <= 2; ++c)
        if (const cmovecell* cell = list.Get_MoveCell(r, c)) {
          std::string record;
          if (auto d = cell->Get_MoveDetail())
            record = " " + d->Get_MoveSquare(0) + d->Get_MoveSquare(1) + " [" +
                     d->Get_BeforeImage(0) + "] [" + d->Get_BeforeImage(1) + "] {" +
                     d->Get_Comment() + "}";
          out.push_back(line.Get_GamelineKey() + " cell " + std::to_string(r) + "," +
                        std::to_string(c) + " " + std::to_string(cell->Get_CellType()) + " " +
                        cell->Get_Text() + record);
        }
  }
  return out;
}

// The bytes loaded on one road into a fresh game, made on that road: its state, then the messages
// shown and the errors reported.
std::vector<std::string> LoadOnRoad(const std::string& bytes, bool traced) {
  const module_state saved = current_module();
  auto log = std::make_shared<ErrorLog>();
  current_module().TraceObject = log;
  current_module().TraceLevel = traced ? 1 : 0;
  std::vector<std::string> out;
  {
    plat::test::Script script;  // answers every message box and dialog
    CGame game(&make_view_table, std::make_shared<cdialogs>());
    auto owned = std::make_unique<cpgnfile>();
    cpgnfile& file = *owned;
    game.Initialize(nullptr, std::move(owned));
    cpgnload loader;
    loader.Let_Game(&game);
    const int32_t result = loader.load_pgn_text(bytes, &file, road_of({}));
    out = State(game, file, result);
    for (const auto& box : script.MsgBoxes()) out.push_back("message " + box.text);
    game.ClearGame();
  }
  // Each error once: the game here has no windows bound, and the traced road lays the table out
  // more often than the untraced one (which lays it out once), each layout reporting the missing
  // windows again. With windows bound the tests compare every error in order.
  const std::set<std::string> errors(log->errors.begin(), log->errors.end());
  for (const std::string& error : errors) out.push_back("error " + error);
  current_module() = saved;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::App("fuzz_pgn_roads");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (LoadOnRoad(bytes, false) != LoadOnRoad(bytes, true)) std::abort();
  return 0;
}
