/*
 * Works out where a bishop, rook, queen or knight can go by stepping along small tables of
 * directions, and turns a move into its text and type. A call looks up its squares on the board,
 * loads the man's file, rank and colours into the object's fields, and ray then reads those fields
 * for one direction at a time. The fields are scratch space, so they must be loaded again before
 * rays are drawn for another man. A refused move leaves the move text empty.
 */
#include "board/cman.h"

#include <cstdlib>

#include "board/cbishop.h"
#include "board/cboard.h"
#include "board/cknight.h"
#include "board/colors.h"
#include "board/cqueen.h"
#include "board/crook.h"
#include "board/csquare.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

bool list_has_square(const std::string& list, const std::string& square) {
  if (square.size() != 2) return false;
  // Steps by two so that a match can start only at the beginning of a name: in "a1b2" the text
  // "1b" is not found. Comparing i + 1 with the size leaves out an odd last character and copes
  // with an empty list.
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list.compare(i, 2, square) == 0) return true;
  return false;
}

cman::cman() { SetTrace(); }

void cman::SetTrace() { trace_ = trace_flag(); }

std::string cman::Get_ShortMove() {
  return Frame(trace_, cls(), "Get_ShortMove", {}, std::string(),
               [&](std::string& r) { r = ShortMove_; });
}

int32_t cman::Get_MoveType() {
  return Frame(trace_, cls(), "Get_MoveType", {}, int32_t{0}, [&](int32_t& r) { r = MoveType_; });
}

std::string cman::Get_Module() {
  return Frame(trace_, cls(), "Get_Module", {}, std::string(), [&](std::string& r) { r = cls(); });
}

csquare& cman::square_of(const std::string& name) { return Need(Need(Board).Get_Square(name)); }

void cman::ExecuteMove(const std::string& szFromSquare, const std::string& szToSquare) {
  Frame(trace_, cls(), "ExecuteMove", {szFromSquare, szToSquare}, [&] {
    // A refusal for a square that is not on the board, too.
    ShortMove_.clear();
    MoveType_ = 0;
    csquare& from = square_of(szFromSquare);
    csquare& to = square_of(szToSquare);
    execute_move(from, to);
  });
}

// --- men that move along directions -------------------------------------------------------------

std::string clineman::Get_EligibleSquares(const std::string& szFromSquare) {
  return Frame(trace_, cls(), "Get_EligibleSquares", {}, std::string(),
               [&](std::string& r) { r = eligible_squares(square_of(szFromSquare)); });
}

std::string clineman::eligible_squares(csquare& square) {
  return Frame(trace_, cls(), "eligible_squares", {}, std::string(), [&](std::string& r) {
    // ray takes its start and colours from these four fields, not from arguments, so all four must
    // be set before box_the_compass runs.
    ManColor = square.Get_ManColor();
    File = square.Get_File();
    Rank = square.Get_Rank();
    EnemyColor = BGenUtil::OtherColor(ManColor);
    r = box_the_compass();
  });
}

std::string clineman::box_the_compass() {
  return Frame(trace_, cls(), "box_the_compass", {}, std::string(), [&](std::string& r) {
    for (int32_t i = 0; i < count_; ++i) r += ray(steps_[i]);
  });
}

// Squares are listed outwards from the man, and the blocking square is included. With a rook on a1
// and a man of either colour on a3, the north ray is "a2a3"; the south ray is empty because rank 0
// fails the loop test. Callers must rule out an own man on the last square themselves.
std::string clineman::ray(const line_step& step) {
  return Frame(trace_, cls(), step.name, {}, std::string(), [&](std::string& result) {
    int32_t file = File + step.file;
    int32_t rank = Rank + step.rank;
    while (file >= 1 && file <= 8 && rank >= 1 && rank <= 8) {
      std::string name = BGenUtil::SquareName(file, rank);
      result += name;
      // A knight's jump is one square; a line ends on its first occupied square, whoever's man
      // it is.
      if (!slides_) break;
      int32_t color = Need(Board).Get_ManColor(name);
      if (color == ManColor || color == EnemyColor) break;
      file += step.file;
      rank += step.rank;
    }
  });
}

