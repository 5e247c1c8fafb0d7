// The men of the chess font as a label draws them: a white man is the filled figure in white under
// a dark outline, at every size and on every background.
#pragma once

#include <QPointF>

class QPainter;
class QTextLine;

namespace plat {

// Draws one laid-out line of a "Chess Cases" caption at `at` in the painter's pen colour. White
// figures (U+2654..U+2659) get a white inside and an outline as dark as the pen; every other
// glyph is drawn as the font draws it.
void DrawChessLine(QPainter& p, const QTextLine& line, const QPointF& at);

}  // namespace plat
