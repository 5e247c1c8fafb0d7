// The set-up shared by the fixed dialogs: a caption over a fixed dialog border, with no control
// box, no minimize or maximize button, and no place in the taskbar.
#pragma once

#include <string>

#include "platform/forms/form.h"

namespace plat {

inline void SetFixedDialog(Form& form, const std::string& caption) {
  form.SetCaption(caption);
  form.SetBorderStyle(vbFixedDialog);
  form.SetControlBox(false);
  form.SetMinButton(false);
  form.SetMaxButton(false);
  form.SetShowInTaskbar(false);
}

}  // namespace plat
