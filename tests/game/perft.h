// Test helper: counts the legal positions a given number of plies ahead by playing every candidate
// move of the side to move through the line's move executor. Candidates are the squares each man
// names as eligible, the en passant capture onto the line's en passant square and the two castlings
// of a king on its home square, with the four promotion letters for a pawn reaching the last rank.
// The executor refuses the illegal ones; each try is undone by restoring the board image, castling
// rights and en passant square.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/cboard.h"
#include "board/csquare.h"
#include "game/cgameline.h"
#include "game/cgamemove.h"

namespace gametest {

struct Candidate {
  int32_t from;
  std::string to;
  std::string promote;
};

inline std::vector<Candidate> Candidates(tav::cgameline& line, int32_t color) {
  tav::cboard& board = *line.Get_Board();
  std::vector<Candidate> out;
  const std::string ep = line.Get_EPSquare();
  for (int32_t i = 0; i < 64; ++i) {
    tav::csquare& sq = *board.Get_Square(i);
    if (sq.Get_ManColor() != color) continue;
    std::string targets = sq.Get_EligibleSquares();
    const std::string piece = sq.Get_Piece();
    const int32_t file = sq.Get_File();
    const int32_t rank = sq.Get_Rank();
    if (piece == "P" && ep.size() == 2) {
      int32_t ahead = color == 1 ? 1 : -1;
      for (int32_t df : {-1, 1}) {
        std::string name;
        name += static_cast<char>('a' + file - 1 + df);
        name += static_cast<char>('0' + rank + ahead);
        if (name == ep) targets += name;
      }
    }
    if (piece == "K" && sq.Get_ANSquare() == (color == 1 ? "e1" : "e8"))
      targets += color == 1 ? "g1c1" : "g8c8";
    for (size_t k = 0; k + 1 < targets.size(); k += 2) {
      std::string to = targets.substr(k, 2);
      char last = color == 1 ? '8' : '1';
      if (piece == "P" && to[1] == last) {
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

inline uint64_t Perft(tav::cgameline& line, int32_t color, int depth) {
  if (depth == 0) return 1;
  tav::cboard& board = *line.Get_Board();
  tav::cgamemove& executor = *line.Get_MoveExecutor();
  const std::string image = board.Get_BoardImage();
  const std::string castling = line.Get_CastlingFlags();
  const std::string ep = line.Get_EPSquare();
  uint64_t count = 0;
  for (const Candidate& c : Candidates(line, color)) {
    executor.Move(board.Get_Square(c.from), board.Get_Square(c.to), c.promote);
    if (executor.Get_PGNMove().empty()) continue;
    count += Perft(line, 3 - color, depth - 1);
    board.Let_BoardImage(image);
    line.Let_CastlingFlags(castling);
    line.Let_EPSquare(ep);
  }
  return count;
}

}  // namespace gametest
