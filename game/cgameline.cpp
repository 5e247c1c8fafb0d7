// A game line: its parts, rights and start position, the men played and placed on its board. Its
// movetext writer is in game/cgameline_movetext.cpp.
#include "game/cgameline.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "board/cboard.h"
#include "board/colors.h"
#include "board/csquare.h"
#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cgamemove.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "game/cpgntags.h"
#include "game/igamefile.h"
#include "game/itable.h"
#include "game/line_position.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "cgameline";
// How often the lines made while a file loads untraced let waiting window events run.
constexpr std::chrono::milliseconds kLoadEventsInterval{5};

// The board's 64 letters as the text of its image, read in place.
std::string_view letters_text(const cboard& board) {
  const board_letters& letters = letters_of(board);
  return std::string_view(letters.data(), letters.size());
}

// The squares a judged move writes, as bits (bit i for square i), its target among them.
uint64_t written_squares(const ruled_move& judged, int32_t to) {
  uint64_t squares = uint64_t{1} << (to & 63);
  for (int32_t i = 0; i < judged.writes.count; ++i)
    squares |= uint64_t{1} << (judged.writes.at[i].square & 63);
  return squares;
}

// The answers of the "Game Startup" dialog as it shows them for a start, which "Done" gives back
// untouched: "Startup position" shows White to make move 1, whatever it is handed; a manual
// set-up shows the side, the rights (their letters in any order), the en passant square only on
// the rank where the side to move may take (the sixth for White, the third for Black), the move
// number (1 at least) and the clock (0 at least).
struct startup_answers {
  int32_t setup = 0;
  int32_t color = kColorWhite;
  int32_t number = 1;
  int32_t clock = 0;
  unsigned rights = 0;
  std::string ep;
  bool operator==(const startup_answers&) const = default;
};

startup_answers shown_answers(int32_t setup, int32_t color, std::string_view castling,
                              std::string_view ep, int32_t number, int32_t clock) {
  startup_answers shown;
  shown.setup = setup;
  if (setup == 0) return shown;
  shown.color = color;
  shown.number = std::max(number, 1);
  shown.clock = std::max(clock, 0);
  for (const char c : castling) {
    const size_t right = std::string_view("KQkq").find(c);
    if (right != std::string_view::npos) shown.rights |= 1u << right;
  }
  const std::string square = lower_case(ep);
  const char rank = color == kColorWhite ? '6' : '3';
  if (square.size() == 2 && square[0] >= 'a' && square[0] <= 'h' && square[1] == rank)
    shown.ep = square;
  return shown;
}
}  // namespace

cgameline::cgameline() {
  SetTrace();
  Frame(trace_, kClass, "Class_Initialize", {}, [&] {
    FENString.clear();
    Comment.clear();
    WhiteCanOO = WhiteCanOOO = BlackCanOO = BlackCanOOO = true;
    CastlingFlags = castling_string();
    FirstMoveNumber = 1;
    FirstMoveColor = kColorWhite;
  });
}

// A line that was never freed (the game itself ends) releases its parts without painting or
// calling anything: they go with the line.
cgameline::~cgameline() {
  Frame(trace_, kClass, "Class_Terminate", {}, [] {});
}

void cgameline::SetTrace() {
  trace_ = trace_flag();
  // The line's parts take its flag with it, also while the line is being made, so that a call on
  // the line chooses one road for all of them (road).
  if (Board) Board->SetTrace();
  if (MoveList) MoveList->SetTrace();
  if (MoveExecutor) MoveExecutor->SetTrace();
}

CGame* cgameline::Get_Game() { return Game; }

void cgameline::Let_GamelineKey(const std::string& value) {
  GamelineKey = value;
  if (Game) Game->key_changed();
}
cboard* cgameline::Get_Board() { return Board.get(); }
bool cgameline::Get_PGNLoading() { return Game && Game->Get_PGNLoading(); }
iboardview* cgameline::board_view() { return Game ? Game->table() : nullptr; }
cmovelist* cgameline::Get_MoveList() { return MoveList.get(); }

void cgameline::Initialize(CGame* game) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    make_parts(game);
    ClearLine();
    do_events();
  });
}

