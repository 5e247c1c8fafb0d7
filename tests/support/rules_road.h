// What the tables of rules cases share to run on both roads: the road as a test parameter, a scope
// that makes the objects of a test on it (the trace level raised while they are made and asked,
// or at 0) and counts the procedures whose frames write, and a board of a line made on the road
// that asks each rule as that road asks it. On the traced road the board's squares, men, position
// checker and the line's move executor answer through their own procedures; on the untraced road
// the same questions go to the rules on the board's letters (board/letterrules.h).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "board/cboard.h"
#include "board/csquare.h"
#include "board/ichessman.h"
#include "board/letterrules.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cgamemove.h"
#include "shared/cdebug.h"
#include "shared/modstate.h"
#include "support/men_image.h"
#include "view/ctblmodel.h"

namespace testing_support {

enum class RulesRoad { kUntraced, kTraced };

inline const auto kBothRoads = ::testing::Values(RulesRoad::kUntraced, RulesRoad::kTraced);

inline std::string RoadName(RulesRoad road) {
  return road == RulesRoad::kTraced ? "Traced" : "Untraced";
}

inline void PrintTo(RulesRoad road, std::ostream* out) { *out << RoadName(road); }

inline std::string RoadParamName(const ::testing::TestParamInfo<RulesRoad>& info) {
  return RoadName(info.param);
}

// Counts the trace lines and the entries of each procedure ("class.procedure"), and drops them.
class ProcedureEntries : public tav::cdebug {
 public:
  void TraceEnter(std::string_view cls, std::string_view proc,
                  std::initializer_list<tav::trace_value>) override {
    ++lines;
    std::string key;
    key.reserve(cls.size() + proc.size() + 1);
    key.append(cls).append(".").append(proc);
    ++entered[key];
  }
  void TraceExit(std::string_view, std::string_view,
                 std::initializer_list<tav::trace_value>) override {
    ++lines;
  }
  void TraceError(std::string_view, std::string_view, int32_t, int32_t, std::string_view) override {
  }
  size_t lines = 0;
  std::unordered_map<std::string, size_t> entered;
};

// While it lives, the objects made take the road: the trace level is 1 (the traced road) or 0, and
// the frames that write are counted. The module's state is put back at its end.
class RoadScope {
 public:
  explicit RoadScope(RulesRoad road)
      : saved_(tav::current_module()),
        traced_(road == RulesRoad::kTraced),
        trace_(std::make_shared<ProcedureEntries>()) {
    tav::current_module().TraceObject = trace_;
    tav::current_module().TraceLevel = traced_ ? 1 : 0;
  }
  ~RoadScope() { tav::current_module() = saved_; }
  RoadScope(const RoadScope&) = delete;
  RoadScope& operator=(const RoadScope&) = delete;

  bool traced() const { return traced_; }
  size_t Entered(const std::string& cls, const std::string& proc) const {
    const auto it = trace_->entered.find(cls + "." + proc);
    return it == trace_->entered.end() ? 0 : it->second;
  }
  size_t Lines() const { return trace_->lines; }
  // Forgets what was counted so far (the objects' making), so that only the table's questions
  // count.
  void Forget() {
    trace_->lines = 0;
    trace_->entered.clear();
  }

  // That the table ran on its road: traced, the procedure's frame was entered (its procedure ran
  // and wrote); untraced, no frame wrote at all.
  void ExpectTaken(const std::string& cls, const std::string& proc) const {
    if (traced_)
      EXPECT_GT(Entered(cls, proc), 0u) << cls << "." << proc << " was not entered traced";
    else
      EXPECT_EQ(Lines(), 0u) << "a frame wrote on the untraced road";
  }

