// The hook through which a test answers the services instead of a user. Production code calls
// the services the same way whether a script is installed or not.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

class CommonDialog;

class ServiceScript {
 public:
  virtual ~ServiceScript() = default;
  virtual int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) = 0;
  // True when the dialog was answered (FileName / Color set), false when it was cancelled.
  virtual bool ShowOpen(CommonDialog& dialog) = 0;
  virtual bool ShowColor(CommonDialog& dialog) = 0;
  virtual void WinHelp(const std::string& file, int32_t command, int32_t data) = 0;
};

// The installed script, or null. One at a time; installing null removes it.
void InstallServiceScript(ServiceScript* script);
ServiceScript* InstalledServiceScript();

}  // namespace plat
