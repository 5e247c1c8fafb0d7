// The game: owner of the chess table and of the game lines.
#pragma once

#include <memory>

namespace tavrel {

class ctbl;

class CGame {
 public:
  CGame();
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // The game's chess table, made with the game and kept for its life.
  ctbl* Get_tbl();
  // True while a game file is being loaded into the game.
  bool Get_PGNLoading();
  void Let_PGNLoading(bool value);

 private:
  std::unique_ptr<ctbl> tbl_;
  bool PGNLoading = false;
};

}  // namespace tavrel
