#include "platform/ini/ini.h"

#include <cstddef>
#include <string_view>

#include "platform/sys/sysfiles.h"

namespace plat::ini {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// One line of the file without its line break: [begin, end), and where the next line starts.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

Line LineAt(const std::string& text, size_t pos) {
  Line l;
  l.begin = pos;
  size_t nl = text.find('\n', pos);
  if (nl == std::string::npos) {
    l.end = text.size();
    l.next = text.size();
  } else {
    l.end = nl;
    l.next = nl + 1;
  }
  if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
  return l;
}

bool IsComment(std::string_view t) { return !t.empty() && (t[0] == ';' || t[0] == '#'); }

// The section name of a "[name]" line; false for any other line.
bool SectionOf(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// The key and value of a "key=value" line; false for any other line.
bool EntryOf(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || IsComment(t)) return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// Where the first section of the name and the first key of the name in it stand.
struct Found {
  bool section = false;
  size_t section_end = 0;  // just past the last line of the section that is not empty
  bool key = false;
  Line key_line;
  std::string_view value;
};

Found Find(const std::string& text, std::string_view section, std::string_view key) {
  Found f;
  bool inside = false;
  size_t pos = 0;
  while (pos < text.size()) {
    Line l = LineAt(text, pos);
    std::string_view line(text.data() + l.begin, l.end - l.begin);
    std::string_view name;
    if (SectionOf(line, name)) {
      if (inside) break;  // the first matching section ended
      if (SameName(name, section)) {
        inside = true;
        f.section = true;
        f.section_end = l.next;
      }
    } else if (inside) {
      if (!Trim(line).empty()) f.section_end = l.next;
      std::string_view k, v;
      if (EntryOf(line, k, v) && SameName(k, key)) {
        f.key = true;
        f.key_line = l;
        f.value = v;
        return f;
      }
    }
    pos = l.next;
  }
  return f;
}

bool BreaksLines(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& default_value, const std::string& file) {
  std::string text;
  if (!plat::sys::ReadWholeFile(file, text)) return default_value;
  Found f = Find(text, Trim(section), Trim(key));
  if (!f.key) return default_value;
  return std::string(f.value);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
  std::string_view s = Trim(section);
  std::string_view k = Trim(key);
  if (s.empty() || k.empty() || BreaksLines(section) || BreaksLines(key) || BreaksLines(value) ||
      s.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos ||
      IsComment(k) || k[0] == '[')
    return false;

  std::string text;
  if (plat::sys::FileExists(file) && !plat::sys::ReadWholeFile(file, text)) return false;
  // New lines take the file's own line break.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string entry = std::string(k) + "=" + value;

  Found f = Find(text, s, k);
  std::string out;
  out.reserve(text.size() + entry.size() + s.size() + 8);
  if (f.key) {
    // The key keeps its place and its spelling; only the value changes.
    std::string_view line(text.data() + f.key_line.begin, f.key_line.end - f.key_line.begin);
    size_t eq = line.find('=');
    std::string_view old_key = Trim(line.substr(0, eq));
    out.append(text, 0, f.key_line.begin);
    out.append(old_key);
    out.append("=").append(value);
    out.append(text, f.key_line.end, std::string::npos);
  } else if (f.section) {
    out.append(text, 0, f.section_end);
    if (f.section_end > 0 && text[f.section_end - 1] != '\n') out.append(eol);
    out.append(entry).append(eol);
    out.append(text, f.section_end, std::string::npos);
  } else {
    out = text;
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.append("[").append(s).append("]").append(eol);
    out.append(entry).append(eol);
  }
  return plat::sys::WriteWholeFile(file, out);
}

}  // namespace plat::ini
