#include "board/cboard.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "board/colors.h"
#include "board/cposition.h"
#include "board/csquare.h"
#include "board/letterrules.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kCls = "cboard";

trace_value shown(const square_arg& square) {
  if (square.is_text()) return trace_value(square.text_view());
  if (square.is_number()) return trace_value(square.number());
  return trace_value();
}

// The men versions of all boards: a board takes a new one on each change of its men.
uint64_t next_men_version() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Frees a scratch board when the king-status test ends, however it ends.
struct scratch_guard {
  std::unique_ptr<cboard>& scratch;
  ~scratch_guard() {
    if (scratch) scratch->FreeObjects();
    scratch.reset();
  }
};
}  // namespace

cboard::cboard() : men_version_(next_men_version()) {
  letters_.fill(' ');
  SetTrace();
  Frame(trace_, kCls, "Class_Initialize", {}, [&] {
    abstraction_type_ = 0;
    controls_ready_ = false;
    position_ = std::make_unique<cposition>();
    squares_ = std::make_unique<std::array<csquare, 64>>();
    // The board's making takes its road (its own flag, just taken from the module).
    const trace_road made = road();
    for (int32_t i = 0; i < 64; ++i) {
      csquare& square = (*squares_)[static_cast<size_t>(i)];
      if (made.untraced()) {
        square.open_untraced(this, i);
        continue;
      }
      squares_take_trace(true);
      square.open();
      square.Let_Board(this);
      square.Let_SquareIndex(i);
      square.Let_Man("");
    }
    squares_open_ = true;
    stack_.clear();
  });
}

// An owner frees the board (FreeObjects) while its game is alive. Should it not have, the squares
// are released here without painting: the game and its table may already be gone.
cboard::~cboard() {
  Frame(trace_, kCls, "Class_Terminate", {}, [&] {
    if (position_) position_->FreeObjects();
    for (int32_t i = 0; i < 64; ++i)
      if (csquare* square = square_at(i)) square->Let_Board(nullptr);
  });
}

// Only a board with an owner paints: a scratch board keeps its version.
void cboard::men_changed() {
  if (owner_) men_version_ = next_men_version();
}

bool cboard::king_in_check(int32_t color) {
  return position_ && position_->king_in_check(*this, color);
}

csquare* cboard::square_at(int32_t index) {
  if (!squares_) return nullptr;
  csquare& square = (*squares_)[static_cast<size_t>(index)];
  return square.open_ ? &square : nullptr;
}

int8_t cboard::keep_man(int8_t place, std::unique_ptr<ichessman> man) {
  if (place < 0) {
    if (!man) return -1;
    auto free = std::find(men_.begin(), men_.end(), nullptr);
    if (free == men_.end()) free = men_.insert(men_.end(), nullptr);
    place = static_cast<int8_t>(free - men_.begin());
  }
  std::unique_ptr<ichessman>& slot = men_[static_cast<size_t>(place)];
  men_kept_ += (man ? 1 : 0) - (slot ? 1 : 0);
  slot = std::move(man);
  return slot ? place : int8_t{-1};
}

csquare* cboard::open_squares() { return squares_open_ ? squares_->data() : nullptr; }

csquare& cboard::need_square(int32_t index) {
  if (index < 0 || index > 63) throw Error(errSubscript, "Subscript out of range");
  return Need(square_at(index));
}

iboardowner* cboard::Get_Gameline() {
  return Frame(trace_, kCls, "Get_Gameline", {}, static_cast<iboardowner*>(nullptr),
               [&](iboardowner*& r) { r = owner_; });
}

