/*
 * Judges a board: whether its men are a possible set, and whether a king stands in check,
 * checkmate or stalemate. Get_PositionState runs cheap counts on the board image first and goes on
 * to Get_KingStatus only when they find nothing. King tests rest on king_check_paths, which
 * collects the attackers' path texts; replies are then played on the caller's own board and the
 * attacks collected again. Because that board is changed during a test, each trial must put it
 * back before the next one starts.
 */
#include "board/cposition.h"

#include <cstdlib>

#include "board/cboard.h"
#include "board/cman.h"
#include "board/colors.h"
#include "board/csquare.h"
#include "board/iboardview.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kCls = "cposition";

std::string king_letter(int32_t color) { return color == kColorWhite ? "K" : "k"; }

// Puts a board back to the image it had when the guard was made, also when a test fails half-way.
class image_guard {
 public:
  // The image is taken at construction, so a guard must be made before the first change to the
  // board. It holds a reference, and the board must outlive it.
  explicit image_guard(cboard& board) : board_(board), image_(board.Get_BoardImage()) {}
  ~image_guard() { board_.Let_BoardImage(image_); }
  image_guard(const image_guard&) = delete;
  image_guard& operator=(const image_guard&) = delete;

 private:
  cboard& board_;
  std::string image_;
};

// Case matters: 'K' and 'k' are counted apart, which keeps the two sides separate.
size_t count_of(const std::string& image, char letter) {
  size_t n = 0;
  for (char c : image) n += (c == letter);
  return n;
}
}  // namespace

cposition::cposition() {
  SetTrace();
  Frame(trace_, kCls, "Class_Initialize", {}, [] {});
}

cposition::~cposition() {
  Frame(trace_, kCls, "Class_Terminate", {}, [] {});
}

void cposition::SetTrace() { trace_ = trace_flag(); }

std::string cposition::Get_Module() { return "cposition"; }

// The judging methods work on the board passed to them, not on the one remembered here.
void cposition::Setup(iboardowner* line) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    gameline_ = line;
    board_ = Need(line).Get_Board();
  });
}

void cposition::FreeObjects() {
  Frame(trace_, kCls, "FreeObjects", {}, [&] {
    board_ = nullptr;
    gameline_ = nullptr;
  });
}

int32_t cposition::Get_PositionState(cboard* board, int32_t first_move_color,
                                     const std::string& ep_square) {
  return Frame(trace_, kCls, "Get_PositionState", {first_move_color}, int32_t{0}, [&](int32_t& r) {
    cboard& b = Need(board);
    std::string image = b.Get_BoardImage();
    // The first finding wins, so each later test runs only while r is still 0. The king count
    // comes first because the status tests further down need a king to look for.
    r = count_kings(image);
    if (r == 0) r = count_pawns(image);
    if (r == 0) r = count_men(image);
    if (r == 0) r = count_pawns_X1(image);
    int32_t last_mover = BGenUtil::OtherColor(first_move_color);
    if (r == 0) {
      // The en passant square is handed on only for the side that did not make the last move, as
      // only that side could use it now. A plain check is not reported here, since being in check
      // is legal for the side to move.
      int32_t status =
          Get_KingStatus(&b, kColorWhite, last_mover, last_mover == kColorWhite ? "" : ep_square);
      if (status == ksCheckmate) r = psWhiteCheckmated;
      if (status == ksStalemate) r = psWhiteStalemated;
    }
    if (r == 0) {
      int32_t status =
          Get_KingStatus(&b, kColorBlack, last_mover, last_mover == kColorBlack ? "" : ep_square);
      if (status == ksCheckmate) r = psBlackCheckmated;
      if (status == ksStalemate) r = psBlackStalemated;
    }
    // The side that does not move first may not stand in check: its king could be taken.
    if (r == 0 && last_mover != 0 && Get_KingStatus(&b, last_mover, last_mover) != ksNone)
      r = (last_mover == kColorBlack) ? psBlackInCheckWhiteToMove : psWhiteInCheckBlackToMove;
  });
}

// Later assignments override earlier ones: two white kings and no black one give psNoBlackKing,
// not psTooManyKings. A blank image is reported as a missing white king.
int32_t cposition::count_kings(const std::string& image) {
  return Frame(trace_, kCls, "count_kings", {}, int32_t{0}, [&](int32_t& r) {
    if (Trim(image).empty()) {
      r = psNoWhiteKing;
      return;
    }
    size_t white = count_of(image, 'K');
    size_t black = count_of(image, 'k');
    if (white > 1 || black > 1) r = psTooManyKings;
    if (white == 0) r = psNoWhiteKing;
    if (black == 0) r = psNoBlackKing;
  });
}

