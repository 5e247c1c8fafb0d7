// Checks shared by the views for sizes that come from hosts and fonts, and the guard that puts a
// measured label back.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "shared/error.h"

namespace tav::viewsizes {

// Man sizes the font layer takes as point sizes.
constexpr int32_t kMinManSize = 1;
constexpr int32_t kMaxManSize = 2048;

inline bool UsableManSize(int32_t points) { return points >= kMinManSize && points <= kMaxManSize; }

// A length in twips as the nearest whole number (halves to even); Error 6 when it does not fit
// a 32-bit integer.
inline int32_t WholeTwips(double twips) {
  const double whole = std::nearbyint(twips);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw Error(errOverflow, "Overflow");
  return static_cast<int32_t>(whole);
}

// Runs the given action when the scope ends, also when an error leaves it.
template <class F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  ~OnExit() {
    if (!armed_) return;
    try {
      f_();
    } catch (...) {
    }
  }
  void Run() {
    if (!armed_) return;
    armed_ = false;
    f_();
  }

 private:
  F f_;
  bool armed_ = true;
};

}  // namespace tav::viewsizes
