// Message boxes (VB MsgBox): text, buttons, title; no icon. Answered by a user, or by the script
// of a test when one is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// Buttons.
constexpr int32_t vbOKOnly = 0;
constexpr int32_t vbOKCancel = 1;
constexpr int32_t vbAbortRetryIgnore = 2;
constexpr int32_t vbYesNoCancel = 3;
constexpr int32_t vbYesNo = 4;
constexpr int32_t vbRetryCancel = 5;
constexpr int32_t vbDefaultButton1 = 0;
constexpr int32_t vbDefaultButton2 = 256;
constexpr int32_t vbDefaultButton3 = 512;

// Answers.
constexpr int32_t vbOK = 1;
constexpr int32_t vbCancel = 2;
constexpr int32_t vbAbort = 3;
constexpr int32_t vbRetry = 4;
constexpr int32_t vbIgnore = 5;
constexpr int32_t vbYes = 6;
constexpr int32_t vbNo = 7;

// Shows the message modally and returns the answer. Without a title of its own the box carries
// AppTitle().
int32_t MsgBox(const std::string& text, int32_t buttons = vbOKOnly,
               const std::optional<std::string>& title = std::nullopt);

}  // namespace plat