std::string cboard::WhyInvalid(int32_t code) {
  return Frame(trace_, kCls, "WhyInvalid", {}, std::string(), [&](std::string& r) {
    switch (code) {
      case psValid: r = "Valid position"; break;
      case psNoWhiteKing: r = "No white king"; break;
      case psNoBlackKing: r = "No black king"; break;
      case psTooManyKings: r = "Too many kings"; break;
      case psTooManyWhitePawns: r = "Too many white pawns"; break;
      case psTooManyBlackPawns: r = "Too many black pawns"; break;
      case psTooManyWhiteMen: r = "Too many white men"; break;
      case psTooManyBlackMen: r = "Too many black men"; break;
      case psPawnOnBackRank: r = "Pawn(s) on 1st rank"; break;
      case psWhiteCheckmated: r = "White is checkmated"; break;
      case psBlackCheckmated: r = "Black is checkmated"; break;
      case psWhiteStalemated: r = "White is stalemated."; break;
      case psBlackStalemated: r = "Black is stalemated."; break;
      case psBlackInCheckWhiteToMove: r = "Black is in check with White to move."; break;
      case psWhiteInCheckBlackToMove: r = "White is in check with Black to move."; break;
      default: r = "(Unknown)"; break;
    }
  });
}

int32_t cboard::Get_PositionState(trace_road road) {
  return Frame(trace_, kCls, "Get_PositionState", {}, int32_t{0}, [&](int32_t& r) {
    iboardowner& line = Need(owner_);
    cposition& position = Need(position_);
    // Untraced, the set-up check is asked of the board's letters (board/letterrules.h) and the
    // position checker's procedures are not run.
    if (road.untraced()) {
      r = position_state_on_letters(letters_, line.Get_FirstMoveColor(), line.Get_EPSquare());
      return;
    }
    r = position.Get_PositionState(this, line.Get_FirstMoveColor(), line.Get_EPSquare());
  });
}

void cboard::FreeObjects() {
  Frame(trace_, kCls, "FreeObjects", {}, [&] {
    squares_open_ = false;
    if (position_) position_->FreeObjects();
    position_.reset();
    for (int32_t i = 0; i < 64; ++i) {
      csquare* square = square_at(i);
      if (!square) continue;
      square->Let_Board(nullptr);
      square->Let_Man("");
      square->close();
    }
    letters_.fill(' ');
  });
}

void cboard::Setup(iboardowner* line) {
  Frame(trace_, kCls, "Setup", {}, [&] {
    owner_ = line;
    Need(line);
    csquare* block = open_squares();
    // Each square checks the line too; one that does not trace only checks it.
    for (int32_t i = 0; i < 64; ++i) (block ? block[i] : need_square(i)).Setup(line);
    Need(position_).Setup(line);
  });
}

bool cboard::Get_HighlightMoves() {
  return Frame(trace_, kCls, "Get_HighlightMoves", {}, false, [&](bool&) {});
}

void cboard::Let_HighlightMoves(bool) {
  Frame(trace_, kCls, "Let_HighlightMoves", {}, [&] {});
}

void cboard::ResetHighlight(trace_road road) {
  Frame(trace_, kCls, "ResetHighlight", {}, [&] {
    csquare* block = open_squares();
    // Untraced, with no square highlighted, every square keeps its colour: only a square's frame
    // would have written.
    if (block && highlighted_ == 0 && road.untraced()) return;
    for (int32_t i = 0; i < 64; ++i) (block ? block[i] : need_square(i)).Let_HighlightSquare(false);
  });
}

bool cboard::Get_Locked() {
  return Frame(trace_, kCls, "Get_Locked", {}, false, [&](bool& r) { r = locked_; });
}

int32_t cboard::Get_KingStatus(int32_t king_color, int32_t mover_color,
                               const std::string& ep_square) {
  return Frame(trace_, kCls, "Get_KingStatus", {king_color, mover_color, ep_square}, int32_t{0},
               [&](int32_t& r) {
                 scratch_guard guard{scratch_};
                 scratch_ = std::make_unique<cboard>();
                 scratch_->Let_BoardImage(Get_BoardImage());
                 r = Need(position_).Get_KingStatus(scratch_.get(), king_color, mover_color,
                                                    ep_square);
               });
}

