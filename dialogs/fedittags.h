// The "PGN Tags" dialog: the game's tags in a list, the value of the selected one in a box that
// can be edited and stored, and buttons to add and delete tags beyond the seven-tag roster. Opened
// in edit mode or view-only; modal, one showing per object. It works on the tag set directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace tav {

class cpgntags;

class fedittags : public plat::Form {
 public:
  fedittags();
  ~fedittags() override;

  // Shows the dialog modally on the tag set, in edit mode or view-only; returns when it closes.
  void Edit(cpgntags* tags);
  void View(cpgntags* tags);
  // True when a value was stored with Save, or a tag added or deleted, during the last showing.
  bool Get_Changed() const { return Changed; }
  std::string Get_Module() const { return "fedittags"; }

 private:
  void show_with(cpgntags* tags, bool view_only);
  void load_list();
  void say_changed(bool changed);
  void Form_Load();
  void kTagList_Click();
  void kTagValue_Change();
  void kSaveButton_Click();
  void kCancelButton_Click();
  void kAddButton_Click();
  void kDeleteButton_Click();
  void kDoneButton_Click();

  bool trace_ = false;  // never set

  cpgntags* tags_ = nullptr;  // not owned
  bool ViewOnly = false;
  int32_t CurrentIndex = -1;
  bool Changed = false;

  plat::ComboBox kTagList;
  plat::Label kValueLabel;
  plat::TextBox kTagValue;
  plat::CommandButton kSaveButton;
  plat::CommandButton kCancelButton;
  plat::Label kViewOnlyLabel;
  plat::CommandButton kDeleteButton;
  plat::CommandButton kAddButton;
  plat::CommandButton kDoneButton;
};

}  // namespace tav
