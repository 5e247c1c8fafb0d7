// The screen as the forms see it: size and twips per pixel, the mouse pointer, pending events.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

class Screen {
 public:
  // 1440 / the logical DPI of the primary screen; 15 (96 DPI) when no screen is known.
  static float TwipsPerPixelX();
  static float TwipsPerPixelY();
  // Size of the primary screen in twips; 800 x 600 pixels' worth when no screen is known.
  static float Width();
  static float Height();
  // The application-wide mouse pointer (vbDefault, vbHourglass, ...).
  static int16_t MousePointer();
  static void SetMousePointer(int16_t pointer);
};

// Processes the pending window events (VB DoEvents). Does nothing without an application object.
void DoEvents();

// The title of message boxes that name none of their own (VB App.Title): the program's, set once
// at its start and seen by every library of the process, the control's too.
const std::string& AppTitle();
void SetAppTitle(const std::string& title);

}  // namespace plat
