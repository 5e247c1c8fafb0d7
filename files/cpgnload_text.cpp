// The PGN loader's text preparation: whether the bytes are text, the file's line ends, and the
// file's tag pairs and movetext taken apart, comments and escapes read.
#include "files/cpgnload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/cpgntags.h"
#include "shared/text.h"

namespace tav {

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

bool is_break(char c) { return c == '\r' || c == '\n' || c == '\0'; }
bool is_space(char c) { return c == ' ' || c == '\t' || is_break(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The movetext bytes that are copied as they stand outside comments: all but line ends, tabs and
// the bytes that may begin a comment, a "%" line, a tag pair or a numeric annotation.
constexpr std::array<bool, 256> kPlainMovetext = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  for (const char c : {'\r', '\n', '\0', '\t', '%', '[', '{', ';', '$'})
    plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ";" comment at `at`, to the end of its line, written to `out` as a brace comment (" {", its
// text with braces and tabs blanked, "} "), in the tag section and in the movetext alike; the
// place after it (its line end, or the text's end).
size_t convert_line_comment(std::string_view t, size_t at, std::string& out) {
  out += " {";
  size_t i = at + 1;
  for (; i < t.size() && !is_break(t[i]); ++i)
    out += (t[i] == '{' || t[i] == '}' || t[i] == '\t') ? ' ' : t[i];
  out += "} ";
  return i;
}

// A "[" followed by a tag name: the tag section of the next game.
bool starts_tag_pair(std::string_view t, size_t i) {
  ++i;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i < t.size() && is_letter(t[i]);
}

// The text with every line break and TAB a blank, as the tag section reads them.
std::string blanked(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (is_break(c) || c == '\t') c = ' ';
  return out;
}

// The value of a tag pair read the old way, from its brackets: blanks and one enclosing quote at
// each end dropped.
std::string trim_quotes(std::string_view text) {
  std::string s = Trim(text);
  if (s == "\"\"") return std::string();
  if (s.size() > 1 && s.front() == '"') s.erase(0, 1);
  if (s.size() > 1 && s.back() == '"') s.pop_back();
  return s;
}

}  // namespace

int32_t cpgnload::file_type(std::string_view text) {
  const size_t p = text.find("\r\n");
  if (p == std::string_view::npos) return 1;
  // Only a closing CR LF: one line.
  return p + 2 >= text.size() ? 1 : 0;
}

bool cpgnload::is_text_file(std::string_view sample) {
  // Eight bytes at a time: a word whose bytes are all from 32 to 126 passes at once (each such
  // byte plus 96 reaches 128, plus 1 does not, and no sum carries into the next byte); the bytes
  // of any other word are looked at one by one.
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kTops = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= sample.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, sample.data() + i, 8);
    if ((word & kTops) == 0 && ((word + 96 * kOnes) & kTops) == kTops &&
        ((word + kOnes) & kTops) == 0)
      continue;
    for (size_t k = i; k < i + 8; ++k)
      if (!is_allowed_byte(sample[k])) return false;
  }
  for (; i < sample.size(); ++i)
    if (!is_allowed_byte(sample[i])) return false;
  return true;
}

int32_t cpgnload::prepare_text(std::string_view t, prepared_text& out, iuser* user) {
  out = prepared_text{};
  if (t.substr(0, kBOM.size()) == kBOM) t.remove_prefix(kBOM.size());
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return 1;
  if (!is_text_file(t.substr(0, 1000))) return 1;

  const size_t n = t.size();
  auto line_start = [&](size_t p) { return p == 0 || is_break(t[p - 1]); };
  auto skip_line = [&](size_t p) {
    while (p < n && !is_break(t[p])) ++p;
    return p;
  };

  // The tag section: tag pairs read as a name and a quoted value with the escapes \" and \\.
  // Comments before and among the tag pairs are kept for the movetext, which they precede.
  size_t pos = 0;
  std::string tag_comments;
  while (true) {
    while (pos < n && is_space(t[pos])) ++pos;
    if (pos < n && t[pos] == '%' && line_start(pos)) {
      pos = skip_line(pos);
      continue;
    }
    if (pos < n && t[pos] == ';') {
      pos = convert_line_comment(t, pos, tag_comments);
      continue;
    }
    if (pos < n && t[pos] == '{') {
      const size_t close = t.find('}', pos);
      // A comment without its end is left to the movetext, which refuses it.
      if (close == std::string_view::npos) break;
      tag_comments += " {";
      for (size_t i = pos + 1; i < close; ++i)
        tag_comments += (is_break(t[i]) || t[i] == '\t') ? ' ' : t[i];
      tag_comments += "} ";
      pos = close + 1;
      continue;
    }
    if (pos >= n || t[pos] != '[') break;
    size_t p = pos + 1;
    auto skip_blanks = [&] {
      while (p < n && (t[p] == ' ' || t[p] == '\t')) ++p;
    };
    skip_blanks();
    const size_t name_start = p;
    while (p < n && !is_space(t[p]) && t[p] != '"' && t[p] != ']' && t[p] != '[') ++p;
    tag_pair pair{std::string(t.substr(name_start, p - name_start)), std::string()};
    skip_blanks();
    bool ok = false;
    if (!pair.name.empty() && p < n && t[p] == '"') {
      ++p;
      bool closed = false;
      while (p < n && !is_break(t[p])) {
        if (t[p] == '\\' && p + 1 < n && (t[p + 1] == '"' || t[p + 1] == '\\')) {
          pair.value += t[p + 1];
          p += 2;
        } else if (t[p] == '"') {
          ++p;
          closed = true;
          break;
        } else {
          // A run of plain characters at once.
          size_t q = p + 1;
          while (q < n && t[q] != '\\' && t[q] != '"' && !is_break(t[q])) ++q;
          const size_t from = pair.value.size();
          pair.value.append(t.substr(p, q - p));
          // A TAB in a value is a blank.
          std::replace(pair.value.begin() + static_cast<std::ptrdiff_t>(from), pair.value.end(),
                       '\t', ' ');
          p = q;
        }
      }
      // The value is the quoted string; other text between it and the "]" on its line is dropped.
      // A further quote there means quotes written bare inside the value, read the old way below.
      bool bare_quote = false;
      while (closed && p < n && !is_break(t[p]) && t[p] != ']') bare_quote |= t[p++] == '"';
      if (closed && !bare_quote && p < n && t[p] == ']') {
        ok = true;
        pos = p + 1;
      }
    }
    if (!ok) {
      // Not a name and a quoted value: the pair reaches as far as its first "]".
      const size_t close = t.find(']', pos);
      if (close == std::string_view::npos) {
        cpgnparse::show_major_error(user);
        return 1;
      }
      // Its line breaks and TABs are blanks, so no value keeps one.
      const std::string inner = Trim(blanked(t.substr(pos + 1, close - pos - 1)));
      const size_t blank = inner.find(' ');
      pair = tag_pair{};
      if (blank != std::string::npos) {
        pair.name = Trim(std::string_view(inner).substr(0, blank));
        pair.value = trim_quotes(std::string_view(inner).substr(blank));
      }
      pos = close + 1;
    }
    // A name that is not a symbol (letters, digits and "_") is no tag other readers know: the
    // pair is skipped.
    if (cpgntags::is_tag_name(pair.name)) out.tags.push_back(std::move(pair));
  }

  // The movetext, on one line: ";" comments become brace comments (braces inside them blanked),
  // "%" lines go, line ends and tabs become blanks, and a tag pair outside a comment begins the
  // next game, which is not read. A "$" that does not begin a numeric annotation is blanked, so
  // that file text never reads as a variation mark.
  std::string& m = out.movetext;
  m = std::move(tag_comments);
  m.reserve(n - pos + m.size() + 16);
  bool brace = false;
  size_t i = pos;
  while (i < n) {
    if (brace) {
      // A run of the comment's text as it stands, up to its end or a line end or tab.
      size_t j = i;
      while (j < n && t[j] != '}' && t[j] != '\t' && !is_break(t[j])) ++j;
      m.append(t.substr(i, j - i));
      if (j == n) break;
      if (t[j] == '}') {
        brace = false;
        m += "} ";
      } else {
        m += ' ';
      }
      i = j + 1;
      continue;
    }
    // A run of bytes copied as they stand, up to the next one looked at below.
    size_t j = i;
    while (j < n && kPlainMovetext[static_cast<unsigned char>(t[j])]) ++j;
    m.append(t.substr(i, j - i));
    i = j;
    if (i == n) break;
    const char c = t[i];
    if (c == '%' && line_start(i)) {
      i = skip_line(i);
      continue;
    }
    if (c == '[' && starts_tag_pair(t, i)) break;
    if (c == '{') {
      brace = true;
      m += " {";
    } else if (c == ';') {
      i = convert_line_comment(t, i, m);
      continue;
    } else if (c == '$') {
      m += (i + 1 < n && is_digit(t[i + 1])) ? " $" : " ";
    } else {
      m += (is_break(c) || c == '\t') ? ' ' : c;
    }
    ++i;
  }
  TrimInPlace(m);
  if (m.empty() && out.tags.empty()) return 1;
  return 0;
}

}  // namespace tav
