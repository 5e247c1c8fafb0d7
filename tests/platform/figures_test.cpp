// The men of the chess font as DrawChessLine draws them, each alone on a plain grey background, at
// every font pixel size from 8 to 40 (the man sizes of the board, the chess box and the captured
// men lie inside): a White man covers his Black counterpart's silhouette and nothing beyond it,
// leaves the gaps between the Black man's points open, is white over a part of him and never white
// where he meets the background.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <string>

#include "platform/forms/figures.h"
#include "platform/services/font.h"
#include "support/man_shape.h"

namespace {

const QRgb kGrey = qRgb(192, 192, 192);
// White's king, queen, rook, bishop, knight and pawn; Black's are six code points further.
constexpr char16_t kFirstWhite = 0x2654;
constexpr const char* kKinds[] = {"king", "queen", "rook", "bishop", "knight", "pawn"};

// One figure drawn alone in black ink on grey, with room of a font size around him.
QImage DrawMan(char16_t figure, int pixels) {
  QFont font = plat::Font("Chess Cases").ToQFont();
  font.setPixelSize(pixels);
  QTextLayout layout(QString(QChar(figure)), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(4 * pixels);
  layout.endLayout();
  QImage image(3 * pixels, 3 * pixels, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter p(&image);
  p.setPen(Qt::black);
  plat::DrawChessLine(p, line, QPointF(pixels, pixels / 2.0));
  return image;
}

// Every kind at every pixel size from 8 to 40: the White man in the Black man's shape, the gaps
// between his points open, white over at least 12% of him, inside a dark edge.
TEST(Figures, AWhiteManTakesHisBlackCounterpartsShapeAtEverySize) {
  for (int pixels = 8; pixels <= 40; ++pixels)
    for (int kind = 0; kind < 6; ++kind) {
      const QImage w = DrawMan(static_cast<char16_t>(kFirstWhite + kind), pixels);
      const QImage b = DrawMan(static_cast<char16_t>(kFirstWhite + 6 + kind), pixels);
      testing_support::ExpectSameShape(
          w, b, std::string(kKinds[kind]) + " at " + std::to_string(pixels) + " pixels");
    }
}

// Where white is plentiful, from the default board size (24 pixels) up, the White king shows the
// Black king's white lines (the background seen inside the Black king's silhouette) in dark.
TEST(Figures, AtTheLargerSizesTheWhiteKingShowsTheBlackKingsLinesInDark) {
  for (int pixels = 24; pixels <= 40; ++pixels) {
    const testing_support::ManShape c =
        testing_support::CompareMen(DrawMan(kFirstWhite, pixels), DrawMan(kFirstWhite + 6, pixels));
    SCOPED_TRACE("king at " + std::to_string(pixels) + " pixels: " + c.Text());
    EXPECT_GE(c.lines, 10);
    EXPECT_EQ(c.lines_dark, c.lines);
  }
}

}  // namespace
