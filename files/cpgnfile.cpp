#include "files/cpgnfile.h"

#include "files/cpgnload.h"
#include "files/cpgnsave.h"
#include "shared/frame.h"

namespace tav {

cpgnfile::cpgnfile() : tags_(std::make_unique<cpgntags>()) {}

// A fresh loader for each load. A failed load leaves the game as it was, and with it the name of
// its file.
int32_t cpgnfile::LoadFile(const std::string& file_name, trace_road road) {
  return Frame(false, "cpgnfile", "LoadFile", {file_name}, int32_t{1}, [&](int32_t& result) {
    auto loader = std::make_unique<cpgnload>();
    loader->Let_Game(game_);
    result = loader->LoadPGNFile(file_name, this, road);
    if (result == 0) file_name_ = file_name;
  });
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

}  // namespace tav
