// The game's file object: owns the tag set and is the game's one road to its files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/cpgntags.h"
#include "game/igamefile.h"

namespace tav {

class CGame;

class cpgnfile : public igamefile {
 public:
  cpgnfile();

  std::string Get_FileName() const override { return file_name_; }
  int32_t Get_FileType() const override { return file_type_; }
  void Let_FileType(int32_t value) override { file_type_ = value; }
  cpgntags* Get_PGNTags() const override { return tags_.get(); }
  CGame* Get_Game() const override { return game_; }
  void Let_Game(CGame* game) override { game_ = game; }
  int32_t LoadFile(const std::string& file_name, trace_road road) override;
  int32_t SaveFile(const std::string& file_name, int32_t format) override;

 private:
  CGame* game_ = nullptr;
  std::string file_name_;
  int32_t file_type_ = 0;
  std::unique_ptr<cpgntags> tags_;
};

}  // namespace tav
