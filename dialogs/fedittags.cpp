/*
 * Shows the tags of a cpgntags object in a modal dialog and writes edits straight into that
 * object. Edit and View both pass through show_with, which stores the tag set and the mode before
 * Show, because Form_Load reads them to fill the list and set up the buttons. Selecting a row puts
 * its value in the box; a change of the box is compared with the stored value to switch Save,
 * Cancel and Done. Cancel takes back only text not yet saved; what Save, Add and Delete did stays.
 */
#include "dialogs/fedittags.h"

#include <QWidget>

#include <limits>
#include <vector>

#include "dialogs/faddtag.h"
#include "game/cpgntags.h"
#include "platform/forms/fixeddialog.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "fedittags";
// Zero-based, so rows 0 to 6 are the seven roster tags. The value in row 6 cannot be edited here,
// and only rows from 7 on can be deleted.
constexpr int32_t kResultIndex = 6;  // the last tag of the roster
}  // namespace

fedittags::fedittags()
    : plat::Form("fedittags"),
      kTagList(*this, "kTagList"),
      kValueLabel(*this, "kValueLabel"),
      kTagValue(*this, "kTagValue"),
      kSaveButton(*this, "kSaveButton"),
      kCancelButton(*this, "kCancelButton"),
      kViewOnlyLabel(*this, "kViewOnlyLabel"),
      kDeleteButton(*this, "kDeleteButton"),
      kAddButton(*this, "kAddButton"),
      kDoneButton(*this, "kDoneButton") {
  // Fixed border, no control box: only Done closes the dialog.
  plat::SetFixedDialog(*this, "PGN Tags");
  Move(Left(), Top(), 4845, 1590);

  kTagList.Move(120, 120, 3255, 315);
  kValueLabel.SetAlignment(plat::vbCenter);
  kValueLabel.SetBackStyle(plat::vbTransparent);
  kValueLabel.Move(120, 480, 3255, 255);
  kTagValue.Move(120, 720, 3255, 285);
  // The box holds a value of any length the tag set holds, so that it is shown and stored whole.
  kTagValue.SetMaxLength(std::numeric_limits<int32_t>::max());
  kSaveButton.SetCaption("Save");
  kSaveButton.Move(120, 1080, 1215, 375);
  kCancelButton.SetCaption("Cancel");
  kCancelButton.Move(1440, 1080, 1335, 375);
  kViewOnlyLabel.SetAlignment(plat::vbCenter);
  kViewOnlyLabel.SetBackStyle(plat::vbTransparent);
  kViewOnlyLabel.SetFont(plat::Font::New("Arial", 9.75f));
  kViewOnlyLabel.SetCaption("Tags are View-Only");
  kViewOnlyLabel.Move(120, 1080, 3255, 375);
  kViewOnlyLabel.SetVisible(false);
  kDeleteButton.SetCaption("Delete Tag");
  kDeleteButton.Move(3480, 120, 1215, 375);
  kAddButton.SetCaption("Add Tag");
  kAddButton.Move(3480, 600, 1215, 375);
  kDoneButton.SetCaption("Done");
  kDoneButton.Move(3480, 1080, 1215, 375);

  const std::vector<plat::Control*> tab_order = {&kTagList,      &kTagValue,     &kSaveButton,
                                                 &kCancelButton, &kDeleteButton, &kAddButton,
                                                 &kDoneButton};
  for (size_t i = 1; i < tab_order.size(); ++i)
    if (tab_order[i - 1]->Widget() && tab_order[i]->Widget())
      QWidget::setTabOrder(tab_order[i - 1]->Widget(), tab_order[i]->Widget());

  FormLoad = [this] { Form_Load(); };
  // Asked to unload, the dialog does nothing of its own.
  QueryUnload = [](int16_t&, int16_t) {};
  // Escape closes the dialog as the window system's close does, an edit still pending unsaved.
  SetKeyPreview(true);
  KeyDown = [this](int16_t& key_code, int16_t) {
    if (key_code != plat::vbKeyEscape) return;
    key_code = 0;
    // Unlike Done, this works while an edit is pending, when Done is disabled.
    Unload();
  };
  kTagList.Click = [this] { kTagList_Click(); };
  kTagValue.Change = [this] { kTagValue_Change(); };
  kSaveButton.Click = [this] { kSaveButton_Click(); };
  kCancelButton.Click = [this] { kCancelButton_Click(); };
  kAddButton.Click = [this] { kAddButton_Click(); };
  kDeleteButton.Click = [this] { kDeleteButton_Click(); };
  kDoneButton.Click = [this] { kDoneButton_Click(); };
}

fedittags::~fedittags() {
  // No handler may run while the controls go.
  FormLoad = nullptr;
  KeyDown = nullptr;
  kTagList.Click = nullptr;
  kTagValue.Change = nullptr;
}

void fedittags::Edit(cpgntags* tags) {
  Frame(trace_, kClass, "Edit", {}, [&] { show_with(tags, false); });
}

void fedittags::View(cpgntags* tags) {
  Frame(trace_, kClass, "View", {}, [&] { show_with(tags, true); });
}

void fedittags::show_with(cpgntags* tags, bool view_only) {
  Changed = false;
  ViewOnly = view_only;
  tags_ = &Need(tags);
  Show(plat::vbModal);  // loads the form first (Form_Load)
  // Done only hides the form. Unloading it here makes the next showing run Form_Load again with
  // its own tags and mode.
  Unload();
}

