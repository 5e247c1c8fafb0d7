// The plain values shared by the controls of the layer and the code that talks to them: OLE colours
// and the VB constants (mouse, keys, alignment, styles, pointers). No window system is needed for
// them; what turns them into pixels and colours on the screen is in platform/services/vbtypes.h.
#pragma once

#include <cstdint>

namespace plat {

// OLE colour 0x00BBGGRR; 0x8000000n names a system colour.
using OleColor = uint32_t;

constexpr OleColor RGB(int r, int g, int b) {
  return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// System colours.
constexpr OleColor vbScrollBars = 0x80000000;
constexpr OleColor vbDesktop = 0x80000001;
constexpr OleColor vbMenuBar = 0x80000004;
constexpr OleColor vbWindowBackground = 0x80000005;
constexpr OleColor vbWindowFrame = 0x80000006;
constexpr OleColor vbMenuText = 0x80000007;
constexpr OleColor vbWindowText = 0x80000008;
constexpr OleColor vbHighlight = 0x8000000D;
constexpr OleColor vbHighlightText = 0x8000000E;
constexpr OleColor vbButtonFace = 0x8000000F;
constexpr OleColor vbButtonShadow = 0x80000010;
constexpr OleColor vbGrayText = 0x80000011;
constexpr OleColor vbButtonText = 0x80000012;

// Mouse buttons and shift state of the mouse and key events.
constexpr int16_t vbLeftButton = 1;
constexpr int16_t vbRightButton = 2;
constexpr int16_t vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1;
constexpr int16_t vbCtrlMask = 2;
constexpr int16_t vbAltMask = 4;

// Key codes used by the Parts.
constexpr int16_t vbKeyBack = 8;
constexpr int16_t vbKeyTab = 9;
constexpr int16_t vbKeyReturn = 13;
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyEnd = 35;
constexpr int16_t vbKeyHome = 36;
constexpr int16_t vbKeyLeft = 37;
constexpr int16_t vbKeyUp = 38;
constexpr int16_t vbKeyRight = 39;
constexpr int16_t vbKeyDown = 40;
constexpr int16_t vbKeyDelete = 46;

// Label and text alignment.
constexpr int16_t vbLeftJustify = 0;
constexpr int16_t vbRightJustify = 1;
constexpr int16_t vbCenter = 2;

// Border and back styles.
constexpr int16_t vbBSNone = 0;
constexpr int16_t vbFixedSingle = 1;
constexpr int16_t vbTransparent = 0;
constexpr int16_t vbOpaque = 1;

// Check box values.
constexpr int16_t vbUnchecked = 0;
constexpr int16_t vbChecked = 1;
constexpr int16_t vbGrayed = 2;

// Drag modes.
constexpr int16_t vbManual = 0;
constexpr int16_t vbAutomatic = 1;

// Form show styles and window states.
constexpr int16_t vbModeless = 0;
constexpr int16_t vbModal = 1;
constexpr int16_t vbNormal = 0;
constexpr int16_t vbMinimized = 1;
constexpr int16_t vbMaximized = 2;

// Unload modes of QueryUnload.
constexpr int16_t vbFormControlMenu = 0;
constexpr int16_t vbFormCode = 1;

// Mouse pointers.
constexpr int16_t vbDefault = 0;
constexpr int16_t vbArrow = 1;
constexpr int16_t vbHourglass = 11;

}  // namespace plat
