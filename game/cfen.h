// The start position of a game line as the six fields of a FEN record, with the start-up kind
// chosen in the "Game Startup" dialog (0 starting position, 1 manual setup). Converts between the
// FEN tag text ("[FEN \"...\"]"), the FEN board ("rnbqkbnr/pppppppp/8/...") and the 64-character
// board image.
//
// Nothing is validated here: a malformed FEN board gives a malformed image (any length), which only
// ever reaches a board through the board's length-safe image setter.
#pragma once

#include <cstdint>
#include <string>

namespace tav {

class cgameline;

class cfen {
 public:
  cfen();   // the defaults of clear_mvars
  ~cfen();  // nothing to do

  int32_t Get_BoardSetup() const { return mvarBoardSetup; }
  void Let_BoardSetup(int32_t value) { mvarBoardSetup = value; }

  // The start-up edit of a game line: takes the line's start settings and asks the line's user
  // (the "Game Startup" dialog), whose answers are kept unless it was cancelled. Keeps no
  // reference to the line.
  void Edit(cgameline* line);

  // The standard initial position "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1".
  void SetStartingPosition();
  // The defaults of a new object (start-up kind and stored tag text untouched).
  void ClearBoard();

  std::string Get_CastlingFlags() const { return mvarCastlingFlags; }
  void Let_CastlingFlags(const std::string& value) { mvarCastlingFlags = value; }

  std::string Get_EPSquare() const { return mvarEPSquare; }
  void Let_EPSquare(const std::string& value);  // stored in lower case

  int32_t Get_FiftyMoveClock() const { return mvarFiftyMoveClock; }
  void Let_FiftyMoveClock(int32_t value) { mvarFiftyMoveClock = value; }

  int32_t Get_FullMoves() const { return mvarFullMoves; }
  void Let_FullMoves(int32_t value) { mvarFullMoves = value; }

  // Builds the tag from the fields and returns it.
  std::string Get_FENString();
  // Stores the tag text and reads its fields; missing trailing fields keep their values.
  void Let_FENString(const std::string& value);

  int32_t Get_ColorToMove() const { return mvarColorToMove; }
  void Let_ColorToMove(int32_t value) { mvarColorToMove = value; }

  std::string Get_B64Board() const { return mvarB64Board; }
  // Stores the image (an empty text as 64 blanks) and rebuilds the FEN board from it.
  void Let_B64Board(const std::string& value);

  std::string Get_FENBoard() const { return mvarFENBoard; }
  // Stores the FEN board (an empty text as "8/8/8/8/8/8/8/8") and rebuilds the image from it.
  void Let_FENBoard(const std::string& value);

  std::string Get_Module() const { return "cfen"; }

 private:
  void clear_mvars();
  void fen_string_parse();
  void fen_string_build();
  static std::string wbc_to_wb(int32_t color);
  static int32_t wb_to_wbc(const std::string& text);
  static std::string fenboard_to_b64board(const std::string& fen_board);
  static std::string b64board_to_fenboard(const std::string& image);

  bool trace_ = false;  // never set: the FEN object writes no entry or exit lines

  std::string mvarB64Board;
  std::string mvarFENString;
  std::string mvarFENBoard;
  int32_t mvarBoardSetup = 0;
  int32_t mvarColorToMove = 0;
  std::string mvarCastlingFlags;
  std::string mvarEPSquare;
  int32_t mvarFullMoves = 0;
  int32_t mvarFiftyMoveClock = 0;
};

}  // namespace tav
