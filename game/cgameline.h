// A game line: the main line (index 1, key "MAIN") or one variation (a four-digit key). It owns its
// board, move list and move executor, keeps the settings of its start position, its castling rights
// and en passant square, the comment before its first move and a link to the line it branches from,
// and writes its own movetext.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "board/iboardview.h"
#include "shared/bstatic.h"
#include "shared/road.h"
#include "shared/tracevalue.h"

namespace tav {

class CGame;
class cboard;
class cfen;
class cgamemove;
class csquare;
class cmovecell;
class cmovedetail;
class cmovelist;
class tavrel;
struct ruled_move;

// Whether a text is the value: the rights and the en passant square are a few letters, compared
// one by one (a call to compare so few costs more than the comparison).
inline bool same_text(std::string_view text, std::string_view value) {
  if (text.size() != value.size()) return false;
  for (size_t i = 0; i < value.size(); ++i)
    if (text[i] != value[i]) return false;
  return true;
}

// The four-digit key of a number, its last four digits with leading zeros ("0002"; 10000 gives
// "0000"): the key of a variation line in the game (CGame::Get_UniqueKey), in the loader's buffers
// and in a saved file's line marks.
inline std::string four_digit_key(int32_t number) {
  std::string digits = "0000" + std::to_string(number);
  return digits.substr(digits.size() - 4);
}

// The line is its board's owner: it answers for its game's loading flag and table.
class cgameline final : public std::enable_shared_from_this<cgameline>, public iboardowner {
 public:
  cgameline();
  ~cgameline();
  cgameline(const cgameline&) = delete;
  cgameline& operator=(const cgameline&) = delete;

