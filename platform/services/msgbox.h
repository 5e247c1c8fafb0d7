// Message boxes (VB MsgBox): text, buttons, title; no icon. Answered by a user, or by the script
// of a test when one is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sys/msgboxvalues.h"

namespace plat {

// Shows the message modally and returns the answer. Without a title of its own the box carries
// AppTitle().
int32_t MsgBox(const std::string& text, int32_t buttons = vbOKOnly,
               const std::optional<std::string>& title = std::nullopt);

}  // namespace plat