void cgameline::initialize_built(CGame* game) {
  Frame(trace_, kClass, "Initialize", {}, [&] {
    make_parts(game);
    // The new board is empty already and the game's table shows none of the line: of ClearLine,
    // only the move list's clearing changes the line. A list just made has its header row and
    // nothing else, so its clearing only adds the empty first move row.
    Need(MoveList).Let_GridRows(2);
  });
}

void cgameline::make_parts(CGame* game) {
  Game = game;
  AXControl = Need(game).Get_AXControl();
  Board = std::make_unique<cboard>();
  Board->Setup(this);
  Board->InitControls(road());
  MoveList = std::make_unique<cmovelist>();
  MoveList->Initialize(this);
  do_events();
  MoveExecutor = std::make_unique<cgamemove>();
  MoveExecutor->Initialize(this);
  Initialized = true;
}

void cgameline::move_to_game(CGame* game, trace_road road) {
  Frame(trace_, kClass, "move_to_game", {}, [&] {
    Game = game;
    AXControl = Need(game).Get_AXControl();
    // The board stays this line's: untraced, telling it so again changes nothing.
    if (road.traced()) Need(Board).Setup(this);
    Need(Board).InitControls(this->road());
    Need(MoveList).bind_table();
  });
}

void cgameline::FreeObjects() {
  Frame(trace_, kClass, "FreeObjects", {}, [&] {
    if (MoveExecutor) MoveExecutor->FreeObjects();
    MoveExecutor.reset();
    if (MoveList) MoveList->FreeObjects();
    MoveList.reset();
    if (Board) Board->FreeObjects();
    Board.reset();
    AXControl = nullptr;
    Game = nullptr;
  });
}

trace_road cgameline::parts_road() const { return Board ? road().with(Board->road()) : road(); }

void cgameline::drop_parts() {
  MoveExecutor.reset();
  MoveList.reset();
  Board.reset();
  AXControl = nullptr;
  Game = nullptr;
}

// Lets the table handle the window events that wait while a line is made; a game without a table
// has none. While a file loads, the lines after the first one let them run only when
// kLoadEventsInterval has passed since a line last did: a file of thousands of variations makes a
// line each, and the window answers as well with events handled every few milliseconds.
void cgameline::do_events() {
  CGame& game = Need(Game);
  itable* table = game.table();
  if (!table) return;
  using clock = std::chrono::steady_clock;
  static thread_local clock::time_point last_events;
  const clock::time_point now = clock::now();
  if (Index > 1 && game.Get_PGNLoading() && now - last_events < kLoadEventsInterval) return;
  last_events = now;
  table->do_events();
}

void cgameline::redraw_captured() {
  Frame(trace_, kClass, "redraw_captured", {},
        [&] { Need(Need(Game).table()).DrawCapturedMen(Board.get()); });
}

void cgameline::show_comment(const std::string& text) {
  Frame(trace_, kClass, "show_comment", {}, [&] { Need(Need(Game).table()).Let_Comment(text); });
}

void cgameline::ClearLine() {
  Frame(trace_, kClass, "ClearLine", {}, [&] {
    Need(Board).ClearBoard();
    redraw_captured();
    Need(MoveList).ClearMovelist();
    MoveList->RestoreGrid();
    Comment.clear();
    show_comment(Comment);
  });
}

void cgameline::ShowGameLine() {
  Frame(trace_, kClass, "ShowGameLine", {}, [&] {
    Need(Board).ResetHighlight(road());
    Need(MoveList).RestoreGrid();
  });
}

void cgameline::Let_PGNBuffer(std::string value) {
  TrimInPlace(value);
  PGNBuffer = std::move(value);
}
void cgameline::Let_Comment(const std::string& value) { Comment = Trim(value); }

std::string cgameline::Get_Result() {
  return Frame(trace_, kClass, "Get_Result", {}, std::string(), [&](std::string& result) {
    if (Index != 1) return;
    result = Need(Need(Game).Get_PGNFile()).Get_PGNTags()->Get_TagValue(std::string("Result"));
  });
}