std::string cboard::MoveQualifier(const std::string& from_square, const std::string&,
                                  const std::string& other_squares) {
  return Frame(trace_, kCls, "MoveQualifier", {}, std::string(),
               [&](std::string& r) { r = move_qualifier_of(from_square, other_squares); });
}

void cboard::PushBoard() {
  Frame(trace_, kCls, "PushBoard", {}, [&] { stack_.push_back(Get_BoardImage()); });
}

void cboard::PopBoard() {
  Frame(trace_, kCls, "PopBoard", {}, [&] {
    if (stack_.empty()) throw Error(errSubscript, "Subscript out of range");
    Let_BoardImage(stack_.back());
    stack_.pop_back();
  });
}

int32_t cboard::Get_AbstractionType() {
  return Frame(trace_, kCls, "Get_AbstractionType", {}, int32_t{0},
               [&](int32_t& r) { r = abstraction_type_; });
}

void cboard::Let_AbstractionType(int32_t value) {
  Frame(trace_, kCls, "Let_AbstractionType", {}, [&] { abstraction_type_ = value; });
}

bool cboard::fill_men_counts(men_counts& counts) const {
  if (!squares_open_) return false;
  static constexpr std::string_view kLetters = "KQRBNPkqrbnp";
  counts.fill(0);
  for (const char man : letters_) {
    const size_t at = man == ' ' ? std::string_view::npos : kLetters.find(man);
    if (at != std::string_view::npos) ++counts[at];
  }
  return true;
}

namespace {
// The set of a colour's men: K, Q, R, R, B, B, N, N, then the pawns; "" for another colour.
std::string_view full_set(int32_t color) {
  return color == kColorWhite ? "KQRRBBNNPPPPPPPP" : color == kColorBlack ? "kqrrbbnnpppppppp" : "";
}
}  // namespace

std::string cboard::Get_CapturedManString(int32_t color) {
  return Frame(trace_, kCls, "Get_CapturedManString", {}, std::string(), [&](std::string& r) {
    const std::string_view full = full_set(color);
    if (full.empty()) return;
    std::string set(full);
    for (int32_t i = 0; i < 64; ++i) {
      std::string man = Get_Man(i);
      if (Trim(man).empty()) continue;
      size_t at = set.find(man);
      if (at != std::string::npos) set.replace(at, man.size(), std::string(man.size(), ' '));
    }
    for (char c : set)
      if (c != ' ') r += c;
  });
}

// The same strike-out by counting the board's letters: the first free letter of the set goes for
// each man on the board, so what remains keeps its order.
std::string cboard::captured_on_letters(int32_t color) {
  std::string r;
  uint8_t count[128] = {};
  for (int32_t i = 0; i < 64; ++i) {
    const char man = letter_at(i);
    if (man != ' ') ++count[static_cast<unsigned char>(man) & 127];
  }
  for (char c : full_set(color)) {
    uint8_t& n = count[static_cast<unsigned char>(c) & 127];
    if (n > 0)
      --n;
    else
      r += c;
  }
  return r;
}

std::string cboard::Get_Piece(const square_arg& square) {
  return Frame(trace_, kCls, "Get_Piece", {shown(square)}, std::string(), [&](std::string& r) {
    if (csquare* s = Get_Square(square)) r = s->Get_Piece();
  });
}

std::string cboard::Get_Man(const square_arg& square) {
  return Frame(trace_, kCls, "Get_Man", {shown(square)}, std::string(), [&](std::string& r) {
    if (csquare* s = Get_Square(square)) r = s->Get_Man();
  });
}

void cboard::Let_Man(const square_arg& square, const std::string& man) {
  Frame(trace_, kCls, "Let_Man", {shown(square), man}, [&] {
    if (csquare* s = Get_Square(square)) s->Let_Man(man);
  });
}

