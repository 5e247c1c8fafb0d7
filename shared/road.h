// The road a call takes through the model: the traced one, on which the product's procedures run
// step by step and write their trace lines, or the untraced one, whose shortcuts end in the same
// state. It is chosen once where a call enters the model (a move, a load, a selection, a set-up
// change, a paint of a view), from the road of the objects the call works on (a line's, a board's,
// the table's or the game's, each derived by road_of in one place), and handed down as a value to
// the procedures below.
#pragma once

#include <initializer_list>

#include "shared/modstate.h"

namespace tav {

class trace_road {
 public:
  // The untraced road, for a caller that has chosen it (a shortcut calling the procedures below).
  static constexpr trace_road untraced_road() { return trace_road(false, false); }

  // Traced when the module traces (objects made now trace) or an object the call works on does.
  constexpr bool traced() const { return module_ || objects_; }
  constexpr bool untraced() const { return !traced(); }
  // Whether one of the objects the call works on traces, the module aside: their frames write.
  constexpr bool objects_traced() const { return objects_; }
  // Whether the module traced when the road was chosen: the objects made or told on it trace.
  constexpr bool module_traced() const { return module_; }
  // The road of a call that works on the objects of both roads: traced where either is.
  constexpr trace_road with(trace_road other) const {
    return trace_road(module_ || other.module_, objects_ || other.objects_);
  }

 private:
  friend trace_road road_of(std::initializer_list<bool> objects_traced);
  constexpr trace_road(bool module, bool objects) : module_(module), objects_(objects) {}
  bool module_;
  bool objects_;
};

// The road of a call: the module's trace flag, read once here, and the trace flags of the objects
// the call works on.
inline trace_road road_of(std::initializer_list<bool> objects_traced) {
  bool objects = false;
  for (const bool traced : objects_traced) objects = objects || traced;
  return trace_road(trace_flag(), objects);
}

}  // namespace tav