// When both sides have more than eight pawns, White's excess is the one reported, because it is
// assigned last.
int32_t cposition::count_pawns(const std::string& image) {
  return Frame(trace_, kCls, "count_pawns", {}, int32_t{0}, [&](int32_t& r) {
    if (Trim(image).empty()) return;
    if (count_of(image, 'p') > 8) r = psTooManyBlackPawns;
    if (count_of(image, 'P') > 8) r = psTooManyWhitePawns;
  });
}

int32_t cposition::count_men(const std::string& image) {
  return Frame(trace_, kCls, "count_men", {}, int32_t{0}, [&](int32_t& r) {
    if (Trim(image).empty()) return;
    int32_t white = 0, black = 0;
    for (char c : image) {
      if (c == ' ') continue;
      // A character that upper-casing leaves unchanged counts as White's, anything else as
      // Black's.
      std::string one(1, c);
      (one == upper_case(one) ? white : black)++;
    }
    if (black > 16) r = psTooManyBlackMen;
    if (white > 16) r = psTooManyWhiteMen;
  });
}

int32_t cposition::count_pawns_X1(const std::string& image) {
  return Frame(trace_, kCls, "count_pawns_X1", {}, int32_t{0}, [&](int32_t& r) {
    if (image.empty()) return;
    auto pawn_at = [&](size_t i) {
      return i < image.size() && (image[i] == 'P' || image[i] == 'p');
    };
    // Indexes 0 to 7 and 56 to 63 are the two outer ranks of a 64-character image. pawn_at checks
    // the length, so a shorter image is not read past its end.
    for (size_t i = 0; i < 8; ++i)
      if (pawn_at(i) || pawn_at(56 + i)) {
        r = psPawnOnBackRank;
        return;
      }
  });
}

int32_t cposition::Get_KingStatus(cboard* board, int32_t king_color, int32_t mover_color,
                                  const std::string& ep_square) {
  return Frame(trace_, kCls, "Get_KingStatus", {king_color, mover_color, ep_square}, int32_t{0},
               [&](int32_t& r) {
                 cboard& b = Need(board);
                 // Any colour but White is Black.
                 king_color = (king_color == kColorWhite) ? kColorWhite : kColorBlack;
                 std::string king = king_square(king_color, b);
                 // Without a king there is nothing to judge, and the result stays at its starting
                 // 0.
                 if (king.empty()) return;
                 std::string paths = king_check_paths(b, king_color, king);
                 // Mate is tested for either side, but stalemate only for a side that did not just
                 // move. En passant is tried separately because a pawn's eligible squares name a
                 // diagonal only when an enemy man stands on it. It comes last, once the ordinary
                 // replies have failed.
                 if (!paths.empty()) {
                   r = ksCheck;
                   if (is_checkmate(b, king_color, king, paths) &&
                       !can_capture_en_passant(b, king_color, king, ep_square))
                     r = ksCheckmate;
                 } else if (king_color != mover_color && is_stalemate(b, king_color, king) &&
                            !can_capture_en_passant(b, king_color, king, ep_square)) {
                   r = ksStalemate;
                 }
               });
}

// Returns the first match in index order, or an empty text when that king is not on the board.
std::string cposition::king_square(int32_t color, cboard& board) {
  return Frame(trace_, kCls, "king_square", {color}, std::string(), [&](std::string& r) {
    std::string letter = king_letter(color);
    for (int32_t i = 0; i < 64; ++i)
      if (board.Get_Man(i) == letter) {
        r = BStatic::SquareAN(i);
        return;
      }
  });
}

std::string cposition::king_check_paths(cboard& board, int32_t color,
                                        const std::string& king_square) {
  return Frame(trace_, kCls, "king_check_paths", {color, king_square}, std::string(),
               [&](std::string& r) {
                 // Each attacker adds one path, and a comma separates them: "Ra1a2a3a4,Nb6a4" is a
                 // double check on a4. is_checkmate relies on that comma to tell one attacker from
                 // several. Pinned attackers count too, as a pinned man still gives check.
                 int32_t enemy = BGenUtil::OtherColor(color);
                 for (int32_t i = 0; i < 64; ++i) {
                   if (board.Get_ManColor(i) != enemy) continue;
                   std::string path =
                       Need(board.Get_Square(BStatic::SquareAN(i))).Get_PathToKing(king_square);
                   if (path.empty()) continue;
                   if (!r.empty()) r += ",";
                   r += path;
                 }
               });
}

