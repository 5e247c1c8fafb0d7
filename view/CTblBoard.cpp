#include "view/CTblBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/cboard.h"
#include "board/csquare.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "game/cmovelist.h"
#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/cchessfont.h"
#include "view/cdiagram.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"
#include "view/viewsizes.h"
#include "platform/sys/onexit.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kCls = "CTblBoard";
constexpr const char* kLabelFont = "Courier New";
// The smallest point size the board's labels shrink to.
constexpr float kSmallestLabelPoints = 1.0f;

}  // namespace

CTblBoard::CTblBoard() { SetTrace(); }

CTblBoard::~CTblBoard() = default;

void CTblBoard::Setup(ctbl* table) {
  laid_out_.reset();
  Frame(trace_, kCls, "Setup", {}, [&] {
    table_ = table;
    for (auto& square : TblSquare) {
      square = ctblsquare();
      square.Setup(table);
    }
    squares_made_ = true;
  });
}

void CTblBoard::SetTrace() { trace_ = trace_flag(); }

// ---- public interface ----

void CTblBoard::Let_HighlightMoves(bool value) {
  Frame(trace_, kCls, "Let_HighlightMoves", {value}, [&] {
    HighlightMoves = value;
    refresh_highlight();
  });
}

int32_t CTblBoard::Get_Orientation() {
  return Frame(trace_, kCls, "Get_Orientation", {}, int32_t{0},
               [&](int32_t& r) { r = Need(Need(table_).Get_Game()).Get_Orientation(); });
}

void CTblBoard::Let_Orientation(int32_t value) {
  Frame(trace_, kCls, "Let_Orientation", {value},
        [&] { Need(Need(table_).Get_Game()).Let_Orientation(value); });
}

bool CTblBoard::Get_ShowLabels() {
  return Frame(trace_, kCls, "Get_ShowLabels", {}, false,
               [&](bool& r) { r = Need(table_).Get_ShowBoardLabels(); });
}

void CTblBoard::Let_ShowLabels(bool value) {
  Frame(trace_, kCls, "Let_ShowLabels", {value}, [&] { Need(table_).Let_ShowBoardLabels(value); });
}

StdPicture CTblBoard::Picture(bool bIncludeTakenMen) {
  return Frame(trace_, kCls, "Picture", {bIncludeTakenMen}, StdPicture(), [&](StdPicture& r) {
    auto maker = std::make_unique<cdiagram>();
    maker->Setup(table_);
    r = maker->GetBoardPicture(bIncludeTakenMen);
  });
}

void CTblBoard::Let_ManSize(int32_t value) {
  Frame(trace_, kCls, "Let_ManSize", {value}, [&] {
    // A size the font cannot take would leave the board without its squares' size: ignored.
    if (!viewsizes::usable_man_size(value)) return;
    ctbl& table = Need(table_);
    // Hidden while the squares change, so that the board is repainted once.
    if (kBoard) kBoard->SetVisible(false);
    plat::sys::OnExit show([this] {
      if (kBoard) kBoard->SetVisible(true);
    });
    ManSize = value;
    size_board_squares();
    table.DrawControl();
    show.Run();
  });
}

// ---- for the control library ----

uint32_t CTblBoard::Get_HighlightColor() { return HighlightColor; }

void CTblBoard::Let_HighlightColor(uint32_t value) {
  Frame(trace_, kCls, "Let_HighlightColor", {static_cast<int64_t>(value)}, [&] {
    HighlightColor = value;
    refresh_highlight();
  });
}

void CTblBoard::refresh_highlight() {
  auto line = Need(Need(table_).Get_Game()).Get_CurrentGameLine();
  if (!line) return;
  // A property set: the road is the current line's, which its board and list take.
  if (HighlightMoves)
    Need(line->Get_MoveList()).HighlightCurrentMove(line->road());
  else
    Need(line->Get_Board()).ResetHighlight(line->road());
}

