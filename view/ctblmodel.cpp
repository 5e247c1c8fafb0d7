/*
 * Answers the model's calls on the table by handing each to the table, its font or the view
 * concerned, mostly without further work. The exceptions are the questions about all 64 labels at
 * once: they read the squares directly and give a real answer only while the table is untraced,
 * falling back to mixed, false or 0 otherwise. Writes to squares end in the labels bound to them.
 * The move grid is reached through an adapter that is made once per grid control and kept as long
 * as this object.
 */
#include "view/ctblmodel.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "view/CTblBoard.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctblgridview.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "view/ctblsquare.h"

namespace tav {

// Initialize runs within construction, so the calls below find the views already made.
ctblmodel::ctblmodel(CGame* game) : tbl_(std::make_unique<ctbl>()) { tbl_->Initialize(game); }

// Defaulted here, where ctbl and ctblgridview are complete types, as their unique_ptr members
// require.
ctblmodel::~ctblmodel() = default;

void ctblmodel::SetTrace() { tbl_->SetTrace(); }

void ctblmodel::Let_LineLocked(bool value) { Need(tbl_->Get_TblBoard()).Let_LineLocked(value); }

void ctblmodel::Let_GameLocked(bool value) { Need(tbl_->Get_TblBoard()).Let_GameLocked(value); }

void ctblmodel::set_comment_locked(bool value) {
  Need(Need(tbl_->Get_TblComments()).Get_kComment()).SetLocked(value);
}

std::string ctblmodel::Get_FontCharacter(const std::string& man) {
  return Need(tbl_->Get_ChessFont()).Get_FontCharacter(man);
}

uint32_t ctblmodel::Get_HighlightColor() { return Need(tbl_->Get_TblBoard()).Get_HighlightColor(); }

bool ctblmodel::Get_HighlightMoves() { return Need(tbl_->Get_TblBoard()).Get_HighlightMoves(); }

// False means there is no such square, and shown is then left as it was. A square that exists but
// has no label returns true with shown set to false.
bool ctblmodel::square_view(int32_t index, bool& shown) {
  CTblBoard* view = tbl_->Get_TblBoard();
  ctblsquare* square = view ? view->Get_TblSquare(index) : nullptr;
  if (!square) return false;
  shown = square->Get_kBoardSquare() != nullptr;
  return true;
}

// Untraced: the board that asks it would otherwise ask each square through its traced calls.
int32_t ctblmodel::squares_shown() {
  // Mixed also serves as the answer for "cannot tell": no board view, a traced table or a missing
  // square all give it, so it does not prove that some labels are bound and others not.
  const CTblBoard* view = tbl_->Get_TblBoard();
  if (!view || !untraced()) return kSquaresShownMixed;
  int32_t shown = 0;
  for (int32_t i = 0; i < 64; ++i) {
    const ctblsquare* square = view->tbl_square_at(i);
    if (!square) return kSquaresShownMixed;
    if (square->bound_label()) ++shown;
  }
  // The count is passed on only when it equals one of the two whole-board constants; any other
  // number of bound labels becomes mixed.
  return shown == kSquaresShownNone || shown == kSquaresShownAll ? shown : kSquaresShownMixed;
}

void ctblmodel::set_square_back_colors(const std::array<uint32_t, 64>& colors) {
  for (int32_t i = 0; i < 64; ++i) {
    ctblsquare& square = Need(square_view(i));
    // Only a differing colour is written. A square without a label reads as 0 and ignores the
    // write, so it needs no case of its own.
    if (square.Get_BackColor() != colors[static_cast<size_t>(i)])
      square.Let_BackColor(colors[static_cast<size_t>(i)]);
  }
}

ctblsquare* ctblmodel::square_view(int32_t index) const {
  const CTblBoard* view = tbl_->Get_TblBoard();
  return view ? view->tbl_square_at(index) : nullptr;
}

// A missing square is a failure here, while a square without a label gives an empty string.
std::string ctblmodel::square_glyph(int32_t index) { return Need(square_view(index)).glyph(); }

void ctblmodel::set_square_glyph(int32_t index, const std::string& glyph) {
  Need(square_view(index)).set_glyph(glyph);
}

namespace {
// The glyphs of the twelve man letters and of the blank, each asked of the font once and then
// found by its letter without a search.
class letter_glyphs {
 public:
  // The slots hold views of the font's strings, not copies, so they are good only while those
  // strings stay unchanged; labels_show builds a new object for each call.
  explicit letter_glyphs(const cchessfont& font) {
    // Slots are shifted by one to keep slot 0 empty: K, at index 0, goes to slot 1 and p, at index
    // 11, to slot 12, which is why the array has 13 entries.
    for (size_t i = 0; i < kLetters.size(); ++i) glyphs_[i + 1] = font.glyph_of(kLetters[i]);
  }
  std::string_view operator()(char letter) const {
    // The cast to unsigned char keeps a character above 127 from becoming a negative index where
    // char is signed.
    return glyphs_[static_cast<size_t>(letter_slots()[static_cast<unsigned char>(letter)])];
  }

