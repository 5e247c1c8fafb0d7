// Drops of men on the control: a drop on a square hands a move (play mode) or a set-up edit to the
// game; a man dragged off the board in set-up mode is announced to the host and then removed.
#include "board/cboard.h"
#include "control/tavrel.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

namespace {
constexpr const char* kClass = "tavrel";
constexpr const char* kSquareLabelName = "kSquareLabel";
constexpr const char* kBoxLabelName = "kBoxLabel";
}  // namespace

void tavrel::dragdrop_onboard(int32_t target_index, plat::Control& source) {
  Frame(false, kClass, "kSquareLabel_DragDrop", {target_index}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    std::string source_square, source_man, target_square, target_man;
    if (auto line = game.Get_CurrentGameLine()) {
      cboard& board = Need(line->Get_Board());
      target_square = BStatic::SquareAN(target_index);
      target_man = board.Get_Man(target_square);
      if (source.Name() == kSquareLabelName) {
        source_square = BStatic::SquareAN(source.Index());
        source_man = board.Get_Man(source_square);
      } else if (source.Name() == kBoxLabelName) {
        source_man = source.Tag();
      }
    }
    // A chess-box man is taken only in set-up mode.
    if (source_square.empty() && game.Get_GameMode() != kelgmSetup) return;
    if (source_square != target_square && (!source_man.empty() || !target_man.empty()))
      man_moved(source_square, source_man, target_square, target_man);
  });
}

void tavrel::dragdrop_offboard(plat::Control& source) {
  Frame(false, kClass, "dragdrop_offboard", {}, [&] {
    if (loading()) return;
    CGame& game = Need(game_);
    if (game.Get_GameMode() != kelgmSetup) return;
    auto line = game.Get_CurrentGameLine();
    if (!line) return;
    std::string target_square, target_man;
    if (source.Name() != kSquareLabelName) return;
    std::string source_square = BStatic::SquareAN(source.Index());
    std::string source_man = Need(line->Get_Board()).Get_Man(source_square);
    if (source_man.empty()) return;
    if (BoardChanged) {
      auto handler = BoardChanged;
      handler(source_square, source_man, target_square, target_man);
      // The host's handler may have let the control go, loaded another game or left set-up mode:
      // the drop belongs to the control, game line and mode it began in, and goes with them.
      if (released() || game_.get() != &game || game.Get_CurrentGameLine() != line ||
          game.Get_GameMode() != kelgmSetup)
        return;
    }
    man_moved(source_square, source_man, target_square, target_man);
  });
}

void tavrel::man_moved(std::string& source_square, std::string& source_man,
                       std::string& target_square, std::string& target_man) {
  CGame& game = Need(game_);
  if (game.Get_GameMode() != kelgmSetup) {
    game.ManMoved(source_square, source_man, target_square, target_man);
    return;
  }
  std::string before = game.Get_BoardImage();
  game.ManMoved(source_square, source_man, target_square, target_man);
  if (released()) return;
  if (game.Get_BoardImage() != before) game.Let_Changed(true);
}

}  // namespace tav
