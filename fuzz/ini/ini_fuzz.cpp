// The ini engine on any file and any names and values: reading never fails, a refused write leaves
// the file as it was, and a value written reads back (without the blanks around it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini/ini.h"
#include "platform/sys/sysfiles.h"

namespace {

const std::string& ini_path() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/fuzz-ini-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir) std::abort();
    return std::string(dir) + "/fuzz.ini";
  }();
  return path;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

// Input: the file's text, then section, key and value, each after a zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[4];
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    size_t zero = i < 3 ? input.find('\0', from) : std::string::npos;
    parts[i] = input.substr(from, zero == std::string::npos ? std::string::npos : zero - from);
    if (zero == std::string::npos) break;
    from = zero + 1;
  }
  const std::string& text = parts[0];
  const std::string& section = parts[1];
  const std::string& key = parts[2];
  const std::string& value = parts[3];
  const std::string& file = ini_path();
  if (!plat::sys::WriteWholeFile(file, text)) std::abort();

  plat::ini::GetPrivateProfileString(section, key, "default", file);
  if (plat::ini::WritePrivateProfileString(section, key, value, file)) {
    if (plat::ini::GetPrivateProfileString(section, key, "<none>", file) != trim(value))
      std::abort();
  } else {
    std::string after;
    if (!plat::sys::ReadWholeFile(file, after) || after != text) std::abort();
  }
  return 0;
}