 private:
  tav::module_state saved_;
  bool traced_;
  std::shared_ptr<ProcedureEntries> trace_;
};

// The index of a square name "a1" to "h8".
inline int32_t SquareOf(std::string_view name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A game without a user (a refused move tells no one) with one line, made on the road; its
// board takes each position of a table, and each rule is asked on the road.
class RulesOnRoad {
 public:
  explicit RulesOnRoad(RulesRoad road)
      : scope_(road), game_(std::make_unique<tav::CGame>(&tav::make_view_table)) {
    line_ = std::make_shared<tav::cgameline>();
    line_->Initialize(game_.get());
    scope_.Forget();
  }
  ~RulesOnRoad() {
    line_->FreeObjects();
    line_.reset();
    game_.reset();
  }
  RulesOnRoad(const RulesOnRoad&) = delete;
  RulesOnRoad& operator=(const RulesOnRoad&) = delete;

  const RoadScope& scope() const { return scope_; }
  bool traced() const { return scope_.traced(); }
  tav::cgameline& line() { return *line_; }
  tav::cboard& board() { return *line_->Get_Board(); }

  // The board takes the image (64 letters), the line the castling rights and en passant square.
  tav::cboard& Set(const std::string& image, const std::string& castling = "-",
                   const std::string& ep = "-") {
    board().Let_BoardImage(image);
    line_->Let_CastlingFlags(castling);
    line_->Let_EPSquare(ep);
    return board();
  }

  // The status of the king of king_color, mover_color having moved last: the board's (its position
  // checker on a scratch copy) or the letters'.
  int32_t KingStatus(int32_t king_color, int32_t mover_color, const std::string& ep = "") {
    return traced()
               ? board().Get_KingStatus(king_color, mover_color, ep)
               : tav::king_status_on_letters(tav::letters_of(board()), king_color, mover_color, ep);
  }
  // Whether the king of the colour stands in check: the position checker's paths to the king, or
  // the letters'.
  bool InCheck(int32_t color) {
    return traced() ? board().king_in_check(color)
                    : tav::king_in_check_on_letters(tav::letters_of(board()), color);
  }
  // The candidate squares of the man on the square: its own, or the letters'.
  std::string Eligible(const std::string& square) {
    return traced() ? board().Get_Square(square)->Get_EligibleSquares()
                    : tav::eligible_on_letters(tav::letters_of(board()), SquareOf(square)).names();
  }
  // The man's judgement of a move: its text and type, asked of the man on the square, or of the
  // letters.
  tav::judged_move Judge(const std::string& from, const std::string& to) {
    if (!traced())
      return tav::judge_on_letters(tav::letters_of(board()), SquareOf(from), SquareOf(to));
    tav::csquare& square = *board().Get_Square(from);
    square.ExecuteMove(to);
    return {square.Get_MoveType(), square.Get_ShortMove()};
  }
  // The position state for the line's first-move colour and en passant square, on the line's road
  // (the board chooses it).
  int32_t PositionState(int32_t first_move_color, const std::string& ep = "-") {
    line_->Let_FirstMoveColor(first_move_color);
    line_->Let_EPSquare(ep);
    return board().Get_PositionState(line_->road());
  }
  // The line's move executor plays the move on the traced road (the man judges it; the untraced
  // questions go to the letters): the move's text, "" when it was refused (the board is then as
  // it was).
  std::string Play(const std::string& from, const std::string& to,
                   const std::string& promote = "") {
    tav::cgamemove& executor = *line_->Get_MoveExecutor();
    executor.Move(board().Get_Square(from), board().Get_Square(to), promote, line_->road());
    return executor.Get_PGNMove();
  }

  // Whether the king on its home square may castle onto `to` with the rights: the executor's
  // castling test, through the move it plays (the board is put back), or the letters'.
  bool MayCastle(const std::string& home, const std::string& to, const std::string& rights) {
    if (!traced())
      return tav::castling_allowed(tav::letters_of(board()), SquareOf(home), SquareOf(to), rights);
    const std::string image = board().Get_BoardImage();
    line_->Let_CastlingFlags(rights);
    const bool played = !Play(home, to).empty();
    board().Let_BoardImage(image);
    return played;
  }

  // Whether the move, of a kind the man allows, leaves its own king in check: the executor refuses
  // it (an en passant capture onto `to` allowed; the board is put back), or the letters after it.
  bool ExposesOwnKing(const std::string& from, const std::string& to) {
    const tav::board_letters before = tav::letters_of(board());
    const int32_t mover = tav::color_of_letter(before[static_cast<size_t>(SquareOf(from))]);
    if (!traced()) {
      tav::board_letters after = before;
      const int32_t type = tav::judge_on_letters(before, SquareOf(from), SquareOf(to)).type;
      tav::apply_writes(after,
                        tav::move_writes_on_letters(before, SquareOf(from), SquareOf(to), type));
      return tav::king_in_check_on_letters(after, mover);
    }
    const std::string image = board().Get_BoardImage();
    line_->Let_EPSquare(to);
    const bool refused = Play(from, to).empty();
    board().Let_BoardImage(image);
    return refused;
  }

  // The board after a move of the kind `type` from `from` to `to`: the letters' writes, or the
  // executor's move (the kind the man judges it; all castling rights, an en passant capture onto
  // `to` allowed). The board stays as it is.
  std::string Played(const std::string& from, const std::string& to, int32_t type) {
    const std::string image = board().Get_BoardImage();
    if (!traced()) {
      tav::board_letters letters = tav::letters_of(board());
      tav::apply_writes(letters,
                        tav::move_writes_on_letters(letters, SquareOf(from), SquareOf(to), type));
      return std::string(letters.begin(), letters.end());
    }
    line_->Let_CastlingFlags("KQkq");
    line_->Let_EPSquare(to);
    Play(from, to);
    const std::string after = board().Get_BoardImage();
    board().Let_BoardImage(image);
    return after;
  }

  // What a move leaves, rights "KQkq" before it: the en passant square ("" for none) and the
  // castling rights it takes. The executor's (the rights taken in "KQkq" order), or the letters'
  // (in the order they are taken). The board stays as it is.
  std::pair<std::string, std::string> Leaves(const std::string& from, const std::string& to) {
    const tav::board_letters before = tav::letters_of(board());
    if (!traced()) {
      tav::board_letters after = before;
      tav::apply_writes(
          after, tav::move_writes_on_letters(before, SquareOf(from), SquareOf(to), tav::mtNormal));
      const int32_t ep = tav::en_passant_square_after(after, SquareOf(from), SquareOf(to));
      return {ep < 0 ? std::string() : std::string(tav::square_name_of(ep)),
              tav::castling_rights_taken(before, SquareOf(from), SquareOf(to))};
    }
    const std::string image = board().Get_BoardImage();
    line_->Let_CastlingFlags("KQkq");
    line_->Let_EPSquare("-");
    Play(from, to);
    std::string ep = line_->Get_EPSquare();
    if (ep == "-") ep.clear();
    std::string taken;
    for (char right : std::string("KQkq"))
      if (line_->Get_CastlingFlags().find(right) == std::string::npos) taken += right;
    board().Let_BoardImage(image);
    return {ep, taken};
  }

 private:
  RoadScope scope_;
  std::unique_ptr<tav::CGame> game_;
  std::shared_ptr<tav::cgameline> line_;
};

}  // namespace testing_support
