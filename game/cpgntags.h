// The game's tag set: the PGN tag pairs, led by the seven-tag roster, looked up by name without
// regard to letter case or by index. Values are kept as plain text; they are written as PGN strings
// (with the escapes \" and \\) and read back from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/bstatic.h"

namespace tav {

class iuser;

class cpgntags {
 public:
  cpgntags();

  // True when the last EditTags ended with the dialog reporting a change: a value stored, a tag
  // added or deleted.
  bool Get_Changed() const { return Changed; }
  int32_t Get_Tags() const;
  // Drops every tag and rebuilds the roster with empty values.
  void Reset();
  // Exchanges every tag, in its order, with `other`; the changed flags stay.
  void swap_tags(cpgntags& other);
  // Inserts a new tag with an empty value right after the selected tag, never inside the roster;
  // nothing when a tag of that name exists.
  void AddTag(const std::string& name, int32_t selected_index);
  // Removes the tag, if there is one.
  void DeleteTag(const square_arg& ref);
  // Asks the user to edit the tags (the "PGN Tags" dialog in edit mode), then takes its changed
  // flag.
  void EditTags(iuser& user);
  // Shows the tags to the user (the "PGN Tags" dialog view-only); the changed flag becomes false.
  void ViewTags(iuser& user);
  // Stores the value of one tag-pair text ("[Name "value"]") under its name; a malformed text is
  // ignored.
  void StoreFormattedRecord(const std::string& record);
  // Every tag as tag-pair text: format 0 each followed by CR LF, formats 1 and 2 back to back,
  // any other format empty. A tag whose name is not a tag name is not written.
  std::string Get_TagsBuffer(int32_t format) const;
  int32_t Get_TagIndex(const std::string& name) const;
  std::string Get_TagName(int32_t index) const;
  // A tag given by name (a text) or by index (a number); "" when it names no tag.
  std::string Get_TagValue(const square_arg& ref) const;
  // Sets the value, blanks and enclosing quotes trimmed; a new name is appended first.
  void Let_TagValue(const square_arg& ref, const std::string& value);
  // Sets the value of the tag at an index as a person typed it: only blanks are trimmed, a quote
  // at either end stays (the writer escapes it). Nothing for an index outside the set.
  void set_typed_value(int32_t index, const std::string& value);
  // Room for `count` more tags, so that as many new names are appended without moving the tags
  // held or rebuilding the index.
  void reserve_more(size_t count);
  std::string Get_Module() const { return "cpgntags"; }

  // True for a name that a tag pair may carry: letters, digits and "_", at least one.
  static bool is_tag_name(const std::string& name);
  // True for a name that a file's reader takes as the game's start position (FEN, SetUp), in any
  // letter case and with blanks around it: the start position is set up on the board, not as a
  // tag of the set.
  static bool is_start_position_name(const std::string& name);
  // A value as the inside of a PGN string: '\' and '"' escaped with a backslash, a line break or
  // TAB a blank.
  static std::string escape_value(const std::string& value);

 private:
  struct TagRecord {
    std::string name;
    std::string key;
    std::string value;
  };
  static std::string trim_quotes(const std::string& text);
  // trim_quotes into `out`, which keeps its room.
  static void assign_trimmed(std::string& out, std::string_view text);
  // The value part of a tag pair: a well-formed PGN string is unescaped; anything else is taken
  // as trim_quotes takes it.
  static std::string read_value(const std::string& text);
  int32_t lookup(const std::string& name) const;
  int32_t id_index(const std::string& name);
  bool id_exists(const square_arg& ref, int32_t& index) const;
  std::string formatted_record(int32_t index) const;
  void reindex();

  std::vector<TagRecord> tags_;
  // Key to index, so that a file with many tags is read in linear time.
  std::unordered_map<std::string, int32_t> keys_;
  bool Changed = false;
};

}  // namespace tav
