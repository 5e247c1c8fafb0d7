#include "host/controlsite.h"

#include "platform/forms/controls.h"
#include "platform/sys/sysfiles.h"

namespace brevalt {

// The control's values while the site keeps them: those stored with the control in the main
// window, and the control's own start values for the rest.
struct ControlSite::Values {
  std::string chess_font_name = "Courier New";
  std::string chess_font_string = "KQRBNPkqrbnp";
  plat::OleColor back_color = 12632256;
  plat::OleColor board_color = 128;
  plat::OleColor label_color = 16777215;
  plat::OleColor highlight_color = 240;
  int32_t board_man_size = 18;
  bool show_labels = true;
  bool highlight_moves = true;
  int32_t orientation = 1;
  int32_t box_man_size = 18;
  int32_t captured_man_size = 14;
  bool captured_visible = true;
  int32_t comment_style = 1;
  bool locked = false;
};

ControlSite::ControlSite(plat::Container& container)
    : values_(std::make_unique<Values>()), surface_(std::make_unique<plat::PictureBox>(container, "kKel")) {
  surface_->SetBorderStyle(plat::vbBSNone);
  paint();
}

ControlSite::~ControlSite() = default;

bool ControlSite::HasControl() const { return false; }

void ControlSite::paint() { surface_->SetBackColor(values_->back_color); }

std::string ControlSite::ChessFontName() const { return values_->chess_font_name; }
void ControlSite::SetChessFontName(const std::string& name) { values_->chess_font_name = name; }
std::string ControlSite::ChessFontString() const { return values_->chess_font_string; }
void ControlSite::SetChessFontString(const std::string& glyphs) { values_->chess_font_string = glyphs; }
plat::OleColor ControlSite::BackColor() const { return values_->back_color; }
void ControlSite::SetBackColor(plat::OleColor colour) {
  values_->back_color = colour;
  paint();
}
plat::OleColor ControlSite::BoardColor() const { return values_->board_color; }
void ControlSite::SetBoardColor(plat::OleColor colour) { values_->board_color = colour; }
plat::OleColor ControlSite::LabelColor() const { return values_->label_color; }
void ControlSite::SetLabelColor(plat::OleColor colour) { values_->label_color = colour; }
plat::OleColor ControlSite::HighlightColor() const { return values_->highlight_color; }
void ControlSite::SetHighlightColor(plat::OleColor colour) { values_->highlight_color = colour; }

// A table of ten squares' width and height around the board, the captured men adding two rows.
int32_t ControlSite::MinWidth() const { return 10 * 30 * values_->board_man_size; }
int32_t ControlSite::MinHeight() const {
  int32_t rows = 10 * 30 * values_->board_man_size;
  if (values_->captured_visible) rows += 2 * 30 * values_->captured_man_size;
  return rows;
}

int32_t ControlSite::BoardManSize() const { return values_->board_man_size; }
void ControlSite::SetBoardManSize(int32_t points) { values_->board_man_size = points; }
bool ControlSite::BoardShowLabels() const { return values_->show_labels; }
void ControlSite::SetBoardShowLabels(bool value) { values_->show_labels = value; }
bool ControlSite::BoardHighlightMoves() const { return values_->highlight_moves; }
void ControlSite::SetBoardHighlightMoves(bool value) { values_->highlight_moves = value; }
int32_t ControlSite::BoardOrientation() const { return values_->orientation; }
void ControlSite::SetBoardOrientation(int32_t orientation) { values_->orientation = orientation; }
int32_t ControlSite::ChessboxManSize() const { return values_->box_man_size; }
void ControlSite::SetChessboxManSize(int32_t points) { values_->box_man_size = points; }
int32_t ControlSite::CapturedManSize() const { return values_->captured_man_size; }
void ControlSite::SetCapturedManSize(int32_t points) { values_->captured_man_size = points; }
bool ControlSite::CapturedVisible() const { return values_->captured_visible; }
void ControlSite::SetCapturedVisible(bool value) { values_->captured_visible = value; }
int32_t ControlSite::CommentsStyle() const { return values_->comment_style; }
void ControlSite::SetCommentsStyle(int32_t style) { values_->comment_style = style; }

int32_t ControlSite::GameLoadPGNFile(const std::string& path) {
  return plat::sys::FileLength(path) > 0 ? 0 : 1;
}
bool ControlSite::GameLocked() const { return values_->locked; }
void ControlSite::SetGameLocked(bool value) { values_->locked = value; }

void ControlSite::Move(float left, float top, float width, float height) { surface_->Move(left, top, width, height); }
float ControlSite::Left() const { return surface_->Left(); }
float ControlSite::Top() const { return surface_->Top(); }
float ControlSite::Width() const { return surface_->Width(); }
float ControlSite::Height() const { return surface_->Height(); }
plat::PictureBox& ControlSite::Surface() const { return *surface_; }

}  // namespace brevalt
