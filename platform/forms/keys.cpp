/*
 * Translates Qt input values to VB's with functions that keep no state. A key press has two
 * answers: VbKeyCode tells which key it was, whatever the modifiers, and VbKeyAscii which
 * character it typed. Pressing A without Shift gives 65 from the first and 97 from the second.
 * Input without a counterpart gives 0.
 */
#include "platform/forms/keys.h"

#include <QKeyEvent>

#include "platform/services/vbtypes.h"

namespace plat {

int16_t VbButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
  }
}

// Several held buttons combine as bits, unlike VbButton, which names a single one.
int16_t VbButtons(Qt::MouseButtons buttons) {
  int16_t b = 0;
  if (buttons & Qt::LeftButton) b |= vbLeftButton;
  if (buttons & Qt::RightButton) b |= vbRightButton;
  if (buttons & Qt::MiddleButton) b |= vbMiddleButton;
  return b;
}

int16_t VbShift(Qt::KeyboardModifiers modifiers) {
  int16_t s = 0;
  if (modifiers & Qt::ShiftModifier) s |= vbShiftMask;
  if (modifiers & Qt::ControlModifier) s |= vbCtrlMask;
  if (modifiers & Qt::AltModifier) s |= vbAltMask;
  return s;
}

int16_t VbKeyCode(int key) {
  // Each run is consecutive in both numberings, so an offset is enough: Key_D gives 65 + 3 = 68,
  // Key_F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>(65 + key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<int16_t>(48 + key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<int16_t>(112 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; VB code sees Tab with the shift mask.
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Period: return 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    default: return 0;
  }
}

int16_t VbKeyAscii(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
  }
  // Tested after the named keys, so Ctrl+Enter still gives 13 while Ctrl+C gives 0.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  QString t = e->text();
  // Arrow keys have no text, and a character outside the basic plane takes two units.
  if (t.size() != 1) return 0;
  char16_t c = t.at(0).unicode();
  // Drops control characters and DEL: é (233) passes, the euro sign (8364) does not.
  if (c < 32 || c > 255 || c == 127) return 0;
  return static_cast<int16_t>(c);
}

}  // namespace plat
