// The state shared by the whole control library on one user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shared/cdebug.h"

namespace tav {

struct module_state {
  std::shared_ptr<cdebug> TraceObject;
  bool DevelopmentMode = false;
  int32_t TraceLevel = 0;
  float TwipsPerPixelX = 0;
  float TwipsPerPixelY = 0;
  std::string QuoteChar;
  std::string CrLf;
};

// The module state of the calling thread.
module_state& current_module();

// The trace flag of a newly created or refreshed traced object.
inline bool trace_flag() { return current_module().TraceLevel > 0; }

}  // namespace tav
