/*
 * Sizes and fills a two-column box of twelve man labels and fits the picture box round them. The
 * table and controls are bound from outside; each binding of the box or a label ends in a check
 * that makes the first drawing once everything is there. After that, a new man size runs the same
 * drawing and then has the table lay itself out. Setup draws nothing itself, so the table has to
 * be set before the last control is bound.
 */
#include "view/CTblBox.h"

#include <string>

#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "view/viewsizes.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kCls = "CTblBox";
}

CTblBox::CTblBox() { SetTrace(); }

void CTblBox::SetTrace() { trace_ = trace_flag(); }

void CTblBox::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] { table_ = table; });
}

void CTblBox::Let_ManSize(int32_t value) {
  Frame(trace_, kCls, "Let_ManSize", {value}, [&] {
    // A size the font cannot take is ignored: the box keeps its last good drawing.
    if (!viewsizes::usable_man_size(value)) return;
    ManSize = value;
    do_resize();
    Need(table_).DrawControl();
  });
}

void CTblBox::Let_kBox(plat::PictureBox* box) {
  Frame(trace_, kCls, "Let_kBox", {}, [&] { kBox = box; });
  draw_when_bound();
}

plat::Label* CTblBox::Get_kBoxSquare(int32_t index) const {
  return index >= 0 && index <= 11 ? kBoxSquare[static_cast<size_t>(index)] : nullptr;
}

void CTblBox::Let_kBoxSquare(int32_t index, plat::Label* label) {
  Frame(trace_, kCls, "Let_kBoxSquare", {index}, [&] {
    // The getter answers nullptr for such an index; a write raises the subscript error before the
    // array is touched.
    if (index < 0 || index > 11) throw Error(errSubscript, "Subscript out of range");
    kBoxSquare[static_cast<size_t>(index)] = label;
  });
  draw_when_bound();
}

// The first time the box and all its labels are there, the box is drawn at its man size.
void CTblBox::draw_when_bound() {
  if (drawn_ || !kBox || !table_) return;
  for (plat::Label* label : kBoxSquare)
    if (!label) return;
  // Stays set from here on, so a control bound again later is not redrawn until the man size is
  // written or do_resize is called.
  drawn_ = true;
  do_resize();
}

void CTblBox::do_resize() {
  Frame(trace_, kCls, "do_resize", {}, [&] {
    cchessfont& font = Need(Need(table_).Get_ChessFont());
    const std::string men = font.Get_ManString();
    const auto points = static_cast<float>(ManSize);

    // One square cell, as high and as wide as an auto-sized "Q" is high.
    plat::Label& probe = Need(kBoxSquare[0]);
    // The probe is the first label itself: its "Q" and automatic size last until the loop below
    // gives it its own man and the fixed cell size.
    probe.SetAutoSize(false);
    probe.Font()->SetName(Need(font.Get_Font()).Name());
    probe.Font()->SetSize(points);
    probe.SetCaption("Q");
    probe.SetAutoSize(true);
    probe.Refresh();
    const auto cell_width = static_cast<float>(plat::sys::WholeNumber(probe.Height()));
    const auto cell_height = static_cast<float>(plat::sys::WholeNumber(probe.Height()));
    probe.SetAutoSize(false);
    probe.Refresh();

    for (size_t i = 0; i < kBoxSquare.size(); ++i) {
      plat::Label& label = Need(kBoxSquare[i]);
      label.SetAutoSize(false);
      label.Font()->SetName(Need(font.Get_Font()).Name());
      label.Font()->SetSize(points);
      label.SetWidth(cell_width);
      label.SetHeight(cell_height);
      label.SetVisible(true);
      // The position in the man string picks the label, so the string's first six letters fill the
      // left column and the next six the right.
      const std::string man = men.substr(i, 1);
      label.SetCaption(font.Get_FontCharacter(man));
      label.SetTag(man);
    }

    // White's men down the left column, Black's down the right.
    const float left_x = 0;
    const float right_x = left_x + Need(kBoxSquare[0]).Width();
    float y = 0;
    for (size_t r = 0; r < 6; ++r) {
      Need(kBoxSquare[r]).Move(left_x, y);
      kBoxSquare[r]->SetVisible(true);
      Need(kBoxSquare[r + 6]).Move(right_x, y);
      kBoxSquare[r + 6]->SetVisible(true);
      y += kBoxSquare[0]->Height();
    }

    plat::PictureBox& box = Need(kBox);
    const plat::Label& last = Need(kBoxSquare[5]);
    // With cells of 300 the last row starts at 1500, giving a box 600 wide and 1800 high.
    box.Move(box.Left(), box.Top(), Need(kBoxSquare[1]).Width() + Need(kBoxSquare[0]).Width(),
             last.Top() + last.Height());
  });
}

}  // namespace tav
