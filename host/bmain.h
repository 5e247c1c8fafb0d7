// Brevalt's program-wide state and helpers: where its ini and help files are, the ini keys read
// and written one call each, window placements, and path joining and splitting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/sysfiles.h"
#include "platform/sys/text.h"

namespace brevalt {

// Set once at start (BMain::Main), read by everything else.
struct program_paths {
  std::string ProgramFolder;  // folder of the ini file; the dialog's first folder
  std::string HelpFolder;     // folder of the help file
  std::string IniFile;
  std::string HelpFile;
};
program_paths& paths();

// The folders for a program in `exe_folder` named `exe_name`: the ini file beside the program
// when that folder takes new files, else in the user's configuration folder
// ($XDG_CONFIG_HOME/brevalt, or ~/.config/brevalt), which is made when missing. There a missing
// ini file starts as a copy of the one beside the program; when no copy can be made, the one
// beside the program is read in place.
program_paths find_program_paths(const std::string& exe_folder, const std::string& exe_name);
// Whether a new file can be made in the folder (tried, not guessed from permission bits).
bool folder_takes_files(const std::string& folder);

// Blanks and tabs trimmed: the host's texts come from settings that may be written by hand.
inline std::string trim(std::string_view s) {
  return plat::sys::Trim(s, plat::sys::kSpacesAndTabs);
}
// Folder and name, both trimmed, joined with one separator as plat::sys::JoinPath does ("/" added
// when the folder ends in neither "/" nor "\"); an empty folder gives the name alone.
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  return plat::sys::JoinPath(trim(folder), trim(name));
}
// The trimmed path cut after its last "/" or "\": folder (with that separator) and name.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// A recent file's menu entry: the path whole when it fits the width a menu keeps (`width`
// pixels of the menus' font), else shortened in the middle of its folder with "...", its file's
// name whole.
std::string recent_entry_caption(const std::string& path, int width);
// That width: sixty average characters of the menus' font.
int recent_entry_width();

// One key of the ini file, trimmed; the default when the file, key or value is missing or blank.
std::string ReadIni(const std::string& section, const std::string& key,
                    const std::string& default_value);
void WriteIni(const std::string& section, const std::string& key, const std::string& value);
void WriteIni(const std::string& section, const std::string& key, int32_t value);
void WriteIni(const std::string& section, const std::string& key, bool value);  // "True" / "False"

// Values read from text. Each gives nothing for a text that is not what it stands for.
// The whole text as a number ("18", " 1.5e1 "); no hex, no infinities.
std::optional<double> parse_number(const std::string& text);
// The number the text begins with, 0 when it begins with none ("20pt" is 20, "abc" is 0).
double leading_number(const std::string& text);
// A truth value: "True" / "False" in any case, or a number (0 false, any other true).
std::optional<bool> parse_truth(const std::string& text);
// Rounded to a whole number, halves to even; nothing outside [lo, hi].
std::optional<int32_t> rounded_in_range(double value, int32_t lo, int32_t hi);

// Typed readers that fall back to the default for a value they cannot use.
int32_t read_ini_whole(const std::string& section, const std::string& key, int32_t default_value,
                       int32_t lo, int32_t hi);
bool read_ini_truth(const std::string& section, const std::string& key, bool default_value);
// A colour as the control holds it (0..&HFFFFFF, or a system colour &H80000000..&H800000FF, given
// as its signed or unsigned decimal value).
uint32_t read_ini_color(const std::string& section, const std::string& key, uint32_t default_value);

// The largest man size the font system takes, and the smallest.
constexpr int32_t kMinManSize = 1;
constexpr int32_t kMaxManSize = 2048;

// The screen as placements see it: its size and the rectangles of every screen, all in twips.
struct screen_rect {
  float left = 0, top = 0, width = 0, height = 0;
};
struct screen_info {
  float width = 0;
  float height = 0;
  std::vector<screen_rect> screens;
};
screen_info current_screen();

struct placement {
  int16_t state = 0;
  float left = 0, top = 0, width = 0, height = 0;
};
// The default placement: 10% in from the left and top, 80% of the screen's width and height.
placement default_placement(const screen_info& screen);
// The placement saved for the section; the default placement when it was saved on a screen of
// another width, cannot be read, has a window state other than 0, 1, 2, a size of 0 or less, or
// lies off every screen.
placement ReadWindowPlacement(const std::string& section,
                              const screen_info& screen = current_screen());
void SaveWindowPlacement(const std::string& section, int16_t state, int32_t left, int32_t top,
                         int32_t width, int32_t height,
                         const screen_info& screen = current_screen());

}  // namespace brevalt