// A missing king counts as not in check. is_check differs in that it takes the king's square from
// the caller instead of searching for it.
bool cposition::king_in_check(cboard& board, int32_t color) {
  const int32_t side = color == kColorWhite ? kColorWhite : kColorBlack;
  const std::string king = king_square(side, board);
  return !king.empty() && !king_check_paths(board, side, king).empty();
}

bool cposition::is_check(cboard& board, int32_t color, const std::string& king_square) {
  return Frame(trace_, kCls, "is_check", {color, king_square}, false,
               [&](bool& r) { r = !king_check_paths(board, color, king_square).empty(); });
}

bool cposition::is_checkmate(cboard& board, int32_t color, const std::string& king_square,
                             const std::string& paths) {
  return Frame(trace_, kCls, "is_checkmate", {color, king_square, paths}, false, [&](bool& r) {
    r = true;
    if (can_move_king(board, color, king_square)) r = false;
    // Against two or more attackers only a king move helps.
    if (paths.find(',') != std::string::npos) return;
    if (r && can_capture_checker(board, color, king_square, paths)) r = false;
    if (r && can_block_checker(board, color, king_square, paths)) r = false;
  });
}

// The man is copied to its new square before the old one is emptied, so a capture simply
// overwrites the man there; from and to must differ. The attacks are evaluated before the guard's
// destructor restores the board. When the king itself moves, check_square must be its new square.
bool cposition::trial_escapes(cboard& board, int32_t color, const std::string& from,
                              const std::string& to, const std::string& check_square) {
  image_guard guard(board);
  board.Let_Man(to, board.Get_Man(from));
  board.Let_Man(from, "");
  return king_check_paths(board, color, check_square).empty();
}

bool cposition::can_move_king(cboard& board, int32_t color, const std::string& king_square) {
  return Frame(trace_, kCls, "can_move_king", {color, king_square}, false, [&](bool& r) {
    board.PushBoard();
    struct pop_guard {
      cboard& b;
      ~pop_guard() { b.PopBoard(); }
    } pop{board};
    // The squares are fetched while the king still stands there, because the next step empties its
    // square.
    std::string squares = Need(board.Get_Square(king_square)).Get_EligibleSquares();
    // The king is lifted so that it does not shield the squares behind it. With a rook on a1 and
    // the king on a4, the ray would otherwise stop at a4 and a5 would look like an escape.
    board.Let_Man(king_square, "");
    std::string king = king_letter(color);
    for (size_t i = 0; i + 1 < squares.size(); i += 2) {
      std::string square = squares.substr(i, 2);
      std::string was = board.Get_Man(square);
      board.Let_Man(square, king);
      bool safe = king_check_paths(board, color, square).empty();
      // The former content goes back before the next square is tried, so a man captured in one
      // trial attacks again in the next.
      board.Let_Man(square, was);
      if (safe) {
        r = true;
        return;
      }
    }
  });
}

bool cposition::can_capture_checker(cboard& board, int32_t color, const std::string& king_square,
                                    const std::string& path) {
  return Frame(
      trace_, kCls, "can_capture_checker", {color, king_square, path}, false, [&](bool& r) {
        image_guard guard(board);
        // Characters 1 and 2 of a path are the attacker's square: "Ra1a2a3a4" gives "a1". This
        // needs a single path, which is_checkmate ensures by returning early on a comma.
        std::string attacker = Trim(path).substr(1, 2);
        for (int32_t i = 0; i < 64 && !r; ++i) {
          if (board.Get_ManColor(i) != color) continue;
          std::string from = BStatic::SquareAN(i);
          std::string squares = Need(board.Get_Square(from)).Get_EligibleSquares();
          if (!list_has_square(squares, attacker)) continue;
          bool is_king = board.Get_Piece(from) == "K";
          // Reaching the attacker is not enough: the trial also rejects a pinned man whose capture
          // would open another line to the king.
          r = trial_escapes(board, color, from, attacker, is_king ? attacker : king_square);
        }
      });
}

