// The common dialogs (VB CommonDialog control): the open-file dialog and the colour dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/vbtypes.h"

namespace plat {

// The error number raised by a cancelled dialog when CancelError is set.
constexpr int32_t cdlCancel = 32755;

class CommonDialog {
 public:
  std::string DialogTitle;
  std::string InitDir;
  std::string DefaultExt;
  std::string FileName;  // in: initial name or pattern ("*.pgn"); out: the chosen full path
  std::string Filter;    // "Description|*.pgn|All|*.*"; may be empty
  bool CancelError = false;
  int32_t Flags = 0;
  OleColor Color = 0;

  // Each returns when the user has chosen or cancelled. A cancel raises Error(cdlCancel) when
  // CancelError is set and leaves FileName / Color unchanged otherwise.
  void ShowOpen();
  void ShowColor();
};

}  // namespace plat
