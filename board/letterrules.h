// The rules of chess asked on the 64 man letters of a board by square index, for the untraced
// road: a man's candidate squares and reach, its attacks on a king, the judgement of a move as the
// man's class makes it, the king status (check, checkmate, stalemate), the castling and en passant
// conditions and the move played on the letters, and the whole judgement of a move as the move
// executor plays it (rule_move), asked once a move: by the game line for a user's move
// (cgameline::play_move) and by the SAN reader for a file's (cpgnmove). Each answer is the one the
// traced road reaches through the board's squares and men by name (board/cman.h,
// board/cposition.h, game/cgamemove.h); a board that traces keeps that road, as its trace shows.
// The rules know the letters only, not the board that holds them. This header is the module's
// face; its code is in four files by concern: the reach of the men and their attacks
// (letterrules_reach.cpp), the king's status and the set-up check (letterrules_king.cpp), the
// man's judgement with its short text (letterrules_san.cpp), and the judgement and settling of a
// move (letterrules.cpp), sharing board/letterrules_parts.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/colors.h"
#include "board/rule_values.h"
#include "shared/bstatic.h"

namespace tav {

// The men of a board by square index 0 (a1) to 63 (h8): a man letter, or ' ' for none.
using board_letters = std::array<char, 64>;

// The squares that hold the letter, one bit a square (bit 0 for a1).
uint64_t squares_holding(const board_letters& letters, char letter);

// Square indexes in the order a man's class names them (at most a queen's 27).
struct square_list {
  int8_t at[28] = {};
  int32_t count = 0;
  void add(int32_t square) { at[count++] = static_cast<int8_t>(square); }
  bool has(int32_t square) const;
  // The squares' names, two characters each, one after the other.
  std::string names() const;
};

// Whether the man of this letter could go from square `from` to square `to` the way its kind
// moves, whatever stands between: a rook, bishop or queen along its lines, a knight a jump, a king
// a step, a pawn one square ahead straight or diagonally or two straight ahead (White's up the
// board, Black's down). Never for the same square; true for a letter that is no man.
bool may_reach(char letter, int32_t from, int32_t to);

// The candidate squares of the man on `from`, in the order its class names them: a bishop's,
// rook's or queen's rays, a knight's jumps, a king's neighbours without its own men, a pawn's
// push, its captures towards the a-file and the h-file and its double step from the start rank.
// Empty for an empty square.
square_list eligible_on_letters(const board_letters& letters, int32_t from);

// Whether `to` is one of the candidate squares of the man on `from` (eligible_on_letters).
bool is_eligible(const board_letters& letters, int32_t from, int32_t to);

// The squares holding the letter whose candidate squares (eligible_on_letters) hold `to`, one bit
// a square: the men of that letter that could make a move onto `to` by their kind of move and
// path, whatever their king's safety. None for a letter that is no man.
uint64_t men_reaching(const board_letters& letters, char letter, int32_t to);
// A value men_reaching never gives (it never names `to` itself): the men reaching are not known.
inline constexpr uint64_t kReachUnknown = ~uint64_t{0};

// Whether the pawn or king on `from` attacks the enemy king: a pawn on the two squares diagonally
// ahead of it, a king on its neighbours. False for any other man and an empty square.
bool attacks_enemy_king(const board_letters& letters, int32_t from);

// The qualifier of a man's move written from `from_square` when the men on `other_squares` (names
// of two characters one after another) could make it too: the origin's file when no other man
// stands on it, else its rank when no other stands on that, else the whole square; lower case.
std::string move_qualifier_of(const std::string& from_square, const std::string& other_squares);

// A judged move: its kind (move_kind, board/rule_values.h) and its short text, as the man's
// class writes it ("Nbd2", "Kxe2", "O-O", "exd6 e.p.", "e8"); mtRefused with no text for a move the
// man cannot make.
struct judged_move {
  int32_t type = 0;
  std::string text;
};
judged_move judge_on_letters(const board_letters& letters, int32_t from, int32_t to);

// King statuses (king_status_value, board/rule_values.h) as cposition::Get_KingStatus gives them: 0
// none, 1 check, 2 checkmate, 3 stalemate for the king of king_color (any colour but White is
// Black), mover_color having moved last; ep_square ("" or "-" for none) lets an en passant capture
// count as a reply. 0 without that king.
int32_t king_status_on_letters(const board_letters& letters, int32_t king_color,
                               int32_t mover_color, std::string_view ep_square);

// Whether the king of the colour (any colour but White is Black) stands in check; false without
// that king.
bool king_in_check_on_letters(const board_letters& letters, int32_t color);

// The position state (position_state, board/rule_values.h) as cposition::Get_PositionState gives
// it for first_move_color to move: 0 for a position that may be played, else the first defect
// found.
int32_t position_state_on_letters(const board_letters& letters, int32_t first_move_color,
                                  std::string_view ep_square);

// Whether the king on `from` may castle onto `to` with the castling rights `rights` ("KQkq" or
// part of it): the right is there, and the king stands in check neither on its home square nor on
// the square it passes nor on the one it reaches. True for a target that is no castling target.
bool castling_allowed(const board_letters& letters, int32_t from, int32_t to,
                      std::string_view rights);

// The en passant square a move from `from` to `to` leaves, read on the letters after the move:
// the square a pawn passed on its double step from its start rank; -1 for any other move.
int32_t en_passant_square_after(const board_letters& after, int32_t from, int32_t to);

// The castling rights ("K", "Q", "k", "q") a move from `from` to `to` takes away, `before` being
// the letters before it: those of a king's or rook's home square that a man leaves
// (castling_rights_leaving), and that of a rook taken on its corner square
// (castling_right_of_corner).
std::string castling_rights_taken(const board_letters& before, int32_t from, int32_t to);
// The rights a man takes away as it leaves the square: "K" from h1, "Q" from a1, both from e1, and
// Black's "k", "q", "kq" from h8, a8, e8; "" from any other square (and for no square, -1).
std::string_view castling_rights_leaving(int32_t square);
// The right a rook taken on the square takes away: "K" on h1, "Q" on a1, "k" on h8, "q" on a8; ""
// on any other square.
std::string_view castling_right_of_corner(int32_t square);

// The squares a move writes, in the order the move executor writes them, and their new letters.
struct letter_writes {
  struct write {
    int8_t square;
    char letter;
  };
  write at[4] = {};
  int32_t count = 0;
  void add(int32_t square, char letter) { at[count++] = {static_cast<int8_t>(square), letter}; }
};

// The writes of a move of the kind `type` (mtNormal, mtCastling, mtEnPassant, or mtPromotion, for
// which the pawn only steps over: its new man is written afterwards): the man steps over (nothing
// for a move onto its own square or from an empty one), a castling king's rook jumps over it, the
// pawn taken en passant goes. None for any other kind.
letter_writes move_writes_on_letters(const board_letters& letters, int32_t from, int32_t to,
                                     int32_t type);

// The letters after the writes.
void apply_writes(board_letters& letters, const letter_writes& writes);
// Whether the writes write the square.
inline bool writes_square(const letter_writes& writes, int32_t square) {
  for (int32_t i = 0; i < writes.count; ++i)
    if (writes.at[i].square == square) return true;
  return false;
}

// Whether the king on `king` stands in check on the letters after the writes (`after`), when it is
// its colour's only king, stood out of check before the writes and is not on a square they write.
// Only the writes can then have checked it: an enemy man written where it takes on the king's
// square, or a square left empty that opens a line from the king to an enemy rook, bishop or queen.
bool king_checked_by_writes(const board_letters& after, int32_t king, const letter_writes& writes);

// Whether the man of this letter is a pawn that reaches its last rank on `to` (White's rank 8,
// Black's rank 1): a move that promotes it, and must name its new man where no one can be asked.
bool pawn_promotes_on(char letter, int32_t to);

// Whether the king of the colour stands out of check once the writes are made on the letters.
bool king_safe_after_writes(const board_letters& letters, const letter_writes& writes,
                            int32_t color);

// What a move is judged under besides the men: the position's castling rights ("KQkq" or part of
// it) and en passant square ("" or "-" for none, else its name) as a game line keeps them, and
// whether a promotion may leave its new man to be asked (false while a file loads: a pawn's move
// onto the last rank that names no man is refused).
struct move_terms {
  std::string_view rights;
  std::string_view ep_square;
  bool may_ask_promotion = true;
  // The squares of the mover's and of the other side's only king when each is known to stand out
  // of check before the move (ruled_move::king and other_king of the move before); -1 where that
  // is not known.
  int32_t safe_king = -1;
  int32_t other_king = -1;
};

// A move judged once, in full, as the move executor plays it: the man's judgement
// (judge_on_letters), no king taken, the conditions of castling (castling_allowed), en passant (the
// target is the terms' square) and promotion (a man Q, R, B or N in either case, or one still to
// be asked), and the mover's king out of check once the move's squares are written.
struct ruled_move {
  int32_t type = mtRefused;  // the kind played; mtRefused when the move is refused
  std::string text;          // the man's short text; "" when the man cannot make the move at all
  letter_writes writes;      // the squares written (a promotion's new man is written afterwards)
  board_letters after{};     // the letters after the writes
  // Whether the mover's king stands out of check after the squares the man's judgement names
  // are written, whatever else refuses the move (known whenever `text` is not empty).
  bool king_safe = false;
  // For a move played, the square of the mover's only king, which the move leaves out of check;
  // and (but for a promotion, whose new man is written afterwards) that of the other side's only
  // king when the terms knew it out of check before the move and it stands out of check after it.
  // -1 where there is no such king, it stands in check or is not known.
  int32_t king = -1;
  int32_t other_king = -1;
  bool legal() const { return type != mtRefused; }
};
// `reaching`, when known, is men_reaching(before, the letter on `from`, to), which the judgement
// then need not find again.
ruled_move rule_move(const board_letters& before, int32_t from, int32_t to,
                     std::string_view promote, const move_terms& terms,
                     uint64_t reaching = kReachUnknown);
// rule_move written into `out`, which keeps its room (what a caller that judges move after move
// holds): the same judgement.
void rule_move_into(ruled_move& out, const board_letters& before, int32_t from, int32_t to,
                    std::string_view promote, const move_terms& terms,
                    uint64_t reaching = kReachUnknown);

// What a move played leaves, once its squares and a promotion's new man are written (`after`):
// the en passant square (-1 for none), the other side's king status with its sign ("+" for check,
// "#" for mate, "" else) and the castling rights the move takes away.
struct move_outcome {
  int32_t ep_square = -1;
  int32_t king_status = ksNone;
  const char* sign = "";
  std::string rights_taken;
};
// `safe_king`, when known (ruled_move::other_king), is the square of the other side's only king,
// out of check after the move: its status is then only looked for as a stalemate.
move_outcome settle_move(const board_letters& before, const board_letters& after, int32_t from,
                         int32_t to, int32_t safe_king = -1);

}  // namespace tav
