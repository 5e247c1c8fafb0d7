// The move executor of a game line: plays one move on the line's board by the rules (castling,
// en passant, promotion), refuses a move that leaves the mover's king in check, writes the move's
// text with its check or mate suffix and keeps the line's castling rights and en passant square.
// On the traced road (Move) the moving man judges the move through its square; on the untraced
// road (play_judged) the executor plays a judgement made before it on the board's letters
// (rule_move, board/letterrules.h) and judges nothing itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/letterrules.h"
#include "shared/road.h"

namespace tav {

class cboard;
class cgameline;
class csquare;

class cgamemove {
 public:
  cgamemove();
  ~cgamemove();
  void Initialize(cgameline* line);
  // Plays the move on the traced road (cgameline::road): the man on the source square judges it
  // through the squares by name, as the trace shows. An empty promotion letter leaves the choice
  // to the promotion dialog.
  void Move(csquare* from_square, csquare* to_square, const std::string& promote_to,
            trace_road road);
  // The untraced road's play of a move the rules have judged already (rule_move on this board's
  // letters, with this line's rights and en passant square; the line judges a user's move, the
  // SAN reader a file's), without judging it again.
  void play_judged(csquare& from_square, csquare& to_square, const ruled_move& judged,
                   std::string_view promote_to, trace_road road);
  // The text of the last move; "" when it was refused.
  std::string Get_PGNMove() const { return pgn_move_; }
  // The same text, read in place until the next move.
  const std::string& pgn_move() const { return pgn_move_; }
  // The opponent's king status after the last accepted move.
  int32_t Get_KingStatus() const { return king_status_; }
  void FreeObjects();
  void SetTrace();
  std::string Module() const { return "cgamemove"; }

 private:
  // Move's body, asking the board and its squares by name as its trace shows; it sets `text`.
  // `checks_traced` (chosen by Move) asks the mover's check of the board's procedures rather
  // than of its letters.
  void move_by_names(cboard& board, csquare& from, csquare& to, const std::string& promote_to,
                     bool checks_traced, std::string& text);
  // The untraced play of a judged move on the board whose letters were `before`: its writes, the
  // promotion's man (asked of the user when none is named), the en passant square, the other
  // king's status and the rights taken; a refused move is refused as Move refuses it.
  void play_on_index(cboard& board, csquare& from, csquare& to, const board_letters& before,
                     const ruled_move& judged, std::string_view promote_to, trace_road road,
                     std::string& text);
  void refuse(std::string& text);
  bool play_special(int32_t type, csquare& from, csquare& to, const std::string& promote_to,
                    int32_t mover, std::string& text);
  void do_stock_move(csquare& from, csquare& to);
  void do_castling(csquare& from, csquare& to);
  void do_ep_capture(csquare& from, csquare& to);
  std::string do_pawn_promotion(csquare& from, csquare& to, const std::string& promote_to);
  // The promotion of the pawn that stepped onto `to`: the man asked for (of the user when no
  // letter is given) replaces it; its suffix ("=Q"), or "" when none was chosen.
  std::string promote_on(csquare& to, const std::string& promote_to);
  void set_ep_square(csquare& from, csquare& to);
  void set_castling_flags(csquare& from);
  void strike_captured_rook(csquare& to);
  bool is_castling_ok(csquare& from, csquare& to);
  bool is_promotion_ok(csquare& from, csquare& to);
  bool is_ep_capture_ok(csquare& to);
  static bool promotion_letter_ok(const std::string& letter, int32_t color);
  bool loading();

  std::string pgn_move_;
  int32_t king_status_ = 0;
  cgameline* line_ = nullptr;
  cboard* board_ = nullptr;
  bool trace_ = false;
};

}  // namespace tav
