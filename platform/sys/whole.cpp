#include "platform/sys/whole.h"

#include <cmath>

#include "platform/sys/error.h"

namespace plat::sys {

int32_t WholeNumber(double value) {
  const double whole = std::nearbyint(value);
  // Written so that NaN fails the test too.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw Error(6, "Overflow");
  return static_cast<int32_t>(whole);
}

}  // namespace plat::sys
