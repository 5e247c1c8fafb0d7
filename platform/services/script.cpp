#include "platform/services/script.h"

namespace plat {

namespace {
ServiceScript*& installed() {
  static ServiceScript* script = nullptr;
  return script;
}
}  // namespace

void InstallServiceScript(ServiceScript* script) { installed() = script; }
ServiceScript* InstalledServiceScript() { return installed(); }

}  // namespace plat
