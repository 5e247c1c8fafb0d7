// The SAN move reader of the PGN loader: turns one move of movetext, prefixed with the letter of
// the side that plays it ("W" White, any other letter Black), into origin and target squares, the
// promotion man and the annotation, and plays it on the board its caller binds by moving the men
// (or, untraced, on the letters of a board the caller binds instead).
//
// Among the men that can reach the target, the reader takes the first (in square-index order) whose
// move leaves its own king out of check; a man written with its whole origin square ("Qh4e1") must
// stand there. Castling is played without a test of the reader's own: traced, the caller's game
// line settles the rules; untraced, do_castle has the rules judge it on the letters (rule_move),
// as every other move the reader finds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/letterrules.h"

namespace tav {

class cboard;

class cpgnmove {
 public:
  // The board is not owned; it is held until the next Let_Board. `traced_road` is the road its
  // caller chose for the reading (a load chooses it once for all its moves): traced, every man of
  // the letter is asked for its squares through the board's procedures; untraced, the candidates
  // are judged on the board's letters.
  void Let_Board(cboard* board, bool traced_road) {
    Board = board;
    letters_ = nullptr;
    traced_road_ = traced_road;
  }
  // The untraced road without a board: the move is read and played on the caller's letters, held
  // until the next Let_Board, set_letters or set_image.
  void set_letters(board_letters* letters) {
    Board = nullptr;
    letters_ = letters;
    traced_road_ = false;
  }
  // The untraced road on the reader's own letters, which take the image (64 man letters and
  // blanks), or keep it when they hold it already (mostly the position the move read last
  // reached): false, and nothing bound, when the image is no such text. What the reader learns
  // of the kings on its own letters from move to move is forgotten when they take another image.
  bool set_image(std::string_view image);
  const board_letters& letters() const { return own_letters_; }
  cboard* Get_Board() const { return Board; }
  // Untraced, what the moves read are judged under besides the men (their line's rights and en
  // passant square, and whether a promotion may be asked), until the next set_terms. The reader
  // keeps its own copies.
  void set_terms(const std::string& rights, const std::string& ep_square, bool may_ask_promotion) {
    rights_ = rights;
    ep_terms_ = ep_square;
    may_ask_promotion_ = may_ask_promotion;
  }
  // Untraced, the rules' judgement of the move read last, from the squares found, under the
  // terms (rule_move): refused when no move was found. Traced, always refused: the caller's game
  // line judges the move.
  const ruled_move& judged() const { return judged_; }
  // The en passant target square of the position before the move ("-" when none).
  void Let_EPSquare(const std::string& square) { EPSquare = square; }
  const std::string& Get_EPSquare() const { return EPSquare; }
  // Reads the move and plays it on the bound board. An empty FromSquare afterwards means that the
  // move was not found; the board is then left as it was. What the getters below give stays
  // there until the next move is read.
  void Let_PGNMove(const std::string& text);
  // The same for a move of the colour (kColorWhite, else Black) written without its letter.
  void Let_PGNMove(int32_t color, std::string_view move);
  const std::string& Get_PGNMove() const { return PGNMove; }
  const std::string& Get_FromSquare() const { return FromSquare; }
  const std::string& Get_ToSquare() const { return ToSquare; }
  const std::string& Get_PromoteTo() const { return PromoteTo; }
  const std::string& Get_Opinion() const { return Opinion; }
  std::string Get_Module() const { return "cpgnmove"; }

 private:
  // One square and the man letter it gets ("" empties it).
  using man_change = std::pair<int32_t, std::string>;

  // Reads PGNMove and plays it (Let_PGNMove).
  void read_move();
  // Takes the move's text apart: the colour, the capture mark, the opinion, the check signs and a
  // promotion's man come off, and the kind is found (standard, castling, en passant, promotion);
  // what is left stays in bare_move_.
  void take_apart(const std::string& text);
  // take_apart for a move written plainly (its letters, one capture mark, check signs): false for
  // any other text, which the steps take apart one by one.
  bool take_apart_plain(const std::string& text);
  void set_move_qualifier();
  void do_standard_move();
  void do_castle();
  void do_ep_capture();
  void do_promotion();
  // The first square (index order) holding `man` whose eligible squares hold `target`, whose name
  // contains `test` (when not empty) and whose move leaves the mover's king safe; -1 when none.
  // The target gets `target_man`; an en passant capture also empties the captured pawn's square.
  // The move found is made on the board; when none is found the board is as it was.
  int32_t find_origin(std::string_view man, int32_t target, std::string_view test,
                      std::string_view target_man, bool en_passant);
  // find_origin on the untraced road, on the letters bound or the board's: each candidate is
  // judged by the rules (rule_move), and the first whose mover's king stays safe is taken with its
  // judgement.
  int32_t find_origin_on_letters(std::string_view man, int32_t target, std::string_view test,
                                 std::string_view target_man, bool en_passant);
  // The man letter of a square ("" for none) and its change, on the letters bound or the board.
  std::string man_on(int32_t index);
  void put_man(int32_t index, const std::string& man);
  // After a move played on the reader's own letters, what the rules' judgement of it tells of each
  // side's king, when the letters took the writes judged (`as_judged`) and the move was legal;
  // else nothing is known of the kings.
  void learn_kings(bool as_judged) {
    const bool known = as_judged && judged_.legal();
    const bool white = color_ == kColorWhite;
    safe_king_[white ? kColorWhite : kColorBlack] = known ? judged_.king : -1;
    safe_king_[white ? kColorBlack : kColorWhite] = known ? judged_.other_king : -1;
  }
  void forget_kings() { safe_king_[kColorWhite] = safe_king_[kColorBlack] = -1; }
  // The terms of a move read: the line's, and, on the reader's own letters, what is known of the
  // kings.
  move_terms terms() const;
  // Whether the mover's king is out of check once `changes` are made, by the board's check test;
  // the board is put back.
  bool king_safe_after(const std::vector<man_change>& changes);
  void set_men(const std::vector<man_change>& changes);

  std::string PGNMove;
  cboard* Board = nullptr;
  board_letters* letters_ = nullptr;
  board_letters own_letters_ = [] {
    board_letters blank;
    blank.fill(' ');
    return blank;
  }();
  // On the reader's own letters, by colour (kColorWhite, kColorBlack): the square of the side's
  // only king where it is known to stand out of check (for move_terms::safe_king), else -1.
  int32_t safe_king_[3] = {-1, -1, -1};
  bool traced_road_ = false;
  std::string rights_;
  std::string ep_terms_ = "-";
  bool may_ask_promotion_ = true;
  ruled_move judged_;
  // Untraced, the letters before an en passant capture read (the man its scan covers included),
  // or a castling.
  board_letters before_{};
  char ep_covered_ = ' ';  // the man an en passant scan's pawn covers
  std::string EPSquare;
  int32_t color_ = 0;
  // The kind the move's text shows (move_kind, board/rule_values.h): mtNormal for a standard
  // move, mtCastling, mtEnPassant, mtPromotion; mtRefused while it is not known.
  int32_t move_kind_ = mtRefused;
  std::string bare_move_;
  std::string_view qualifier_;  // in bare_move_
  std::string Opinion;
  std::string FromSquare;
  std::string ToSquare;
  std::string PromoteTo;
};

}  // namespace tav
