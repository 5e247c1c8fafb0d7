/*
 * Works out a king's moves from the men now standing on the board: the squares it can step to, the
 * link to an adjacent enemy king, and the notation of a given move. execute_move leaves its answer
 * in ShortMove_ and MoveType_, trying a one-square step first and then White's and Black's
 * castling. Nothing here moves a man, and whether a target square is attacked plays no part.
 */
#include "board/cking.h"

#include <cstdlib>

#include "board/cboard.h"
#include "board/colors.h"
#include "board/csquare.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"

namespace tav {

cking::cking() = default;

std::string cking::Get_EligibleSquares(const std::string& szFromSquare) {
  return Frame(trace_, cls(), "Get_EligibleSquares", {}, std::string(),
               [&](std::string& r) { r = eligible_squares(square_of(szFromSquare)); });
}

std::string cking::Get_PathToKing(const std::string& szFromSquare, const std::string&) {
  return Frame(trace_, cls(), "Get_PathToKing", {}, std::string(), [&](std::string& r) {
    csquare& square = square_of(szFromSquare);
    // A king of any colour but White looks for the white king.
    std::string enemy_king = (square.Get_ManColor() == kColorWhite) ? "k" : "K";
    std::string list = eligible_squares(square);
    // The list is read two letters per square; writing the bound as i + 1 keeps an empty list from
    // wrapping the unsigned size.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      std::string name = list.substr(i, 2);
      if (Need(Board).Get_Man(name) == enemy_king) {
        r = "K" + square.Get_ANSquare() + name;
        return;
      }
    }
  });
}

void cking::execute_move(csquare& from, csquare& to) {
  Frame(trace_, cls(), "execute_move", {}, [&] {
    // Cleared first, so a move that fits no rule ends with empty text and type 0 rather than the
    // previous move's result.
    ShortMove_.clear();
    MoveType_ = 0;
    if (from.Get_ANSquare() == to.Get_ANSquare()) return;
    if (!standard_move(from, to))
      if (!castle_white(from, to)) castle_black(from, to);
  });
}

// Joins the names of the neighbouring squares without a separator, file by file and rank by rank,
// leaving out those off the board or held by the king's own colour. From a1 with no own men nearby
// the result is "a2b1b2". Castling targets are not included.
std::string cking::eligible_squares(csquare& square) {
  return Frame(trace_, cls(), "eligible_squares", {}, std::string(), [&](std::string& r) {
    int32_t color = square.Get_ManColor();
    int32_t file = square.Get_File();
    int32_t rank = square.Get_Rank();
    for (int32_t f = file - 1; f <= file + 1; ++f) {
      for (int32_t k = rank - 1; k <= rank + 1; ++k) {
        if (f == file && k == rank) continue;
        if (f < 1 || f > 8 || k < 1 || k > 8) continue;
        std::string name = BGenUtil::SquareName(f, k);
        if (Need(Board).Get_ManColor(name) == color) continue;
        r += name;
      }
    }
  });
}

bool cking::standard_move(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "standard_move", {}, false, [&](bool& r) {
    if (std::abs(from.Get_Rank() - to.Get_Rank()) > 1 ||
        std::abs(from.Get_File() - to.Get_File()) > 1)
      return;
    // True says only that the squares are within one step. If a man of the king's own colour
    // stands on the target, ShortMove_ stays empty and castling is still not tried.
    r = true;
    if (to.Get_Man().empty()) {
      ShortMove_ = from.Get_Piece() + to.Get_ANSquare();
      MoveType_ = mtNormal;
    } else if (to.Get_ManColor() != from.Get_ManColor()) {
      ShortMove_ = "Kx" + to.Get_ANSquare();
      MoveType_ = mtNormal;
    }
  });
}

namespace {
// Castling by the picture on the first rank: king's square, corner rook and the squares between.
bool castling_picture(cboard& board, csquare& from, csquare& to, int32_t color, const char* rank,
                      const char* rook, std::string& text) {
  std::string r(rank);
  if (from.Get_ManColor() != color || from.Get_ANSquare() != "e" + r) return false;
  std::string target = to.Get_ANSquare();
  auto empty = [&](const char* file) { return board.Get_Man(std::string(file) + r).empty(); };
  if (target == "g" + r && board.Get_Man("h" + r) == rook && empty("f") && empty("g")) {
    text = "O-O";
    return true;
  }
  // The b square must be empty too, although the king does not cross it: e1 to c1 needs "R" on a1
  // and nothing on b1, c1 and d1.
  if (target == "c" + r && board.Get_Man("a" + r) == rook && empty("b") && empty("c") &&
      empty("d")) {
    text = "O-O-O";
    return true;
  }
  return false;
}
}  // namespace

bool cking::castle_white(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "castle_white", {}, false, [&](bool& r) {
    std::string text;
    if (!castling_picture(Need(Board), from, to, 1, "1", "R", text)) return;
    ShortMove_ = text;
    MoveType_ = mtCastling;
    r = true;
  });
}

// Differs from castle_white only in colour, rank 8 and the lower-case rook letter; the fields are
// written only once the picture fits.
bool cking::castle_black(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "castle_black", {}, false, [&](bool& r) {
    std::string text;
    if (!castling_picture(Need(Board), from, to, 2, "8", "r", text)) return;
    ShortMove_ = text;
    MoveType_ = mtCastling;
    r = true;
  });
}

}  // namespace tav
