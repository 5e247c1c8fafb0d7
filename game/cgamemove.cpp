#include "game/cgamemove.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "board/cboard.h"
#include "board/colors.h"
#include "board/cposition.h"
#include "board/csquare.h"
#include "board/ichessman.h"
#include "board/letterrules.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/gamemsg.h"
#include "game/iuser.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "cgamemove";
constexpr const char* kIllegalMove = "Illegal move";

struct castling_case {
  int32_t color;
  const char* target;
  const char* right;
  const char* home;
  const char* passed;
  const char* king;
};

constexpr castling_case kCastlings[] = {
    {1, "g1", "K", "e1", "f1", "K"},
    {1, "c1", "Q", "e1", "d1", "K"},
    {2, "g8", "k", "e8", "f8", "k"},
    {2, "c8", "q", "e8", "d8", "k"},
};
}  // namespace

cgamemove::cgamemove() {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [] {});
}

cgamemove::~cgamemove() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void cgamemove::SetTrace() { trace_ = trace_flag(); }

void cgamemove::Initialize(cgameline* line) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    line_ = line;
    board_ = Need(line).Get_Board();
  });
}

void cgamemove::FreeObjects() {
  Frame(trace_, kClass, "FreeObjects", {}, [&] {
    board_ = nullptr;
    line_ = nullptr;
  });
}

bool cgamemove::loading() {
  CGame* game = Need(line_).Get_Game();
  return game && game->Get_PGNLoading();
}

void cgamemove::Move(csquare* from_square, csquare* to_square, const std::string& promote_to,
                     trace_road road) {
  std::string text;
  Frame(trace_, kClass, "Move", {promote_to}, [&] {
    // The traced road's play, the man on the source square judging the move: the mover's check is
    // asked of the board's procedures when the line's objects trace, else (the module alone
    // traces) of its letters.
    move_by_names(Need(board_), Need(from_square), Need(to_square), promote_to,
                  road.objects_traced(), text);
  });
  pgn_move_ = std::move(text);
}

// A refused move leaves no text; while a file loads, the loader reports it itself.
void cgamemove::refuse(std::string& text) {
  if (!loading()) show_message(Need(line_).Get_Game(), kIllegalMove);
  text.clear();
}

// Plays a castling, an en passant capture or a promotion (its suffix added to the text) when its
// own test allows it; false for a refused one and for any other kind.
bool cgamemove::play_special(int32_t type, csquare& from, csquare& to,
                             const std::string& promote_to, int32_t mover, std::string& text) {
  switch (type) {
    case mtCastling:
      if (!is_castling_ok(from, to)) return false;
      do_castling(from, to);
      return true;
    case mtEnPassant:
      // Only on the move right after the enemy pawn's double step.
      if (!is_ep_capture_ok(to)) return false;
      do_ep_capture(from, to);
      return true;
    case mtPromotion: {
      if (!promotion_letter_ok(promote_to, mover) || !is_promotion_ok(from, to)) return false;
      const std::string suffix = do_pawn_promotion(from, to, promote_to);
      if (suffix.empty()) return false;
      text += suffix;
      return true;
    }
    default: return false;
  }
}

void cgamemove::play_on_index(cboard& board, csquare& from, csquare& to,
                              const board_letters& before, const ruled_move& judged,
                              std::string_view promote_to, trace_road road, std::string& text) {
  text = judged.text;
  if (text.empty()) {
    refuse(text);
    return;
  }
  if (!judged.legal()) {
    refuse(text);
    board.Let_BoardImage(std::string(before.begin(), before.end()));
    return;
  }
  const int32_t source = from.Get_SquareIndex();
  const int32_t target = to.Get_SquareIndex();
  // A game being built from a file has its board take the letters at once (nothing paints);
  // otherwise each square takes its own. Every square written is found before the first write,
  // so that a missing one refuses the move with the board untouched.
  if (!board.write_while_building(judged.writes, from, to, road.with(board.road()))) {
    std::array<csquare*, 4> written{};
    for (int32_t i = 0; i < judged.writes.count; ++i) {
      const int32_t square = judged.writes.at[i].square;
      written[static_cast<size_t>(i)] = square == source   ? &from
                                        : square == target ? &to
                                                           : &Need(board.square_by_index(square));
    }
    for (int32_t i = 0; i < judged.writes.count; ++i) {
      const char letter = judged.writes.at[i].letter;
      written[static_cast<size_t>(i)]->Let_Man(
          letter == ' ' ? std::string() : std::string(1, letter), road);
    }
  }
  const board_letters* after = &judged.after;
  if (judged.type == mtPromotion) {
    const std::string suffix = promote_on(to, std::string(promote_to));
    if (suffix.empty()) {
      refuse(text);
      board.Let_BoardImage(std::string(before.begin(), before.end()));
      return;
    }
    text += suffix;
    after = &letters_of(board);
  }
  // The judgement knows whether the other king stands out of check after the move (never for a
  // promotion, whose new man is written here): its status is then only searched as a stalemate.
  const move_outcome outcome = settle_move(before, *after, source, target, judged.other_king);
  cgameline& line = Need(line_);
  line.Let_EPSquare(outcome.ep_square < 0 ? std::string_view() : square_name_of(outcome.ep_square));
  king_status_ = outcome.king_status;
  if (*outcome.sign != '\0') text += outcome.sign;
  for (char right : outcome.rights_taken) line.StrikeCastlingFlag(std::string(1, right));
}

