#include "files/cpgnparse.h"

#include "game/iuser.h"
#include "shared/bstatic.h"
#include "shared/text.h"

namespace tav {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with(std::string_view text, size_t pos, std::string_view prefix) {
  return text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

// Whether the text is the upper-case word given, in either case.
bool same_letters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) return false;
  }
  return true;
}

// Cuts a result written against a move ("h6*", "0-01-0") off the end of the token and answers it;
// "" when the token ends in none.
std::string_view cut_glued_result(std::string_view& token) {
  for (std::string_view r : {"1/2-1/2", "1-0", "0-1", "*"}) {
    if (token.size() > r.size() && token.substr(token.size() - r.size()) == r) {
      token.remove_suffix(r.size());
      return r;
    }
  }
  return {};
}

// About the number of chunks a movetext makes, counted before it is cut, so that a long
// movetext fills one block instead of moving its chunks to a new block each time the list
// doubles: a word of movetext outside comments and tag pairs is about one chunk; a comment or a
// tag pair is one; numeric annotations make none.
size_t chunk_estimate(std::string_view b) {
  size_t count = 0;
  size_t i = 0;
  while (i < b.size()) {
    const char c = b[i];
    if (c == ' ') {
      ++i;
    } else if (c == '{' || c == '[') {
      ++count;
      const size_t close = b.find(c == '{' ? '}' : ']', i);
      if (close == std::string_view::npos) break;
      i = close + 1;
    } else {
      if (c != '$' || (i + 1 < b.size() && b[i + 1] == '[')) ++count;
      while (i < b.size() && b[i] != ' ' && b[i] != '{' && b[i] != '[') ++i;
    }
  }
  return count;
}

}  // namespace

bool cpgnparse::is_number(std::string_view text) { return !text.empty() && is_digit(text[0]); }

std::string cpgnparse::split_number_move(const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot + 1 >= text.size() || text[dot + 1] == ' ') return text;
  std::string result = text;
  result.insert(dot + 1, 1, ' ');
  return result;
}

std::string cpgnparse::split_null_move(const std::string& text) {
  size_t dots = 0;
  while (dots < text.size() && text[dots] == '.') ++dots;
  if (dots == 0 || dots == text.size()) return text;
  std::string result = text;
  result.insert(dots, 1, ' ');
  return result;
}

std::string cpgnparse::nag_glyph(std::string_view digits) {
  // Leading zeros aside, only the short numbers have a glyph.
  size_t i = 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  const std::string_view n = digits.substr(i);
  if (n == "1") return "!";
  if (n == "2") return "?";
  if (n == "3") return "!!";
  if (n == "4") return "??";
  if (n == "5") return "!?";
  if (n == "6") return "?!";
  if (n == "10") return "=";
  return std::string();
}

void cpgnparse::show_major_error(iuser* user) {
  if (user) user->MsgBox("Major error", plat::vbOKOnly, std::string(kPGNErrorTitle));
}

void cpgnparse::major_error() {
  show_major_error(User);
  LoadAborted = true;
}

// A pawn move to the last rank written without "=" before its new man ("e8Q", "exd1N+").
std::string cpgnparse::promotion_with_equals(const std::string& text) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  if (text.size() < 3 || !file(text[0])) return text;
  size_t p = 1;
  if (text[1] == 'x' && text.size() >= 5 && file(text[2])) p = 3;
  if (p + 1 >= text.size() || (text[p] != '1' && text[p] != '8')) return text;
  if (std::string_view("QRBNqrbn").find(text[p + 1]) == std::string_view::npos) return text;
  for (size_t i = p + 2; i < text.size(); ++i)
    if (std::string_view("+#!?").find(text[i]) == std::string_view::npos) return text;
  std::string result = text;
  result.insert(p + 1, 1, '=');
  return result;
}

void cpgnparse::add_move(std::string text) {
  Chunk chunk;
  if (ColorToggle == kColorBlack) {
    chunk.Kind = ckSecondMove;
  } else {
    ColorToggle = kColorWhite;
    chunk.Kind = ckFirstMove;
  }
  ColorToggle = BGenUtil::OtherColor(ColorToggle);
  chunk.Text = promotion_with_equals(Trim(text));
  push(std::move(chunk));
}

// A numeric annotation belongs to the move before it, when only comments stand between them and
// the move carries no annotation yet; otherwise it is dropped.
void cpgnparse::add_nag(std::string_view digits) {
  if (nag_target_ >= Chunks.size()) return;
  std::string& move = Chunks[nag_target_].Text;
  if (!move.empty() && (move.back() == '!' || move.back() == '?' || move.back() == '=')) return;
  move += nag_glyph(digits);
}

void cpgnparse::push(Chunk chunk) {
  if (chunk.Kind == ckFirstMove || chunk.Kind == ckSecondMove)
    nag_target_ = Chunks.size();
  else if (chunk.Kind != ckComment)
    nag_target_ = std::string::npos;
  if (chunk.Kind != ckComment) {
    comment_run_ = std::string::npos;
  } else {
    // Its runs of blanks as one, and joined to the comments right before it, as comments_trim and
    // comments_consolidate would make it: done here, while the chunks are at hand, rather than in
    // two more passes over every chunk of a long movetext.
    squeeze_blanks(chunk.Text);
    if (comment_run_ < Chunks.size()) {
      std::string& first = Chunks[comment_run_].Text;
      first += ' ';
      first += chunk.Text;
      chunk = Chunk{};
    } else {
      comment_run_ = Chunks.size();
    }
  }
  Chunks.push_back(std::move(chunk));
}