void cgameline::Let_Result(const std::string& value) {
  Frame(trace_, kClass, "Let_Result", {value}, [&] {
    if (Index != 1) return;
    std::string text = Trim(value);
    Need(Need(Need(Game).Get_PGNFile()).Get_PGNTags()).Let_TagValue(std::string("Result"), text);
    Need(MoveList).AddResult(text);
  });
}

// ---- castling rights and en passant square ----

// The texts are taken into the line's own buffers (the header's setters leave the same text as it
// is): a move sets them at every ply.
void cgameline::set_ep_square(std::string_view value) {
  if (value.empty()) value = "-";
  EPSquare.assign(value.data(), value.size());
}

void cgameline::set_castling_flags(std::string_view value) {
  // The rights follow the text wherever it changes (here and in StrikeCastlingFlag).
  CastlingFlags.assign(value.data(), value.size());
  // Each right is there when its letter is anywhere in the text.
  bool white_oo = false, white_ooo = false, black_oo = false, black_ooo = false;
  for (const char c : value) {
    white_oo = white_oo || c == 'K';
    white_ooo = white_ooo || c == 'Q';
    black_oo = black_oo || c == 'k';
    black_ooo = black_ooo || c == 'q';
  }
  WhiteCanOO = white_oo;
  WhiteCanOOO = white_ooo;
  BlackCanOO = black_oo;
  BlackCanOOO = black_ooo;
}

void cgameline::StrikeCastlingFlag(const std::string& letter) {
  if (letter == "K")
    WhiteCanOO = false;
  else if (letter == "Q")
    WhiteCanOOO = false;
  else if (letter == "k")
    BlackCanOO = false;
  else if (letter == "q")
    BlackCanOOO = false;
  CastlingFlags = castling_string();
}

std::string cgameline::castling_string() const {
  std::string s;
  if (WhiteCanOO) s += "K";
  if (WhiteCanOOO) s += "Q";
  if (BlackCanOO) s += "k";
  if (BlackCanOOO) s += "q";
  return s.empty() ? "-" : s;
}

// ---- board access ----

std::string cgameline::Get_Man(const square_arg& square) {
  return Frame(trace_, kClass, "Get_Man", {}, std::string(),
               [&](std::string& result) { result = Need(Board).Get_Man(square); });
}

void cgameline::Let_Man(const square_arg& square, const std::string& man) {
  Frame(trace_, kClass, "Let_Man", {man}, [&] {
    Need(Board).Let_Man(square, man);
    redraw_captured();
  });
}

int32_t cgameline::Get_ManColor(const square_arg& square) {
  return Frame(trace_, kClass, "Get_ManColor", {}, int32_t{0},
               [&](int32_t& result) { result = Need(Board).Get_ManColor(square); });
}

std::string cgameline::Get_BoardImage() {
  return Frame(trace_, kClass, "Get_BoardImage", {}, std::string(),
               [&](std::string& result) { result = Need(Board).Get_BoardImage(); });
}

void cgameline::Let_BoardImage(const std::string& image) {
  Frame(trace_, kClass, "Let_BoardImage", {}, [&] {
    Need(Board).Let_BoardImage(image);
    redraw_captured();
  });
}

void cgameline::ChessFontChanged() {
  Frame(trace_, kClass, "ChessFontChanged", {}, [&] {
    Need(Board).ChessFontChanged();
    redraw_captured();
  });
}

int32_t cgameline::Get_AbstractionType() {
  return Frame(trace_, kClass, "Get_AbstractionType", {}, int32_t{0},
               [&](int32_t& result) { result = Need(Board).Get_AbstractionType(); });
}

void cgameline::Let_AbstractionType(int32_t value) {
  Frame(trace_, kClass, "Let_AbstractionType", {value},
        [&] { Need(Board).Let_AbstractionType(value); });
}

// ---- playing and placing men ----

void cgameline::ManMoved(const std::string& source_square, const std::string& source_man,
                         const std::string& target_square, const std::string& target_man) {
  Frame(trace_, kClass, "ManMoved", {source_square, source_man, target_square, target_man}, [&] {
    if (!(source_man.empty() && target_man.empty())) {
      if (!source_square.empty() && target_square.empty()) {
        RemovePiece(source_square);
      } else if (!source_square.empty() && !target_square.empty()) {
        MovePiece(source_square, target_square, "", "", "");
      } else if (source_square.empty() && !target_square.empty()) {
        PlacePiece(source_man, target_square);
      }
    }
    redraw_captured();
  });
}

