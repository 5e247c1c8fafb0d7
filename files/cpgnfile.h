// The game's file object: owns the tag set and is the game's one road to its files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/cpgntags.h"

namespace tav {

class CGame;

enum enumSaveFormat : int32_t { kelsfImport = 0, kelsfExport = 1, kelsfKEL = 2 };

class cpgnfile {
 public:
  cpgnfile();

  std::string Get_FileName() const { return file_name_; }
  int32_t Get_FileType() const { return file_type_; }
  void Let_FileType(int32_t value) { file_type_ = value; }
  cpgntags* Get_PGNTags() const { return tags_.get(); }
  CGame* Get_Game() const { return game_; }
  void Let_Game(CGame* game) { game_ = game; }
  // Loads the file into the game: 0 when the game now holds the file's game, 1 when the file
  // cannot be read or is refused (the game is then left as it was).
  int32_t LoadFile(const std::string& file_name);
  // Writes the game in the format (import, export or KEL): 0 when written, 1 when not (the old
  // file is then left as it was).
  int32_t SaveFile(const std::string& file_name, int32_t format);

 private:
  CGame* game_ = nullptr;
  std::string file_name_;
  int32_t file_type_ = 0;
  std::unique_ptr<cpgntags> tags_;
};

}  // namespace tav
