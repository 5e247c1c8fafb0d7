#include "view/CTblCaptured.h"

#include "board/iboardview.h"
#include "game/CGame.h"
#include "platform/forms/controls.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/road.h"
#include "view/cchessfont.h"
#include "view/ctbl.h"
#include "view/viewsizes.h"
#include "platform/sys/onexit.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kCls = "CTblCaptured";
constexpr std::string_view kManLetters = "KQRBNPkqrbnp";
// The most a side can miss: its pieces on one line, its pawns on the other.
constexpr const char* kLargestLoss = "kqrrbbnn\r\npppppppp";
}  // namespace

CTblCaptured::CTblCaptured() { SetTrace(); }

void CTblCaptured::SetTrace() { trace_ = trace_flag(); }

void CTblCaptured::Setup(ctbl* table) { table_ = table; }

bool CTblCaptured::Get_Visible() {
  return Frame(trace_, kCls, "Get_Visible", {}, false,
               [&](bool& r) { r = Need(table_).Get_ShowCapturedMen(); });
}

void CTblCaptured::Let_Visible(bool value) {
  Frame(trace_, kCls, "Let_Visible", {value}, [&] { Need(table_).Let_ShowCapturedMen(value); });
}

void CTblCaptured::Let_ManSize(int32_t value) {
  Frame(trace_, kCls, "Let_ManSize", {value}, [&] {
    // A size the font cannot take is ignored: the labels keep their last good size.
    if (!viewsizes::usable_man_size(value)) return;
    ManSize = value;
    do_resize();
    Need(table_).DrawControl();
  });
}

void CTblCaptured::do_resize() {
  Frame(trace_, kCls, "do_resize", {}, [&] {
    const std::string face = Need(Need(Need(table_).Get_ChessFont()).Get_Font()).Name();
    const auto points = static_cast<float>(ManSize);
    plat::Label& probe = Need(kTakenLabel[0]);
    // Whatever happens, the label gets back the caption the board gives now (a move made while
    // events ran has drawn it already) and stops sizing itself.
    plat::sys::OnExit restore([&] {
      probe.SetAutoSize(false);
      probe.SetCaption(text_[0]);
    });
    probe.SetAutoSize(false);
    probe.SetWidth(10);
    probe.SetHeight(10);
    probe.Font()->SetName(face);
    probe.Font()->SetSize(points);
    probe.SetCaption(kLargestLoss);
    probe.Refresh();
    plat::DoEvents();
    // Captured men drawn while events ran would be measured in place of the largest loss.
    probe.SetCaption(kLargestLoss);
    probe.SetAutoSize(true);
    const auto width = static_cast<float>(plat::sys::WholeNumber(probe.Width()));
    const auto height = static_cast<float>(plat::sys::WholeNumber(probe.Height()));
    probe.SetAutoSize(false);
    probe.Refresh();
    plat::DoEvents();
    restore.Run();
    for (plat::Label* label : kTakenLabel) {
      Need(label).SetAutoSize(false);
      label->SetWidth(width);
      label->SetHeight(height);
    }
    for (plat::Label* label : kTakenLabel) {
      const std::string caption = Need(label).Caption();
      label->SetAutoSize(false);
      label->Font()->SetName(face);
      label->Font()->SetSize(points);
      label->SetVisible(true);
      label->SetCaption(caption);
    }
  });
}

plat::Label* CTblCaptured::Get_kTakenLabel(int32_t index) const {
  return index == 0 || index == 1 ? kTakenLabel[static_cast<size_t>(index)] : nullptr;
}

void CTblCaptured::Let_kTakenLabel(int32_t index, plat::Label* label) {
  Frame(trace_, kCls, "Let_kTakenLabel", {index}, [&] {
    if (index != 0 && index != 1) throw Error(errSubscript, "Subscript out of range");
    kTakenLabel[static_cast<size_t>(index)] = label;
    text_[static_cast<size_t>(index)].clear();
    drawn_men_ = 0;
    if (label) label->SetCaption("");
  });
  if (index == 1 && kTakenLabel[0] && kTakenLabel[1] && table_) do_resize();
}