template <class Play>
int32_t cgameline::guard_move(std::initializer_list<trace_value> values, Play&& play) {
  // The record of a move already played on the board, so that an error after the play can take
  // it back; and whether the procedure ran to its end.
  std::shared_ptr<cmovedetail> played;
  bool completed = false;
  const int32_t result = Frame(trace_, kClass, "MovePiece", values, int32_t{0}, [&](int32_t& res) {
    res = play(played);
    completed = true;
  });
  if (completed) return result;
  // An error stopped the move: it is refused, and a move played on the board is taken back.
  if (played) Frame(trace_, kClass, "MovePiece", {}, [&] { put_line_at(*this, *played, 0); });
  return 1;
}

int32_t cgameline::MovePiece(const std::string& from_square, const std::string& to_square,
                             const std::string& promote_to, const std::string& comment,
                             const std::string& opinion) {
  return guard_move(
      {from_square, to_square, promote_to}, [&](std::shared_ptr<cmovedetail>& played) {
        if (Need(Game).Get_GameMode() != kelgmPlay) {
          place_moved_man(from_square, to_square);
          return 0;
        }
        return play_move(from_square, to_square, promote_to, comment, opinion, road(), played);
      });
}

int32_t cgameline::play_judged_move(const ruled_move& judged, int32_t from_square,
                                    int32_t to_square, std::string_view promote_to,
                                    std::string_view comment, std::string_view opinion) {
  const trace_road way = road();
  cboard* board = Board.get();
  csquare* from = board ? board->square_by_index(from_square) : nullptr;
  csquare* to = board ? board->square_by_index(to_square) : nullptr;
  // A traced line, squares it does not have (a square of no index is named by none), or a board
  // whose squares are not all open (its traced making stopped by an error, so that its letters
  // need not be those the reader judged on) take MovePiece's own road, which judges the move
  // again.
  if (way.traced() || !from || !to || board->letters_view().empty())
    return MovePiece(std::string(from ? square_name_of(from_square) : std::string_view()),
                     std::string(to ? square_name_of(to_square) : std::string_view()),
                     std::string(promote_to), std::string(comment), std::string(opinion));
  const std::string_view from_name = square_name_of(from_square);
  const std::string_view to_name = square_name_of(to_square);
  return guard_move({}, [&](std::shared_ptr<cmovedetail>& played) {
    if (Need(Game).Get_GameMode() != kelgmPlay) {
      place_moved_man(std::string(from_name), std::string(to_name));
      return 0;
    }
    return play_judged(judged, *from, *to, from_name, to_name, promote_to, comment, opinion, way,
                       played);
  });
}

void cgameline::place_moved_man(const std::string& from_square, const std::string& to_square) {
  // A man put back on its own square stays there.
  csquare* same = Need(Board).Get_Square(Trim(from_square));
  if (same && same == Board->Get_Square(Trim(to_square))) return;
  std::string man = Get_Man(Trim(from_square));
  PlacePiece(man, to_square);
  RemovePiece(from_square);
}

// The line's flag stands for its parts': they are made with it and told with it (SetTrace). Its
// move list's cells take the module's flag as they are made: one that traced joins the road.
trace_road cgameline::road() const {
  return road_of({trace_, MoveList && MoveList->cells_traced()});
}

