// A shared library loaded by path, with look-ups of its exports. No Qt here.
#pragma once

#include <string>

namespace plat::sys {

class SharedLibrary {
 public:
  // Loads the library at `path` (RTLD_NOW | RTLD_LOCAL). On failure the object is not loaded and
  // ErrorText() says why.
  explicit SharedLibrary(const std::string& path);
  // Unloads the library: function pointers taken from it become invalid. A caller that keeps
  // them for the life of the process keeps the object too.
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }
  const std::string& ErrorText() const { return error_; }
  // Address of the export `name`; nullptr when the library is not loaded or lacks it.
  void* Symbol(const char* name) const;

 private:
  std::string path_;
  std::string error_;
  void* handle_ = nullptr;
};

}  // namespace plat::sys
