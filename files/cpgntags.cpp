/*
 * Keeps the tag pairs in one vector in the order they were added, so an index stays good until
 * Reset. Name searches go through lookup, which compares the trimmed, upper-case key kept beside
 * each name. Writing under an unknown name appends a record through id_index, while writing to an
 * index outside the vector does nothing.
 */
#include "files/cpgntags.h"

#include <cmath>

#include "shared/frame.h"
#include "shared/text.h"

namespace tavrel {

namespace {
constexpr const char* kClass = "cpgntags";
constexpr char kQuote = '"';
}  // namespace

cpgntags::cpgntags() { Reset(); }

int32_t cpgntags::Get_Tags() const { return static_cast<int32_t>(tags_.size()); }

void cpgntags::Reset() {
  Frame(false, kClass, "Reset", {}, [&] {
    tags_.clear();
    for (const char* name : {"Event", "Site", "Date", "Round", "White", "Black", "Result"})
      Let_TagValue(std::string(name), "");
  });
}

std::string cpgntags::trim_quotes(const std::string& text) {
  std::string s = Trim(text);
  // Handled apart, since taking off the first quote would leave a single one, which the size test
  // below keeps as text.
  if (s.size() == 2 && s[0] == kQuote && s[1] == kQuote) return std::string();
  // Each end loses at most one quote, independently of the other.
  if (s.size() > 1 && s.front() == kQuote) s.erase(0, 1);
  if (s.size() > 1 && s.back() == kQuote) s.pop_back();
  return s;
}

int32_t cpgntags::lookup(const std::string& name) const {
  std::string key = UCase(Trim(name));
  for (size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i].key == key) return static_cast<int32_t>(i);
  return -1;
}

int32_t cpgntags::id_index(const std::string& name) {
  int32_t i = lookup(name);
  if (i >= 0) return i;
  std::string trimmed = Trim(name);
  tags_.push_back({trimmed, UCase(trimmed), std::string()});
  return static_cast<int32_t>(tags_.size()) - 1;
}

int32_t cpgntags::Get_TagIndex(const std::string& name) const {
  return Frame(false, kClass, "Get_TagIndex", {}, int32_t{-1},
               [&](int32_t& result) { result = lookup(name); });
}

std::string cpgntags::Get_TagName(int32_t index) const {
  if (index < 0 || index >= Get_Tags()) return std::string();
  return tags_[static_cast<size_t>(index)].name;
}

std::string cpgntags::Get_TagValue(const SquareArg& ref) const {
  return Frame(false, kClass, "Get_TagValue", {}, std::string(), [&](std::string& result) {
    int32_t i = -1;
    if (ref.is_text()) {
      i = lookup(ref.text());
    } else if (ref.is_number() && std::isfinite(ref.number())) {
      // Rounding comes before the range test, so -0.4 names index 0. The test is made on the
      // double because casting a number too large for int32_t is undefined.
      double n = std::nearbyint(ref.number());
      if (n >= 0 && n < static_cast<double>(tags_.size())) i = static_cast<int32_t>(n);
    }
    if (i >= 0) result = tags_[static_cast<size_t>(i)].value;
  });
}

void cpgntags::Let_TagValue(const SquareArg& ref, const std::string& value) {
  Frame(false, kClass, "Let_TagValue", {}, [&] {
    int32_t i = -1;
    if (ref.is_text()) {
      i = id_index(ref.text());
    } else if (ref.is_number() && std::isfinite(ref.number())) {
      double n = std::nearbyint(ref.number());
      if (n >= 0 && n < static_cast<double>(tags_.size())) i = static_cast<int32_t>(n);
    }
    if (i >= 0) tags_[static_cast<size_t>(i)].value = trim_quotes(value);
  });
}

}  // namespace tavrel