void clineman::execute_move(csquare& from, csquare& to) {
  Frame(trace_, cls(), "execute_move", {}, [&] {
    ShortMove_.clear();
    MoveType_ = 0;
    std::string from_name = from.Get_ANSquare();
    std::string to_name = to.Get_ANSquare();
    if (from_name == to_name) return;
    // The list has to be taken before dup_moves, which overwrites the shared fields with those of
    // other men.
    std::string list = lower_case(eligible_squares(from));
    if (!list_has_square(list, to_name)) return;
    std::string candidates = dup_moves(from, to);
    std::string qualifier;
    if (!candidates.empty())
      qualifier = lower_case(Need(Board).MoveQualifier(from_name, to_name, candidates));
    if (to.Get_Man().empty()) {
      ShortMove_ = from.Get_Piece() + qualifier + lower_case(to_name);
      MoveType_ = mtNormal;
    } else if (to.Get_ManColor() == from.Get_ManColor()) {
      // A ray also names the square of an own man that stops it, so such a move passes the list
      // test and is refused here, with the outcome still empty.
      return;
    } else {
      ShortMove_ = from.Get_Piece() + qualifier + "x" + lower_case(to_name);
      MoveType_ = mtNormal;
    }
  });
}

// Letters differ in case between the colours, so an equal letter means the same kind and side.
// With rooks on a1 and h1 and an empty rank between them, the move a1 to d1 finds h1 as the rival.
// An empty result means no qualifier is needed.
std::string clineman::dup_moves(csquare& from, csquare& to) {
  return Frame(trace_, cls(), "dup_moves", {}, std::string(), [&](std::string& r) {
    std::string from_name = from.Get_ANSquare();
    std::string to_name = to.Get_ANSquare();
    std::string letter = from.Get_Man();
    cboard& board = Need(Board);
    for (int32_t i = 0; i < 64; ++i) {
      if (board.Get_Man(i) != letter) continue;
      std::string name = BStatic::SquareAN(i);
      if (name == from_name) continue;
      ManColor = from.Get_ManColor();
      // Index 10 gives file 3 and rank 2, the square c2.
      File = i % 8 + 1;
      Rank = i / 8 + 1;
      EnemyColor = BGenUtil::OtherColor(ManColor);
      if (list_has_square(lower_case(box_the_compass()), to_name)) r += name;
    }
  });
}

std::string clineman::Get_PathToKing(const std::string& szFromSquare,
                                     const std::string& szToSquare) {
  return Frame(trace_, cls(), "Get_PathToKing", {}, std::string(), [&](std::string& r) {
    cboard& board = Need(Board);
    csquare& from = square_of(szFromSquare);
    std::string target;
    if (!szToSquare.empty()) target = Need(board.Get_Square(szToSquare)).Get_ANSquare();
    File = from.Get_File();
    Rank = from.Get_Rank();
    const std::string man = from.Get_Man();
    ManColor = from.Get_ManColor();
    EnemyColor = BGenUtil::OtherColor(ManColor);
    std::string king = (ManColor == kColorWhite) ? "k" : "K";
    for (int32_t i = 0; i < count_; ++i) {
      std::string line = ray(steps_[i]);
      if (line.empty()) continue;
      // Without a target the ray must end on the enemy king; with one, it is enough that the ray
      // holds that square.
      bool passes = target.empty() ? board.Get_Man(line.substr(line.size() - 2)) == king
                                   : list_has_square(line, target);
      if (passes) {
        // The text is the man letter, its square and the whole ray: a rook on a1 attacking a4
        // gives "Ra1a2a3a4". cposition cuts this text by character position, so the layout must
        // not change.
        r = man + from.Get_ANSquare() + line;
        return;
      }
    }
  });
}

namespace {
constexpr clineman::line_step kBishopSteps[] = {
    {1, 1, "squares_ne"}, {1, -1, "squares_se"}, {-1, -1, "squares_sw"}, {-1, 1, "squares_nw"}};
constexpr clineman::line_step kRookSteps[] = {
    {0, 1, "squares_n"}, {1, 0, "squares_e"}, {0, -1, "squares_s"}, {-1, 0, "squares_w"}};
constexpr clineman::line_step kQueenSteps[] = {
    {0, 1, "squares_n"},  {1, 1, "squares_ne"},   {1, 0, "squares_e"},  {1, -1, "squares_se"},
    {0, -1, "squares_s"}, {-1, -1, "squares_sw"}, {-1, 0, "squares_w"}, {-1, 1, "squares_nw"}};
constexpr clineman::line_step kKnightSteps[] = {
    {1, 2, "square_ur"},   {2, 1, "square_ru"},   {2, -1, "square_rd"}, {1, -2, "square_dr"},
    {-1, -2, "square_dl"}, {-2, -1, "square_ld"}, {-2, 1, "square_lu"}, {-1, 2, "square_ul"}};
}  // namespace

// Each count must equal the rows of its table, since the loops over steps_ have no other bound.
cbishop::cbishop() : clineman(kBishopSteps, 4, true) {}
crook::crook() : clineman(kRookSteps, 4, true) {}
cqueen::cqueen() : clineman(kQueenSteps, 8, true) {}
cknight::cknight() : clineman(kKnightSteps, 8, false) {}

}  // namespace tav
