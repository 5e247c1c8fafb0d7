#include "files/cpgnparse.h"

#include <cstdint>

#include "game/iuser.h"
#include "shared/bstatic.h"
#include "shared/text.h"

namespace tav {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool starts_with(std::string_view text, size_t pos, std::string_view prefix) {
  return text.substr(pos).starts_with(prefix);
}

// Where "=" goes into a pawn move to the last rank that names its new man without it ("e8Q",
// "exd1N+"); npos when the move needs none.
size_t promotion_mark_at(std::string_view text) {
  constexpr size_t kNone = std::string_view::npos;
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  if (text.size() < 3 || !file(text[0])) return kNone;
  // One that needs it ends in its new man or a sign; mostly a pawn's move ends on its rank.
  if (text.back() >= '1' && text.back() <= '8') return kNone;
  size_t p = 1;
  if (text[1] == 'x' && text.size() >= 5 && file(text[2])) p = 3;
  if (p + 1 >= text.size() || (text[p] != '1' && text[p] != '8')) return kNone;
  if (std::string_view("QRBNqrbn").find(text[p + 1]) == kNone) return kNone;
  for (size_t i = p + 2; i < text.size(); ++i)
    if (std::string_view("+#!?").find(text[i]) == kNone) return kNone;
  return p + 1;
}

// The position of the first blank from `pos` on; the end of the text when there is none.
size_t blank_after(std::string_view b, size_t pos) {
  while (pos < b.size() && b[pos] != ' ') ++pos;
  return pos;
}

// Whether the text at `pos` begins a result: "*", "1-0", "0-1" or "1/2-1/2".
bool starts_result(std::string_view b, size_t pos) {
  switch (b[pos]) {
    case '*': return true;
    case '1': return starts_with(b, pos, "1-0") || starts_with(b, pos, "1/2-1/2");
    case '0': return starts_with(b, pos, "0-1");
    default: return false;
  }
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
  // Every result ends in "*", "0", "1" or "2".
  const char last = token.empty() ? '\0' : token.back();
  if (last != '*' && last != '0' && last != '1' && last != '2') return {};
  for (std::string_view r : {"1/2-1/2", "1-0", "0-1", "*"}) {
    if (token.size() > r.size() && token.substr(token.size() - r.size()) == r) {
      // The result as it stands in the token.
      const std::string_view cut = token.substr(token.size() - r.size());
      token.remove_suffix(r.size());
      return cut;
    }
  }
  return {};
}

// About the number of chunks a movetext makes, from its length alone (a plain movetext such as
// "12. Nf3 Nc6 " takes some four characters a chunk), so that its chunks mostly fill one block
// rather than moving to a new one each time the list doubles.
size_t chunk_estimate(std::string_view b) { return b.size() / 3 + 8; }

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
  if (user) user->message_box(kMajorError, plat::vbOKOnly, std::string(kPGNErrorTitle));
}

void cpgnparse::major_error() {
  show_major_error(user);
  LoadAborted = true;
}

// A move token holds no blanks: it is taken as it stands, with "=" put into a promotion written
// without it.
void cpgnparse::add_move(std::string_view text) {
  // A move read while Black is to move is Black's; any other is White's. The other side is next.
  const bool black = ColorToggle == kColorBlack;
  ColorToggle = black ? kColorWhite : kColorBlack;
  const int32_t kind = black ? ckSecondMove : ckFirstMove;
  const size_t at = promotion_mark_at(text);
  if (at == std::string_view::npos) {
    add_chunk(kind, text);
    return;
  }
  chunk& move = add_made(kind, text.substr(0, at));
  extend(move, "=");
  extend(move, text.substr(at));
}

// A numeric annotation belongs to the move before it, when only comments stand between them and
// the move carries no annotation yet; otherwise it is dropped.
void cpgnparse::add_nag(std::string_view digits) {
  if (nag_target_ >= Chunks.size()) return;
  chunk& move = Chunks[nag_target_];
  const std::string_view t = text(move);
  if (!t.empty() && (t.back() == '!' || t.back() == '?' || t.back() == '=')) return;
  extend(move, nag_glyph(digits));
}

chunk& cpgnparse::add_chunk(int32_t kind, std::string_view text) {
  nag_target_ = kind == ckFirstMove || kind == ckSecondMove ? Chunks.size() : std::string::npos;
  comment_run_ = std::string::npos;
  chunk& added = Chunks.emplace_back();
  added.Kind = kind;
  // A text from anywhere but the movetext is copied, so that a chunk never names a place outside
  // the texts it is read from.
  const auto at = reinterpret_cast<uintptr_t>(text.data());
  const auto begin = reinterpret_cast<uintptr_t>(source_.data());
  if (!text.empty() &&
      (at < begin || text.size() > source_.size() || at - begin > source_.size() - text.size())) {
    set_made(added, text);
    return added;
  }
  added.at = text.empty() ? 0 : static_cast<size_t>(at - begin);
  added.size = text.size();
  return added;
}

chunk& cpgnparse::add_made(int32_t kind, std::string_view text) {
  chunk& made = add_chunk(kind);
  set_made(made, text);
  return made;
}

void cpgnparse::set_made(chunk& to, std::string_view text) {
  to.made = true;
  to.at = made_.size();
  to.size = text.size();
  made_.append(text);
}