void CTblBoard::Let_LineLocked(bool value) {
  Frame(trace_, kCls, "Let_LineLocked", {value}, [&] {
    LineLocked = value;
    if (GameLocked) return;
    if (!kBoard) {
      // No board window bound (a game without its window): the error of a missing object,
      // reported without raising it, as it is asked for on every move. A game being built while a
      // file loads has no window by design; the lock reaches the board shown when the load
      // selects the game's first move.
      CGame* game = table_ ? table_->Get_Game() : nullptr;
      if (current_module().TraceObject && !(game && game->Get_PGNLoading()))
        frame_detail::report_error(kCls, "Let_LineLocked", errObjectMissing,
                                   "Object variable not set");
      return;
    }
    kBoard->SetEnabled(!LineLocked);
  });
}

void CTblBoard::Let_GameLocked(bool value) {
  Frame(trace_, kCls, "Let_GameLocked", {value}, [&] {
    GameLocked = value;
    Need(kBoard).SetEnabled(!GameLocked && !LineLocked);
  });
}

void CTblBoard::DrawControls() {
  laid_out_.reset();
  Frame(trace_, kCls, "DrawControls", {}, [&] {
    draw_rank_labels();
    draw_file_labels();
    draw_squares();
    size_board();
  });
  laid_out_ = applied_scale();
}

void CTblBoard::DrawControls(trace_road road) {
  if (road.untraced() && stands_laid_out()) return;
  DrawControls();
}

CTblBoard::scale CTblBoard::applied_scale() const {
  return {plat::Screen::TwipsPerPixelX(), plat::Screen::TwipsPerPixelY(),
          kBoard ? kBoard->ClientOffsetX() : 0, kBoard ? kBoard->ClientOffsetY() : 0};
}

// The layout's places, shared by the layout and by the check that it has nothing to move: rank
// label k counted from the top, file label k from the left, the square in row r (from the top)
// and column c (from the left), for label side `side` and square side `square`.
float CTblBoard::rank_top(int32_t k, float side, float square) {
  return side + (square - side) / 2 + static_cast<float>(k) * square;
}
float CTblBoard::file_left(int32_t k, float side, float square) {
  return side + static_cast<float>(k) * square;
}
float CTblBoard::files_top(float side, float square) { return 8 * square + side; }
float CTblBoard::square_left(int32_t c, float side, float square) {
  return side + static_cast<float>(c) * square;
}
float CTblBoard::square_top(int32_t r, float side, float square) {
  return side + static_cast<float>(r) * square;
}
float CTblBoard::board_margin() { return 4 * current_module().TwipsPerPixelX; }

bool CTblBoard::stands_laid_out() const {
  // Only after a layout of these same labels, at the screen scale and board offsets it applied:
  // a label placed then stands in pixels where its place in twips puts it now.
  if (!laid_out_ || !(*laid_out_ == applied_scale()) || !table_ || !kBoard || !squares_made_)
    return false;
  const int32_t orientation = table_->Get_Orientation();
  if (orientation != kColorWhite && orientation != kColorBlack) return false;
  const bool labels = table_->Get_ShowBoardLabels();
  const plat::Label* rank0 = kRankLabel[0];
  const plat::Label* a1 = TblSquare[0].bound_label();
  if (!rank0 || !a1) return false;
  const float side = rank0->Height();
  const float square = a1->Width();
  for (int32_t k = 0; k < 8; ++k) {
    const size_t at = static_cast<size_t>(orientation == kColorWhite ? k : 7 - k);
    const plat::Label* rank = kRankLabel[at];
    if (!rank || rank->Visible() != labels || rank->Left() != 0 ||
        rank->Top() != rank_top(k, side, square) || rank->Width() != side)
      return false;
    const plat::Label* file = kFileLabel[at];
    if (!file || file->Visible() != labels || file->Left() != file_left(k, side, square) ||
        file->Top() != files_top(side, square) || file->Width() != square || file->Height() != side)
      return false;
  }
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      const int32_t index = orientation == kColorWhite ? (7 - r) * 8 + c : r * 8 + (7 - c);
      const ctblsquare* view = tbl_square_at(index);
      const plat::Label* label = view ? view->bound_label() : nullptr;
      if (!label || !label->Visible() || label->Left() != square_left(c, side, square) ||
          label->Top() != square_top(r, side, square))
        return false;
    }
  }
  const plat::Label* file0 = kFileLabel[0];
  return file0 && kBoard->Width() == 8 * square + 2 * side + board_margin() &&
         kBoard->Height() == file0->Top() + file0->Height() + board_margin();
}

