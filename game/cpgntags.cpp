/*
 * Keeps the tags in an ordered list beside a map from capitalised name to position, and the two
 * must agree after every change. An append adds one map entry, while an insertion or removal
 * shifts positions and rebuilds the map. Values come in by three ways that treat quotes
 * differently: set by a caller, typed by a person, or read from tag-pair text. They are held
 * unescaped, and escaping happens when a record is written.
 */
#include "game/cpgntags.h"

#include <array>
#include <cmath>

#include "game/iuser.h"
#include "shared/frame.h"
#include "shared/text.h"

namespace tav {

namespace {
constexpr const char* kClass = "cpgntags";
constexpr char kQuote = '"';
constexpr char kBackslash = '\\';
constexpr const char* kCrLf = "\r\n";
// Index of the last roster tag; AddTag inserts after it at the earliest.
constexpr int32_t kRosterLast = 6;  // "Result"

// A number that names an index in 0 to count - 1, or -1.
int32_t number_index(const square_arg& ref, size_t count) {
  if (!ref.is_number() || !std::isfinite(ref.number())) return -1;
  double n = std::nearbyint(ref.number());
  // The range is tested while still a double, since converting a value too large for the integer
  // is undefined. Rounding comes first, so -0.4 names index 0.
  if (n < 0 || n >= static_cast<double>(count)) return -1;
  return static_cast<int32_t>(n);
}
}  // namespace

cpgntags::cpgntags() { Reset(); }

int32_t cpgntags::Get_Tags() const { return static_cast<int32_t>(tags_.size()); }

void cpgntags::Reset() {
  Frame(false, kClass, "Reset", {}, [&] {
    // The seven-tag roster, each name with its key (the name in capitals) and an empty value.
    static const std::array<TagRecord, 7> roster = {{{"Event", "EVENT", ""},
                                                     {"Site", "SITE", ""},
                                                     {"Date", "DATE", ""},
                                                     {"Round", "ROUND", ""},
                                                     {"White", "WHITE", ""},
                                                     {"Black", "BLACK", ""},
                                                     {"Result", "RESULT", ""}}};
    tags_.assign(roster.begin(), roster.end());
    reindex();
  });
}

void cpgntags::swap_tags(cpgntags& other) {
  // List and map are exchanged together, so each map still fits its list.
  tags_.swap(other.tags_);
  keys_.swap(other.keys_);
}

std::string cpgntags::trim_quotes(const std::string& text) {
  std::string s;
  assign_trimmed(s, text);
  return s;
}

void cpgntags::assign_trimmed(std::string& out, std::string_view text) {
  std::string_view s = TrimView(text);
  // A bare pair of quotes needs its own case: the steps below would strip the first and, with one
  // character left, keep the second.
  if (s.size() == 2 && s[0] == kQuote && s[1] == kQuote) s = {};
  if (s.size() > 1 && s.front() == kQuote) s.remove_prefix(1);
  if (s.size() > 1 && s.back() == kQuote) s.remove_suffix(1);
  out.assign(s.data(), s.size());
}

bool cpgntags::is_tag_name(const std::string& name) {
  if (name.empty()) return false;
  // Plain ASCII ranges keep the answer independent of the locale; bytes of accented letters are
  // refused.
  for (unsigned char ch : name) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= '0' && ch <= '9') || ch == '_';
    if (!ok) return false;
  }
  return true;
}

bool cpgntags::is_start_position_name(const std::string& name) {
  const std::string key = upper_case(TrimView(name));
  return key == "FEN" || key == "SETUP";
}

std::string cpgntags::escape_value(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (char ch : value) {
    // A PGN string holds no line break and no TAB: each is written as a blank, as it is read.
    if (ch == '\r' || ch == '\n' || ch == '\0' || ch == '\t') ch = ' ';
    if (ch == kQuote || ch == kBackslash) out += kBackslash;
    out += ch;
  }
  return out;
}

std::string cpgntags::read_value(const std::string& text) {
  std::string s = Trim(text);
  // Scans for the first unescaped quote. In "a\"b" that is the last character, so the result is
  // a"b. In "a "b" c" it comes early, so the outer quotes alone are stripped, giving a "b" c. A
  // string never closed takes that second way too.
  if (s.size() >= 2 && s.front() == kQuote) {
    std::string out;
    out.reserve(s.size());
    size_t i = 1;
    while (i < s.size()) {
      char ch = s[i];
      // A backslash before any other character is ordinary text and stays.
      if (ch == kBackslash && i + 1 < s.size() && (s[i + 1] == kQuote || s[i + 1] == kBackslash)) {
        out += s[i + 1];
        i += 2;
      } else if (ch == kQuote) {
        break;
      } else {
        out += ch;
        ++i;
      }
    }
    // A string closed by its last character is a PGN string; a quote met earlier means the value
    // was written with bare quotes inside, which is read as the text between the outer quotes.
    if (i == s.size() - 1) return out;
  }
  return trim_quotes(s);
}

void cpgntags::reindex() {
  keys_.clear();
  // emplace does not overwrite, so the first of equal keys would keep its place.
  for (size_t i = 0; i < tags_.size(); ++i) keys_.emplace(tags_[i].key, static_cast<int32_t>(i));
}

int32_t cpgntags::lookup(const std::string& name) const {
  auto it = keys_.find(upper_case(TrimView(name)));
  return it == keys_.end() ? -1 : it->second;
}

