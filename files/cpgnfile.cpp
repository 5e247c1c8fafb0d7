#include "files/cpgnfile.h"

#include "files/cpgnsave.h"
#include "shared/frame.h"

namespace tavrel {

cpgnfile::cpgnfile() : tags_(std::make_unique<cpgntags>()) {}

int32_t cpgnfile::LoadFile(const std::string& /*file_name*/) {
  file_name_.clear();
  return 1;
}

int32_t cpgnfile::SaveFile(const std::string& file_name, int32_t format) {
  return Frame(false, "cpgnfile", "SaveFile", {}, int32_t{1}, [&](int32_t& result) {
    cpgnsave writer;
    writer.Let_Game(game_);
    std::string name = file_name;
    result = writer.SavePGNFile(name, this, format);
    if (result == 0) file_name_ = file_name;
  });
}

}  // namespace tavrel