void cpgnparse::extend(chunk& to, std::string_view tail) {
  if (tail.empty()) return;
  // A made text that ends the made ones grows where it is; any other is copied to their end.
  if (!to.made || to.at + to.size != made_.size()) {
    const size_t at = made_.size();
    made_.append(to.made ? made_ : source_, to.at, to.size);
    to.made = true;
    to.at = at;
  }
  made_.append(tail);
  to.size += tail.size();
}

void cpgnparse::add_comment(std::string_view text) {
  // Its runs of blanks as one, and joined to the comments right before it, as comments_trim and
  // comments_consolidate would make it: done here, while the chunks are at hand, rather than in
  // two more passes over every chunk of a long movetext. A comment joined to the one before it
  // leaves an empty chunk in its place.
  std::string squeezed;
  if (text.find("  ") != std::string_view::npos) {
    squeezed.assign(text);
    squeeze_blanks(squeezed);
    text = squeezed;
  }
  if (comment_run_ < Chunks.size()) {
    chunk& first = Chunks[comment_run_];
    extend(first, " ");
    extend(first, text);
    Chunks.emplace_back();
  } else {
    // A comment keeps the move a numeric annotation after it goes to.
    const size_t nag_target = nag_target_;
    const size_t run = Chunks.size();
    if (squeezed.empty())
      add_chunk(ckComment, text);
    else
      add_made(ckComment, text);
    nag_target_ = nag_target;
    comment_run_ = run;
  }
}

void cpgnparse::release_chunks() {
  decltype(Chunks)().swap(Chunks);
  std::string().swap(source_);
  std::string().swap(made_);
}

void cpgnparse::parse_line_buffer() {
  Chunks.clear();
  made_.clear();
  nag_target_ = std::string::npos;
  comment_run_ = std::string::npos;
  source_ = std::move(LineBuffer);
  LineBuffer.clear();
  // The buffer without its trailing blanks.
  std::string_view b(source_);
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
        add_chunk(ckVariation, b.substr(pos, 8));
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
      // From its "[" to its "]": nothing to trim.
      const std::string_view text = b.substr(pos, close - pos + 1);
      add_chunk(starts_with(text, 0, "[FEN") ? ckFEN : ckTag, text);
      pos = close + 1;
    } else if (c == '{') {
      const size_t close = b.find('}', pos);
      if (close == std::string_view::npos) {
        major_error();
        break;
      }
      const std::string_view text = TrimView(b.substr(pos + 1, close - pos - 1));
      if (!text.empty()) add_comment(text);
      pos = close + 1;
    } else if (c == 'e' && starts_with(b, pos, "e.p.")) {
      pos += 4;
      // Check, mate and annotation signs written after the mark belong to the move before it.
      size_t q = pos;
      std::string signs, opinion;
      for (; q < end && std::string_view("+#!?").find(b[q]) != std::string_view::npos; ++q)
        (b[q] == '+' || b[q] == '#' ? signs : opinion) += b[q];
      if (q > pos && (q == end || b[q] == ' ')) {
        if (!Chunks.empty() &&
            (Chunks.back().Kind == ckFirstMove || Chunks.back().Kind == ckSecondMove))
          extend(Chunks.back(), signs + opinion);
        pos = q;
      }
    } else if (starts_result(b, pos)) {
      const size_t blank = blank_after(b, pos);
      add_chunk(ckResult, b.substr(pos, blank - pos));
      pos = blank;
    } else {
      // A token: up to the next blank, so it holds none.
      const size_t blank = blank_after(b, pos);
      std::string_view token = b.substr(pos, blank - pos);
      size_t next = blank;
      const bool number = is_digit(c);
      if (number && starts_with(token, 0, "0-0")) {
        // Castling written with zeros, perhaps with the result against it ("0-0-0#*").
        const std::string_view result = cut_glued_result(token);
        add_move(token);
        chunk& move = Chunks.back();
        set_made(move, token);
        const size_t letters = starts_with(token, 0, "0-0-0") ? 5 : 3;
        for (size_t i = 0; i < letters; i += 2) made_[move.at + i] = 'O';
        if (!result.empty()) add_chunk(ckResult, result);
      } else if (number) {
        const size_t dot = token.find('.');
        if (dot != std::string_view::npos && dot + 1 < token.size()) {
          token = token.substr(0, dot + 1);  // the rest is the next token
          next = pos + dot + 1;
        }
        add_chunk(ckNumber, token);
        ColorToggle = kColorWhite;
      } else if (token[0] == '.') {
        size_t dots = 0;
        while (dots < token.size() && token[dots] == '.') ++dots;
        next = pos + dots;
        add_chunk(ckDots);
        ColorToggle = BGenUtil::OtherColor(ColorToggle);
      } else {
        if (!same_letters(token, "E.P.") && !same_letters(token, "EP")) {
          // A result written against the move ("h6*") is the move and the result.
          const std::string_view result = cut_glued_result(token);
          add_move(token);
          if (!result.empty()) add_chunk(ckResult, result);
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
  for (chunk& each : Chunks) {
    if (each.Kind != ckComment) continue;
    std::string t(text(each));
    if (t.find("  ") == std::string::npos) continue;
    squeeze_blanks(t);
    set_made(each, t);
  }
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
      std::string joined(text(Chunks[i]));
      for (size_t k = i + 1; k < j; ++k) {
        joined += ' ';
        joined += text(Chunks[k]);
        Chunks[k] = chunk{};
      }
      set_made(Chunks[i], joined);
    }
    i = j;
  }
}

}  // namespace tav