// Rank labels down the left edge, centred on their rows: "8" at the top with White at the bottom,
// "1" with Black at the bottom.
void CTblBoard::draw_rank_labels() {
  draw_labels("draw_rank_labels", kRankLabel,
              [](plat::Label& label, int32_t k, float side, float square) {
                label.Move(0, rank_top(k, side, square), side);
              });
}

// File labels under the bottom row: "a" to "h" from the left with White at the bottom, "h" to "a"
// with Black at the bottom.
void CTblBoard::draw_file_labels() {
  draw_labels("draw_file_labels", kFileLabel,
              [](plat::Label& label, int32_t k, float side, float square) {
                label.Move(file_left(k, side, square), files_top(side, square), square, side);
              });
}

// One row of labels, shown as the table says, or all hidden when the orientation is neither
// colour: the k-th place (from the top or from the left) holds label k with White at the bottom,
// label 7 - k with Black at the bottom.
void CTblBoard::draw_labels(std::string_view proc, const std::array<plat::Label*, 8>& labels,
                            place_label place) {
  Frame(trace_, kCls, proc, {}, [&] {
    const float side = Need(kRankLabel[0]).Height();
    const float square = Need(square_view(0).Get_kBoardSquare()).Width();
    const ctbl& table = Need(table_);
    const int32_t orientation = table.Get_Orientation();
    if (orientation != kColorWhite && orientation != kColorBlack) {
      for (plat::Label* label : labels) Need(label).SetVisible(false);
      return;
    }
    for (int32_t k = 0; k < 8; ++k) {
      plat::Label& label =
          Need(labels[static_cast<size_t>(orientation == kColorWhite ? k : 7 - k)]);
      label.SetVisible(table.Get_ShowBoardLabels());
      place(label, k, side, square);
    }
  });
}

// The squares right of the rank labels and above the file labels: "a8" top left with White at the
// bottom, "h1" top left with Black at the bottom.
void CTblBoard::draw_squares() {
  Frame(trace_, kCls, "draw_squares", {}, [&] {
    const float side = Need(kRankLabel[0]).Height();
    const float square = Need(square_view(0).Get_kBoardSquare()).Width();
    const int32_t orientation = Need(table_).Get_Orientation();
    if (orientation != kColorWhite && orientation != kColorBlack) {
      for (int32_t i = 0; i < 64; ++i) Need(square_view(i).Get_kBoardSquare()).SetVisible(false);
      return;
    }
    for (int32_t r = 0; r < 8; ++r) {
      for (int32_t c = 0; c < 8; ++c) {
        const int32_t index = orientation == kColorWhite ? (7 - r) * 8 + c : r * 8 + (7 - c);
        plat::Label& label = Need(square_view(index).Get_kBoardSquare());
        label.SetVisible(true);
        label.Move(square_left(c, side, square), square_top(r, side, square));
      }
    }
  });
}

// The board picture box holds 8 squares, a label strip on each side and its 2-pixel border on
// each side. Width and height change together or not at all.
void CTblBoard::size_board() {
  Frame(trace_, kCls, "size_board", {}, [&] {
    const float side = Need(kRankLabel[0]).Height();
    const float square = Need(square_view(0).Get_kBoardSquare()).Width();
    const plat::Label& file = Need(kFileLabel[0]);
    const float margin = board_margin();
    plat::PictureBox& board = Need(kBoard);
    const float width = 8 * square + 2 * side + margin;
    const float height = file.Top() + file.Height() + margin;
    board.Move(board.Left(), board.Top(), width, height);
  });
}

