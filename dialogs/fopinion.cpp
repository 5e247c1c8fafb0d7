/*
 * Edits a move's short annotation in a modal dialog and returns the result as a string.
 * GetOpinionString resets the state, loads the form, fills the field and blocks in Show; either
 * button only hides the form, and cancelled_ tells which one ended it. Foreign characters are
 * stopped twice, at the key press and again when the field is read.
 */
#include "dialogs/fopinion.h"

#include "platform/services/screen.h"
#include "platform/services/vbtypes.h"
#include "shared/frame.h"

namespace tav {

namespace {
constexpr const char* kClass = "fopinion";
constexpr size_t kMaxMarks = 5;
constexpr float kClientWidth = 4005;
constexpr float kClientHeight = 1440;

bool is_mark(int32_t code) { return code == '!' || code == '?' || code == '='; }
}  // namespace

// The limit counts marks kept, not characters read: "a!b?" gives "!?", and seven "!" give five.
std::string opinion_marks(const std::string& text) {
  std::string marks;
  for (char c : text) {
    if (marks.size() == kMaxMarks) break;
    if (is_mark(static_cast<unsigned char>(c))) marks += c;
  }
  return marks;
}

fopinion::fopinion() : plat::Form("fopinion") {
  SetCaption("");
  SetBorderStyle(plat::vbFixedDialog);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  Move(0, 0.0f, kClientWidth, kClientHeight);
  kTitleLabel.Move(120, 120.0f, 3855, 255);
  kTitleLabel.SetAlignment(plat::vbCenter);
  kTitleLabel.SetBackStyle(plat::vbTransparent);
  kOpinion.Move(120, 480.0f, 735, 285);
  kOpinion.SetMaxLength(static_cast<int32_t>(kMaxMarks));
  kOKButton.Move(120, 960.0f, 1215, 375);
  kOKButton.SetCaption("OK");
  kOKButton.SetDefault(true);
  kCancelButton.Move(1440, 960.0f, 1215, 375);
  kCancelButton.SetCaption("Cancel");
  kCancelButton.SetCancel(true);
  FormLoad = [this] { form_load(); };
  kOKButton.Click = [this] { Hide(); };
  kCancelButton.Click = [this] {
    cancelled_ = true;
    Hide();
  };
  kOpinion.KeyPress = [this](int16_t& key_ascii) { kOpinion_KeyPress(key_ascii); };
}

fopinion::~fopinion() = default;

void fopinion::form_load() {
  Frame(false, kClass, "Form_Load", {}, [&] {
    Move((plat::Screen::Width() - Width()) / 2, (plat::Screen::Height() - Height()) / 2);
    kTitleLabel.SetBorderStyle(plat::vbBSNone);
    kTitleLabel.SetCaption("Enter '!', '?' and/or '=' characters below (max 5).");
  });
}

void fopinion::kOpinion_KeyPress(int16_t& key_ascii) {
  // Backspace arrives here as a character too, so it has to pass or typed marks could not be
  // erased with it.
  if (!is_mark(key_ascii) && key_ascii != plat::vbKeyBack) key_ascii = 0;
}

std::string fopinion::GetOpinionString(const std::string& text) {
  std::string result;
  Frame(false, kClass, "GetOpinionString", {text}, [&] {
    cancelled_ = false;
    old_text_ = text;
    // Cancel returns this text as it came, without the filter, even if it holds other characters.
    result = old_text_;
    Load();
    kOpinion.SetText(old_text_);
    Show(plat::vbModal);
    // Whatever reached the field (a paste included), only the marks count.
    if (!cancelled_) result = opinion_marks(kOpinion.Text());
    Unload();
  });
  return result;
}

}  // namespace tav