bool cposition::can_block_checker(cboard& board, int32_t color, const std::string& king_square,
                                  const std::string& path) {
  return Frame(trace_, kCls, "can_block_checker", {color, king_square, path}, false, [&](bool& r) {
    image_guard guard(board);
    // Five characters are the man letter, its square and one more square, so nothing lies between.
    // That holds for a knight, a pawn and a line man next to the king.
    if (path.size() <= 5) return;
    // Drops the three leading characters and the king's square at the end: "Ra1a2a3a4" has 9
    // characters, so 4 are kept from position 3, giving "a2a3".
    std::string between = path.substr(3, path.size() - 5);
    for (int32_t i = 0; i < 64 && !r; ++i) {
      if (board.Get_ManColor(i) != color) continue;
      std::string from = BStatic::SquareAN(i);
      // The king cannot shield itself; its own moves were tried in can_move_king.
      if (board.Get_Piece(from) == "K") continue;
      std::string squares = Need(board.Get_Square(from)).Get_EligibleSquares();
      if (squares.empty()) continue;
      for (size_t j = 0; j + 1 < between.size() && !r; j += 2) {
        std::string square = between.substr(j, 2);
        if (list_has_square(squares, square))
          r = trial_escapes(board, color, from, square, king_square);
      }
    }
  });
}

bool cposition::is_stalemate(cboard& board, int32_t color, const std::string& king_square) {
  return Frame(trace_, kCls, "is_stalemate", {color, king_square}, false, [&](bool& r) {
    // Stalemate is assumed until one legal move is found. The caller has already made sure that
    // the king is not in check.
    r = true;
    image_guard guard(board);
    for (int32_t i = 0; i < 64 && r; ++i) {
      if (board.Get_ManColor(i) != color) continue;
      std::string from = BStatic::SquareAN(i);
      bool is_king = board.Get_Piece(from) == "K";
      std::string squares = Need(board.Get_Square(from)).Get_EligibleSquares();
      for (size_t j = 0; j + 1 < squares.size() && r; j += 2) {
        std::string to = squares.substr(j, 2);
        // Eligible squares can include an own man that ends a line, and the trial would overwrite
        // it.
        if (board.Get_ManColor(to) == color) continue;
        if (trial_escapes(board, color, from, to, is_king ? to : king_square)) r = false;
      }
    }
  });
}

// An en passant capture onto the line's en passant square, tried like any other reply: the pawn
// moves diagonally onto the empty square and the enemy pawn beside it is taken.
bool cposition::can_capture_en_passant(cboard& board, int32_t color, const std::string& king_square,
                                       const std::string& ep_square) {
  return Frame(trace_, kCls, "can_capture_en_passant", {color, king_square, ep_square}, false,
               [&](bool& r) {
                 csquare* target = board.Get_Square(Trim(ep_square));
                 if (!target || !target->Get_Man().empty()) return;
                 int32_t file = target->Get_File();
                 int32_t rank = target->Get_Rank();
                 // White takes onto rank 6 from rank 5, Black onto rank 3 from rank 4.
                 int32_t from_rank = (color == kColorWhite) ? 5 : 4;
                 // Rejects a square that belongs to the other side's capture before any pawn is
                 // looked for.
                 if (rank != ((color == kColorWhite) ? 6 : 3)) return;
                 std::string own_pawn = (color == kColorWhite) ? "P" : "p";
                 std::string enemy_pawn = (color == kColorWhite) ? "p" : "P";
                 // With White to take on d6, the pawn to be taken stands on d5 and the capturing
                 // pawn on c5 or e5.
                 std::string victim = BGenUtil::SquareName(file, from_rank);
                 if (board.Get_Man(victim) != enemy_pawn) return;
                 // Both neighbours are tried, since one pawn may be pinned while the other is free
                 // to take.
                 for (int32_t side : {-1, 1}) {
                   int32_t f = file + side;
                   if (f < 1 || f > 8) continue;
                   std::string from = BGenUtil::SquareName(f, from_rank);
                   if (board.Get_Man(from) != own_pawn) continue;
                   // Made inside the loop, so the board is restored before the second neighbour is
                   // tried.
                   image_guard guard(board);
                   board.Let_Man(target->Get_ANSquare(), own_pawn);
                   board.Let_Man(from, "");
                   // The taken pawn is not on the target square and has to be removed separately.
                   // Both pawns leave the same rank, which can open it to a rook or queen, so the
                   // attacks are collected only after all three changes.
                   board.Let_Man(victim, "");
                   if (king_check_paths(board, color, king_square).empty()) {
                     r = true;
                     return;
                   }
                 }
               });
}

}  // namespace tav