void CTblBoard::Let_BoardColor(uint32_t value) {
  Frame(trace_, kCls, "Let_BoardColor", {static_cast<int64_t>(value)}, [&] {
    if (value == BoardColor) return;
    BoardColor = value;
    Need(kBoard).SetBackColor(value);
  });
}

void CTblBoard::Let_LabelColor(uint32_t value) {
  Frame(trace_, kCls, "Let_LabelColor", {static_cast<int64_t>(value)}, [&] {
    LabelColor = value;
    for (size_t i = 0; i < 8; ++i) {
      Need(kRankLabel[i]).SetForeColor(value);
      Need(kFileLabel[i]).SetForeColor(value);
    }
    Resize();
  });
}

ctblsquare* CTblBoard::Get_TblSquare(int32_t index) {
  return Frame(trace_, kCls, "Get_TblSquare", {index}, static_cast<ctblsquare*>(nullptr),
               [&](ctblsquare*& r) {
                 if (index < 0 || index > 63) return;
                 r = tbl_square_at(index);
               });
}

plat::PictureBox* CTblBoard::Get_kBoard() { return kBoard; }

void CTblBoard::Let_kBoard(plat::PictureBox* box) {
  laid_out_.reset();
  kBoard = box;
}

plat::Label* CTblBoard::Get_kFileLabel(int32_t index) const {
  return index >= 0 && index <= 7 ? kFileLabel[static_cast<size_t>(index)] : nullptr;
}

void CTblBoard::Let_kFileLabel(int32_t index, plat::Label* label) {
  laid_out_.reset();
  if (index >= 0 && index <= 7) kFileLabel[static_cast<size_t>(index)] = label;
}

plat::Label* CTblBoard::Get_kRankLabel(int32_t index) const {
  return index >= 0 && index <= 7 ? kRankLabel[static_cast<size_t>(index)] : nullptr;
}

void CTblBoard::Let_kRankLabel(int32_t index, plat::Label* label) {
  laid_out_.reset();
  if (index >= 0 && index <= 7) kRankLabel[static_cast<size_t>(index)] = label;
}

void CTblBoard::Resize() {
  Frame(trace_, kCls, "Resize", {}, [&] { do_resize(); });
}

void CTblBoard::do_resize() {
  Frame(trace_, kCls, "do_resize", {}, [&] {
    size_board_labels();
    size_board_squares();
  });
}

// The label side L is the height of a "1" in "Courier New" at the labels' own point size; the
// file labels are as wide as that "1".
void CTblBoard::size_board_labels() {
  Frame(trace_, kCls, "size_board_labels", {}, [&] { measure_labels(); });
}

void CTblBoard::measure_labels() {
  laid_out_.reset();
  plat::Label& first = Need(kRankLabel[0]);
  const float left = static_cast<float>(plat::sys::WholeNumber(first.Left()));
  first.SetAutoSize(false);
  first.Font()->SetName(kLabelFont);
  first.SetCaption("1");
  first.SetAutoSize(true);
  first.SetLeft(left);
  const float one_width = static_cast<float>(plat::sys::WholeNumber(first.Width()));
  const float side = static_cast<float>(plat::sys::WholeNumber(first.Height()));
  for (int32_t i = 0; i < 8; ++i) {
    plat::Label& label = Need(kRankLabel[static_cast<size_t>(i)]);
    label.SetAutoSize(false);
    label.Font()->SetName(kLabelFont);
    label.SetCaption(std::to_string(8 - i));
    label.SetWidth(side);
    label.SetHeight(side);
    label.SetForeColor(LabelColor);
    label.SetVisible(true);
  }
  for (int32_t i = 0; i < 8; ++i) {
    plat::Label& label = Need(kFileLabel[static_cast<size_t>(i)]);
    label.Font()->SetName(kLabelFont);
    label.SetCaption(std::string(1, static_cast<char>('a' + i)));
    label.SetWidth(one_width);
    label.SetHeight(side);
    label.SetForeColor(LabelColor);
    label.SetVisible(true);
  }
}