int32_t cboard::Get_ManColor(const square_arg& square) {
  return Frame(trace_, kCls, "Get_ManColor", {shown(square)}, int32_t{0}, [&](int32_t& r) {
    csquare* s = Get_Square(square);
    if (!s) return;
    std::string man = s->Get_Man();
    if (man.empty()) return;
    r = (man == upper_case(man)) ? kColorWhite : kColorBlack;
  });
}

trace_road cboard::road() const { return road_of({trace_, squares_traced_}); }

void cboard::SetTrace() {
  trace_ = trace_flag();
  if (position_) position_->SetTrace();
  if (!controls_ready_) return;
  for (int32_t i = 0; i < 64; ++i)
    if (csquare* square = square_at(i)) square->SetTrace();
}

std::string cboard::Get_BoardImage() {
  return Frame(trace_, kCls, "Get_BoardImage", {}, std::string(), [&](std::string& r) {
    // The squares are opened and closed all together, each keeping its letter (a man letter or
    // ' ') in the board's letters while open: the image is read from those on either road.
    need_square(0);  // a freed board has no image: the error of its missing squares
    r.assign(letters_.data(), letters_.size());
  });
}

// Untraced (no square of the board has traced), with a table: every square takes its letter, a
// square that changes painting its label as Let_Man does and one that keeps its letter only
// starting its man afresh. The labels of the others need no look when nothing has been written on
// any label, and no man changed, since all labels last showed this board's men; otherwise the
// table is asked once for all labels. False when that gives no answer for all labels (or there is
// no table or a square is missing, when nothing is done).
bool cboard::take_image_untraced(const std::string& image) {
  iboardview* view = owner_ ? owner_->board_view() : nullptr;
  if (!view) return false;
  std::array<char, 64> letters;
  std::array<csquare*, 64> squares;
  csquare* block = open_squares();
  for (size_t i = 0; i < 64; ++i) {
    squares[i] = block ? &block[i] : square_at(static_cast<int32_t>(i));
    if (!squares[i]) return false;
    const char c = i < image.size() ? image[i] : ' ';
    letters[i] = is_man_letter(c) ? c : ' ';
  }
  const bool shown = labels_show_men_still(view);
  for (size_t i = 0; i < 64; ++i) {
    csquare& square = *squares[i];
    if (!square.renew_same_letter(letters[i], trace_road::untraced_road(), nullptr, true))
      square.Let_Man(letters[i] == ' ' ? std::string() : std::string(1, letters[i]),
                     trace_road::untraced_road());
  }
  if (!shown && !view->labels_show(std::string_view(letters.data(), letters.size()))) return false;
  labels_show_men(view);
  return true;
}

// Every labelled square shows its man on the table's labels now.
bool cboard::labels_show_men_still(iboardview* view) const {
  return shown_stamp_ != 0 && view && view == shown_view_ && shown_stamp_ == view->labels_stamp() &&
         shown_men_ == men_version_;
}

void cboard::labels_show_men(iboardview* view) {
  shown_view_ = view;
  shown_stamp_ = view->labels_stamp();
  shown_men_ = men_version_;
}

void cboard::Let_BoardImage(const std::string& image) {
  Frame(trace_, kCls, "Let_BoardImage", {image}, [&] {
    // The road is chosen here, once, for the board and its squares.
    const trace_road road = this->road();
    const bool traced = road.module_traced();
    const bool untraced = road.untraced();
    // While the game is built from a file its squares paint nothing: they are not asked to.
    const bool building = owner_ && owner_->Get_PGNLoading();
    if (untraced && take_image_on_letters(image, building)) return;
    // The glyphs found are kept for the squares painted after; a board that paints nothing (no
    // line, or its game loads a file) needs none.
    std::optional<glyph_memo> glyphs;
    if (!traced && owner_ && !building) glyphs.emplace();
    csquare* block = open_squares();
    // Untraced, a board of no line paints nothing: a square that keeps its letter and has no man
    // object to start afresh is passed over.
    const bool unpainted = untraced && !owner_ && block;
    for (int32_t i = 0; i < 64; ++i) {
      const char c = static_cast<size_t>(i) < image.size() ? image[static_cast<size_t>(i)] : ' ';
      const bool man = is_man_letter(c);
      csquare& square = block ? block[i] : need_square(i);
      if (unpainted && square.man_place_ < 0 && square.letter_ == (man ? c : ' ')) continue;
      // A square that keeps its letter only starts its man afresh and shows its glyph.
      if (square.renew_same_letter(man ? c : ' ', road, glyphs ? &*glyphs : nullptr, building))
        continue;
      square.Let_Man(man ? std::string(1, c) : std::string(), road);
    }
    iboardview* view = owner_ ? owner_->board_view() : nullptr;
    if (!traced && !building && view) labels_show_men(view);
  });
}

