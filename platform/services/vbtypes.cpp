/*
 * Converts colours, lengths and texts between the program's plain values and Qt's types. Colours
 * and lengths depend on the palette and on the scale from Screen, both asked anew at each call.
 * For texts, ToQString picks the encoding from the bytes, and the two-argument FromQString repeats
 * that test on a sample so that a text can return to the encoding it came from.
 */
#include "platform/services/vbtypes.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "platform/services/screen.h"

namespace plat {

namespace {

QPalette Palette() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette()
                                                                   : QPalette();
}

}  // namespace

QColor ToQColor(OleColor colour) {
  // The top bit marks a system colour and the low byte selects it: 0x8000000F gives the palette's
  // Button colour. An index not listed here gets the Window colour.
  if (colour & 0x80000000u) {
    QPalette p = Palette();
    switch (colour & 0xFF) {
      case 0x05: return p.color(QPalette::Base);
      case 0x08: return p.color(QPalette::Text);
      case 0x0D: return p.color(QPalette::Highlight);
      case 0x0E: return p.color(QPalette::HighlightedText);
      case 0x0F: return p.color(QPalette::Button);
      case 0x10: return p.color(QPalette::Dark);
      case 0x11: return p.color(QPalette::PlaceholderText);
      case 0x12: return p.color(QPalette::ButtonText);
      case 0x07: return p.color(QPalette::WindowText);
      case 0x06: return p.color(QPalette::Shadow);
      default: return p.color(QPalette::Window);
    }
  }
  // Red sits in the lowest byte, so 0x0000FF is pure red.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

void DrawPixelLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour) {
  // Sorting the ends lets the line be given in either direction: x from 5 to 2 fills the four
  // pixels 2 to 5.
  p.fillRect(
      QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
      colour);
}

int TwipsToPixels(float twips, double twipsPerPixel) {
  // At 15 twips per pixel, 37.5 twips are 2.5 pixels and give 2, while 52.5 are 3.5 and give 4.
  return static_cast<int>(std::nearbyint(static_cast<double>(twips) / twipsPerPixel));
}

int TwipsToPixelsX(float twips) { return TwipsToPixels(twips, Screen::TwipsPerPixelX()); }

int TwipsToPixelsY(float twips) { return TwipsToPixels(twips, Screen::TwipsPerPixelY()); }

float PixelsToTwipsX(int pixels) { return static_cast<float>(pixels) * Screen::TwipsPerPixelX(); }
float PixelsToTwipsY(int pixels) { return static_cast<float>(pixels) * Screen::TwipsPerPixelY(); }

bool IsValidUtf8(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is turned into a QString, so this variable is needed
  // before hasError() is asked. Stateless makes a sequence cut off at the end count as an error.
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !utf8.hasError();
}

QString ToQString(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return s;
  // Latin-1 gives every byte a character, so this fallback cannot fail.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) { return text.toStdString(); }

std::string FromQString(const QString& text, const std::string& like) {
  if (!IsValidUtf8(like)) {
    bool fits = true;
    // One character above U+00FF, such as the euro sign, sends the whole text back as UTF-8.
    for (QChar c : text)
      if (c.unicode() > 0xFF) fits = false;
    if (fits) {
      QByteArray bytes = text.toLatin1();
      return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
  }
  return text.toStdString();
}

}  // namespace plat
