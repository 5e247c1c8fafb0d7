// The control library's own error type: a number and a description, as the procedures of the
// library raise and catch them. Code checks first and throws this; it never relies on undefined
// behaviour to fail.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/sys/error.h"

namespace tav {

// Error numbers used by the library's own checks.
enum library_error : int32_t {
  errInvalidCall = 5,  // invalid procedure call or argument
  errOverflow = 6,     // a value does not fit its type
  errOutOfMemory = 7,
  errSubscript = 9,       // an index outside its range
  errTypeMismatch = 13,   // a value that cannot be converted
  errObjectMissing = 91,  // an object that is not there
};

// The product's own error type, shared with the platform layer.
using Error = plat::Error;

// Throws errObjectMissing when `p` is null; returns the object otherwise.
template <class P>
auto& Need(const P& p) {
  if (!p) throw Error(errObjectMissing, "Object variable not set");
  return *p;
}

}  // namespace tav