// The untraced road of Let_BoardImage where it has one: a board that paints takes the image
// through take_image_untraced; one whose game is being built, with no man object and no square
// that traced, only visits the squares whose letter changes. False when neither applies, and
// nothing is done then.
bool cboard::take_image_on_letters(const std::string& image, bool building) {
  if (!building) return take_image_untraced(image);
  csquare* block = open_squares();
  if (!block || men_kept_ != 0) return false;
  bool changed = false;
  for (size_t i = 0; i < 64; ++i) {
    const char c = i < image.size() && is_man_letter(image[i]) ? image[i] : ' ';
    if (letters_[i] == c) continue;
    block[i].store_letter_only(c);
    changed = true;
  }
  if (changed) men_changed();
  return true;
}

bool cboard::write_while_building(const letter_writes& writes, const csquare& from,
                                  const csquare& to, trace_road road) {
  csquare* block = open_squares();
  if (!road.untraced() || !block || men_kept_ != 0 || !owner_ || from.home_ != this ||
      to.home_ != this || !owner_->Get_PGNLoading())
    return false;
  for (int32_t i = 0; i < writes.count; ++i)
    if (writes.at[i].square < 0 || writes.at[i].square > 63) return false;
  bool changed = false;
  for (int32_t i = 0; i < writes.count; ++i) {
    const char c = is_man_letter(writes.at[i].letter) ? writes.at[i].letter : ' ';
    csquare& square = block[writes.at[i].square];
    changed = changed || square.letter_ != c;
    square.store_letter_only(c);
  }
  if (changed) men_changed();
  return true;
}

void cboard::ClearBoard() {
  Frame(trace_, kCls, "ClearBoard", {}, [&] {
    csquare* block = open_squares();
    // Each square is emptied on its own road.
    for (int32_t i = 0; i < 64; ++i) (block ? block[i] : need_square(i)).Let_Man("");
  });
}

void cboard::SetStartingPosition() {
  Frame(trace_, kCls, "SetStartingPosition", {}, [&] {
    static const char* const kWhite[] = {"R", "N", "B", "Q", "K", "B", "N", "R"};
    static const char* const kBlack[] = {"r", "n", "b", "q", "k", "b", "n", "r"};
    for (int32_t f = 0; f < 8; ++f) Let_Man(f, kWhite[f]);
    for (int32_t f = 0; f < 8; ++f) Let_Man(8 + f, "P");
    for (int32_t f = 0; f < 8; ++f) Let_Man(56 + f, kBlack[f]);
    for (int32_t f = 0; f < 8; ++f) Let_Man(48 + f, "p");
  });
}

std::string cboard::Get_Module() {
  return Frame(trace_, kCls, "Get_Module", {}, std::string(),
               [&](std::string& r) { r = "cboard"; });
}

// The exit line carries no value: the square is an object.
csquare* cboard::Get_Square(const square_arg& square) {
  csquare* r = nullptr;
  Frame(trace_, kCls, "Get_Square", {shown(square)}, [&] {
    const int32_t index = BStatic::square_index_of_arg(square);
    if (index >= 0 && index <= 63) r = square_at(index);
  });
  return r;
}