void fedittags::Form_Load() {
  Frame(trace_, kClass, "Form_Load", {}, [&] {
    Move((plat::Screen::Width() - Width()) / 2.0f, (plat::Screen::Height() - Height()) / 2.0f);
    kValueLabel.SetBorderStyle(plat::vbBSNone);
    kValueLabel.SetCaption("Tag value (without the quotes)");
    kViewOnlyLabel.SetBorderStyle(plat::vbBSNone);
    // Nothing is pending until the value is edited, also when the first value shown is empty and
    // showing it changes nothing in the box.
    say_changed(false);
    load_list();
    // The mode sets Locked and the selected row sets Enabled, so picking another row in view-only
    // mode cannot reopen the box for typing.
    kTagValue.SetLocked(ViewOnly);
    for (plat::Control* c :
         std::vector<plat::Control*>{&kSaveButton, &kCancelButton, &kAddButton, &kDeleteButton})
      c->SetVisible(!ViewOnly);
    kViewOnlyLabel.SetVisible(ViewOnly);
    kDoneButton.SetVisible(true);
  });
}

// Row i must stay tag i: the other methods pass row numbers to the tag set as tag indexes.
void fedittags::load_list() {
  Frame(trace_, kClass, "load_list", {}, [&] {
    cpgntags& tags = Need(tags_);
    kTagList.Clear();
    for (int32_t i = 0; i < tags.Get_Tags(); ++i) kTagList.AddItem(tags.Get_TagName(i));
    if (kTagList.ListCount() > 0) kTagList.SetListIndex(0);
  });
}

void fedittags::say_changed(bool changed) {
  Frame(trace_, kClass, "say_changed", {changed}, [&] {
    kSaveButton.SetEnabled(changed);
    kCancelButton.SetEnabled(changed);
    kDoneButton.SetEnabled(!changed);
  });
}

void fedittags::kTagList_Click() {
  Frame(trace_, kClass, "kTagList_Click", {}, [&] {
    // Set before the text: SetText can run kTagValue_Change, which compares the box with the value
    // at CurrentIndex. With the old row still there, a value merely shown would count as an edit.
    CurrentIndex = kTagList.ListIndex();
    kTagValue.SetText(Need(tags_).Get_TagValue(kTagList.Text()));
    kTagValue.SetEnabled(CurrentIndex != kResultIndex);
    kDeleteButton.SetEnabled(CurrentIndex > kResultIndex);
  });
}

// Compares texts instead of noting that a key was pressed, so typing a letter and deleting it
// again leaves nothing pending.
void fedittags::kTagValue_Change() {
  Frame(trace_, kClass, "kTagValue_Change", {},
        [&] { say_changed(kTagValue.Text() != Need(tags_).Get_TagValue(CurrentIndex)); });
}

void fedittags::kSaveButton_Click() {
  Frame(trace_, kClass, "kSaveButton_Click", {}, [&] {
    cpgntags& tags = Need(tags_);
    // Stored as typed: a quote the person typed at an end is part of the value.
    tags.set_typed_value(tags.Get_TagIndex(kTagList.List(CurrentIndex)), kTagValue.Text());
    kTagValue.SetText(tags.Get_TagValue(CurrentIndex));
    // Needed because SetText changes nothing when the stored value equals the text in the box, and
    // then no change handler switches the buttons.
    say_changed(false);
    Changed = true;
  });
}

// No say_changed call is needed: restoring the text runs kTagValue_Change, which finds it equal to
// the stored value.
void fedittags::kCancelButton_Click() {
  Frame(trace_, kClass, "kCancelButton_Click", {},
        [&] { kTagValue.SetText(Need(tags_).Get_TagValue(CurrentIndex)); });
}

void fedittags::kAddButton_Click() {
  Frame(trace_, kClass, "kAddButton_Click", {}, [&] {
    cpgntags& tags = Need(tags_);
    std::string name;
    {
      faddtag ask;
      name = Trim(ask.GetTagname(&tags));
    }
    if (name.empty()) return;
    // The count tells whether AddTag took the name: 7 then 8 sets Changed, 7 then 7 leaves it as
    // it was.
    const int32_t before = tags.Get_Tags();
    tags.AddTag(name, kTagList.ListIndex());
    // A tag added is a change of the game, as a value stored is.
    if (tags.Get_Tags() != before) Changed = true;
    load_list();
    // load_list has selected row 0; move to the new tag, or stay there if the name is not found.
    for (int32_t i = 0; i < kTagList.ListCount(); ++i) {
      if (kTagList.List(i) == name) {
        kTagList.SetListIndex(i);
        break;
      }
    }
  });
}

void fedittags::kDeleteButton_Click() {
  Frame(trace_, kClass, "kDeleteButton_Click", {}, [&] {
    const int32_t index = kTagList.ListIndex();
    const std::string question =
        "Delete the '" + kTagList.Text() + "' tag?" + "\r\n" + "Are you sure?";
    if (plat::MsgBox(question, plat::vbYesNo, std::string("Delete Tag?")) != plat::vbYes) return;
    cpgntags& tags = Need(tags_);
    const int32_t before = tags.Get_Tags();
    tags.DeleteTag(index);
    if (tags.Get_Tags() != before) Changed = true;
    load_list();
    const int32_t last = kTagList.ListCount() - 1;
    // Selects the tag that moved up into the row, or else the new last one. With rows 0 to 9,
    // deleting 8 leaves last = 8 and selects 8; deleting 9 also selects 8.
    kTagList.SetListIndex(index <= last ? index : last);
  });
}

// Hiding ends the modal Show, and show_with goes on to unload the form.
void fedittags::kDoneButton_Click() {
  Frame(trace_, kClass, "kDoneButton_Click", {}, [&] { Hide(); });
}

}  // namespace tav
