/*
 * Asks for one new tag name in a modal form and checks it before letting the user leave with OK.
 * GetTagname shows the form, the button handlers leave their answer in Result and hide the form,
 * and GetTagname then returns Result. A refused name keeps the form open for another try.
 */
#include "dialogs/faddtag.h"

#include <QWidget>

#include "game/cpgntags.h"
#include "platform/forms/fixeddialog.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "faddtag";
}  // namespace

faddtag::faddtag()
    : plat::Form("faddtag"),
      kTagLabel(*this, "kTagLabel"),
      kTagName(*this, "kTagName"),
      kOKButton(*this, "kOKButton"),
      kCancelButton(*this, "kCancelButton") {
  plat::SetFixedDialog(*this, "Add PGN Tag");
  Move(Left(), Top(), 3000, 1260);

  kTagLabel.SetAlignment(plat::vbCenter);
  kTagLabel.SetBackStyle(plat::vbTransparent);
  kTagLabel.Move(120, 120, 2655, 255);
  kTagName.Move(120, 360, 2655, 285);
  kOKButton.SetCaption("OK");
  kOKButton.SetDefault(true);
  kOKButton.Move(120, 720, 1215, 375);
  kCancelButton.SetCaption("Cancel");
  kCancelButton.SetCancel(true);
  kCancelButton.Move(1560, 720, 1215, 375);
  // setTabOrder needs two real widgets, so the order is set only when they all exist.
  if (kTagName.Widget() && kOKButton.Widget() && kCancelButton.Widget()) {
    QWidget::setTabOrder(kTagName.Widget(), kOKButton.Widget());
    QWidget::setTabOrder(kOKButton.Widget(), kCancelButton.Widget());
  }

  FormLoad = [this] { Form_Load(); };
  kTagName.Change = [this] { kTagName_Change(); };
  kOKButton.Click = [this] { kOKButton_Click(); };
  kCancelButton.Click = [this] { kCancelButton_Click(); };
}

faddtag::~faddtag() {
  FormLoad = nullptr;
  kTagName.Change = nullptr;
}

bool faddtag::valid_tag_name(const std::string& name) { return cpgntags::is_tag_name(name); }

std::string faddtag::GetTagname(cpgntags* tags) {
  return Frame(trace_, kClass, "GetTagname", {}, std::string(), [&](std::string& result) {
    tags_ = &Need(tags);
    Result.clear();
    Show(plat::vbModal);  // loads the form first (Form_Load)
    // Unloading makes the next call load the form again, which empties the box; Result is a member
    // and outlives it.
    Unload();
    result = Result;
  });
}

void faddtag::Form_Load() {
  Frame(trace_, kClass, "Form_Load", {}, [&] {
    Move((plat::Screen::Width() - Width()) / 2.0f, (plat::Screen::Height() - Height()) / 2.0f);
    kTagLabel.SetBorderStyle(plat::vbBSNone);
    kTagLabel.SetCaption("Enter new tag name below.");
    kTagName.SetText("");
    // Called directly so that OK starts disabled even if setting the text raised no change.
    kTagName_Change();
  });
}

void faddtag::kTagName_Change() {
  Frame(trace_, kClass, "kTagName_Change", {},
        [&] { kOKButton.SetEnabled(!kTagName.Text().empty()); });
}

void faddtag::kOKButton_Click() {
  Frame(trace_, kClass, "kOKButton_Click", {}, [&] {
    // Trimmed before the checks, so " Opening " is tested and returned as "Opening".
    Result = Trim(kTagName.Text());
    std::string refusal;
    if (cpgntags::is_start_position_name(Result))
      refusal =
          "Tag name '" + Result + "' is not available: the start position is set up on the board.";
    else if (Need(tags_).Get_TagIndex(Result) >= 0)
      refusal = "Tag name '" + Result + "' already exists.";
    else if (!Result.empty() && !valid_tag_name(Result))
      refusal = "Tag name '" + Result + "' is not valid: use only letters, digits and '_'.";
    // Returning without Hide keeps the modal form open, and the emptied box disables OK until
    // something is typed.
    if (!refusal.empty()) {
      plat::MsgBox(refusal, plat::vbOKOnly);
      Result.clear();
      kTagName.SetText("");
      return;
    }
    Hide();
  });
}

void faddtag::kCancelButton_Click() {
  Frame(trace_, kClass, "kCancelButton_Click", {}, [&] {
    // An empty name is how the caller learns of a cancel.
    Result.clear();
    Hide();
  });
}

}  // namespace tav
