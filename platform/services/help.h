// The help viewer for the system's own help format (docs/help-format.md): one HTML file whose
// contents page is the document itself and whose context topic n is the anchor named "context-n".
#pragma once

#include <cstdint>
#include <string>

namespace plat {

constexpr int32_t HELP_CONTEXT = 1;
constexpr int32_t HELP_QUIT = 2;
constexpr int32_t HELP_CONTENTS = 3;

// Shows the help file in the help window: HELP_CONTEXT with a topic number, HELP_CONTENTS with 0;
// HELP_QUIT closes the window. A file that cannot be read is reported in a message box. False
// when nothing was shown.
bool WinHelp(const std::string& help_file, int32_t command, int32_t data);

// The help window's state, for tests: the file and anchor it shows ("" for the contents page),
// and whether it is open.
struct HelpViewerState {
  bool open = false;
  std::string file;
  std::string anchor;
};
HelpViewerState HelpViewer();

}  // namespace plat