// The text is written in place: Move's text, when the play stops on an error, is what was
// written of it so far.
void cgamemove::play_judged(csquare& from_square, csquare& to_square, const ruled_move& judged,
                            std::string_view promote_to, trace_road road) {
  pgn_move_.clear();
  Frame(trace_, kClass, "Move", {promote_to}, [&] {
    cboard& board = Need(board_);
    const board_letters before = letters_of(board);
    play_on_index(board, from_square, to_square, before, judged, promote_to, road, pgn_move_);
  });
}

void cgamemove::move_by_names(cboard& board, csquare& from, csquare& to,
                              const std::string& promote_to, bool checks_traced,
                              std::string& text) {
  const std::string image = board.Get_BoardImage();
  const int32_t mover = from.Get_ManColor();
  const int32_t opponent = BGenUtil::OtherColor(mover);

  from.ExecuteMove(to.Get_ANSquare());
  text = from.Get_ShortMove();
  if (text.empty()) {
    if (!loading()) show_message(Need(line_).Get_Game(), kIllegalMove);
    return;
  }

  // A king is never taken (board/letterrules.h, rule_move): such a move goes to the refusal below.
  bool refused = to.Get_Piece() == "K";
  const int32_t type = refused ? mtRefused : from.Get_MoveType();
  if (type == mtNormal)
    do_stock_move(from, to);
  else if (!play_special(type, from, to, promote_to, mover, text))
    refused = true;

  // The mover's own king: any status but 0 is check (a stalemate is only the other side's).
  if (!refused) {
    if (checks_traced ? board.Get_KingStatus(mover, mover) != 0
                      : king_in_check_on_letters(letters_of(board), mover))
      refused = true;
  }

  if (refused) {
    // While a file loads, the loader reports the refused move itself.
    if (!loading()) show_message(Need(line_).Get_Game(), kIllegalMove);
    text.clear();
    board.Let_BoardImage(image);
    return;
  }

  set_ep_square(from, to);
  king_status_ = board.Get_KingStatus(opponent, mover, line_->Get_EPSquare());
  if (king_status_ == ksCheck)
    text += "+";
  else if (king_status_ == ksCheckmate)
    text += "#";

  set_castling_flags(from);
  // A rook taken on its corner square takes its castling right with it.
  int32_t target = to.Get_SquareIndex();
  if (target >= 0 && target < static_cast<int32_t>(image.size()) &&
      (image[static_cast<size_t>(target)] == 'R' || image[static_cast<size_t>(target)] == 'r'))
    strike_captured_rook(to);
}

void cgamemove::do_stock_move(csquare& from, csquare& to) {
  if (from.Get_ANSquare() != to.Get_ANSquare() && !from.Get_Man().empty()) {
    to.Let_Man(from.Get_Man());
    from.Let_Man("");
  }
}

void cgamemove::do_castling(csquare& from, csquare& to) {
  do_stock_move(from, to);
  const std::string home = from.Get_ANSquare();
  const bool short_side = to.Get_ANSquare() == (home == "e1" ? "g1" : "g8");
  const char* rook_from = nullptr;
  const char* rook_to = nullptr;
  if (home == "e1") {
    rook_from = short_side ? "h1" : "a1";
    rook_to = short_side ? "f1" : "d1";
  } else if (home == "e8") {
    rook_from = short_side ? "h8" : "a8";
    rook_to = short_side ? "f8" : "d8";
  }
  if (!rook_from) return;
  cboard& board = Need(board_);
  board.Let_Man(std::string(rook_to), board.Get_Man(std::string(rook_from)));
  board.Let_Man(std::string(rook_from), "");
}

void cgamemove::do_ep_capture(csquare& from, csquare& to) {
  std::string taken = to.Get_ANFile() + from.Get_ANRank();
  do_stock_move(from, to);
  Need(board_).Let_Man(taken, "");
}

