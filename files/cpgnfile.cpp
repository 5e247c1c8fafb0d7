#include "files/cpgnfile.h"

namespace tavrel {

cpgnfile::cpgnfile() : tags_(std::make_unique<cpgntags>()) {}

int32_t cpgnfile::LoadFile(const std::string& /*file_name*/) {
  file_name_.clear();
  return 1;
}

int32_t cpgnfile::SaveFile(const std::string& /*file_name*/, int32_t /*format*/) { return 1; }

}  // namespace tavrel
