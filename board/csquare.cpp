#include "board/csquare.h"

#include <array>

#include "board/cbishop.h"
#include "board/cboard.h"
#include "board/cking.h"
#include "board/cknight.h"
#include "board/colors.h"
#include "board/cpawn.h"
#include "board/cqueen.h"
#include "board/crook.h"
#include "platform/sys/onexit.h"
#include "shared/bstatic.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

// A board holds 64 squares for every line of a game.
static_assert(sizeof(csquare) <= 16);

namespace {
constexpr const char* kCls = "csquare";

// The names of the 64 squares by index; the last entry is the empty name.
const std::array<std::string, 65>& square_names() {
  static const std::array<std::string, 65> names = [] {
    std::array<std::string, 65> r;
    for (int32_t i = 0; i < 64; ++i) r[static_cast<size_t>(i)] = std::string(square_name_of(i));
    return r;
  }();
  return names;
}

char upper_letter(char letter) {
  return letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
}
}  // namespace

const std::string& csquare::square_name() const {
  return square_names()[name_index_ < 0 ? 64 : static_cast<size_t>(name_index_)];
}

csquare::csquare() = default;

// A square of a board that was never freed ends with the board; its man goes after it, as a man
// the square held itself would.
csquare::~csquare() {
  if (open_) close();
  keep_man(nullptr);
}

void csquare::keep_man(std::unique_ptr<ichessman> man) {
  if (man_place_ < 0 && !man) return;
  // Without a board to keep it, the man goes at once.
  if (home_) man_place_ = home_->keep_man(man_place_, std::move(man));
}

iboardowner* csquare::owner() const { return home_ ? home_->owner_ : nullptr; }

void csquare::open() {
  SetTrace();
  Frame(trace_, kCls, "Class_Initialize", {}, [&] { letter_ = ' '; });
  open_ = true;
}

void csquare::open_untraced(cboard* board, int32_t index) {
  trace_ = false;
  letter_ = ' ';
  ManColor = kColorNone;
  open_ = true;
  home_ = board;
  linked_ = true;
  SquareIndex = static_cast<int8_t>(index);
  name_index_ = static_cast<int8_t>(index);
}

void csquare::close() {
  Frame(trace_, kCls, "Class_Terminate", {}, [] {});
  open_ = false;
}

// The square paints for its board's line, which the board has taken just before it tells its
// squares.
void csquare::Setup(iboardowner* line) {
  Frame(trace_, kCls, "Setup", {}, [&] { Need(line); });
}

bool csquare::Get_HighlightSquare() {
  return Frame(trace_, kCls, "Get_HighlightSquare", {}, false,
               [&](bool& result) { result = HighlightSquare; });
}

// A man not made yet has judged no move: no type and no text.
int32_t csquare::Get_MoveType() {
  return Frame(trace_, kCls, "Get_MoveType", {}, int32_t{0}, [&](int32_t& result) {
    if (ichessman* m = man_object()) result = m->MoveType();
  });
}

std::string csquare::Get_ShortMove() {
  return Frame(trace_, kCls, "Get_ShortMove", {}, std::string(), [&](std::string& result) {
    if (ichessman* m = man_object()) result = m->ShortMove();
  });
}

ichessman* csquare::man() {
  ichessman* standing = man_object();
  return standing || letter_ == ' ' ? standing : make_man();
}

ichessman* csquare::make_man() {
  // The man gets the trace flag it would have had, made when its letter was set: off. The level
  // may have been raised since without this square being told (SetTrace makes every waiting man).
  module_state& module = current_module();
  const int32_t level = module.TraceLevel;
  plat::sys::OnExit restore([&module, level] { module.TraceLevel = level; });
  if (!man_traced_) module.TraceLevel = 0;
  keep_man(get_man_object(upper_letter(letter_)));
  return man_object();
}

std::unique_ptr<ichessman> csquare::get_man_object(char piece) {
  std::unique_ptr<ichessman> result;
  Frame(trace_, kCls, "get_man_object", {}, [&] {
    if (piece == 'K')
      result = std::make_unique<cking>();
    else if (piece == 'Q')
      result = std::make_unique<cqueen>();
    else if (piece == 'R')
      result = std::make_unique<crook>();
    else if (piece == 'B')
      result = std::make_unique<cbishop>();
    else if (piece == 'N')
      result = std::make_unique<cknight>();
    else if (piece == 'P')
      result = std::make_unique<cpawn>();
    if (result) result->Initialize(board());
  });
  return result;
}

std::string csquare::Get_EligibleSquares() {
  return Frame(trace_, kCls, "Get_EligibleSquares", {}, std::string(), [&](std::string& result) {
    if (ichessman* m = man()) result = m->EligibleSquares(square_name());
  });
}

std::string csquare::Get_PathToKing(const std::string& king_square) {
  return Frame(trace_, kCls, "Get_PathToKing", {king_square}, std::string(),
               [&](std::string& result) {
                 if (ichessman* m = man()) result = m->PathToKing(square_name(), king_square);
               });
}