bool cgamemove::promotion_letter_ok(const std::string& letter, int32_t color) {
  if (letter.empty()) return true;
  if (letter.size() != 1) return false;
  std::string upper = upper_case(letter);
  if (upper != "Q" && upper != "R" && upper != "B" && upper != "N") return false;
  return color == kColorWhite || color == kColorBlack;
}

std::string cgamemove::do_pawn_promotion(csquare& from, csquare& to,
                                         const std::string& promote_to) {
  do_stock_move(from, to);
  return promote_on(to, promote_to);
}

std::string cgamemove::promote_on(csquare& to, const std::string& promote_to) {
  int32_t color = to.Get_ManColor();
  std::string letter = promote_to;
  if (letter.empty()) letter = user_of(Need(line_).Get_Game()).ask_promotion(color);
  // The new man takes the mover's colour whatever the case of the letter.
  if (!promotion_letter_ok(letter, color) || letter.empty()) return std::string();
  letter = color == kColorWhite ? upper_case(letter) : lower_case(letter);
  to.Let_Man(letter);
  return "=" + upper_case(letter);
}

void cgamemove::set_ep_square(csquare& from, csquare& to) {
  std::string square;
  if (to.Get_Piece() == "P" && from.Get_File() == to.Get_File()) {
    int32_t color = to.Get_ManColor();
    if (color == kColorWhite && from.Get_Rank() == 2 && to.Get_Rank() == 4)
      square = from.Get_ANFile() + "3";
    else if (color == kColorBlack && from.Get_Rank() == 7 && to.Get_Rank() == 5)
      square = from.Get_ANFile() + "6";
  }
  Need(line_).Let_EPSquare(square);
}

// The rights of the square the move leaves (board/letterrules.h, as the untraced road takes them).
void cgamemove::set_castling_flags(csquare& from) {
  cgameline& line = Need(line_);
  for (const char right : castling_rights_leaving(square_index_of(from.Get_ANSquare())))
    line.StrikeCastlingFlag(std::string(1, right));
}

void cgamemove::strike_captured_rook(csquare& to) {
  cgameline& line = Need(line_);
  for (const char right : castling_right_of_corner(square_index_of(to.Get_ANSquare())))
    line.StrikeCastlingFlag(std::string(1, right));
}

bool cgamemove::is_ep_capture_ok(csquare& to) {
  std::string ep = Need(line_).Get_EPSquare();
  return !ep.empty() && ep != "-" && lower_case(Trim(ep)) == to.Get_ANSquare();
}

bool cgamemove::is_castling_ok(csquare& from, csquare& to) {
  return Frame(trace_, kClass, "is_castling_ok", {}, false, [&](bool& answer) {
    // The answer is given only once every test has run: a failure on the way refuses the move.
    bool result = true;
    const std::string image = Need(board_).Get_BoardImage();
    const std::string flags = Need(line_).Get_CastlingFlags();
    // Each test makes and frees its own scratch board, as its trace shows (the untraced road
    // asks castling_allowed on the letters).
    std::unique_ptr<cboard> own = std::make_unique<cboard>();
    cboard* scratch = own.get();
    const int32_t color = from.Get_ManColor();
    const std::string target = to.Get_ANSquare();
    for (const castling_case& c : kCastlings) {
      if (c.color != color || target != c.target) continue;
      const int32_t other = BGenUtil::OtherColor(color);
      if (flags.find(c.right) == std::string::npos) result = false;
      if (result) {
        scratch->Let_BoardImage(image);
        int32_t s = scratch->Get_KingStatus(color, other);
        if (s == ksCheck || s == ksCheckmate) result = false;
      }
      for (const char* square : {c.passed, c.target}) {
        if (!result) break;
        scratch->Let_BoardImage(image);
        scratch->Let_Man(c.home, "");
        scratch->Let_Man(square, c.king);
        int32_t s = scratch->Get_KingStatus(color, other);
        if (s == ksCheck || s == ksCheckmate) result = false;
      }
      break;
    }
    own->FreeObjects();
    answer = result;
  });
}

bool cgamemove::is_promotion_ok(csquare& from, csquare& to) {
  return Frame(trace_, kClass, "is_promotion_ok", {}, false, [&](bool& answer) {
    // As for castling: only a test that ran to its end can allow the move.
    bool result = true;
    cboard& board = Need(board_);
    const std::string image = board.Get_BoardImage();
    const int32_t color = from.Get_ManColor();
    from.Let_Man("");
    if (color == kColorWhite)
      to.Let_Man("P");
    else if (color == kColorBlack)
      to.Let_Man("p");
    else
      result = false;
    if (result && board.Get_KingStatus(color, color) != ksNone) result = false;
    board.Let_BoardImage(image);
    answer = result;
  });
}

}  // namespace tav
