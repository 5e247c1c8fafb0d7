#include "board/cpawn.h"

#include <cstdlib>

#include "board/cboard.h"
#include "board/colors.h"
#include "board/csquare.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

namespace {
std::string name_of(int32_t file, int32_t rank) { return BGenUtil::SquareName(file, rank); }
}  // namespace

cpawn::cpawn() = default;

std::string cpawn::Get_EligibleSquares(const std::string& szFromSquare) {
  return Frame(trace_, cls(), "Get_EligibleSquares", {}, std::string(), [&](std::string& r) {
    csquare& square = square_of(szFromSquare);
    r = (square.Get_ManColor() == kColorWhite) ? eligible_squares_w(square)
                                               : eligible_squares_b(square);
  });
}

std::string cpawn::Get_PathToKing(const std::string& szFromSquare, const std::string&) {
  return Frame(trace_, cls(), "Get_PathToKing", {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    csquare& square = square_of(szFromSquare);
    int32_t f = square.Get_File();
    int32_t k = square.Get_Rank();
    // A pawn attacks the two squares diagonally ahead of it; beyond the edge no square is named.
    int32_t ahead = (square.Get_ManColor() == kColorWhite) ? 1 : -1;
    std::string enemy_king = (square.Get_ManColor() == kColorWhite) ? "k" : "K";
    std::string found;
    if (!trace_ && !board.Traced()) {
      // Untraced: the two squares read by index; a square off the board holds no king.
      auto king_at = [&](int32_t file, int32_t rank) {
        return file >= 1 && file <= 8 && rank >= 1 && rank <= 8 &&
               board.LetterAt((rank - 1) * 8 + file - 1) == enemy_king[0];
      };
      if (king_at(f + 1, k + ahead) || king_at(f - 1, k + ahead)) found = square.Get_ANSquare();
    } else {
      if (board.Get_Man(name_of(f + 1, k + ahead)) == enemy_king) found = square.Get_ANSquare();
      if (found.empty() && board.Get_Man(name_of(f - 1, k + ahead)) == enemy_king)
        found = square.Get_ANSquare();
    }
    if (!found.empty()) r = square.Get_Man() + square.Get_ANSquare() + found;
  });
}

void cpawn::execute_move(csquare& from, csquare& to) {
  Frame(trace_, cls(), "execute_move", {}, [&] {
    ShortMove_.clear();
    MoveType_ = 0;
    if (from.Get_ANSquare() == to.Get_ANSquare()) return;
    switch (from.Get_ManColor()) {
      case kColorWhite:
        if (!advance_w(from, to)) capture(from, to, kColorWhite);
        break;
      case kColorBlack:
        if (!advance_b(from, to)) capture(from, to, kColorBlack);
        break;
      default: break;
    }
  });
}

std::string cpawn::eligible_squares_w(csquare& square) {
  return Frame(trace_, cls(), "eligible_squares_w", {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    int32_t f = square.Get_File();
    int32_t k = square.Get_Rank();
    auto empty = [&](int32_t file, int32_t rank) {
      return board.Get_Man(name_of(file, rank)).empty();
    };
    auto enemy = [&](int32_t file, int32_t rank) {
      std::string name = name_of(file, rank);
      return !board.Get_Man(name).empty() && board.Get_ManColor(name) == kColorBlack;
    };
    if (k < 8) {
      if (empty(f, k + 1)) r += name_of(f, k + 1);
      if (f > 1 && enemy(f - 1, k + 1)) r += name_of(f - 1, k + 1);
      if (f < 8 && enemy(f + 1, k + 1)) r += name_of(f + 1, k + 1);
    }
    if (k == 2 && empty(f, 3) && empty(f, 4)) r += name_of(f, 4);
  });
}

std::string cpawn::eligible_squares_b(csquare& square) {
  return Frame(trace_, cls(), "eligible_squares_b", {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    int32_t f = square.Get_File();
    int32_t k = square.Get_Rank();
    auto empty = [&](int32_t file, int32_t rank) {
      return board.Get_Man(name_of(file, rank)).empty();
    };
    auto enemy = [&](int32_t file, int32_t rank) {
      std::string name = name_of(file, rank);
      return !board.Get_Man(name).empty() && board.Get_ManColor(name) == kColorWhite;
    };
    if (k > 1) {
      if (empty(f, k - 1)) r += name_of(f, k - 1);
      if (f > 1 && enemy(f - 1, k - 1)) r += name_of(f - 1, k - 1);
      if (f < 8 && enemy(f + 1, k - 1)) r += name_of(f + 1, k - 1);
    }
    if (k == 7 && empty(f, 6) && empty(f, 5)) r += name_of(f, 5);
  });
}

bool cpawn::advance_w(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "advance_w", {}, false, [&](bool& r) {
    ShortMove_.clear();
    int32_t fr = from.Get_Rank(), ff = from.Get_File(), tr = to.Get_Rank(), tf = to.Get_File();
    bool target_empty = to.Get_Piece().empty();
    if (tr == fr + 1 && tf == ff && target_empty) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = (tr == 8) ? mtPromotion : mtNormal;
    } else if (tr == fr + 2 && fr == 2 && tf == ff && target_empty &&
               Need(Board).Get_Man(name_of(ff, fr + 1)).empty()) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = mtNormal;
    }
    r = !ShortMove_.empty();
  });
}

bool cpawn::advance_b(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "advance_b", {}, false, [&](bool& r) {
    ShortMove_.clear();
    int32_t fr = from.Get_Rank(), ff = from.Get_File(), tr = to.Get_Rank(), tf = to.Get_File();
    bool target_empty = to.Get_Piece().empty();
    if (fr == tr + 1 && tf == ff && target_empty) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = (tr == 1) ? mtPromotion : mtNormal;
    } else if (fr == tr + 2 && fr == 7 && tf == ff && target_empty &&
               Need(Board).Get_Man(name_of(ff, fr - 1)).empty()) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = mtNormal;
    }
    r = !ShortMove_.empty();
  });
}

// A diagonal step forward onto an enemy man, or en passant past an enemy pawn beside it; `color` is
// the pawn's.
bool cpawn::capture(csquare& from, csquare& to, int32_t color) {
  const bool white = color == kColorWhite;
  return Frame(trace_, cls(), white ? "capture_w" : "capture_b", {}, false, [&](bool& r) {
    ShortMove_.clear();
    int32_t fr = from.Get_Rank(), ff = from.Get_File(), tr = to.Get_Rank(), tf = to.Get_File();
    std::string from_name = from.Get_ANSquare();
    bool diagonal = tr == fr + (white ? 1 : -1) && std::abs(tf - ff) == 1;
    if (diagonal && to.Get_ManColor() == enemy_of(color)) {
      ShortMove_ = from_name.substr(0, 1) + "x" + to.Get_ANSquare();
      MoveType_ = (tr == (white ? 8 : 1)) ? mtPromotion : mtNormal;
    } else if (fr == (white ? 5 : 4)) {
      std::string beside = Need(Board).Get_Man(name_of(tf, fr));
      if (diagonal && to.Get_Piece().empty() && beside == (white ? "p" : "P")) {
        ShortMove_ = from_name.substr(0, 1) + "x" + to.Get_ANSquare() + " e.p.";
        MoveType_ = mtEnPassant;
      }
    }
    r = !ShortMove_.empty();
  });
}

}  // namespace tav
