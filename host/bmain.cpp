/*
 * Settles where the settings and help files live, and turns the text of the ini file into checked
 * values. find_program_paths works out the locations; ReadIni and WriteIni take the ini file's
 * path from the one record behind paths(), so that record must be filled before the first read or
 * write. The typed readers send ReadIni's text through the parsers and fall back to the caller's
 * default. Window placements use the same keys, as one comma-separated text plus the screen width
 * it was saved on. Recent files' menu captions are measured and shortened here too.
 */
#include "host/bmain.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "platform/ini/ini.h"
#include "platform/services/screen.h"
#include "platform/services/vbtypes.h"
#include "platform/sys/sysfiles.h"

namespace brevalt {

int recent_entry_width() {
  return QFontMetrics(QApplication::font("QMenu")).averageCharWidth() * 60;
}

std::string recent_entry_caption(const std::string& path, int width) {
  const QFontMetrics metrics(QApplication::font("QMenu"));
  const QString whole = plat::ToQString(path);
  if (metrics.horizontalAdvance(whole) <= width) return path;
  const qsizetype cut = std::max(whole.lastIndexOf(u'/'), whole.lastIndexOf(u'\\'));
  // A path with no folder, or whose only separator is its first character, has nothing to shorten
  // and comes back whole even when it is too wide.
  if (cut <= 0) return path;
  const QString folder = whole.left(cut);
  const QString name = whole.mid(cut);  // with its separator
  // The text that keeps `kept` characters of the folder, half from its start, half from its end;
  // a character is never cut in two.
  const auto shortened = [&](qsizetype kept) {
    // An odd count gives its extra character to the start: 5 kept is three from the front and two
    // from the back.
    QString head = folder.left((kept + 1) / 2);
    QString tail = folder.right(kept / 2);
    if (!head.isEmpty() && head.back().isHighSurrogate()) head.chop(1);
    if (!tail.isEmpty() && tail.front().isLowSurrogate()) tail.remove(0, 1);
    return head + QStringLiteral("...") + tail + name;
  };
  // The most characters that fit: the text widens with every character kept.
  qsizetype low = 0, high = folder.size() - 1;
  // Rounding mid up makes every step shrink the range: with low 3 and high 4 a mid rounded down
  // would stay 3 for ever. When not even 0 kept characters fit, low ends at 0 and the caption is
  // "..." with the name, wider than asked.
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(shortened(mid)) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return plat::FromQString(shortened(low));
}

program_paths& paths() {
  static program_paths paths;
  return paths;
}

bool folder_takes_files(const std::string& folder) {
  // With an empty folder JoinPath would give the bare name, and the probe would test the current
  // directory instead.
  if (folder.empty()) return false;
  std::string probe = JoinPath(folder, ".brevalt-XXXXXX");
  // mkstemp creates a file under an unused name and writes that name over the X's in probe, so no
  // existing file is touched and unlink gets the right name.
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

namespace {

std::string user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute path counts; a relative XDG_CONFIG_HOME is passed over for HOME, and an empty
  // result means that neither gave one.
  if (xdg && xdg[0] == '/') return JoinPath(xdg, "brevalt");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(JoinPath(home, ".config"), "brevalt");
  return "";
}

}  // namespace

program_paths find_program_paths(const std::string& exe_folder, const std::string& exe_name) {
  program_paths p;
  p.HelpFolder = exe_folder;
  std::string upper = trim(exe_name);
  // Without the cast a byte above 127 could reach toupper as a negative number, which is
  // undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Run from the development tree under the project's own name, the settings never go beside it.
  bool development = upper == "PBREVALT";
  const std::string beside = JoinPath(exe_folder, std::string("brevalt") + ".ini");
  if (!development && folder_takes_files(exe_folder)) {
    p.ProgramFolder = exe_folder;
    p.IniFile = beside;
  } else {
    std::string config = user_config_folder();
    std::error_code ec;
    if (!config.empty()) std::filesystem::create_directories(config, ec);
    // With no configuration folder IniFile comes out equal to beside, and the copy below is
    // skipped.
    p.ProgramFolder = config.empty() ? exe_folder : config;
    p.IniFile = JoinPath(p.ProgramFolder, std::string("brevalt") + ".ini");
    // A settings file beside the program is where a user's settings start: the first run that
    // writes elsewhere copies it there, and where no copy can be made it is read in place (its
    // writes are lost, as every failed write of the settings is).
    std::error_code state;
    // The copy is made only while the target is missing, so settings already saved there are not
    // overwritten.
    if (p.IniFile != beside && std::filesystem::is_regular_file(beside, state) &&
        !std::filesystem::exists(p.IniFile, state)) {
      std::string text;
      if (!plat::sys::ReadWholeFile(beside, text) || !plat::sys::WriteWholeFile(p.IniFile, text))
        p.IniFile = beside;
    }
  }
  p.HelpFile = JoinPath(p.HelpFolder, std::string("brevalt") + ".hlp");
  return p;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  // Works on a copy, so folder or name may be the same string as path.
  std::string p = trim(path);
  size_t cut = p.find_last_of("/\\");
  if (cut == std::string::npos) {
    folder.clear();
    name = p;
  } else {
    // "/a/b.pgn" gives "/a/" and "b.pgn"; a path that ends in a separator gives an empty name.
    folder = p.substr(0, cut + 1);
    name = p.substr(cut + 1);
  }
}

std::string ReadIni(const std::string& section, const std::string& key,
                    const std::string& default_value) {
  std::string value =
      trim(plat::ini::GetPrivateProfileString(section, key, default_value, paths().IniFile));
  // A key that is there with a blank value gives an empty text, which is treated like a missing
  // key.
  return value.empty() ? default_value : value;
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
  // A write that fails is lost, as the settings file has always done.
  plat::ini::WritePrivateProfileString(section, key, value, paths().IniFile);
}
void WriteIni(const std::string& section, const std::string& key, int32_t value) {
  WriteIni(section, key, std::to_string(value));
}
void WriteIni(const std::string& section, const std::string& key, bool value) {
  // The explicit std::string picks the text overload: a bare character pointer converts to bool
  // first and would call this function again without end.
  WriteIni(section, key, std::string(value ? "True" : "False"));
}

namespace {

// A number at the start of `s`: [sign] digits [. digits] [e [sign] digits]; how much it took.
size_t number_prefix(const std::string& s, size_t pos, double& value) {
  size_t i = pos;
  bool negative = false;
  // The sign is taken by hand because from_chars accepts a minus but no plus.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  size_t start = i;
  // Asking for a digit or a point first keeps from_chars from taking "inf", "nan" or a second
  // sign, as in "+-5".
  if (i >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) return 0;
  double v = 0;
  auto [end, ec] =
      std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
  // A number beyond a double's range, such as 1e999, counts as no number at all.
  if (ec == std::errc::result_out_of_range) return 0;
  if (ec != std::errc()) return 0;
  value = negative ? -v : v;
  // The count includes the sign: "-12pt" gives 3.
  return static_cast<size_t>(end - s.data()) - pos;
}

}  // namespace

std::optional<double> parse_number(const std::string& text) {
  std::string t = trim(text);
  double v = 0;
  size_t n = number_prefix(t, 0, v);
  // The number must use up the whole text: "20pt" takes 2 of 4 characters and is refused, while
  // leading_number gives 20 for it.
  if (n == 0 || n != t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

double leading_number(const std::string& text) {
  std::string t = trim(text);
  double v = 0;
  if (number_prefix(t, 0, v) == 0 || !std::isfinite(v)) return 0;
  return v;
}

std::optional<bool> parse_truth(const std::string& text) {
  std::string t = trim(text);
  std::string upper = t;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  if (auto n = parse_number(t)) return *n != 0;
  return std::nullopt;
}

std::optional<int32_t> rounded_in_range(double value, int32_t lo, int32_t hi) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::nearbyint(value);
  // The rounded value is what must fit: with hi 10, 10.4 passes as 10 and 10.6 fails as 11. The
  // test comes before the cast, which is undefined for a value outside int32_t.
  if (r < lo || r > hi) return std::nullopt;
  return static_cast<int32_t>(r);
}

int32_t read_ini_whole(const std::string& section, const std::string& key, int32_t default_value,
                       int32_t lo, int32_t hi) {
  auto n = parse_number(ReadIni(section, key, std::to_string(default_value)));
  if (!n) return default_value;
  // A number outside the range gives the default; it is not moved to the nearer end.
  return rounded_in_range(*n, lo, hi).value_or(default_value);
}

bool read_ini_truth(const std::string& section, const std::string& key, bool default_value) {
  // The default travels as "-1" or "0" and returns through parse_truth's number branch; a text
  // such as "yes" reaches it through value_or.
  return parse_truth(ReadIni(section, key, default_value ? "-1" : "0")).value_or(default_value);
}

uint32_t read_ini_color(const std::string& section, const std::string& key,
                        uint32_t default_value) {
  auto n = parse_number(ReadIni(section, key, std::to_string(static_cast<int32_t>(default_value))));
  // A fraction is refused here, not rounded to a neighbouring colour.
  if (!n || *n != std::nearbyint(*n)) return default_value;
  double v = *n;
  // -2147483643 becomes 2147483653, which is &H80000005. The default above is printed signed, so a
  // system colour passed as default returns by this step too.
  if (v < 0) v += 4294967296.0;  // a system colour written as a signed whole number
  if (v >= 0 && v <= 0xFFFFFF) return static_cast<uint32_t>(v);
  if (v >= 2147483648.0 && v <= 2147483648.0 + 0xFF) return static_cast<uint32_t>(v);
  return default_value;
}

screen_info current_screen() {
  screen_info info;
  info.width = plat::Screen::Width();
  info.height = plat::Screen::Height();
  const float tx = plat::Screen::TwipsPerPixelX();
  const float ty = plat::Screen::TwipsPerPixelY();
  if (qGuiApp) {
    for (QScreen* s : QGuiApplication::screens()) {
      QRect g = s->geometry();
      info.screens.push_back({g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty});
    }
  }
  // Without a Qt application or its screens, one rectangle at the origin stands for the whole
  // screen, so on_some_screen still has something to compare with.
  if (info.screens.empty()) info.screens.push_back({0, 0, info.width, info.height});
  return info;
}

placement default_placement(const screen_info& screen) {
  placement p;
  p.state = 0;
  p.left = static_cast<float>(std::nearbyint(0.1 * screen.width));
  p.top = static_cast<float>(std::nearbyint(0.1 * screen.height));
  p.width = static_cast<float>(std::nearbyint(0.8 * screen.width));
  p.height = static_cast<float>(std::nearbyint(0.8 * screen.height));
  return p;
}

namespace {

bool on_some_screen(const placement& p, const screen_info& screen) {
  for (const screen_rect& s : screen.screens) {
    double l = std::max<double>(p.left, s.left);
    double t = std::max<double>(p.top, s.top);
    double r = std::min<double>(double(p.left) + p.width, double(s.left) + s.width);
    double b = std::min<double>(double(p.top) + p.height, double(s.top) + s.height);
    // The overlap must have an area: a window starting at 15000 beside a screen that ends at 15000
    // has l and r equal and does not count.
    if (r > l && b > t) return true;
  }
  return false;
}

// Twips a window may stand at or measure: far beyond any screen, well inside a float's whole
// numbers.
constexpr double kMaxTwips = 1.0e7;

// Reads "state,left,top,width,height". In "0,100,200,3000,4000" the commas are at 1, 5, 9 and 14,
// so field(3) is the four characters from 10, "3000", and the height starts at 15.
std::optional<placement> parse_placement(const std::string& text) {
  size_t commas[4];
  size_t from = 0;
  for (size_t& c : commas) {
    c = text.find(',', from);
    if (c == std::string::npos) return std::nullopt;
    from = c + 1;
  }
  auto field = [&](int i) {
    size_t b = i == 0 ? 0 : commas[i - 1] + 1;
    return text.substr(b, commas[i] - b);
  };
  placement p;
  // The first four fields are read leniently, so a blank one counts as 0; a width of 0 is then
  // turned down by ReadWindowPlacement.
  auto state = rounded_in_range(leading_number(field(0)), 0, 2);
  if (!state) return std::nullopt;
  p.state = static_cast<int16_t>(*state);
  double values[3];
  for (int i = 0; i < 3; ++i) {
    values[i] = leading_number(field(i + 1));
    if (std::fabs(values[i]) > kMaxTwips) return std::nullopt;
  }
  // The height takes all the remaining text and must be a number as a whole, so a sixth field
  // makes the placement unreadable.
  auto height = parse_number(text.substr(commas[3] + 1));
  if (!height || std::fabs(*height) > kMaxTwips) return std::nullopt;
  p.left = static_cast<float>(values[0]);
  p.top = static_cast<float>(values[1]);
  p.width = static_cast<float>(values[2]);
  p.height = static_cast<float>(*height);
  return p;
}

}  // namespace

placement ReadWindowPlacement(const std::string& section, const screen_info& screen) {
  auto saved_width = parse_number(ReadIni(section, "ScreenWidth", "0"));
  // SaveWindowPlacement stores the width rounded, so the current one is rounded the same way
  // before the exact comparison.
  if (saved_width && *saved_width == std::nearbyint(screen.width)) {
    std::string text = ReadIni(section, "WindowState", "*");
    if (text != "*") {
      auto p = parse_placement(text);
      if (p && p->width > 0 && p->height > 0 && on_some_screen(*p, screen)) return *p;
    }
  }
  return default_placement(screen);
}

void SaveWindowPlacement(const std::string& section, int16_t state, int32_t left, int32_t top,
                         int32_t width, int32_t height, const screen_info& screen) {
  // The order of the fields must match the one parse_placement reads.
  WriteIni(section, "WindowState",
           std::to_string(state) + "," + std::to_string(left) + "," + std::to_string(top) + "," +
               std::to_string(width) + "," + std::to_string(height));
  // ReadWindowPlacement ignores the saved placement unless this width matches, so the two keys are
  // written together.
  WriteIni(section, "ScreenWidth", static_cast<int32_t>(std::nearbyint(screen.width)));
}

}  // namespace brevalt
