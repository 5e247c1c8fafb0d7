// The position checker of a board: validity of a set-up position and the status of a king (check,
// checkmate, stalemate), found by trying moves on the board it is handed and putting it back.
#pragma once

#include <cstdint>
#include <string>

#include "board/rule_values.h"

namespace tav {

class cboard;
class iboardowner;

class cposition {
 public:
  cposition();
  ~cposition();
  // Binds the checker to the game line and its board.
  void Setup(iboardowner* line);
  void FreeObjects();
  // 0 for a position that may be played with first_move_color to move, else the first defect found.
  // ep_square ("" or "-" for none) lets an en passant capture count as a move of the side to move.
  int32_t Get_PositionState(cboard* board, int32_t first_move_color,
                            const std::string& ep_square = "");
  // Status of the king of king_color on `board`; mover_color moved last (stalemate is looked for
  // only when the two differ). ep_square ("" or "-" for none) lets an en passant capture count as a
  // reply.
  int32_t Get_KingStatus(cboard* board, int32_t king_color, int32_t mover_color,
                         const std::string& ep_square = "");
  std::string Get_Module();
  void SetTrace();

 private:
  int32_t count_kings(const std::string& image);
  int32_t count_pawns(const std::string& image);
  int32_t count_men(const std::string& image);
  int32_t count_pawns_X1(const std::string& image);
  std::string king_square(int32_t color, cboard& board);
  std::string king_check_paths(cboard& board, int32_t color, const std::string& king_square);
  bool is_check(cboard& board, int32_t color, const std::string& king_square);

 public:
  // Whether the king of the colour stands in check on the board (which is not changed); False
  // without that king. For the untraced move executor.
  bool king_in_check(cboard& board, int32_t color);

 private:
  bool is_checkmate(cboard& board, int32_t color, const std::string& king_square,
                    const std::string& paths);
  bool can_move_king(cboard& board, int32_t color, const std::string& king_square);
  bool can_capture_checker(cboard& board, int32_t color, const std::string& king_square,
                           const std::string& path);
  bool can_block_checker(cboard& board, int32_t color, const std::string& king_square,
                         const std::string& path);
  bool is_stalemate(cboard& board, int32_t color, const std::string& king_square);
  bool can_capture_en_passant(cboard& board, int32_t color, const std::string& king_square,
                              const std::string& ep_square);
  bool trial_escapes(cboard& board, int32_t color, const std::string& from, const std::string& to,
                     const std::string& check_square);

  iboardowner* gameline_ = nullptr;
  cboard* board_ = nullptr;
  bool trace_ = false;
};

}  // namespace tav
