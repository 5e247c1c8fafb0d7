// A native library loaded by file name from the folder of the running program, as the control
// loads its native libraries, with typed look-ups of its exports and a list of its exported names.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "platform/sys/sysfiles.h"

namespace testing_support {

class NativeLibrary {
 public:
  explicit NativeLibrary(const std::string& file_name)
      : path_(plat::sys::ExecutableFolder() + "/" + file_name) {
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = ::dlerror();
  }
  ~NativeLibrary() { Close(); }
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

  // The export `name` as a pointer to a function of type F; nullptr when it is missing.
  template <class F>
  F* Get(const char* name) const {
    return handle_ ? reinterpret_cast<F*>(::dlsym(handle_, name)) : nullptr;
  }

  void Close() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  std::string path_;
  std::string error_;
  void* handle_ = nullptr;
};

// Names of the defined dynamic symbols of an ELF file (the exports), read with nm; version
// suffixes ("@@V1") are cut off. Empty when nm cannot be run.
inline std::set<std::string> ExportedNames(const std::string& path, const std::string& nm = "nm") {
  std::set<std::string> names;
  std::string command = "'" + nm + "' -D --defined-only '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    names.insert(name.substr(0, name.find('@')));
  }
  ::pclose(pipe);
  return names;
}

}  // namespace testing_support

// Looks up the export `name` of `lib` with the type of its declaration.
#define NATIVE_EXPORT(lib, name) (lib).Get<decltype(name)>(#name)