std::string CTblCaptured::captured_text(int32_t color) const {
  return color == kColorWhite || color == kColorBlack
             ? text_[static_cast<size_t>(color - kColorWhite)]
             : std::string();
}

// While a file loads the labels keep their text: the men are only worked out for the traces and
// errors that this gives. Untraced, with the board and the font there, it gives none and is
// skipped.
bool CTblCaptured::nothing_to_draw() const {
  CGame* game = table_->Get_Game();
  return game && game->Get_PGNLoading();
}

// The board has the men and the font the glyphs of the last drawing, and both labels still show
// it, so drawing again would change nothing.
bool CTblCaptured::shows_already(const icapturedmen& board) const {
  if (drawn_men_ == 0 || board.men_version() != drawn_men_) return false;
  return labels_show_drawing();
}

bool CTblCaptured::labels_show_drawing() const {
  const cchessfont* font = table_ ? table_->Get_ChessFont() : nullptr;
  if (!font || font->glyph_string() != drawn_glyphs_) return false;
  for (size_t i = 0; i < 2; ++i)
    if (kTakenLabel[i] && kTakenLabel[i]->Caption() != text_[i]) return false;
  return true;
}

void CTblCaptured::DrawCapturedMen(icapturedmen* board) {
  // The drawing works on the table (this view and the font share its flag) and on the board: it
  // takes the untraced road when neither traces, and may then be skipped where it would change
  // nothing.
  const cchessfont* shown_font = table_ ? table_->Get_ChessFont() : nullptr;
  const bool untraced = board && shown_font && !table_->road().with(board->road()).objects_traced();
  if (untraced && (nothing_to_draw() || shows_already(*board))) return;
  // Untraced, a board whose men changed but not their number of each letter (a move without a
  // capture or promotion) has the captured men of the last drawing.
  icapturedmen::men_counts counts{};
  const bool counted = untraced && board->fill_men_counts(counts);
  if (counted && drawn_men_ != 0 && counts_known_ && board->men_version() != 0 &&
      counts == drawn_counts_ && labels_show_drawing()) {
    drawn_men_ = board->men_version();
    return;
  }
  drawn_men_ = 0;
  counts_known_ = false;
  int32_t written = 0;
  for (int32_t color = kColorWhite; color <= kColorBlack; ++color) {
    // Each colour on its own: a failure with one does not keep the other from being drawn.
    Frame(trace_, kCls, "DrawCapturedMen", {color}, [&] {
      std::string text;
      const std::string men =
          untraced ? board->captured_on_letters(color) : Need(board).Get_CapturedManString(color);
      if (!men.empty()) {
        // The pieces, then the pawns on a line of their own, each man in its glyph.
        const size_t pawns = men.find(color == kColorWhite ? 'P' : 'p');
        cchessfont& font = Need(Need(table_).Get_ChessFont());
        for (size_t i = 0; i < men.size(); ++i) {
          if (i == pawns) text += "\r\n";
          const char c = men[i];
          if (kManLetters.find(c) == std::string_view::npos)
            text += c;
          else if (untraced)
            text += font.glyph_of(c);
          else
            text += font.Get_FontCharacter(std::string(1, c));
        }
      }
      CGame* game = table_->Get_Game();
      if (game && game->Get_PGNLoading()) return;
      text_[static_cast<size_t>(color - kColorWhite)] = text;
      plat::Label* label = kTakenLabel[static_cast<size_t>(color - kColorWhite)];
      if (label && label->Caption() != text) {
        label->SetCaption(text);
        label->Refresh();
      }
      ++written;
    });
  }
  if (written == 2 && untraced) {
    drawn_men_ = board->men_version();
    drawn_glyphs_ = shown_font->glyph_string();
    drawn_counts_ = counts;
    counts_known_ = counted;
  }
}

}  // namespace tav