void csquare::ExecuteMove(const std::string& to_square) {
  Frame(trace_, kCls, "ExecuteMove", {to_square}, [&] {
    if (ichessman* m = man()) m->ExecuteMove(square_name(), to_square);
  });
}

int32_t csquare::Get_File() {
  return Frame(trace_, kCls, "Get_File", {}, int32_t{0}, [&](int32_t& r) {
    if (name_index_ >= 0) r = name_index_ % 8 + 1;
  });
}

std::string csquare::Get_ANFile() {
  return Frame(trace_, kCls, "Get_ANFile", {}, std::string(), [&](std::string& r) {
    if (name_index_ >= 0) r = square_name().substr(0, 1);
  });
}

int32_t csquare::Get_Rank() {
  return Frame(trace_, kCls, "Get_Rank", {}, int32_t{0}, [&](int32_t& r) {
    if (name_index_ >= 0) r = name_index_ / 8 + 1;
  });
}

std::string csquare::Get_ANRank() {
  return Frame(trace_, kCls, "Get_ANRank", {}, std::string(), [&](std::string& r) {
    if (name_index_ >= 0) r = square_name().substr(1, 1);
  });
}

std::string csquare::Get_Piece() {
  return Frame(trace_, kCls, "Get_Piece", {}, std::string(), [&](std::string& r) {
    if (letter_ != ' ') r.assign(1, upper_letter(letter_));
  });
}

int32_t csquare::Get_ManColor() {
  return Frame(trace_, kCls, "Get_ManColor", {}, int32_t{0}, [&](int32_t& r) { r = ManColor; });
}

void csquare::SetTrace() {
  // The square, its board's note of its squares and the man standing take the module's flag.
  // With tracing on every man stands as an object, as the traced road makes them; one still
  // waiting is made before the square's own flag changes, as it would have been made untraced.
  const bool on = road_of({}).module_traced();
  if (on && !man_object() && letter_ != ' ') make_man();
  trace_ = on;
  if (home_) home_->squares_take_trace(on);
  if (ichessman* standing = man_object()) {
    standing->SetTrace();
    man_traced_ = on;
  }
}

int32_t csquare::Get_SquareControl() {
  Frame(trace_, kCls, "Get_SquareControl", {}, [] {});
  return SquareControl;
}

std::string csquare::Get_Man() {
  // The square holds a man letter or nothing (Let_Man takes nothing else): nothing to trim.
  return Frame(trace_, kCls, "Get_Man", {}, std::string(), [&](std::string& r) { r = man_text(); });
}

// Every square is one of its board's 64: a man set from outside takes the board's road, which
// covers its squares.
void csquare::Let_Man(const std::string& man) { Let_Man(man, Need(home_).road()); }

void csquare::Let_Man(const std::string& man, trace_road road) {
  Frame(trace_, kCls, "Let_Man", {}, [&] {
    // Only the twelve man letters, exactly as they are, make a man; anything else (a blank
    // beside a letter included) leaves the square empty.
    const char letter = man.size() == 1 && is_man_letter(man[0]) ? man[0] : '\0';
    const char piece = upper_letter(letter);
    ichessman* standing = man_object();
    const bool same_kind = standing && letter && letter_ != ' ' && upper_letter(letter_) == piece;
    cboard* linked = board();
    // Untraced, labels that showed all the board's men go on showing them once this square's own
    // label shows its new man: the board need not compare them all again. The board's own fields
    // are looked at first: most boards (a scratch board, one whose game loads a file) have no
    // such record, and the table is not asked then.
    iboardview* view = nullptr;
    bool shown_before = false;
    if (linked && road.untraced() && SquareControl == name_index_ && linked->shown_stamp_ != 0 &&
        linked->shown_men_ == linked->men_version_) {
      iboardowner* line = owner();
      view = line ? line->board_view() : nullptr;
      shown_before = view && linked->labels_show_men_still(view);
    }
    if (linked && letter_ != (letter ? letter : ' ')) linked->men_changed();
    letter_ = letter ? letter : ' ';
    if (linked && name_index_ >= 0) linked->letters_[static_cast<size_t>(name_index_)] = letter_;
    if (!letter) {
      ManColor = kColorNone;
      keep_man(nullptr);
    } else if (road.untraced()) {
      // Untraced, the man object waits until it is asked for (man()); one of the same kind that
      // stands here already starts afresh.
      if (same_kind) {
        standing->renew();
        standing->SetTrace();
      } else {
        keep_man(nullptr);
      }
      man_traced_ = false;
      ManColor = (letter == piece) ? kColorWhite : kColorBlack;
    } else {
      if (same_kind && !road.objects_traced()) {
        // The same kind again on a square whose frames write nothing: the man starts afresh
        // without a new object (its board is the same).
        standing->renew();
      } else {
        keep_man(get_man_object(piece));
      }
      Need(man_object()).SetTrace();
      man_traced_ = road.module_traced();
      ManColor = (letter == piece) ? kColorWhite : kColorBlack;
    }
    if (paint_caption() && shown_before) linked->labels_show_men(view);
  });
}

