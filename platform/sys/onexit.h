// The one scope guard of the product: runs an action when the scope ends, also when an error leaves
// it, so that a flag, a depth or a measured control is always put back.
#pragma once

#include <utility>

namespace plat::sys {

template <class F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;
  // An error raised by the action while the scope ends is dropped: the error that ends the scope,
  // if any, is the one that counts.
  ~OnExit() {
    if (!armed_) return;
    try {
      f_();
    } catch (...) {
    }
  }
  // Runs the action now, letting its errors pass, and not again when the scope ends.
  void Run() {
    if (!armed_) return;
    armed_ = false;
    f_();
  }

 private:
  F f_;
  bool armed_ = true;
};

}  // namespace plat::sys
