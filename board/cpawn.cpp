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

// Colour, step, start rank, en passant rank, last rank, enemy pawn and king, traced names.
// clang-format off
constexpr cpawn::pawn_direction kUp{kColorWhite, 1, 2, 5, 8, 'p', 'k',
                               "eligible_squares_w", "advance_w", "capture_w"};
constexpr cpawn::pawn_direction kDown{kColorBlack, -1, 7, 4, 1, 'P', 'K',
                                 "eligible_squares_b", "advance_b", "capture_b"};
// clang-format on

// White goes up the board; Black, and a pawn of any other colour, down.
const cpawn::pawn_direction& direction_of(int32_t color) {
  return color == kColorWhite ? kUp : kDown;
}
}  // namespace

cpawn::cpawn() = default;

std::string cpawn::Get_EligibleSquares(const std::string& szFromSquare) {
  return Frame(trace_, cls(), "Get_EligibleSquares", {}, std::string(), [&](std::string& r) {
    csquare& square = square_of(szFromSquare);
    r = eligible_squares(square, direction_of(square.Get_ManColor()));
  });
}

std::string cpawn::Get_PathToKing(const std::string& szFromSquare, const std::string&) {
  return Frame(trace_, cls(), "Get_PathToKing", {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    csquare& square = square_of(szFromSquare);
    int32_t f = square.Get_File();
    int32_t k = square.Get_Rank();
    // A pawn attacks the two squares diagonally ahead of it; beyond the edge no square is named.
    const pawn_direction& way = direction_of(square.Get_ManColor());
    const int32_t ahead = way.step;
    const std::string enemy_king(1, way.enemy_king);
    std::string found;
    if (board.Get_Man(name_of(f + 1, k + ahead)) == enemy_king) found = square.Get_ANSquare();
    if (found.empty() && board.Get_Man(name_of(f - 1, k + ahead)) == enemy_king)
      found = square.Get_ANSquare();
    if (!found.empty()) r = square.Get_Man() + square.Get_ANSquare() + found;
  });
}

void cpawn::execute_move(csquare& from, csquare& to) {
  Frame(trace_, cls(), "execute_move", {}, [&] {
    ShortMove_.clear();
    MoveType_ = 0;
    if (from.Get_ANSquare() == to.Get_ANSquare()) return;
    const int32_t color = from.Get_ManColor();
    // A square without a man of either colour moves nothing.
    if (color != kColorWhite && color != kColorBlack) return;
    const pawn_direction& way = direction_of(color);
    if (!advance(from, to, way)) capture(from, to, way);
  });
}

// The squares ahead: the push, the captures towards the a-file and the h-file, the double step.
std::string cpawn::eligible_squares(csquare& square, const pawn_direction& way) {
  return Frame(trace_, cls(), way.eligible_name, {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    const int32_t enemy = BGenUtil::OtherColor(way.color);
    int32_t f = square.Get_File();
    int32_t k = square.Get_Rank();
    auto empty = [&](int32_t file, int32_t rank) {
      return board.Get_Man(name_of(file, rank)).empty();
    };
    auto enemy_at = [&](int32_t file, int32_t rank) {
      std::string name = name_of(file, rank);
      return !board.Get_Man(name).empty() && board.Get_ManColor(name) == enemy;
    };
    const int32_t ahead = k + way.step;
    if (way.step > 0 ? k < way.last_rank : k > way.last_rank) {
      if (empty(f, ahead)) r += name_of(f, ahead);
      if (f > 1 && enemy_at(f - 1, ahead)) r += name_of(f - 1, ahead);
      if (f < 8 && enemy_at(f + 1, ahead)) r += name_of(f + 1, ahead);
    }
    const int32_t passed = way.start_rank + way.step;
    const int32_t reached = passed + way.step;
    if (k == way.start_rank && empty(f, passed) && empty(f, reached)) r += name_of(f, reached);
  });
}

// A push of one square, or of two from the start rank over an empty square.
bool cpawn::advance(csquare& from, csquare& to, const pawn_direction& way) {
  return Frame(trace_, cls(), way.advance_name, {}, false, [&](bool& r) {
    ShortMove_.clear();
    int32_t fr = from.Get_Rank(), ff = from.Get_File(), tr = to.Get_Rank(), tf = to.Get_File();
    bool target_empty = to.Get_Piece().empty();
    if (tr == fr + way.step && tf == ff && target_empty) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = (tr == way.last_rank) ? mtPromotion : mtNormal;
    } else if (tr == fr + 2 * way.step && fr == way.start_rank && tf == ff && target_empty &&
               Need(Board).Get_Man(name_of(ff, fr + way.step)).empty()) {
      ShortMove_ = to.Get_ANSquare();
      MoveType_ = mtNormal;
    }
    r = !ShortMove_.empty();
  });
}

// A diagonal step forward onto an enemy man, or en passant past an enemy pawn beside it.
bool cpawn::capture(csquare& from, csquare& to, const pawn_direction& way) {
  return Frame(trace_, cls(), way.capture_name, {}, false, [&](bool& r) {
    ShortMove_.clear();
    int32_t fr = from.Get_Rank(), ff = from.Get_File(), tr = to.Get_Rank(), tf = to.Get_File();
    std::string from_name = from.Get_ANSquare();
    bool diagonal = tr == fr + way.step && std::abs(tf - ff) == 1;
    if (diagonal && to.Get_ManColor() == BGenUtil::OtherColor(way.color)) {
      ShortMove_ = from_name.substr(0, 1) + "x" + to.Get_ANSquare();
      MoveType_ = (tr == way.last_rank) ? mtPromotion : mtNormal;
    } else if (fr == way.ep_rank) {
      std::string beside = Need(Board).Get_Man(name_of(tf, fr));
      if (diagonal && to.Get_Piece().empty() && beside == std::string(1, way.enemy_pawn)) {
        ShortMove_ = from_name.substr(0, 1) + "x" + to.Get_ANSquare() + " e.p.";
        MoveType_ = mtEnPassant;
      }
    }
    r = !ShortMove_.empty();
  });
}

}  // namespace tav
