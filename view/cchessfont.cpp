#include "view/cchessfont.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kCls = "cchessfont";
constexpr size_t kMen = 12;  // the man letters, one glyph each

// Reads a number leniently: blanks, tabs and line feeds anywhere are skipped; a sign, digits with
// one point and an exponent ("E" or "D"), or "&H" hexadecimal and "&O" octal digits; reading stops
// at the first character that cannot go on; nothing readable is 0. False only when the number is
// too large to hold.
bool read_number(const std::string& text, double& value) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') t += c;
  value = 0;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    int base = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
    double v = 0;
    for (size_t i = 2; i < t.size(); ++i) {
      int d;
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
      if (c >= '0' && c <= '7')
        d = c - '0';
      else if (base == 16 && c >= '8' && c <= '9')
        d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        break;
      v = v * base + d;
      if (v > 4294967295.0) return false;
    }
    value = v;
    return true;
  }
  std::string number;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
  bool point = false, digits = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      number += t[i];
      digits = true;
    } else if (t[i] == '.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return true;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) exponent += t[j++];
    size_t first_digit = j;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) exponent += t[j++];
    if (j > first_digit) number += exponent;
  }
  value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value);
}

// The characters of the Western code page (Windows-1252) at codes 128 to 159, in UTF-8; "" where
// the code page has none (the code then stands for its own byte, as the codes above 159 do).
constexpr const char* kWesternCodes[32] = {
    "\u20AC", "",       "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",
    "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "",       "\u017D", "",
    "",       "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",
    "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "",       "\u017E", "\u0178"};

// The character that "((code))" names: code 20 when the number cannot be read or made whole, a
// blank outside 0 to 255.
std::string coded_character(const std::string& code_text) {
  int64_t code = 20;
  double value = 0;
  if (read_number(code_text, value)) {
    double whole = std::nearbyint(value);
    if (whole >= -2147483648.0 && whole <= 2147483647.0) code = static_cast<int64_t>(whole);
  }
  if (code < 0 || code > 255) return " ";
  if (code >= 128 && code < 160 && *kWesternCodes[code - 128]) return kWesternCodes[code - 128];
  return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

// The length of the character at `at`: a whole UTF-8 sequence, or one byte that starts none.
size_t character_length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (text.size() - at < length) return 1;
  if (byte(at + 1) < low || byte(at + 1) > high) return 1;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 1;
  return length;
}
}  // namespace

cchessfont::cchessfont() {
  trace_ = trace_flag();
  Font = plat::Font::New("Courier New");
}

void cchessfont::SetTrace() { trace_ = trace_flag(); }

plat::FontPtr cchessfont::Get_Font() { return Font; }

std::string cchessfont::Get_FontString() {
  return Frame(trace_, kCls, "Get_FontString", {}, std::string(),
               [&](std::string& r) { r = FontString; });
}

void cchessfont::Let_FontString(const std::string& text) {
  std::string out;
  std::vector<size_t> starts = {0};
  // The twelve glyphs' bounds are kept: a character added ends where the next one starts.
  const auto character_added = [&] {
    if (starts.size() <= kMen) starts.push_back(out.size());
  };
  Frame(trace_, kCls, "Let_FontString", {text}, [&] {
    size_t at = 0;
    // Once no "))" follows, none follows any later "((" either: searching again would make a long
    // text of unclosed "((" take quadratic time.
    bool closed_after = true;
    while (at < text.size()) {
      size_t close = std::string::npos;
      if (closed_after && text.compare(at, 2, "((") == 0) {
        close = text.find("))", at + 2);
        if (close == std::string::npos) closed_after = false;
      }
      if (close == std::string::npos) {
        const size_t length = character_length(text, at);
        out.append(text, at, length);
        at += length;
      } else {
        out += coded_character(text.substr(at + 2, close - at - 2));
        at = close + 2;
      }
      character_added();
    }
  });
  FontString = std::move(out);
  starts_ = std::move(starts);
  ++glyph_writes_;
}

std::string cchessfont::Get_FontCharacter(const std::string& man) {
  return Frame(trace_, kCls, "Get_FontCharacter", {man}, std::string(), [&](std::string& r) {
    // Only the first letter after the blanks counts: no copy of the text is needed.
    const size_t first = man.find_first_not_of(' ');
    if (first == std::string::npos) return;
    r = glyph_of(man[first]);
  });
}

std::string cchessfont::Get_ManString() { return "KQRBNPkqrbnp"; }

}  // namespace tav