// Finds or creates: an unknown name is appended with an empty value. Appending moves no other tag,
// so one new map entry is enough.
int32_t cpgntags::id_index(const std::string& name) {
  const std::string_view trimmed = TrimView(name);
  std::string key = upper_case(trimmed);
  if (auto it = keys_.find(key); it != keys_.end()) return it->second;
  const auto i = static_cast<int32_t>(tags_.size());
  tags_.push_back({std::string(trimmed), key, std::string()});
  keys_.emplace(std::move(key), i);
  return i;
}

void cpgntags::reserve_more(size_t count) {
  tags_.reserve(tags_.size() + count);
  keys_.reserve(tags_.size() + count);
}

bool cpgntags::id_exists(const square_arg& ref, int32_t& index) const {
  // Leaves index at -1 when nothing matches.
  index = ref.is_text() ? lookup(ref.text()) : number_index(ref, tags_.size());
  return index >= 0;
}

int32_t cpgntags::Get_TagIndex(const std::string& name) const {
  return Frame(false, kClass, "Get_TagIndex", {}, int32_t{-1},
               [&](int32_t& result) { result = lookup(name); });
}

std::string cpgntags::Get_TagName(int32_t index) const {
  if (index < 0 || index >= Get_Tags()) return std::string();
  return tags_[static_cast<size_t>(index)].name;
}

std::string cpgntags::Get_TagValue(const square_arg& ref) const {
  return Frame(false, kClass, "Get_TagValue", {}, std::string(), [&](std::string& result) {
    int32_t i = -1;
    if (id_exists(ref, i)) result = tags_[static_cast<size_t>(i)].value;
  });
}

void cpgntags::Let_TagValue(const square_arg& ref, const std::string& value) {
  Frame(false, kClass, "Let_TagValue", {}, [&] {
    // A name can create a tag; a number can only reach an existing one, and is otherwise ignored.
    int32_t i = ref.is_text() ? id_index(ref.text()) : number_index(ref, tags_.size());
    if (i >= 0) assign_trimmed(tags_[static_cast<size_t>(i)].value, value);
  });
}

void cpgntags::set_typed_value(int32_t index, const std::string& value) {
  Frame(false, kClass, "set_typed_value", {}, [&] {
    if (index < 0 || index >= Get_Tags()) return;
    tags_[static_cast<size_t>(index)].value = Trim(value);
  });
}

void cpgntags::AddTag(const std::string& name, int32_t selected_index) {
  Frame(false, kClass, "AddTag", {}, [&] {
    std::string n = Trim(name);
    if (lookup(n) >= 0) return;
    // Selecting 2 inserts at 7, right after the roster; selecting 9 inserts at 10.
    int32_t p = (selected_index > kRosterLast ? selected_index : kRosterLast) + 1;
    // A selection beyond the set appends: nothing is ever left between the tags.
    if (p > Get_Tags()) p = Get_Tags();
    tags_.insert(tags_.begin() + p, TagRecord{n, upper_case(n), std::string()});
    reindex();
  });
}

void cpgntags::DeleteTag(const square_arg& ref) {
  Frame(false, kClass, "DeleteTag", {}, [&] {
    int32_t i = -1;
    if (!id_exists(ref, i)) return;
    tags_.erase(tags_.begin() + i);
    // Later tags have moved down by one, so their map entries are stale until rebuilt.
    reindex();
  });
}

void cpgntags::StoreFormattedRecord(const std::string& record) {
  Frame(false, kClass, "StoreFormattedRecord", {}, [&] {
    std::string r = Trim(record);
    if (r.empty() || r.front() != '[') return;
    // Takes off the first and last characters, then splits at the first blank: [Round "3"] gives
    // the name Round and the value 3.
    r = Trim(std::string_view(r).substr(1, r.size() >= 2 ? r.size() - 2 : 0));
    if (r.empty()) return;
    size_t p = r.find(' ');
    if (p == std::string::npos) return;
    std::string name = Trim(std::string_view(r).substr(0, p));
    if (name.empty()) return;
    std::string value = read_value(r.substr(p));
    // Stored directly rather than through Let_TagValue, which would strip quotes that were escaped
    // at the ends of the value.
    tags_[static_cast<size_t>(id_index(name))].value = value;
  });
}

std::string cpgntags::formatted_record(int32_t index) const {
  if (index < 0 || index >= Get_Tags()) return std::string();
  const TagRecord& tag = tags_[static_cast<size_t>(index)];
  return "[" + tag.name + " " + kQuote + escape_value(tag.value) + kQuote + "]";
}

std::string cpgntags::Get_TagsBuffer(int32_t format) const {
  return Frame(false, kClass, "Get_TagsBuffer", {format}, std::string(), [&](std::string& result) {
    if (format < 0 || format > 2) return;
    for (int32_t i = 0; i < Get_Tags(); ++i) {
      // Names are not checked when they enter the set, so unwritable ones are held back here.
      if (!is_tag_name(tags_[static_cast<size_t>(i)].name)) continue;
      result += formatted_record(i);
      if (format == 0) result += kCrLf;
    }
  });
}

void cpgntags::EditTags(iuser& user) {
  Frame(false, kClass, "EditTags", {}, [&] {
    // Cleared before the dialog, so an error in it does not leave the flag of an earlier edit.
    Changed = false;
    Changed = user.EditTags(*this);
  });
}

void cpgntags::ViewTags(iuser& user) {
  Frame(false, kClass, "ViewTags", {}, [&] {
    // Viewing never reports a change, whatever the last edit left.
    Changed = false;
    user.ViewTags(*this);
  });
}

}  // namespace tav