cboard* csquare::Get_Board() {
  Frame(trace_, kCls, "Get_Board", {}, [] {});
  return board();
}

void csquare::Let_Board(cboard* board) {
  // The board's name is a call of its own, which writes its lines when the board traces. Only the
  // board's traced making links its squares by this call (the untraced one opens them linked).
  trace_value shown = board ? trace_value(board->Get_Module()) : trace_value();
  Frame(trace_, kCls, "Let_Board", {shown}, [&] {
    if (board) home_ = board;
    linked_ = board != nullptr;
  });
}

std::string csquare::Get_ANSquare() {
  return Frame(trace_, kCls, "Get_ANSquare", {}, std::string(),
               [&](std::string& r) { r = square_name(); });
}

void csquare::Let_SquareIndex(int32_t index) {
  Frame(trace_, kCls, "Let_SquareIndex", {index}, [&] {
    if (index < 0 || index > 63) throw Error(errSubscript, "Subscript out of range");
    SquareIndex = static_cast<int8_t>(index);
    name_index_ = static_cast<int8_t>(index);
  });
}

std::string csquare::Get_Module() {
  return Frame(trace_, kCls, "Get_Module", {}, std::string(),
               [&](std::string& r) { r = "csquare(" + std::to_string(SquareIndex) + ")"; });
}

void csquare::Let_HighlightSquare(bool value) {
  Frame(trace_, kCls, "Let_HighlightSquare", {value}, [&] {
    if (value == HighlightSquare) return;
    HighlightSquare = value;
    if (home_) home_->highlighted_ += value ? 1 : -1;
    if (SquareControl == kNoSquareLabel || !owner()) return;
    paint_back_color(value ? highlight_color() : normal_color(), true);
  });
}

void csquare::Let_SquareControl(int32_t label) {
  Frame(trace_, kCls, "Let_SquareControl", {}, [&] {
    // Anything but a label index 0 to 63 is no label.
    SquareControl = static_cast<int8_t>(label >= 0 && label <= 63 ? label : kNoSquareLabel);
    if (SquareControl == kNoSquareLabel) return;
    if (home_) home_->labels_linked_ = true;
    // The board hands square i the label of index i, so the index stays as it was.
    SquareIndex = SquareControl;
    if (HighlightSquare && !owner()) return;
    // Every line's board takes the same labels: a label keeps a colour it has already.
    paint_back_color(HighlightSquare ? highlight_color() : normal_color(), true);
    Let_Man(man_text());
  });
}

void csquare::link_label_untraced(int32_t label, iboardview& view, bool loading) {
  Frame(false, kCls, "Let_SquareControl", {}, [&] {
    SquareControl = static_cast<int8_t>(label >= 0 && label <= 63 ? label : kNoSquareLabel);
    if (SquareControl == kNoSquareLabel) return;
    SquareIndex = SquareControl;
    const uint32_t color = HighlightSquare ? view.Get_HighlightColor() : normal_color();
    if (view.square_back_color(SquareControl) != color)
      view.set_square_back_color(SquareControl, color);
    if (man_place_ < 0 && loading) return;
    Let_Man(man_text(), trace_road::untraced_road());
  });
}

// Writes the man's glyph in the table's chess font, except while a file is loading.
bool csquare::paint_caption(glyph_memo* glyphs) {
  iboardowner* line = owner();
  if (SquareControl == kNoSquareLabel || !line) return false;
  if (line->Get_PGNLoading()) return false;
  iboardview& view = Need(line->board_view());
  const std::string* known = glyphs ? glyphs->find(letter_) : nullptr;
  const std::string glyph = known ? *known : view.Get_FontCharacter(man_text());
  if (glyphs && !known) glyphs->keep(letter_, glyph);
  // A label that shows the glyph already is left alone: most squares keep their man on a move.
  if (view.square_glyph(SquareControl) != glyph) view.set_square_glyph(SquareControl, glyph);
  return true;
}

void csquare::repaint_caption(glyph_memo* glyphs) {
  Frame(trace_, kCls, "Let_Man", {}, [&] { paint_caption(glyphs); });
}

// A square without a game line has no table to paint on: its colour stays as it is.
void csquare::paint_back_color(uint32_t color, bool only_when_different) {
  iboardowner* line = owner();
  if (SquareControl == kNoSquareLabel || !line) return;
  iboardview& view = Need(line->board_view());
  if (only_when_different && view.square_back_color(SquareControl) == color) return;
  view.set_square_back_color(SquareControl, color);
}

uint32_t csquare::highlight_color() {
  return Need(Need(owner()).board_view()).Get_HighlightColor();
}

}  // namespace tav