// A label is never taller than a square: at small man sizes the labels' font shrinks from the
// size the form gave it until their side fits the square; at larger ones it is that size again.
void CTblBoard::fit_labels() {
  for (plat::Label* label : kRankLabel)
    if (!label) return;
  for (plat::Label* label : kFileLabel)
    if (!label) return;
  const plat::Label* a1 = squares_made_ ? TblSquare[0].bound_label() : nullptr;
  if (!a1) return;
  if (label_points_ <= 0) label_points_ = kRankLabel[0]->Font()->Size();
  const float square = a1->Height();
  float points = label_points_;
  for (int tries = 0; tries < 8; ++tries) {
    for (auto* labels : {&kRankLabel, &kFileLabel})
      for (plat::Label* label : *labels)
        if (label->Font()->Size() != points) label->Font()->SetSize(points);
    measure_labels();
    const float side = kRankLabel[0]->Height();
    if (side <= square || points <= kSmallestLabelPoints) break;
    // Quarter points, at least a quarter smaller each time.
    const float fitted = std::floor(points * square / side * 4) / 4;
    points = std::max(kSmallestLabelPoints, std::min(fitted, points - 0.25f));
  }
}

// The square side S is the larger of the width and height of a "K" in the chess font at the man
// size, measured on square "a1" itself.
void CTblBoard::size_board_squares() {
  laid_out_.reset();
  Frame(trace_, kCls, "size_board_squares", {}, [&] {
    plat::Label& a1 = Need(square_view(0).Get_kBoardSquare());
    const std::string saved = a1.Caption();
    // Whatever happens, "a1" gets its caption back (the one its man gives now, as a move may have
    // been made while events ran) and stops sizing itself.
    plat::sys::OnExit restore([&] {
      a1.SetCaption(a1_caption(saved));
      a1.SetAutoSize(false);
    });
    a1.SetCaption("");
    a1.SetAutoSize(false);
    a1.Font()->SetSize(static_cast<float>(ManSize));
    a1.Refresh();
    plat::DoEvents();
    a1.SetAutoSize(true);
    a1.SetCaption("K");
    a1.Refresh();
    plat::DoEvents();
    // A man drawn on "a1" while events ran would be measured in place of the "K".
    if (a1.Caption() != "K") a1.SetCaption("K");
    const float height = a1.Height();
    const float width = a1.Width();
    restore.Run();
    const float side = height > width ? height : width;
    for (int32_t i = 0; i < 64; ++i) {
      plat::Label& label = Need(square_view(i).Get_kBoardSquare());
      label.SetAutoSize(false);
      // The squares share the chess font: one change of its size reaches all of them.
      if (label.Font()->Size() != static_cast<float>(ManSize))
        label.Font()->SetSize(static_cast<float>(ManSize));
      label.SetWidth(side);
      label.SetHeight(side);
      label.SetVisible(true);
    }
    fit_labels();
  });
}

std::string CTblBoard::a1_caption(const std::string& shown) {
  CGame* game = table_ ? table_->Get_Game() : nullptr;
  // While a file loads the board paints nothing: the label keeps what it showed.
  if (!game || game->Get_PGNLoading()) return shown;
  auto line = game->Get_CurrentGameLine();
  cboard* board = line ? line->Get_Board() : nullptr;
  csquare* square = board ? board->Get_Square(int32_t{0}) : nullptr;
  plat::Label* label = squares_made_ ? TblSquare[0].Get_kBoardSquare() : nullptr;
  if (!square || !label || square->Get_SquareControl() != 0) return shown;
  return Need(table_->Get_ChessFont()).Get_FontCharacter(square->Get_Man());
}

}  // namespace tav