  std::string Get_FENString() const { return FENString; }
  void Let_FENString(const std::string& value) { FENString = value; }
  // The game's "Result" tag on the main line; "" on a variation.
  std::string Get_Result();
  // Main line only: the trimmed text becomes the "Result" tag and the move list's result cell.
  void Let_Result(const std::string& value);
  void FreeObjects();
  // The road of freeing the line: its own, traced also where its board or a square of it traces.
  trace_road parts_road() const;
  // Untraced, FreeObjects for a line that goes with all the lines of its game at once
  // (CGame::drop_lines): its parts end with it, without freeing their own parts one by one first.
  // Nothing of them paints or is asked for again, and the line is left as FreeObjects leaves it.
  void drop_parts();
  // Play begins on the main line. A line not yet played that was set up by hand starts from the
  // board as it now stands. A line played keeps its start and every move, unless set-up mode
  // changed the board shown or the "Game Startup" answers: the board as it stands is then the
  // start of a new game, its moves and variations cleared.
  void StartPlay();
  // Runs the "Game Startup" dialog through the line's FEN object and takes its answers. On a line
  // played, answers that change nothing are not taken, so the start and the moves stay as they
  // are.
  void EditBoardSetup();
  // Set-up mode begins on the game of this main line: the board shown (the current line's) is
  // noted, for StartPlay to tell whether set-up changed it. No frame: it writes nothing.
  void note_setup_start();
  int32_t Get_FirstMoveNumber() const { return FirstMoveNumber; }
  void Let_FirstMoveNumber(int32_t value) { FirstMoveNumber = value; }
  int32_t Get_FirstMoveColor() const override { return FirstMoveColor; }
  void Let_FirstMoveColor(int32_t value) { FirstMoveColor = value; }
  // The movetext from the cell (row, col) on, in save format 0 (import), 1 (export) or 2 (KEL).
  // `complete`, when given, turns false when a variation could not be written; the text then leaves
  // out that variation only.
  std::string Get_SaveBuffer(int32_t row, int32_t col, int32_t format, bool* complete = nullptr);
  std::string Get_PGNBuffer() const { return PGNBuffer; }
  void Let_PGNBuffer(std::string value);
  std::string Get_GamelineKey() const { return GamelineKey; }
  // The game that holds the line learns of the new key.
  void Let_GamelineKey(const std::string& value);
  // The parent line of a variation while the game holds it; none for the main line.
  std::shared_ptr<cgameline> Get_BackLine() const { return BackLine.lock(); }
  void Let_BackLine(const std::shared_ptr<cgameline>& line) { BackLine = line; }
  std::string Get_Comment() const { return Comment; }
  void Let_Comment(const std::string& value);
  void ShowGameLine();
  int32_t Get_Index() const { return Index; }
  void Let_Index(int32_t value) { Index = value; }
  CGame* Get_Game();
  std::string Get_EPSquare() const override { return EPSquare; }
  // An empty text is stored as "-". A move sets the rights and the square at every ply, mostly to
  // what they are: the same text is seen here, without a call.
  void Let_EPSquare(std::string_view value) {
    if (!same_text(EPSquare, value.empty() ? std::string_view("-") : value)) set_ep_square(value);
  }
  std::string Get_CastlingFlags() const { return CastlingFlags; }
  void Let_CastlingFlags(std::string_view value) {
    if (!same_text(CastlingFlags, value)) set_castling_flags(value);
  }
  // Clears one right ("K", "Q", "k" or "q") and rebuilds the text in the order K, Q, k, q.
  void StrikeCastlingFlag(const std::string& letter);
  std::string Get_Man(const square_arg& square);
  void Let_Man(const square_arg& square, const std::string& man);
  int32_t Get_ManColor(const square_arg& square);
  std::string Get_BoardImage();
  void Let_BoardImage(const std::string& image);
  void ChessFontChanged();
  void ClearLine();
  int32_t Get_AbstractionType();
  void Let_AbstractionType(int32_t value);
  tavrel* Get_tavrel() const { return AXControl; }
  // The control's board-changed notification: removes, moves or places a man.
  void ManMoved(const std::string& source_square, const std::string& source_man,
                const std::string& target_square, const std::string& target_man);
  void SetTrace();
  cmovelist* Get_MoveList();
  cboard* Get_Board() override;
  bool Get_PGNLoading() override;
  iboardview* board_view() override;
  int32_t Get_BoardSetup() const { return BoardSetup; }
  cfen* Get_SetupFEN() const { return SetupFEN.get(); }
  cgamemove* Get_MoveExecutor() const { return MoveExecutor.get(); }
  void Initialize(CGame* game);
  // The untraced road of Initialize for a line of the game a file is built on, which no view
  // shows (CGame::create_built_line): the line is left as Initialize leaves it there, without
  // clearing the parts it has just made.
  void initialize_built(CGame* game);
  // The line goes to another game (a loaded game's lines go from the loader's game to the game
  // shown): the line, its board and its move list take that game and its table. `road` is the
  // road of the move, the line's parts' included.
  void move_to_game(CGame* game, trace_road road);
  // Play mode: 0 when the move was played and recorded, 1 when it was refused. Set-up mode: moves
  // the man without rules and answers 0.
  int32_t MovePiece(const std::string& from_square, const std::string& to_square,
                    const std::string& promote_to, const std::string& comment,
                    const std::string& opinion);
  // MovePiece in play mode for a move the rules judged already on this line's letters, rights and
  // en passant square (rule_move, board/letterrules.h, as a load reads it), its squares given by
  // index 0 to 63: played and recorded as MovePiece plays it untraced, without judging it again
  // nor looking its squares up by name. A traced line judges it again.
  int32_t play_judged_move(const ruled_move& judged, int32_t from_square, int32_t to_square,
                           std::string_view promote_to, std::string_view comment,
                           std::string_view opinion);
  // The castling rights and en passant square, read in place until the line's next move.
  const std::string& castling_flags() const { return CastlingFlags; }
  const std::string& ep_square() const { return EPSquare; }
  // The road of a call on this line, chosen where the call enters and handed down: a move
  // (MovePiece, a user's or a file's), a selection (cmovelist::SelectCell, ShowGameLine,
  // CGame::SelectGameLine, CTblBoard::refresh_highlight), the board's labels linked
  // (cboard::InitControls, from Initialize and move_to_game) and the set-up check
  // (cboard::Get_PositionState, from tavrel::popM1C_Click and a file's start position). The line,
  // its board and the board's checker, its executor and its move list take their trace flag
  // together (as the line is made, and by SetTrace), so the line's flag stands for all of them,
  // joined by the move list's cells once one of them traced (cmovelist::cells_take_trace).
  // Untraced, a move is judged once on the board's letters (play_move; a file's comes judged by
  // the SAN reader, play_judged_move) and played by square index (cgamemove::play_judged), its
  // squares found without a frame (cboard::square_named, square_by_index) and its record filled in
  // two calls (cmovedetail::begin_played, end_played, the image after it packed from the squares
  // it wrote); while a game is built, the board takes a move's letters at once
  // (cboard::write_while_building) and a file's move goes into the list in one step
  // (cmovelist::append_white_row, fill_black_cell, cmovecell::take), the grid being written at
  // the end of the load a block of cells at a time (cmovelist::restore_by_blocks,
  // igridview::write_cells, renew_rows); the added cell is selected once, a highlight's reset
  // with no square highlighted is skipped and a set-up is checked on the letters.
  trace_road road() const;
  void PlacePiece(const std::string& man, const std::string& square);
  void RemovePiece(const std::string& square);
  void SetStartingPosition();
  void NewGame();
  std::string Get_Module() const { return "cgameline"; }