int32_t cgameline::play_move(const std::string& from_square, const std::string& to_square,
                             const std::string& promote_to, const std::string& comment,
                             const std::string& opinion, trace_road road,
                             std::shared_ptr<cmovedetail>& played) {
  cboard& board = Need(Board);
  if (road.untraced()) {
    // Untraced, the move is judged here, once, on the board's letters with the line's rights and
    // en passant square, and the executor plays that judgement.
    csquare& from = Need(board.square_named(from_square));
    csquare& to = Need(board.square_named(to_square));
    const ruled_move judged =
        rule_move(letters_of(board), from.Get_SquareIndex(), to.Get_SquareIndex(), promote_to,
                  {CastlingFlags, EPSquare, true});
    return play_judged(judged, from, to, from_square, to_square, promote_to, comment, opinion, road,
                       played);
  }
  auto record = cmovedetail::make();
  record->set_squares(road, from_square, to_square);
  record->Let_PromoteTo(promote_to);
  record->Let_BeforeImage(0, Get_BoardImage());
  record->set_rights(road, 0, CastlingFlags, EPSquare);
  record->Let_Opinion(opinion);
  record->Let_Comment(comment);
  csquare* from = board.Get_Square(from_square);
  csquare* to = board.Get_Square(to_square);
  int32_t color = Need(from).Get_ManColor();
  Need(to);
  Need(MoveExecutor).Move(from, to, promote_to, road);
  const std::string& text = MoveExecutor->pgn_move();
  if (text.empty()) return 1;
  played = record;
  record->Let_MoveColor(color);
  record->Let_PGNMove(text);
  record->Let_KingStatus(MoveExecutor->Get_KingStatus());
  record->Let_BeforeImage(1, Get_BoardImage());
  record->set_rights(road, 1, CastlingFlags, EPSquare);
  std::string castling = CastlingFlags;
  const int32_t refused = Need(MoveList).AddRecord(record, road);
  // A move the list refused has already been taken back with its rights and square.
  if (refused == 0) Let_CastlingFlags(castling);
  return refused;
}

int32_t cgameline::play_judged(const ruled_move& judged, csquare& from, csquare& to,
                               std::string_view from_name, std::string_view to_name,
                               std::string_view promote_to, std::string_view comment,
                               std::string_view opinion, trace_road road,
                               std::shared_ptr<cmovedetail>& played) {
  cboard& board = Need(Board);
  auto record = cmovedetail::make();
  // The record, just made, traces as the module does: untraced, its texts are set without trace
  // values and its images packed straight from the board's letters.
  record->begin_played(from_name, to_name, letters_text(board), CastlingFlags, EPSquare, promote_to,
                       comment, opinion);
  const int32_t color = from.Get_ManColor();
  cgamemove& executor = Need(MoveExecutor);
  executor.play_judged(from, to, judged, promote_to, road);
  const std::string& text = executor.pgn_move();
  if (text.empty()) return 1;
  played = record;
  // The move wrote only the squares it names (a promotion's new man on its target).
  record->end_played(color, text, executor.Get_KingStatus(), letters_text(board),
                     written_squares(judged, to.Get_SquareIndex()), CastlingFlags, EPSquare);
  const int32_t refused = Need(MoveList).AddRecord(record, road);
  // A move the list refused has already been taken back with its rights and square; one it took
  // leaves the line at the rights after it, as its record keeps them.
  if (refused == 0) Let_CastlingFlags(record->castling_view(1));
  return refused;
}

void cgameline::PlacePiece(const std::string& man, const std::string& square) {
  Frame(trace_, kClass, "PlacePiece", {man, square}, [&] { Let_Man(Trim(square), Trim(man)); });
}

void cgameline::RemovePiece(const std::string& square) {
  Frame(trace_, kClass, "RemovePiece", {square}, [&] { Let_Man(Trim(square), ""); });
}

// ---- start position ----

void cgameline::StartPlay() {
  Frame(trace_, kClass, "StartPlay", {}, [&] {
    const setup_start seen = std::exchange(setup_seen_, setup_start{});
    const bool played = Need(MoveList).was_played();
    if (BoardSetup == 1 && !played) {
      Need(SetupFEN).Let_B64Board(Need(Board).Get_BoardImage());
      return;
    }
    bool board_changed = false;
    if (seen.noted) {
      const auto shown = Need(Game).Get_CurrentGameLine();
      board_changed = !shown || shown->Get_Index() != seen.shown_index ||
                      letters_text(Need(shown->Get_Board())) != seen.image;
    }
    if (board_changed || seen.answers_changed) start_again_from_board();
  });
}

void cgameline::note_setup_start() {
  setup_seen_ = setup_start{};
  if (!Game || !Game->has_current_line()) return;
  const auto shown = Game->Get_CurrentGameLine();
  const cboard* board = shown->Get_Board();
  if (!board) return;
  setup_seen_.noted = true;
  setup_seen_.shown_index = shown->Get_Index();
  setup_seen_.image = letters_text(*board);
}