void cpgnparse::parse_line_buffer() {
  Chunks.clear();
  nag_target_ = std::string::npos;
  comment_run_ = std::string::npos;
  const std::string buf = std::move(LineBuffer);
  LineBuffer.clear();
  // The buffer without its trailing blanks.
  std::string_view b(buf);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  const size_t end = b.size();
  size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < end && b[pos] == ' ') ++pos;
  };
  Chunks.reserve(chunk_estimate(b));
  skip_blanks();

  while (pos < end && !LoadAborted) {
    const char c = b[pos];
    if (c == '$') {
      if (pos + 1 < end && is_digit(b[pos + 1])) {
        size_t q = pos + 1;
        while (q < end && is_digit(b[q])) ++q;
        add_nag(b.substr(pos + 1, q - pos - 1));
        pos = q;
      } else if (pos + 8 <= end && b[pos + 1] == '[' && is_digit(b[pos + 2]) &&
                 is_digit(b[pos + 3]) && is_digit(b[pos + 4]) && is_digit(b[pos + 5]) &&
                 b[pos + 6] == ']' && b[pos + 7] == '$') {
        push({ckVariation, std::string(b.substr(pos, 8))});
        pos += 8;
      } else {
        ++pos;  // a "$" that is neither an annotation nor a variation mark
      }
    } else if (c == '[') {
      const size_t close = b.find(']', pos);
      if (close == std::string_view::npos) {
        major_error();
        break;
      }
      const std::string_view text = b.substr(pos, close - pos + 1);
      push({starts_with(text, 0, "[FEN") ? ckFEN : ckTag, Trim(text)});
      pos = close + 1;
    } else if (c == '{') {
      const size_t close = b.find('}', pos);
      if (close == std::string_view::npos) {
        major_error();
        break;
      }
      std::string text = Trim(b.substr(pos + 1, close - pos - 1));
      if (!text.empty()) push({ckComment, std::move(text)});
      pos = close + 1;
    } else if (starts_with(b, pos, "e.p.")) {
      pos += 4;
      // Check, mate and annotation signs written after the mark belong to the move before it.
      size_t q = pos;
      std::string signs, opinion;
      for (; q < end && std::string_view("+#!?").find(b[q]) != std::string_view::npos; ++q)
        (b[q] == '+' || b[q] == '#' ? signs : opinion) += b[q];
      if (q > pos && (q == end || b[q] == ' ')) {
        if (!Chunks.empty() &&
            (Chunks.back().Kind == ckFirstMove || Chunks.back().Kind == ckSecondMove))
          Chunks.back().Text += signs + opinion;
        pos = q;
      }
    } else if (c == '*' || starts_with(b, pos, "1-0") || starts_with(b, pos, "0-1") ||
               starts_with(b, pos, "1/2-1/2")) {
      size_t blank = b.find(' ', pos);
      if (blank == std::string_view::npos) blank = end;
      push({ckResult, Trim(b.substr(pos, blank - pos))});
      pos = blank;
    } else {
      size_t blank = b.find(' ', pos);
      if (blank == std::string_view::npos) blank = end;
      std::string_view token = b.substr(pos, blank - pos);
      size_t next = blank;
      if (is_number(token) && starts_with(token, 0, "0-0")) {
        // Castling written with zeros, perhaps with the result against it ("0-0-0#*").
        const std::string_view result = cut_glued_result(token);
        std::string move(token);
        const size_t letters = starts_with(token, 0, "0-0-0") ? 5 : 3;
        for (size_t i = 0; i < letters; i += 2) move[i] = 'O';
        add_move(std::move(move));
        if (!result.empty()) push({ckResult, std::string(result)});
      } else if (is_number(token)) {
        const size_t dot = token.find('.');
        if (dot != std::string_view::npos && dot + 1 < token.size()) {
          token = token.substr(0, dot + 1);  // the rest is the next token
          next = pos + dot + 1;
        }
        push({ckNumber, std::string(token)});
        ColorToggle = kColorWhite;
      } else if (token[0] == '.') {
        size_t dots = 0;
        while (dots < token.size() && token[dots] == '.') ++dots;
        next = pos + dots;
        push({ckDots, std::string()});
        ColorToggle = BGenUtil::OtherColor(ColorToggle);
      } else {
        if (!same_letters(token, "E.P.") && !same_letters(token, "EP")) {
          // A result written against the move ("h6*") is the move and the result.
          const std::string_view result = cut_glued_result(token);
          add_move(std::string(token));
          if (!result.empty()) push({ckResult, std::string(result)});
        }
      }
      pos = next;
    }
    skip_blanks();
  }
  // After an abort the unread rest stays in the buffer.
  if (pos < end) LineBuffer.assign(b.substr(pos, end - pos));
}

void cpgnparse::squeeze_blanks(std::string& t) {
  if (t.find("  ") == std::string::npos) return;
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] != ' ' || out.empty() || out.back() != ' ') out += t[i];
  t = Trim(out);
}

void cpgnparse::comments_trim() {
  for (Chunk& chunk : Chunks)
    if (chunk.Kind == ckComment) squeeze_blanks(chunk.Text);
}

void cpgnparse::comments_consolidate() {
  const size_t n = Chunks.size();
  size_t i = 0;
  while (i < n) {
    if (Chunks[i].Kind != ckComment) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && Chunks[j].Kind == ckComment) ++j;
    if (j - i > 1) {
      size_t total = 0;
      for (size_t k = i; k < j; ++k) total += Chunks[k].Text.size() + 1;
      std::string& text = Chunks[i].Text;
      text.reserve(total);
      for (size_t k = i + 1; k < j; ++k) {
        text += ' ';
        text += Chunks[k].Text;
        Chunks[k] = Chunk{};
      }
    }
    i = j;
  }
}

}  // namespace tav
