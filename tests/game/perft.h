// Test helper: counts the legal positions a given number of plies ahead by playing every candidate
// move of the side to move through the line's move executor, on the line's road (PlayOnRoad).
// Candidates are the squares each man names as eligible, the en passant capture onto the line's
// en passant square and the two castlings of a king on its home square, with the four promotion
// letters for a pawn reaching the last rank. The illegal ones are refused and the board put back;
// each accepted try is undone by setting back the squares whose man it changed, the castling rights
// and the en passant square.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "board/letterrules.h"
#include "game/cgameline.h"
#include "game/cgamemove.h"

namespace gametest {

// A move to try: from and to as square indexes (0 a1 to 63 h8), and the promotion letter.
struct Candidate {
  int32_t from;
  int32_t to;
  std::string promote;
};

// The index of a square name "a1" to "h8"; -1 for anything else.
inline int32_t SquareIndex(const std::string& name, size_t at = 0) {
  if (name.size() < at + 2) return -1;
  const int32_t file = name[at] - 'a', rank = name[at + 1] - '1';
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? rank * 8 + file : -1;
}

inline std::vector<Candidate> Candidates(tav::cgameline& line, int32_t color) {
  tav::cboard& board = *line.Get_Board();
  std::vector<Candidate> out;
  const int32_t ep = SquareIndex(line.Get_EPSquare());
  const char pawn = color == 1 ? 'P' : 'p';
  const char king = color == 1 ? 'K' : 'k';
  for (int32_t i = 0; i < 64; ++i) {
    if (board.color_at(i) != color) continue;
    const char man = board.letter_at(i);
    std::vector<int32_t> targets;
    const std::string eligible = board.Get_Square(i)->Get_EligibleSquares();
    for (size_t k = 0; k + 1 < eligible.size(); k += 2) targets.push_back(SquareIndex(eligible, k));
    if (man == pawn && ep >= 0) {
      // The two squares diagonally ahead, on the board.
      const int32_t ahead = i + (color == 1 ? 8 : -8);
      if (i % 8 > 0 && ahead - 1 == ep) targets.push_back(ep);
      if (i % 8 < 7 && ahead + 1 == ep) targets.push_back(ep);
    }
    const int32_t home = color == 1 ? 4 : 60;
    if (man == king && i == home) {
      targets.push_back(home + 2);
      targets.push_back(home - 2);
    }
    const int32_t last_rank = color == 1 ? 7 : 0;
    for (int32_t to : targets) {
      if (man == pawn && to / 8 == last_rank) {
        for (const char* p : {"Q", "R", "B", "N"})
          out.push_back(
              {i, to, color == 1 ? std::string(p) : std::string(1, static_cast<char>(p[0] + 32))});
      } else {
        out.push_back({i, to, ""});
      }
    }
  }
  return out;
}

// Plays a candidate through the line's move executor on the line's road, as the line plays a
// user's move: traced, the executor lets the man judge it; untraced, the rules judge it on the
// board's letters with the line's rights and en passant square (rule_move) and the executor plays
// that judgement. The move's text is then the executor's, "" for a refused move.
inline void PlayOnRoad(tav::cgameline& line, const Candidate& c) {
  tav::cboard& board = *line.Get_Board();
  tav::cgamemove& executor = *line.Get_MoveExecutor();
  tav::csquare& from = *board.Get_Square(c.from);
  tav::csquare& to = *board.Get_Square(c.to);
  const tav::trace_road road = line.road();
  if (road.traced()) {
    executor.Move(&from, &to, c.promote, road);
    return;
  }
  const tav::ruled_move judged = tav::rule_move(tav::letters_of(board), c.from, c.to, c.promote,
                                                {line.castling_flags(), line.ep_square(), true});
  executor.play_judged(from, to, judged, c.promote, road);
}

inline uint64_t Perft(tav::cgameline& line, int32_t color, int depth) {
  if (depth == 0) return 1;
  tav::cboard& board = *line.Get_Board();
  tav::cgamemove& executor = *line.Get_MoveExecutor();
  std::array<char, 64> men;
  for (int32_t i = 0; i < 64; ++i) men[static_cast<size_t>(i)] = board.letter_at(i);
  const std::string castling = line.Get_CastlingFlags();
  const std::string ep = line.Get_EPSquare();
  uint64_t count = 0;
  for (const Candidate& c : Candidates(line, color)) {
    PlayOnRoad(line, c);
    if (executor.Get_PGNMove().empty()) continue;
    count += Perft(line, 3 - color, depth - 1);
    for (int32_t i = 0; i < 64; ++i) {
      const char man = men[static_cast<size_t>(i)];
      if (board.letter_at(i) != man)
        board.Get_Square(i)->Let_Man(man == ' ' ? std::string() : std::string(1, man));
    }
    line.Let_CastlingFlags(castling);
    line.Let_EPSquare(ep);
  }
  return count;
}

}  // namespace gametest
