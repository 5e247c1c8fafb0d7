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

// The character that "((code))" names: code 20 when the number cannot be read or made whole.
char coded_character(const std::string& code_text, bool& blank) {
  int64_t code = 20;
  double value = 0;
  if (read_number(code_text, value)) {
    double whole = std::nearbyint(value);
    if (whole >= -2147483648.0 && whole <= 2147483647.0) code = static_cast<int64_t>(whole);
  }
  blank = code < 0 || code > 255;
  return blank ? ' ' : static_cast<char>(static_cast<unsigned char>(code));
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
  Frame(trace_, kCls, "Let_FontString", {text}, [&] {
    size_t at = 0;
    // Once no "))" follows, none follows any later "((" either: searching again would make a long
    // text of unclosed "((" take quadratic time.
    bool closed_after = true;
    while (at < text.size()) {
      size_t left = text.size() - at;
      if (left < 2) {
        out += text[at];
        break;
      }
      if (text.compare(at, 2, "((") != 0) {
        out += text[at++];
        continue;
      }
      size_t close = closed_after ? text.find("))", at + 2) : std::string::npos;
      if (close == std::string::npos) {
        closed_after = false;
        out += text[at++];
        continue;
      }
      bool blank = false;
      out += coded_character(text.substr(at + 2, close - at - 2), blank);
      at = close + 2;
    }
  });
  FontString = out;
  ++glyph_writes_;
}

std::string cchessfont::Get_FontCharacter(const std::string& man) {
  return Frame(trace_, kCls, "Get_FontCharacter", {man}, std::string(), [&](std::string& r) {
    // Only the first letter after the blanks counts: no copy of the text is needed.
    const size_t first = man.find_first_not_of(' ');
    if (first == std::string::npos) return;
    size_t p = ManString.find(man[first]);
    if (p == std::string::npos || p >= FontString.size()) return;
    r = FontString.substr(p, 1);
  });
}

std::string cchessfont::Get_ManString() { return "KQRBNPkqrbnp"; }

}  // namespace tav
