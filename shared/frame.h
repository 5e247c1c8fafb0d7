// The frame in which every procedure of a traced class runs: an entry report and an exit report
// when the object's trace flag is set, and error handling of its own. An error raised in the body
// (or in anything it calls that lets errors pass) is handed to the trace object's error entry, and
// the procedure returns normally with the result as it was set so far. Development mode behaves the
// same way: nothing ever halts.
//
//   int32_t cboard::Get_Count() {
//     return Frame(trace_, "cboard", "Get_Count", {}, int32_t{0}, [&](int32_t& result) {
//       result = ...;
//     });
//   }
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "shared/error.h"
#include "shared/tracevalue.h"

namespace tav {

namespace frame_detail {
void enter(std::string_view cls, std::string_view proc, std::initializer_list<trace_value> values);
void exit(std::string_view cls, std::string_view proc, const trace_value& result);
// Called inside a catch block: hands the current exception to the trace object's error entry.
void report_current_error(std::string_view cls, std::string_view proc) noexcept;
// The same for an error of the system's own kind, caught as such (no second throw to inspect it).
void report_error(std::string_view cls, std::string_view proc, const Error& error) noexcept;
// The same for an error given by its number and description, without an error object.
void report_error(std::string_view cls, std::string_view proc, int32_t number,
                  std::string_view description) noexcept;
}  // namespace frame_detail

// A procedure without a result.
template <class Body>
requires std::is_invocable_v<Body&>
void Frame(bool traced, std::string_view cls, std::string_view proc,
           std::initializer_list<trace_value> values, Body&& body) {
  if (traced) frame_detail::enter(cls, proc, values);
  try {
    body();
  } catch (const Error& e) {
    frame_detail::report_error(cls, proc, e);
  } catch (...) {
    frame_detail::report_current_error(cls, proc);
  }
  if (traced) frame_detail::exit(cls, proc, trace_value());
}

// A function or property reader: `result` starts as given; the body sets it; whatever it holds when
// the body ends or fails is returned and reported as the exit value.
template <class R, class Body>
requires std::is_invocable_v<Body&, R&> R Frame(bool traced, std::string_view cls,
                                                std::string_view proc,
                                                std::initializer_list<trace_value> values, R result,
                                                Body&& body) {
  if (traced) frame_detail::enter(cls, proc, values);
  try {
    body(result);
  } catch (const Error& e) {
    frame_detail::report_error(cls, proc, e);
  } catch (...) {
    frame_detail::report_current_error(cls, proc);
  }
  if (traced) {
    if constexpr (std::is_constructible_v<trace_value, const R&>)
      frame_detail::exit(cls, proc, trace_value(result));
    else
      frame_detail::exit(cls, proc, trace_value("Object"));
  }
  return result;
}

}  // namespace tav
