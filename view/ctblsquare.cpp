/*
 * Passes one square's glyph and back colour to and from its label; Setup must come before the
 * label is bound, because binding takes the font from the table.
 */
#include "view/ctblsquare.h"

#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "platform/forms/controls.h"

namespace tav {

namespace {
constexpr const char* kCls = "ctblsquare";
}

ctblsquare::ctblsquare() { SetTrace(); }

plat::Label* ctblsquare::Get_kBoardSquare() { return kBoardSquare; }

void ctblsquare::Let_kBoardSquare(plat::Label* label) {
  Frame(trace_, kCls, "Let_kBoardSquare", {}, [&] {
    kBoardSquare = label;
    // The label is already stored at this point, so a failure to reach the font leaves it bound
    // without the chess font.
    Need(label).SetFont(Need(Need(table_).Get_ChessFont()).Get_Font());
    // Clears old text, which would otherwise appear in the chess font.
    label->SetCaption("");
  });
}

void ctblsquare::Setup(ctbl* table) {
  Frame(trace_, kCls, "Setup", {}, [&] { table_ = table; });
}

void ctblsquare::SetTrace() { trace_ = trace_flag(); }

std::string ctblsquare::glyph() const {
  return kBoardSquare ? kBoardSquare->Caption() : std::string();
}

void ctblsquare::set_glyph(const std::string& glyph) {
  if (kBoardSquare) kBoardSquare->SetCaption(glyph);
}

uint32_t ctblsquare::Get_BackColor() const { return kBoardSquare ? kBoardSquare->BackColor() : 0; }

void ctblsquare::Let_BackColor(uint32_t color) {
  if (kBoardSquare) kBoardSquare->SetBackColor(color);
}

}  // namespace tav