csquare* cboard::square_named(std::string_view name) {
  // A name of a file and a rank in lower case, as moves name their squares; anything else takes
  // the full road.
  if (const int32_t index = square_index_of(name); index >= 0) return square_at(index);
  return Get_Square(square_arg(name));
}

void cboard::Let_Locked(bool value) {
  Frame(trace_, kCls, "Let_Locked", {value}, [&] {
    locked_ = value;
    Need(Need(owner_).board_view()).Let_LineLocked(value);
  });
}

void cboard::InitControls(trace_road road) {
  Frame(trace_, kCls, "InitControls", {}, [&] {
    // A square the table has no view of is left without a label; the others are linked, to no
    // label while their view has none.
    iboardview* view = owner_ ? owner_->board_view() : nullptr;
    // Untraced, the table is read once for all squares. While the line's game is built from a
    // file, the letter set again on a square without a man object changes nothing and paints
    // nothing: an untraced square is not asked to.
    const bool untraced = view && road.untraced();
    const bool loading = view && owner_->Get_PGNLoading();
    // Asked once for all squares where the table can tell: a table that shows no square (the
    // game a file is built on) leaves every square without a label; one that shows all of them
    // gives square i label i, its colours set together.
    const int32_t shown_all = untraced ? view->squares_shown() : kSquaresShownMixed;
    if (shown_all != kSquaresShownMixed && link_all_squares(*view, shown_all, loading)) {
      controls_ready_ = true;
      return;
    }
    for (int32_t i = 0; view && i < 64; ++i) {
      bool shown = false;
      csquare* square = square_at(i);
      if (!view->square_view(i, shown) || !square) continue;
      const int32_t label = shown ? i : kNoSquareLabel;
      if (road.untraced())
        square->link_label_untraced(label, *view, loading);
      else
        square->Let_SquareControl(label);
    }
    labels_linked_ = true;
    controls_ready_ = true;
  });
}

bool cboard::link_all_squares(iboardview& view, int32_t shown, bool loading) {
  csquare* block = open_squares();
  if (!block) return false;
  if (shown == kSquaresShownNone) {
    // A board none of whose squares has had a label (one just made) has nothing to unlink.
    if (labels_linked_)
      for (int32_t i = 0; i < 64; ++i) block[i].SquareControl = kNoSquareLabel;
    labels_linked_ = false;
    return true;
  }
  // As link_label_untraced does square by square: the label, then the colour, then the man
  // written again where the square has a man object or no file is loading.
  std::array<uint32_t, 64> colors{};
  uint64_t written_again = 0;
  uint32_t highlight = 0;
  bool highlight_asked = false;
  for (int32_t i = 0; i < 64; ++i) {
    csquare& square = block[i];
    square.SquareControl = static_cast<int8_t>(i);
    square.SquareIndex = static_cast<int8_t>(i);
    if (square.HighlightSquare && !highlight_asked) {
      highlight = view.Get_HighlightColor();
      highlight_asked = true;
    }
    colors[static_cast<size_t>(i)] = square.HighlightSquare ? highlight : square.normal_color();
    if (square.man_place_ >= 0 || !loading) written_again |= uint64_t{1} << i;
  }
  labels_linked_ = true;
  view.set_square_back_colors(colors);
  for (int32_t i = 0; written_again != 0 && i < 64; ++i)
    if (written_again & (uint64_t{1} << i))
      block[i].Let_Man(block[i].man_text(), trace_road::untraced_road());
  return true;
}

void cboard::ChessFontChanged() {
  Frame(trace_, kCls, "ChessFontChanged", {}, [&] {
    if (!controls_ready_) return;
    iboardview& view = Need(Need(owner_).board_view());
    for (int32_t i = 0; i < 64; ++i) {
      csquare& square = need_square(i);
      const int32_t label = square.Get_SquareControl();
      if (label != kNoSquareLabel)
        view.set_square_glyph(label, view.Get_FontCharacter(square.Get_Man()));
    }
  });
}

}  // namespace tav
