#include "control/tavrel.h"

#include <memory>

#include "platform/sys/sysfiles.h"
#include "shared/bstatic.h"
#include "shared/cdebug.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"

namespace tavrel {

namespace {
constexpr const char* kClass = "tavrel";
constexpr const char* kProjectName = "PTAVREL";
constexpr const char* kHelpFileName = "tavrel.html";
}  // namespace

tavrel::tavrel() { UserControl_Initialize(); }

tavrel::~tavrel() { UserControl_Terminate(); }

void tavrel::UserControl_Initialize() {
  BGenUtil::InitGlobals();
  init_debug();
}

void tavrel::init_debug() {
  Frame(trace_, kClass, "init_debug", {}, [&] {
    ModuleState& m = Module();
    m.DevelopmentMode = UCase(Trim(plat::sys::ExecutableName())) == kProjectName;
    std::string folder = plat::sys::ModuleFolderOf(reinterpret_cast<const void*>(&BGenUtil::JoinPath));
    help_file_ = BGenUtil::JoinPath(folder, kHelpFileName);
    m.TraceObject = std::make_shared<cdebug>();
    m.TraceObject->Let_Prefix("kel");
    m.TraceObject->Let_RingSize(10);
    m.TraceObject->Let_FileCount(4);
    m.TraceObject->Let_MaxSizeKB(4096);
  });
}

void tavrel::SetTraceLevel(int32_t level) {
  ModuleState& m = Module();
  m.TraceLevel = level;
  if (m.TraceObject) m.TraceObject->ApplyLevel();
}

void tavrel::UserControl_Terminate() {
  Module().TraceLevel = 0;
}

}  // namespace tavrel
