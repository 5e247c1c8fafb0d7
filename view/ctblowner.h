// What the chess table asks of the control that owns it. The control shell implements it and binds
// itself to the table (ctbl::set_owner) when it wires the table's windows; tests use an owner of
// their own, so view/ never depends on control/.
#pragma once

#include <cstdint>

namespace tav {

class ctblowner {
 public:
  virtual ~ctblowner() = default;
  // The control's current width and height in whole twips.
  virtual int32_t Get_ctlWidth() = 0;
  virtual int32_t Get_ctlHeight() = 0;
  // Fits the table picture box to the table's last layout and publishes the minimum size.
  virtual void ShrinkTable() = 0;
};

}  // namespace tav
