// The game's tag set: the PGN tag pairs, led by the seven-tag roster, looked up by name without
// regard to letter case or by index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/bstatic.h"

namespace tavrel {

class cpgntags {
 public:
  cpgntags();

  int32_t Get_Tags() const;
  // Drops every tag and rebuilds the roster with empty values.
  void Reset();
  int32_t Get_TagIndex(const std::string& name) const;
  std::string Get_TagName(int32_t index) const;
  // A tag given by name (a text) or by index (a number); "" when it names no tag.
  std::string Get_TagValue(const SquareArg& ref) const;
  // Sets the value, blanks and enclosing quotes trimmed; a new name is appended first.
  void Let_TagValue(const SquareArg& ref, const std::string& value);
  std::string Get_Module() const { return "cpgntags"; }

 private:
  struct TagRecord {
    std::string name;
    std::string key;
    std::string value;
  };
  static std::string trim_quotes(const std::string& text);
  int32_t lookup(const std::string& name) const;
  int32_t id_index(const std::string& name);
  std::vector<TagRecord> tags_;
};

}  // namespace tavrel
