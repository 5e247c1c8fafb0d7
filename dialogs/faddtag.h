// The "Add PGN Tag" dialog: asks for the name of a new tag, refusing a name the tag set holds and
// a name that is not a PGN symbol (letters, digits and "_").
#pragma once

#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace tav {

class cpgntags;

class faddtag : public plat::Form {
 public:
  faddtag();
  ~faddtag() override;

  // Shows the dialog modally; the trimmed new name, or "" when the user gave up.
  std::string GetTagname(cpgntags* tags);
  std::string Get_Module() const { return "faddtag"; }

  // True for a name made only of letters, digits and "_" (a PGN symbol), at least one of them.
  static bool valid_tag_name(const std::string& name);

 private:
  void Form_Load();
  void kTagName_Change();
  void kOKButton_Click();
  void kCancelButton_Click();

  bool trace_ = false;  // never set

  cpgntags* tags_ = nullptr;  // not owned
  std::string Result;

  plat::Label kTagLabel;
  plat::TextBox kTagName;
  plat::CommandButton kOKButton;
  plat::CommandButton kCancelButton;
};

}  // namespace tav