 private:
  static constexpr std::string_view kLetters = "KQRBNPkqrbnp";
  // Slot 0 (the empty glyph) for every character but the man letters.
  static const std::array<uint8_t, 256>& letter_slots() {
    // Built on first use and shared by all objects of the class, since it depends on the letters
    // alone and not on the font.
    static const std::array<uint8_t, 256> table = [] {
      std::array<uint8_t, 256> t{};
      for (size_t i = 0; i < kLetters.size(); ++i)
        t[static_cast<unsigned char>(kLetters[i])] = static_cast<uint8_t>(i + 1);
      return t;
    }();
    return table;
  }
  std::array<std::string_view, 13> glyphs_{};
};
}  // namespace

bool ctblmodel::untraced() const { return !tbl_->road().objects_traced(); }

// Lets callers test for a traced table and a missing font with one null check.
const cchessfont* ctblmodel::untraced_font() const {
  return untraced() ? tbl_->Get_ChessFont() : nullptr;
}

// True is proof that the bound labels already show these letters; false may also mean that the
// table is traced, the board view is missing or the string is not 64 long. Letter i belongs to
// square i, and a letter that is no man matches only an empty caption.
bool ctblmodel::labels_show(std::string_view letters) {
  const cchessfont* font = untraced_font();
  const CTblBoard* view = tbl_->Get_TblBoard();
  if (!font || !view || letters.size() != 64) return false;
  const letter_glyphs glyph_of(*font);
  for (int32_t i = 0; i < 64; ++i) {
    // A square without a label shows nothing that painting could change.
    const ctblsquare* square = view->tbl_square_at(i);
    const plat::Label* label = square ? square->bound_label() : nullptr;
    if (label && label->Caption() != glyph_of(letters[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// The writes of every label's caption and of the glyph string both only grow, so their sum changes
// with either. Untraced only, as for labels_show.
uint64_t ctblmodel::labels_stamp() {
  const cchessfont* font = untraced_font();
  // Two readings of 0 do not show that nothing changed, as every reading is 0 while the table is
  // traced.
  if (!font) return 0;
  // With 100 caption writes and 5 glyph writes the stamp is 105, and one more of either makes it
  // 106. A new value may come from a label off the board, so it shows only that something was
  // written.
  return plat::Label::CaptionWrites() + font->glyph_writes();
}

uint32_t ctblmodel::square_back_color(int32_t index) {
  return Need(square_view(index)).Get_BackColor();
}

void ctblmodel::set_square_back_color(int32_t index, uint32_t color) {
  Need(square_view(index)).Let_BackColor(color);
}

void ctblmodel::DrawCapturedMen(icapturedmen* men) {
  Need(tbl_->Get_TblTaken()).DrawCapturedMen(men);
}

std::string ctblmodel::Get_Comment() { return Need(tbl_->Get_TblComments()).Get_Comment(); }

void ctblmodel::Let_Comment(const std::string& text) {
  Need(tbl_->Get_TblComments()).Let_Comment(text);
}

bool ctblmodel::Get_CommentChanged() { return Need(tbl_->Get_TblComments()).Get_CommentChanged(); }

void ctblmodel::Let_CommentChanged(bool value) {
  Need(tbl_->Get_TblComments()).Let_CommentChanged(value);
}

igridview* ctblmodel::move_grid() {
  plat::FlexGrid* grid = Need(tbl_->Get_TblGrid()).Get_kMoveGrid();
  if (!grid) return nullptr;
  // The same grid gets the same view back, which also keeps that view's record of whether the grid
  // is painted.
  for (const auto& view : grid_views_)
    if (&view->grid() == grid) return view.get();
  // Held by unique_ptr so that a view already handed out keeps its address when the vector grows.
  grid_views_.push_back(std::make_unique<ctblgridview>(*grid));
  return grid_views_.back().get();
}

void ctblmodel::DrawControl() { tbl_->DrawControl(); }

// A higher count tells the caller that a layout was begun, not that it finished.
int32_t ctblmodel::draw_count() { return tbl_->draw_count(); }

void ctblmodel::Let_Orientation(int32_t value) { tbl_->Let_Orientation(value); }

bool ctblmodel::Get_ShowMoveGrid() { return tbl_->Get_ShowMoveGrid(); }

void ctblmodel::Let_ShowMoveGrid(bool value) { tbl_->Let_ShowMoveGrid(value); }

bool ctblmodel::Get_ShowChessBox() { return tbl_->Get_ShowChessBox(); }

void ctblmodel::Let_ShowChessBox(bool value) { tbl_->Let_ShowChessBox(value); }

void ctblmodel::show_parts(bool move_grid, bool chess_box) {
  tbl_->show_parts(move_grid, chess_box);
}

void ctblmodel::do_events() { plat::DoEvents(); }

std::unique_ptr<itable> make_view_table(CGame* game) { return std::make_unique<ctblmodel>(game); }

}  // namespace tav