void cgameline::start_again_from_board() {
  CGame& game = Need(Game);
  const auto shown = game.Get_CurrentGameLine();
  const std::string image = shown ? shown->Get_BoardImage() : Get_BoardImage();
  cmovelist& list = Need(MoveList);
  list.ClearMovelist();
  FENString.clear();
  // Men set by hand start from a FEN of their own; the standard position chosen as such needs none.
  if (BoardSetup != 0 || image != kStartImage) {
    BoardSetup = 1;
    if (!SetupFEN) SetupFEN = std::make_shared<cfen>();
    SetupFEN->Let_BoardSetup(1);
    SetupFEN->Let_B64Board(image);
    SetupFEN->Let_ColorToMove(FirstMoveColor);
    SetupFEN->Let_CastlingFlags(CastlingFlags);
    // An en passant square only where the side to move may take, as the dialog offers it.
    Let_EPSquare(shown_answers(1, FirstMoveColor, "", EPSquare, 1, 0).ep);
    SetupFEN->Let_EPSquare(EPSquare == "-" ? "" : EPSquare);
    SetupFEN->Let_FullMoves(FirstMoveNumber);
  } else {
    Let_CastlingFlags("KQkq");
    Let_EPSquare("");
  }
  if (game.Get_CurrentGameLine().get() != this) game.SelectGameLine(Index);
  Let_BoardImage(image);
  list.InitFirstRow();
  list.RestoreGrid();
  game.Let_Changed(true);
}

void cgameline::EditBoardSetup() {
  Frame(trace_, kClass, "EditBoardSetup", {}, [&] {
    if (!SetupFEN) SetupFEN = std::make_shared<cfen>();
    const cfen before = *SetupFEN;
    const startup_answers shown = shown_answers(BoardSetup, FirstMoveColor, CastlingFlags, EPSquare,
                                                FirstMoveNumber, before.Get_FiftyMoveClock());
    SetupFEN->Edit(this);
    if (Need(MoveList).was_played()) {
      // A line played keeps its start and moves unless an answer changed; the FEN object keeps
      // the start it had, not the position after the moves that it was handed.
      const cfen& given = *SetupFEN;
      if (shown_answers(given.Get_BoardSetup(), given.Get_ColorToMove(), given.Get_CastlingFlags(),
                        given.Get_EPSquare(), given.Get_FullMoves(),
                        given.Get_FiftyMoveClock()) == shown) {
        *SetupFEN = before;
        return;
      }
      setup_seen_.answers_changed = true;
    }
    BoardSetup = SetupFEN->Get_BoardSetup();
    if (BoardSetup == 1) Need(Game).Let_Changed(true);
    FirstMoveColor = SetupFEN->Get_ColorToMove();
    EPSquare = SetupFEN->Get_EPSquare();
    Let_CastlingFlags(SetupFEN->Get_CastlingFlags());
    FirstMoveNumber = SetupFEN->Get_FullMoves();
    // A line without moves starts from the side and number chosen.
    Need(MoveList).lay_first_row_again();
  });
}

void cgameline::SetStartingPosition() {
  Frame(trace_, kClass, "SetStartingPosition", {}, [&] {
    ClearLine();
    Need(Board).SetStartingPosition();
    redraw_captured();
    FirstMoveNumber = 1;
    FirstMoveColor = kColorWhite;
    Need(MoveList).InitFirstRow();
    MoveList->RestoreGrid();
  });
}

void cgameline::NewGame() {
  Frame(trace_, kClass, "NewGame", {}, [&] {
    ClearLine();
    EditBoardSetup();
    if (BoardSetup == 0) {
      Need(Board).SetStartingPosition();
      Need(Game).Let_GameMode(kelgmPlay);
    } else if (BoardSetup == 1) {
      Need(Board).ClearBoard();
      Need(Game).Let_GameMode(kelgmSetup);
    }
    redraw_captured();
    Need(MoveList).InitFirstRow();
    MoveList->RestoreGrid();
  });
}

}  // namespace tav
