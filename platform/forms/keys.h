// Qt mouse buttons, modifiers and keys as VB's button, shift, key code and key ASCII values.
#pragma once

#include <cstdint>

#include <Qt>

class QKeyEvent;

namespace plat {

int16_t VbButton(Qt::MouseButton button);
int16_t VbButtons(Qt::MouseButtons buttons);
int16_t VbShift(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a Qt key; 0 when it has none.
int16_t VbKeyCode(int qt_key);
// The character code of a key press (Enter 13, Backspace 8, Esc 27, Tab 9, a printing character
// below 256); 0 when the key types no character.
int16_t VbKeyAscii(const QKeyEvent* event);

}  // namespace plat
