// The library-export reader on any file: it answers without a crash, and in time linear in the
// file's size whatever its headers claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/com/host.h"
#include "platform/sys/sysfiles.h"

namespace {

const std::string& library_path() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/fuzz-exports-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir) std::abort();
    return std::string(dir) + "/libfuzz.so";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = library_path();
  if (!plat::sys::WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
    std::abort();
  plat::com::LibraryExports(path, "DllGetClassObject");
  plat::com::LibraryExports(path, "");
  return 0;
}
