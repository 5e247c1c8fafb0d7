/*
 * Links the Frame templates to the calling thread's trace object: each report looks it up through
 * current_module and does nothing when there is none. The error reports swallow whatever the trace
 * object throws, whereas enter and exit let it pass to the caller.
 */
#include "shared/frame.h"

#include <new>
#include <stdexcept>

#include "shared/error.h"
#include "shared/modstate.h"

namespace tav {

namespace frame_detail {

void enter(std::string_view cls, std::string_view proc, std::initializer_list<trace_value> values) {
  if (auto& t = current_module().TraceObject) t->TraceEnter(cls, proc, values);
}

void exit(std::string_view cls, std::string_view proc, const trace_value& result) {
  if (auto& t = current_module().TraceObject) {
    // A missing result is passed as an empty list, so the trace object sees no value at all.
    if (result.missing())
      t->TraceExit(cls, proc);
    else
      t->TraceExit(cls, proc, {result});
  }
}

void report_error(std::string_view cls, std::string_view proc, const Error& error) noexcept {
  try {
    if (auto& t = current_module().TraceObject)
      t->TraceError(cls, proc, 0, error.Number(), error.Description());
  } catch (...) {
  }
}

void report_error(std::string_view cls, std::string_view proc, int32_t number,
                  std::string_view description) noexcept {
  try {
    if (auto& t = current_module().TraceObject) t->TraceError(cls, proc, 0, number, description);
  } catch (...) {
  }
}

// Sorts the exception by type into a number and a description; types without a number of their own
// keep errInvalidCall.
void report_current_error(std::string_view cls, std::string_view proc) noexcept {
  int32_t number = errInvalidCall;
  std::string description;
  try {
    // Rethrows the exception being handled; with none active, this would end the program.
    throw;
  } catch (const Error& e) {
    number = e.Number();
    description = e.Description();
  } catch (const std::bad_alloc&) {
    number = errOutOfMemory;
    // The specific standard types must come before std::exception, their base, or it would catch
    // them first.
    description = "Out of memory";
  } catch (const std::out_of_range& e) {
    number = errSubscript;
    description = e.what();
  } catch (const std::exception& e) {
    description = e.what();
  } catch (...) {
    description = "Unknown error";
  }
  // This function is noexcept, so an exception leaving the trace object's handler would end the
  // program.
  try {
    if (auto& t = current_module().TraceObject) t->TraceError(cls, proc, 0, number, description);
  } catch (...) {
  }
}

}  // namespace frame_detail

module_state& current_module() {
  // Built at a thread's first call and kept until that thread ends.
  thread_local module_state state;
  return state;
}

}  // namespace tav
