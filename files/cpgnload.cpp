#include "files/cpgnload.h"

#include <cstring>
#include <limits>
#include <unordered_set>

#include "board/cboard.h"
#include "board/csquare.h"
#include "board/letterrules.h"
#include "files/cpgnfile.h"
#include "files/cpgnmove.h"
#include "files/kel.h"
#include "game/cpgntags.h"
#include "game/CGame.h"
#include "game/cfen.h"
#include "game/cgameline.h"
#include "game/cmovecell.h"
#include "game/cmovedetail.h"
#include "game/cmovelist.h"
#include "game/itable.h"
#include "game/iuser.h"
#include "platform/sys/sysfiles.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"
#include "shared/text.h"

namespace tav {

namespace {

constexpr const char* kClass = "cpgnload";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the board shows the image; on the untraced road, its squares' letters are compared
// without making the board's image.
bool holds_image(cboard& board, const std::string& image, bool traced) {
  if (traced) return board.Get_BoardImage() == image;
  const board_letters& letters = letters_of(board);
  return image.size() == letters.size() &&
         std::memcmp(image.data(), letters.data(), letters.size()) == 0;
}

// The board's image into `image`; on the untraced road, copied from its squares' letters into
// the text's own room.
void image_of(cboard& board, bool traced, std::string& image) {
  if (traced) {
    image = board.Get_BoardImage();
    return;
  }
  const board_letters& letters = letters_of(board);
  image.assign(letters.data(), letters.size());
}

// Puts the image on the board unless it stands there already (each man set is a new man object).
void set_image(cboard& board, const std::string& image, bool traced) {
  if (!holds_image(board, image, traced)) board.Let_BoardImage(image);
}

// A game line writes an en passant capture with the mark " e.p." behind its target, before any
// check or mate sign ("exd6 e.p.+"); the move reader takes the move without it.
std::string without_ep_mark(std::string move) {
  const size_t at = move.find(" e.p.");
  if (at != std::string::npos) move.erase(at, 5);
  return move;
}

// Whether the tag set's setter keeps the value as given: with no blank at either end, nor a quote
// at either end of a value longer than one character, it has nothing to trim. The tag set then
// stores under the name what it reads from the tag pair written of that name and value.
bool set_as_given(std::string_view value) {
  if (value.empty()) return true;
  if (value.front() == ' ' || value.back() == ' ') return false;
  return value.size() == 1 || (value.front() != '"' && value.back() != '"');
}

std::string joined(const std::string& a, const std::string& b) {
  return a.empty() ? b : a + " " + b;
}

constexpr size_t kStartBytes = 4096;

// Whether the start of a file already shows that it is refused: a text file whose first 1000
// characters after its byte-order mark and leading blanks are not all allowed (a KEL file's text
// is looked at once the record is read).
bool refused_at_start(std::string_view start) {
  if (start.substr(0, 4) == "PLXA") return false;
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  while (!start.empty() && start.front() == ' ') start.remove_prefix(1);
  return !cpgnload::is_text_file(start.substr(0, 1000));
}

}  // namespace

cpgnload::cpgnload() = default;
cpgnload::~cpgnload() = default;

// ---- the load ----

int32_t cpgnload::LoadPGNFile(const std::string& file_name, cpgnfile* facade, trace_road road) {
  return Frame(false, kClass, "LoadPGNFile", {file_name}, int32_t{1}, [&](int32_t& result) {
    PGNFile = facade;
    load_road_ = road;
    SourceFile = file_name;
    // Only a regular file is read (a FIFO or a device would wait or never end), its start is
    // looked at before the rest is read, and a file too large is not read at all.
    std::string bytes;
    if (!plat::sys::ReadRegularFile(
            file_name, bytes, kMaxFileBytes, kStartBytes,
            [](std::string_view start) { return !refused_at_start(start); }) ||
        bytes.empty())
      return;
    result = load_file_bytes(bytes);
  });
}

int32_t cpgnload::load_pgn_text(const std::string& bytes, cpgnfile* facade, trace_road road) {
  return Frame(false, kClass, "load_pgn_text", {}, int32_t{1}, [&](int32_t& result) {
    PGNFile = facade;
    load_road_ = road;
    if (bytes.empty()) return;
    result = load_file_bytes(bytes);
  });
}

int32_t cpgnload::load_file_bytes(const std::string& bytes) {
  if (bytes.size() > kMaxFileBytes) return 1;
  // A file that begins with the record signature is a KEL file: its record carries the PGN text.
  if (bytes.compare(0, 4, "PLXA") == 0) {
    detected_type_ = kelsfKEL;
    return load_bytes(kel::kel_to_pgn(bytes));
  }
  detected_type_ = -1;
  return load_bytes(bytes);
}

int32_t cpgnload::load_bytes(std::string_view bytes) {
  CGame& game = Need(Game);
  cpgnfile& facade = Need(PGNFile);
  if (detected_type_ < 0) {
    std::string_view t = bytes;
    if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    detected_type_ = file_type(t);
  }
  if (prepare_text(bytes, Text, &game.user()) != 0) return 1;
  if (build_gameline_buffers(Text.movetext, Buffers) != 0) return 1;
  // The buffers hold the movetext now; its memory serves the copies the build makes of them.
  std::string().swap(Text.movetext);
  if (!check_fen(Text, main_first_color_)) return 1;

  // The whole game is built once, on a game of the loader's own that no view shows: a file that
  // is refused leaves the game shown as it was, and a half-built game is never shown. A file whose
  // reading stops (a move that cannot be played, a bracket or brace without its closer) is handed
  // over with what was read before the stop. The build game has a table like the game shown, with
  // nothing bound, and asks the same user.
  CGame scratch(game.table_maker(), game.shared_user());
  scratch.Initialize(nullptr, std::make_unique<cpgnfile>());
  // Nothing of the scratch game outlives it, also when a step fails.
  struct scratch_cleanup {
    cpgnload& loader;
    CGame& scratch;
    ~scratch_cleanup() {
      loader.release_build_state();
      // Handed over, the scratch game holds no line, and its tags go with it.
      if (scratch.Get_GameLines() > 0) scratch.ClearGame();
    }
  } done{*this, scratch};
  if (!run(scratch, *Need(scratch.Get_PGNFile()).Get_PGNTags())) return 1;
  release_build_state();

  hand_over(scratch, game, Need(facade.Get_PGNTags()));
  facade.Let_FileType(detected_type_);
  game.SelectGameLine(1);
  game.Let_GameMode(kelgmPlay);
  return 0;
}

void cpgnload::hand_over(CGame& built, CGame& game, cpgntags& tags) {
  Frame(false, kClass, "hand_over", {}, [&] {
    // The game shown is marked as loading while it changes hands, so that neither the old lines
    // going nor the new ones binding paint: the board, the captured men, the comment and the grid
    // are drawn once, when the main line is shown.
    const CGame::pgn_build building(game, !load_traced_);
    // A comment typed into the box belongs to the game that goes.
    if (itable* table = game.table()) table->Let_CommentChanged(false);
    // Untraced, the lines that go are let go at once: none of them is shown again, and their
    // parts end with them. The old tags are not set back to the roster first: the swap below
    // hands them to the built game, which ends with them.
    if (load_road_.with(game.lines_road()).traced())
      game.clear_lines();
    else
      game.drop_lines();
    // The tags read, as they were stored on the built game, in their order; the built game takes
    // the old ones, which go with it.
    tags.swap_tags(Need(Need(built.Get_PGNFile()).Get_PGNTags()));
    game.adopt_lines(built, load_road_);
  });
}

bool cpgnload::run(CGame& game, cpgntags& tags) {
  target_ = &game;
  LoadTags = &tags;
  parser_ = cpgnparse{};
  // The tokenizer tells no one of a bracket or brace without its closer: the loader does, once the
  // chunks read before it are applied (do_gameline_buffers).
  parser_.user = nullptr;
  refused_ = false;
  MoveReader = std::make_unique<cpgnmove>();
  terms_given_ = false;
  // The road of the load, as its caller chose it: the objects the load makes (its board, the game
  // it builds and its lines) take the module's flag, so the load is traced when the module was.
  load_traced_ = load_road_.module_traced();
  LoadBoard.reset();
  if (load_traced_) {
    CurrentImage = load_board().Get_BoardImage();
  } else {
    // Untraced, the board is made when a move is first read on it, if ever (moves are read on
    // letters).
    CurrentImage = kStartImage;
  }
  MoveSeen = false;
  result_seen_ = false;
  release_build_state();

  replacing_.assign(Buffers.size() + 1, false);
  parent_.assign(Buffers.size() + 1, 0);
  mark_order_.assign(Buffers.size() + 1, 0);
  cut_at_.clear();
  stopped_ = false;
  // The build state goes with the build, however it ends. The road of the build is chosen here,
  // once: untraced, the moves added are not selected one by one.
  const CGame::pgn_build building(game, !load_traced_);
  for (size_t i = 0; i < Buffers.size(); ++i) {
    const std::string key = buffer_key(static_cast<int32_t>(i) + 1);
    auto line = load_traced_ ? game.CreateGameLine(key) : game.create_built_line(key);
    if (!line) {
      refused_ = true;
      return false;
    }
    line->Let_PGNBuffer(std::move(Buffers[i]));
  }
  // A stop ends the line it stands in; the other lines are built as in a whole load, but for those
  // hanging on a move the stop left out and, after a cut, those that stand after it. What holds
  // no move goes with its cell, and the first moves are selected, as after a whole load.
  do_gameline_buffers();
  if (refused_) return false;
  do_vary_cells();
  drop_unbuilt_lines();
  select_first_move();
  return true;
}

void cpgnload::release_build_state() {
  // The chunks of the last line read: as many as its plies, they go before the game is handed over
  // and its grid laid out, rather than with the loader.
  decltype(parser_.Chunks)().swap(parser_.Chunks);
  CurrentLine.reset();
  PendingMove.reset();
  spare_move_.reset();
  VaryQueue.clear();
  last_move_.reset();
}

std::shared_ptr<cgameline> cpgnload::line_by_key(const std::string& key) {
  if (key.size() != 4) return nullptr;
  for (char c : key)
    if (!is_digit(c)) return nullptr;
  int32_t n = std::stoi(key);
  if (n < 2) n += 10000;
  auto line = Need(target_).Get_GameLine(n);
  if (line && line->Get_GamelineKey() == key) return line;
  return nullptr;
}

void cpgnload::do_gameline_buffers() {
  Frame(false, kClass, "do_gameline_buffers", {}, [&] {
    CGame& game = Need(target_);
    const int32_t count = game.Get_GameLines();
    for (int32_t i = 1; i <= count; ++i) {
      // A variation without its cell is not built: its mark was never read (it stood after the
      // main line's result or after a stop), or the move it hangs on was not played. Nor is one
      // whose mark stands after a cut.
      if (i > 1 && (static_cast<size_t>(i) >= replacing_.size() ||
                    !replacing_[static_cast<size_t>(i)] || after_cut(i)))
        continue;
      CurrentLine = game.Get_GameLine(i);
      cgameline& line = Need(CurrentLine);
      game.SelectGameLine(i);
      parser_.ColorToggle = line.Get_FirstMoveColor();
      // The main line's first colour is the FEN's, known before its movetext is read.
      if (i == 1) parser_.ColorToggle = main_first_color_;
      parser_.LineBuffer = line.Get_PGNBuffer();
      parser_.parse_line_buffer();
      // A "[" or "{" without its closer cuts the buffer there: the chunks read whole before it are
      // applied, the move read last played too, and then the reading stops.
      const bool cut = parser_.LoadAborted;
      parser_.LoadAborted = false;
      if (i > 1) CurrentImage = line.Get_BoardImage();
      CurrentCastling = line.Get_CastlingFlags();
      CurrentEPSquare = line.Get_EPSquare();
      terms_given_ = false;
      PendingMove.reset();
      VaryQueue.clear();
      last_move_.reset();
      result_seen_ = false;
      if (i == 1) {
        // The main line's first row takes its number and colour; a FEN tag sets them again.
        Need(line.Get_MoveList()).InitFirstRow();
        apply_tag_section();
        if (refused_) return;
      }
      marks_read_ = 0;
      chunks_to_objects();
      // The line's chunks and the text they name are done with.
      parser_.release_chunks();
      // A move refused ends its line there, as a cut does; the reading goes on with the next
      // line. A cut also ends the lines that stand after it in the file.
      if (cut) {
        tell_stop(kMajorError);
        std::vector<int32_t> at = path_of(i);
        at.push_back(marks_read_);
        if (cut_at_.empty() || at < cut_at_) cut_at_ = std::move(at);
      }
      parser_.LoadAborted = false;
    }
  });
}

void cpgnload::apply_tag_section() {
  cpgntags& tags = Need(LoadTags);
  tags.reserve_more(Text.tags.size());
  for (const tag_pair& tag : Text.tags) {
    if (tag.name == "FEN")
      add_fen("[FEN \"" + tag.value + "\"]");
    else if (set_as_given(tag.value))
      tags.Let_TagValue(tag.name, tag.value);
    else
      tags.StoreFormattedRecord("[" + tag.name + " \"" + cpgntags::escape_value(tag.value) + "\"]");
  }
}

void cpgnload::chunks_to_objects() {
  Frame(false, kClass, "chunks_to_objects", {}, [&] {
    cgameline& line = Need(CurrentLine);
    const bool main_line = line.Get_Index() == 1;
    for (const chunk& each : parser_.Chunks) {
      const std::string_view text = parser_.text(each);
      // The main line's movetext ends with its result; only comments still belong to it.
      if (result_seen_ && main_line && each.Kind != ckComment) continue;
      switch (each.Kind) {
        case ckNumber:
          if (!MoveSeen && main_line && line.Get_FirstMoveNumber() <= 1) {
            int64_t value = 0;
            for (char c : text) {
              if (!is_digit(c)) break;
              value = value * 10 + (c - '0');
              if (value > std::numeric_limits<int32_t>::max()) break;
            }
            if (value >= 1 && value <= std::numeric_limits<int32_t>::max()) {
              line.Let_FirstMoveNumber(static_cast<int32_t>(value));
              Need(line.Get_MoveList()).InitFirstRow();
            }
          }
          break;
        case ckFirstMove: add_move(1, text); break;
        case ckSecondMove: add_move(2, text); break;
        case ckVariation: add_variation(std::string(text)); break;
        case ckResult: add_result(std::string(text)); break;
        case ckComment: add_comment(std::string(text)); break;
        default:
          // Tag pairs are read from the tag section; the loader's own marks never come from text.
          break;
      }
      if (parser_.LoadAborted) break;
    }
    if (!parser_.LoadAborted) complete_pending_move();
  });
}

void cpgnload::add_fen(const std::string& value) {
  Frame(false, kClass, "add_fen", {value}, [&] {
    cgameline& line = Need(CurrentLine);
    cfen fen;
    fen.Let_FENString(value);
    // A FEN without a (valid) move number starts at move 1.
    int32_t number = fen.Get_FullMoves();
    if (fen_field_count(value.substr(6)) < 6 || number < 1) number = 1;
    // An en passant square that no pawn can take is none, and one written in capitals is the
    // square in small letters, in the game and in the FEN it saves.
    const std::string ep =
        takable_ep_square(fen.Get_B64Board(), fen.Get_ColorToMove(), fen.Get_EPSquare());
    line.Let_FENString(fen.Get_EPSquare().empty() ? value : with_ep_field(value, ep));
    line.Let_FirstMoveNumber(number);
    line.Let_FirstMoveColor(fen.Get_ColorToMove());
    Need(line.Get_MoveList()).InitFirstRow();
    CurrentImage = fen.Get_B64Board();
    line.Let_BoardImage(CurrentImage);
    CurrentCastling = fen.Get_CastlingFlags();
    CurrentEPSquare = ep;
    terms_given_ = false;
    // The line starts with the FEN's rights and en passant square, so its first move uses them.
    line.Let_CastlingFlags(CurrentCastling);
    line.Let_EPSquare(CurrentEPSquare);
    // A start position that the set-up check refuses (no king, a side already mated ...) is
    // refused here with its message.
    cboard& board = Need(line.Get_Board());
    const int32_t state = board.Get_PositionState(line.road());
    if (state != 0) {
      refused_ = true;
      parser_.LoadAborted = true;
      ErrorText = board.WhyInvalid(state);
      Need(Game).user().message_box(ErrorText, plat::vbOKOnly, std::string(kPGNErrorTitle));
    }
  });
}

void cpgnload::add_move(int32_t color, std::string_view text) {
  MoveSeen = true;
  complete_pending_move();
  if (!load_traced_ && spare_move_ && spare_move_.use_count() == 1) {
    PendingMove = std::move(spare_move_);
    PendingMove->renew();
  } else {
    PendingMove = cmovedetail::make();
  }
  PendingMove->Let_MoveColor(color);
  PendingMove->Let_PGNMove(text);
}

void cpgnload::add_variation(const std::string& text) {
  Frame(false, kClass, "add_variation", {text}, [&] {
    if (text.size() != 8) return;
    const std::string key = text.substr(2, 4);
    auto line = line_by_key(key);
    if (!line) return;
    const auto at = static_cast<size_t>(line->Get_Index());
    parent_[at] = Need(CurrentLine).Get_Index();
    mark_order_[at] = marks_read_++;
    line->Let_BoardImage(CurrentImage);
    if (!PendingMove) return;
    auto v = cmovedetail::make();
    v->CopyFrom(PendingMove.get());
    v->Let_VaryLineKey(key);
    VaryQueue.push_back(v);
  });
}

void cpgnload::add_comment(const std::string& text) {
  Frame(false, kClass, "add_comment", {}, [&] {
    if (PendingMove) {
      PendingMove->Let_Comment(joined(PendingMove->Get_Comment(), text));
    } else if (last_move_) {
      // A comment after the result belongs to the last move.
      last_move_->Let_Comment(joined(last_move_->Get_Comment(), text));
    } else {
      cgameline& line = Need(CurrentLine);
      line.Let_Comment(joined(line.Get_Comment(), text));
    }
  });
}

void cpgnload::add_result(const std::string& text) {
  Frame(false, kClass, "add_result", {text}, [&] {
    const std::string result = Trim(text);
    complete_pending_move();
    cgameline& line = Need(CurrentLine);
    line.Let_Result(result);
    if (line.Get_Index() == 1) result_seen_ = true;
  });
}

std::string cpgnload::read_move(const std::string& image, const cmovedetail& d) {
  return read_move(image, d.Get_MoveColor(), d.Get_PGNMove());
}

std::string cpgnload::read_move(const std::string& image, int32_t color, const std::string& move) {
  std::string after;
  read_move(image, color, move, after);
  return after;
}

void cpgnload::read_move(const std::string& image, int32_t color, std::string_view move,
                         std::string& after) {
  cpgnmove& reader = Need(MoveReader);
  // Untraced, an image of 64 man letters and blanks is read on letters alone (the reader's board
  // would take and give back the same letters).
  if (!load_traced_ && reader.set_image(image)) {
    if (color == kColorWhite || color == kColorBlack) reader.Let_PGNMove(color, move);
    after.assign(reader.letters().data(), reader.letters().size());
    return;
  }
  cboard& board = load_board();
  reader.Let_Board(&board, load_traced_);
  set_image(board, image, load_traced_);
  if (color == kColorWhite || color == kColorBlack) reader.Let_PGNMove(color, move);
  image_of(board, load_traced_, after);
}

cboard& cpgnload::load_board() {
  if (!LoadBoard) {
    LoadBoard = std::make_unique<cboard>();
    LoadBoard->SetStartingPosition();
  }
  return *LoadBoard;
}

std::string cpgnload::make_error_text(const std::string& move_text) {
  std::string text;
  if (!move_text.empty() && move_text[0] == 'W') text = "White's";
  if (!move_text.empty() && move_text[0] == 'B') text = "Black's";
  text += " move '";
  if (move_text.size() > 1) text += move_text.substr(1);
  text += "' is illegal.";
  return text;
}

void cpgnload::fail_move(const std::string& move_text) {
  parser_.LoadAborted = true;
  tell_stop(make_error_text(move_text));
}

void cpgnload::tell_stop(const std::string& text) {
  if (stopped_) return;
  stopped_ = true;
  ErrorText = text;
  Need(Game).user().message_box(ErrorText, plat::vbOKOnly, std::string(kPGNErrorTitle));
}

std::vector<int32_t> cpgnload::path_of(int32_t index) const {
  std::vector<int32_t> path;
  // Each line's mark stands in a line of a lower index; the main line has none.
  for (auto at = static_cast<size_t>(index); at > 1 && at < parent_.size();
       at = static_cast<size_t>(parent_[at]))
    path.push_back(mark_order_[at]);
  return {path.rbegin(), path.rend()};
}

bool cpgnload::after_cut(int32_t index) const {
  return !cut_at_.empty() && cut_at_ < path_of(index);
}

void cpgnload::complete_pending_move() {
  if (!PendingMove) return;
  auto pending = std::move(PendingMove);
  PendingMove.reset();
  complete_the_move(pending);
}

void cpgnload::complete_the_move(const std::shared_ptr<cmovedetail>& d) {
  Frame(false, kClass, "complete_the_move", {}, [&] {
    cgameline& line = Need(CurrentLine);
    cpgnmove& reader = Need(MoveReader);
    // A line's first move is of the colour its line starts with (a variation's, that of the move
    // it replaces): the other side's move there is illegal, as the move list refuses it from a
    // person. Refused here, before the line is touched, the loader's message is the only one.
    const auto line_at = static_cast<size_t>(line.Get_Index());
    if (!last_move_ && (line_at == 1 || (line_at < replacing_.size() && replacing_[line_at])) &&
        d->Get_MoveColor() != line.Get_FirstMoveColor()) {
      fail_move((d->Get_MoveColor() == kColorWhite ? "W" : "B") + d->Get_PGNMove());
      return;
    }
    // The position before the move: CurrentImage stays so until the move is done. So do the
    // loader's own rights and square (the line's may stand where the variations of the move
    // before left its selection): CurrentCastling and CurrentEPSquare.
    const std::string& before_image = CurrentImage;
    const std::string& castling_before = CurrentCastling;
    const std::string& ep_before = CurrentEPSquare;
    // The reader keeps its own copies of the square and, untraced, of the terms: they are given
    // again only when they change (at a few moves of a game).
    if (!same_text(reader.Get_EPSquare(), ep_before)) reader.Let_EPSquare(ep_before);
    // Untraced, the reader judges the move it finds by the rules, under the rights and en passant
    // square the line plays it with; no one is asked for a promotion's man while a file loads.
    if (!load_traced_ && !terms_given_) {
      reader.set_terms(castling_before, ep_before, false);
      terms_given_ = true;
    }
    read_move(CurrentImage, d->Get_MoveColor(), d->pgn_move_view(), AfterImage);
    // What the reader found stays there until it reads again (complete_vary_move, traced).
    const std::string& from = reader.Get_FromSquare();
    if (from.empty()) {
      fail_move(reader.Get_PGNMove());
      return;
    }
    const std::string& to = reader.Get_ToSquare();
    const std::string& promote = reader.Get_PromoteTo();
    // A pawn that reaches its last rank must name its new man: no dialog opens during a load.
    const int32_t index = square_index_of(from);
    const char man = index >= 0 && index < static_cast<int32_t>(before_image.size())
                         ? before_image[static_cast<size_t>(index)]
                         : ' ';
    const int32_t target = square_index_of(to);
    if (promote.empty() && target >= 0 && target < 64 && pawn_promotes_on(man, target)) {
      fail_move(reader.Get_PGNMove());
      return;
    }
    // Traced, the record read takes the squares, promotion and annotation found, as the trace
    // shows. Untraced, it only carries the move's text, colour and comment to the line, and is
    // made new for the next move.
    if (load_traced_) {
      d->set_squares(load_road_, from, to);
      d->Let_PromoteTo(promote);
      d->Let_Opinion(reader.Get_Opinion());
    }
    CGame& game = Need(target_);
    if (game.Get_GameMode() != kelgmPlay) game.Let_GameMode(kelgmPlay);
    set_image(Need(line.Get_Board()), CurrentImage, load_traced_);
    line.Let_CastlingFlags(castling_before);
    line.Let_EPSquare(ep_before);
    // Untraced, the move is played as the reader's rules judged it (a refused one is refused as
    // the line refuses it); traced, the line judges it again through its men.
    int32_t r = 1;
    if (load_traced_)
      r = line.MovePiece(from, to, promote, d->Get_Comment(), d->Get_Opinion());
    else if (const ruled_move& judged = reader.judged(); judged.legal())
      r = line.play_judged_move(judged, index, target, promote, d->comment_view(),
                                reader.Get_Opinion());
    if (r != 0) {
      take_rights(line.castling_flags(), line.ep_square());
      fail_move(reader.Get_PGNMove());
      return;
    }
    // The rights after the move, taken before the variations below move the line's selection.
    std::string castling_after;
    std::string ep_after;
    const bool varied = !VaryQueue.empty();
    if (varied) {
      castling_after = line.castling_flags();
      ep_after = line.ep_square();
    }
    cmovelist& list = Need(line.Get_MoveList());
    cmovecell* played = list.Get_LastMoveCell();
    last_move_ = played ? played->Get_MoveDetail() : nullptr;

    // The variations that replace this move, in the file's order: each insertion leaves its new
    // variation cell selected, so the next one goes below it.
    for (auto it = VaryQueue.begin(); it != VaryQueue.end(); ++it) {
      cmovedetail& v = Need(*it);
      if (auto vary = line_by_key(v.Get_VaryLineKey())) {
        vary->Let_FirstMoveColor(v.Get_MoveColor());
        if (const auto at = static_cast<size_t>(vary->Get_Index()); at < replacing_.size())
          replacing_[at] = true;
        vary->Let_CastlingFlags(castling_before);
        vary->Let_EPSquare(ep_before);
      }
      v.Let_BeforeImage(0, before_image);
      v.Let_CastlingFlags(0, castling_before);
      v.Let_EPSquare(0, ep_before);
      complete_vary_move(v);
      list.InsertVariation();
      list.AddRecord(*it, load_road_);
    }
    VaryQueue.clear();
    if (varied)
      take_rights(castling_after, ep_after);
    else
      take_rights(line.castling_flags(), line.ep_square());
    CurrentImage.swap(AfterImage);
    // Untraced, the record is made new for the next move read (add_move).
    if (!load_traced_) spare_move_ = d;
  });
}

void cpgnload::take_rights(const std::string& castling, const std::string& ep) {
  if (same_text(CurrentCastling, castling) && same_text(CurrentEPSquare, ep)) return;
  CurrentCastling = castling;
  CurrentEPSquare = ep;
  terms_given_ = false;
}

void cpgnload::complete_vary_move(cmovedetail& v) {
  Frame(false, kClass, "complete_vary_move", {}, [&] {
    cpgnmove& reader = Need(MoveReader);
    // The variation's record is a copy of the move just read (complete_the_move). Untraced, the
    // reader still holds the squares it found and AfterImage the position they give, which a
    // second reading of the same text on the same position finds again; traced, it is read again
    // as the trace shows.
    const std::string after = load_traced_ ? read_move(CurrentImage, v) : AfterImage;
    v.Let_BeforeImage(0, CurrentImage);
    v.Let_MoveSquare(0, reader.Get_FromSquare());
    v.Let_MoveSquare(1, reader.Get_ToSquare());
    v.Let_BeforeImage(1, after);
  });
}

template <class Visit>
void cpgnload::for_each_move_list(Visit&& visit) {
  CGame& game = Need(target_);
  const int32_t count = game.Get_GameLines();
  for (int32_t i = 1; i <= count; ++i) {
    auto line = game.Get_GameLine(i);
    if (cmovelist* list = line ? line->Get_MoveList() : nullptr) visit(i, *list);
  }
}

void cpgnload::do_vary_cells() {
  Frame(false, kClass, "do_vary_cells", {}, [&] {
    for_each_move_list([&](int32_t, cmovelist& list) {
      const int32_t rows = list.Get_GridRows();
      for (int32_t row = 1; row < rows; ++row) {
        for (int32_t col = 1; col <= 2; ++col) {
          cmovecell* cell = list.Get_MoveCell(row, col);
          if (!cell || cell->Get_CellType() != kCellVariation) continue;
          auto record = cell->Get_MoveDetail();
          if (!record) continue;
          auto vary = line_by_key(record->Get_VaryLineKey());
          cmovelist* vary_list = vary ? vary->Get_MoveList() : nullptr;
          cmovecell* first = vary_list ? vary_list->Get_MoveCell(1, col) : nullptr;
          auto first_record = first ? first->Get_MoveDetail() : nullptr;
          // An empty variation has no first move: only its own cell keeps its text.
          if (!first_record) continue;
          record->Let_PGNMove(first_record->Get_PGNMove());
          record->Let_Opinion(first_record->Get_Opinion());
          record->Let_MoveSquare(0, first_record->Get_MoveSquare(0));
          record->Let_MoveSquare(1, first_record->Get_MoveSquare(1));
          // The rights after the move, as a variation played on the board keeps them: selecting
          // the cell puts its line at them.
          record->Let_CastlingFlags(1, first_record->Get_CastlingFlags(1));
          record->Let_EPSquare(1, first_record->Get_EPSquare(1));
          cell->Let_Text(first_record->Get_PGNMove() + first_record->Get_Opinion());
          // Untraced, the position after the move is the one the variation's own line reached
          // with it from the same position (the two records compare and copy their images
          // without texts); traced, the move is read again as the trace shows.
          if (!load_traced_ && record->same_image(0, *first_record, 0))
            record->copy_image(1, *first_record, 1);
          else
            do_detail_move(*record);
        }
      }
    });
  });
}

void cpgnload::drop_unbuilt_lines() {
  Frame(false, kClass, "drop_unbuilt_lines", {}, [&] {
    CGame& game = Need(target_);
    const int32_t count = game.Get_GameLines();
    // The lines that stay: the main line, and each variation built with a move, whose mark stands
    // before any cut, in a line that stays. A line's mark stands in a line of a lower index.
    std::vector<bool> keep(static_cast<size_t>(count) + 1, false);
    std::vector<std::shared_ptr<cgameline>> kept;
    std::vector<std::shared_ptr<cgameline>> dropped;
    for (int32_t i = 1; i <= count; ++i) {
      const auto at = static_cast<size_t>(i);
      auto line = game.Get_GameLine(i);
      if (!line) continue;
      cmovelist* list = line->Get_MoveList();
      keep[at] =
          i == 1 || (list && at < replacing_.size() && replacing_[at] && parent_[at] < i &&
                     keep[static_cast<size_t>(parent_[at])] && !after_cut(i) && list->holds_move());
      (keep[at] ? kept : dropped).push_back(std::move(line));
    }
    if (dropped.empty()) return;
    // The main line is the current one while lines go: the line last built may be among them.
    game.SelectGameLine(1);
    // The variation cells of the lines that go, in the lines that stay: each list's from its last
    // row up, so that the rows still to go keep their places. A line deleted moves the lines after
    // it down, so the lines are known by themselves here, not by their places.
    const std::unordered_set<const cgameline*> going = [&] {
      std::unordered_set<const cgameline*> lines;
      for (const auto& line : dropped) lines.insert(line.get());
      return lines;
    }();
    for (const auto& line : kept) {
      cmovelist& list = Need(line->Get_MoveList());
      for (int32_t row = list.Get_GridRows() - 1; row >= 1; --row) {
        for (int32_t col = 2; col >= 1; --col) {
          const cmovecell* cell = list.Get_MoveCell(row, col);
          if (!cell || cell->Get_CellType() != kCellVariation) continue;
          const auto record = cell->Get_MoveDetail();
          if (record && going.count(record->Get_VaryLine().get()) > 0)
            list.DeleteVariation(row, col);
        }
      }
    }
    // The lines that go without a cell, and those inside the ones gone.
    for (const auto& line : dropped) game.DeleteGameLine(line.get());
  });
}

void cpgnload::do_detail_move(cmovedetail& record) {
  Frame(false, kClass, "do_detail_move", {}, [&] {
    // The variation's first move is read against the en passant square of its own position.
    Need(MoveReader).Let_EPSquare(record.Get_EPSquare(0));
    record.Let_BeforeImage(1, read_move(record.Get_BeforeImage(0), record.Get_MoveColor(),
                                        without_ep_mark(record.Get_PGNMove())));
  });
}

void cpgnload::select_first_move() {
  Frame(false, kClass, "select_first_move", {}, [&] {
    for_each_move_list([this](int32_t index, cmovelist& list) {
      if (index == 1) {
        // A main line without a move and without a FEN got no position from the file: it stands
        // at the start position, from which its moves would have been played.
        cgameline& main = Need(Need(target_).Get_GameLine(1));
        if (list.Get_PlyCount() == 0 && main.Get_FENString().empty())
          main.Let_BoardImage(kStartImage);
        list.SelectCell(0, 0);
      } else {
        cmovecell* cell = list.Get_MoveCell(1, 1);
        if (cell && cell->Get_CellType() == kCellMove)
          list.SelectCell(1, 1);
        else
          list.SelectCell(1, 2);
      }
    });
  });
}

}  // namespace tav
