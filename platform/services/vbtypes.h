// What every control of the layer shares beyond the plain values of platform/sys/vbvalues.h: the
// colour to paint with, twips and pixels on the screen, and the conversion of byte texts for
// display.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/sys/error.h"
#include "platform/sys/vbvalues.h"

class QColor;
class QPainter;
class QString;

namespace plat {

// The colour to paint with: plain colours as they are, system colours from the palette.
QColor ToQColor(OleColor colour);
// A line one pixel wide along a row or a column, both ends included: the pixels a pen of one pixel
// draws there without antialiasing, filled at a fraction of the pen's cost.
void DrawPixelLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour);

// Twips to whole pixels with the screen's twips per pixel, halves to even.
int TwipsToPixelsX(float twips);
int TwipsToPixelsY(float twips);
// The same at a scale asked once, for a caller that converts several lengths.
int TwipsToPixels(float twips, double twipsPerPixel);
// Pixels to twips.
float PixelsToTwipsX(int pixels);
float PixelsToTwipsY(int pixels);

// A byte text for display: UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise.
QString ToQString(const std::string& text);
// A displayed text back to bytes (UTF-8).
std::string FromQString(const QString& text);
// A displayed text back to bytes in the encoding `like` was shown in: Latin-1 when `like` is not
// valid UTF-8 and the text fits Latin-1, UTF-8 otherwise.
std::string FromQString(const QString& text, const std::string& like);
bool IsValidUtf8(const std::string& text);

}  // namespace plat
