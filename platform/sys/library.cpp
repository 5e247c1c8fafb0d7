/*
 * Ties a dlopen handle to an object's lifetime; after a failed load, look-ups answer null.
 */
#include "platform/sys/library.h"

#include <dlfcn.h>

namespace plat::sys {

SharedLibrary::SharedLibrary(const std::string& path) : path_(path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // Asked once and kept: dlerror clears its message as it answers.
    const char* why = ::dlerror();
    error_ = why ? why : "cannot be loaded";
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_) ::dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace plat::sys
