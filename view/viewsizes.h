// Checks shared by the views for sizes that come from hosts and fonts.
#pragma once

#include <cstdint>

namespace tav::viewsizes {

// Man sizes the font layer takes as point sizes.
constexpr int32_t kMinManSize = 1;
constexpr int32_t kMaxManSize = 2048;

inline bool usable_man_size(int32_t points) {
  return points >= kMinManSize && points <= kMaxManSize;
}

}  // namespace tav::viewsizes
