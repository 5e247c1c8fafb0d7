/*
 * Holds one pointer without owning it; the script must stay alive while it is installed.
 */
#include "platform/services/script.h"

namespace plat {

namespace {
ServiceScript*& Installed() {
  static ServiceScript* script = nullptr;
  return script;
}
}  // namespace

void InstallServiceScript(ServiceScript* script) { Installed() = script; }
ServiceScript* InstalledServiceScript() { return Installed(); }

}  // namespace plat