 private:
  std::string save_buffer_export(int32_t row, int32_t col, bool& complete);
  std::string save_buffer_import(int32_t row, int32_t col, bool& complete);
  static std::string crlf_right(const std::string& text);
  static std::string crlf_left(const std::string& text);
  static std::string strip_check_and_mate(const std::string& move);
  std::string variation_text(const cmovedetail& record, int32_t format, bool& complete);
  // The text of the variation that branches at a variation cell; false when there is none to write
  // (a variation whose line is gone or cannot be written also marks the text incomplete).
  bool cell_variation(const cmovecell& cell, int32_t format, bool& complete, std::string& text);
  std::string castling_string() const;
  // The board as it stands (the current line's) becomes this line's start, with the side, number,
  // rights and en passant square the line holds: the moves and variations go, as at a new game.
  void start_again_from_board();
  // Let_EPSquare and Let_CastlingFlags for a text that differs from the line's.
  void set_ep_square(std::string_view value);
  void set_castling_flags(std::string_view value);
  // The first part of Initialize: the game, the board, the move list and the executor.
  void make_parts(CGame* game);
  void do_events();
  void redraw_captured();
  void show_comment(const std::string& text);
  // MovePiece's frame around `play` (a call that answers 0 when the move was taken): an error
  // that stops it refuses the move, and takes back a move already played on the board (`played`
  // gets its record once it is there).
  template <class Play>
  int32_t guard_move(std::initializer_list<trace_value> values, Play&& play);
  // The two halves of MovePiece. Set-up mode: the man goes to the target square without rules.
  // Play mode: the move is judged, played and recorded, 0 when taken and 1 when refused.
  void place_moved_man(const std::string& from_square, const std::string& to_square);
  // Play mode on the road of the line's objects: traced, through the squares named as its trace
  // shows; untraced, judged on the board's letters and played as judged (play_judged).
  int32_t play_move(const std::string& from_square, const std::string& to_square,
                    const std::string& promote_to, const std::string& comment,
                    const std::string& opinion, trace_road road,
                    std::shared_ptr<cmovedetail>& played);
  // The untraced play of a judged move between two squares of the line's board, named `from_name`
  // and `to_name` in its record, and its record filled in one call before and one after it.
  int32_t play_judged(const ruled_move& judged, csquare& from, csquare& to,
                      std::string_view from_name, std::string_view to_name,
                      std::string_view promote_to, std::string_view comment,
                      std::string_view opinion, trace_road road,
                      std::shared_ptr<cmovedetail>& played);

  tavrel* AXControl = nullptr;
  CGame* Game = nullptr;
  std::unique_ptr<cboard> Board;
  std::unique_ptr<cmovelist> MoveList;
  std::weak_ptr<cgameline> BackLine;
  int32_t Index = 0;
  std::string GamelineKey;
  std::string PGNBuffer;
  int32_t BoardSetup = 0;
  std::string FENString;
  int32_t FirstMoveColor = 1;
  std::string EPSquare;
  std::string CastlingFlags;
  int32_t FirstMoveNumber = 1;
  std::string Comment;
  bool Initialized = false;
  std::shared_ptr<cfen> SetupFEN;
  bool WhiteCanOO = true;
  bool WhiteCanOOO = true;
  bool BlackCanOO = true;
  bool BlackCanOOO = true;
  std::unique_ptr<cgamemove> MoveExecutor;
  // What set-up mode began from, kept until play begins again.
  struct setup_start {
    bool noted = false;
    int32_t shown_index = 0;       // the current line when set-up began
    std::string image;             // its board then
    bool answers_changed = false;  // on a line played, "Game Startup" answers were taken
  };
  setup_start setup_seen_;
  bool trace_ = false;
};

}  // namespace tav
