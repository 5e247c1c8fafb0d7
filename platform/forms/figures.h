// The men of the chess font as a label draws them: a White man reads as white beside his Black
// counterpart, and each kind as itself, at every size and on every background.
#pragma once

#include <QPointF>

class QPainter;
class QTextLine;

namespace plat {

// Draws one laid-out line of a "Chess Cases" caption at `at` in the painter's pen colour. White
// figures (U+2654..U+2659) cover the font's Black figure of the same man and nothing beyond it,
// white inside an edge as dark as the pen (what is thinner than the edge stays dark), with as much
// of the Black figure's white lines in dark as keeps them white; Black figures
// (U+265A..U+265F) have their half covered pixels fully dark; every other glyph is drawn as the
// font draws it. A man is drawn in the device's own pixels at its pixel ratio, his origin moved to
// the nearest corner of one.
void DrawChessLine(QPainter& p, const QTextLine& line, const QPointF& at);

}  // namespace plat
