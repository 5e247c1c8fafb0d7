// What the game needs of its file object: loading and saving the game, the tag set, the file's name
// and format. The file object lives in files/, above the game; whoever makes the game hands it one
// (CGame::Initialize), so that the game never includes files/.
#pragma once

#include <cstdint>
#include <string>

#include "shared/road.h"

namespace tav {

class CGame;
class cpgntags;

enum enumSaveFormat : int32_t { kelsfImport = 0, kelsfExport = 1, kelsfKEL = 2 };

class igamefile {
 public:
  virtual ~igamefile() = default;

  virtual std::string Get_FileName() const = 0;
  virtual int32_t Get_FileType() const = 0;
  virtual void Let_FileType(int32_t value) = 0;
  // The game's tag set: always the same object.
  virtual cpgntags* Get_PGNTags() const = 0;
  virtual CGame* Get_Game() const = 0;
  virtual void Let_Game(CGame* game) = 0;
  // Loads the file into the game on the road its caller chose: 0 when the game now holds the file's
  // game, 1 when the file cannot be read or is refused (the game is then left as it was).
  virtual int32_t LoadFile(const std::string& file_name, trace_road road) = 0;
  // Writes the game in the format (import, export or KEL): 0 when written, 1 when not (the old
  // file is then left as it was).
  virtual int32_t SaveFile(const std::string& file_name, int32_t format) = 0;
};

}  // namespace tav
