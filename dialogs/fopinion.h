// The annotation dialog: edits the "!", "?" and "=" marks of one move in a single short field, with
// OK and Cancel. Modal, without a title bar, centred on the screen; one edit per object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace tav {

class fopinion : public plat::Form {
 public:
  fopinion();
  ~fopinion() override;

  // Shows the dialog for an annotation. OK gives the field's text with every character other than
  // "!", "?" and "=" left out, at most 5 of them; Cancel (or Esc) gives the annotation handed in,
  // unchanged.
  std::string GetOpinionString(const std::string& text);
  bool Get_Cancelled() const { return cancelled_; }

  plat::Label kTitleLabel{*this, "kTitleLabel"};
  plat::TextBox kOpinion{*this, "kOpinion"};
  plat::CommandButton kOKButton{*this, "kOKButton"};
  plat::CommandButton kCancelButton{*this, "kCancelButton"};

 private:
  void form_load();
  void kOpinion_KeyPress(int16_t& key_ascii);

  std::string old_text_;
  bool cancelled_ = false;
};

// The marks of an annotation in a text: its "!", "?" and "=" characters in order, at most 5.
std::string opinion_marks(const std::string& text);

}  // namespace tav
