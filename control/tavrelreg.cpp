// tavrelreg: registers the control's library for the user, or unregisters it, as the platform's
// registration tool does for a component library: it loads the library and calls its
// DllRegisterServer (or, with -u, DllUnregisterServer). The library writes its entries into the
// user's registration file itself.
//
//   tavrelreg [-u] [library]
//
// The library is libtavrel.so beside this program unless one is named. Exit status 0 on success,
// 1 when the library cannot be loaded, is no component library or its entry point fails, 2 for a
// wrong command line.
#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sys/sysfiles.h"

namespace {

using entry_point = int32_t();

int usage() {
  std::fprintf(stderr, "usage: tavrelreg [-u] [library]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !unregister)
      unregister = true;
    else if (argv[i][0] != '-' && library.empty())
      library = argv[i];
    else
      return usage();
  }
  if (library.empty()) library = plat::sys::ExecutableFolder() + "/libtavrel.so";
  // A library named without a folder is the one in the current folder, not one on the search path.
  if (library.find('/') == std::string::npos) library = "./" + library;

  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "tavrelreg: cannot load %s: %s\n", library.c_str(), ::dlerror());
    return 1;
  }
  const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto* entry = reinterpret_cast<entry_point*>(::dlsym(handle, name));
  if (!entry) {
    std::fprintf(stderr, "tavrelreg: %s is no component library (it has no %s)\n", library.c_str(),
                 name);
    return 1;
  }
  // The library stays loaded until the program ends.
  const int32_t hr = entry();
  if (hr < 0) {
    std::fprintf(stderr, "tavrelreg: %s of %s failed: 0x%08" PRIX32 "\n", name, library.c_str(),
                 static_cast<uint32_t>(hr));
    return 1;
  }
  std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", library.c_str());
  return 0;
}
