// The registration file on any text: reading it never fails; an entry added is found with its
// library, removing it takes away just the entries it replaced, and a refused entry leaves the
// file's registrations as they were.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/sys/sysfiles.h"

using namespace plat::com;

namespace {

const std::string& config_folder() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/fuzz-registration-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir) std::abort();
    ::setenv("XDG_CONFIG_HOME", dir, 1);
    std::filesystem::create_directories(std::string(dir) + "/brevalt");
    return std::string(dir);
  }();
  return path;
}

bool equal(const Registration& a, const Registration& b) {
  return a.kind == b.kind && a.id == b.id && a.name == b.name && a.path == b.path;
}

bool equal(const std::vector<Registration>& a, const std::vector<Registration>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!equal(a[i], b[i])) return false;
  return true;
}

// Each input is a new version of the file: its time is set from a count, so that the reader
// never takes it for the one before.
void stamp(const std::string& path) {
  static int64_t count = 0;
  ++count;
  const timespec times[2] = {{count, 0}, {count, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::abort();
}

}  // namespace

// Input: the file's text, then a program id and a library path, each after a zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  config_folder();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    size_t zero = i < 2 ? input.find('\0', from) : std::string::npos;
    parts[i] = input.substr(from, zero == std::string::npos ? std::string::npos : zero - from);
    if (zero == std::string::npos) break;
    from = zero + 1;
  }
  const std::string file = RegistrationFile();
  if (!plat::sys::WriteWholeFile(file, parts[0])) std::abort();
  stamp(file);

  const std::vector<Registration> before = ReadRegistrations();
  for (const Registration& r : before)
    if ((r.kind != "class" && r.kind != "typelib") || r.path.empty() ||
        r.name.find_first_of("\t\r\n") != std::string::npos ||
        r.path.find_first_of("\t\r\n") != std::string::npos)
      std::abort();

  const Registration entry{"class", ClassIdOfProgId(parts[1]), parts[1], parts[2]};
  const bool fits = !entry.path.empty() &&
                    entry.name.find_first_of("\t\r\n") == std::string::npos &&
                    entry.path.find_first_of("\t\r\n") == std::string::npos;
  const HRESULT added = AddRegistrations({entry});
  if (!fits) {
    if (added != E_INVALIDARG || !equal(ReadRegistrations(), before)) std::abort();
    return 0;
  }
  if (added != S_OK) std::abort();
  Registration found;
  if (!FindRegisteredClass(entry.id, found) || !equal(found, entry)) std::abort();
  if (!FindRegisteredClass(entry.name, found) || !equal(found, entry)) std::abort();

  // Removing it leaves the entries that the addition did not replace, in their order.
  if (RemoveRegistrations({entry}) != S_OK) std::abort();
  std::vector<Registration> kept;
  for (const Registration& r : before)
    if (!(r.kind == "class" && (r.id == entry.id || NameEquals(r.name.c_str(), entry.name))))
      kept.push_back(r);
  if (!equal(ReadRegistrations(), kept)) std::abort();
  return 0;
}
