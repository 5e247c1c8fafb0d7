// What the controls' sources share: how a box of lines shows a text. Only controls.cpp and
// textbox.cpp include it.
#pragma once

#include <QString>

namespace plat {
namespace controls_parts {

// A text as a box of lines shows it and gives it back: CR LF, CR and the paragraph separator are
// line breaks ("\n"); the two characters the editor takes for the edges of a frame are shown as
// the replacement character. A line separator (U+2028) stays: the editor breaks the line there.
inline QString LinesOf(const QString& text) {
  QString t = text;
  if (t.contains(u'\r')) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
  }
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (u == QChar::ParagraphSeparator)
      c = u'\n';
    else if (u == 0xFDD0 || u == 0xFDD1)
      c = QChar::ReplacementCharacter;
  }
  return t;
}

}  // namespace controls_parts
}  // namespace plat
