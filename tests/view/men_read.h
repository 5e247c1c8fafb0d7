// Every man as a person reads him wherever the table draws him: a White man takes his Black
// counterpart's shape, white inside a dark edge, and each kind reads as itself. The view's figure
// tests run these at every device pixel ratio a screen may have.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/man_shape.h"
#include "tablerig.h"
#include "view/cchessfont.h"

namespace viewtest {

// The man sizes of the Options: the board's list, and the one of the captured men and the box.
inline const std::vector<int> kBoardSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28};
inline const std::vector<int> kOtherSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18};
// The chess font's letters: White's king, queen, rook, bishop, knight, pawn, then Black's.
constexpr const char* kWhiteMen = "kqrbnp";
constexpr const char* kBlackMen = "lwtvmo";
// The board's light and dark squares and its highlight.
constexpr uint32_t kSquareColours[] = {0x00FFFFFFu, 0x00C0C0C0u, 0x000000F0u};

// Near black on any background: on white, grey and the red highlight alike.
inline bool Dark(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) <= 96; }

// The six men of each colour shot on one background, at one size, in one place.
using Shooter = std::function<QImage(char man)>;

// A White man in his Black counterpart's shape (the Black man at least four pixels dark); the six
// kinds of a colour differ from each other.
inline void ExpectMenRead(const Shooter& shoot, const std::string& where) {
  std::array<QImage, 6> white, black;
  for (int i = 0; i < 6; ++i) {
    white[i] = shoot(kWhiteMen[i]).convertToFormat(QImage::Format_RGB32);
    black[i] = shoot(kBlackMen[i]).convertToFormat(QImage::Format_RGB32);
  }
  for (int i = 0; i < 6; ++i) {
    const QImage& w = white[i];
    const QImage& b = black[i];
    ASSERT_EQ(w.size(), b.size()) << where;
    int b_dark = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) b_dark += Dark(b.pixel(x, y));
    EXPECT_GE(b_dark, 4) << where << ", " << kBlackMen[i];
    testing_support::ExpectSameShape(w, b, where + ", " + kWhiteMen[i]);
  }
  // Two kinds differ in at least a tenth of the pixels either covers: a pixel of a man is dark,
  // white or another colour than his background.
  const auto kind = [](const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y), bg = image.pixel(0, 0);
    const bool background = std::abs(qRed(c) - qRed(bg)) <= 32 &&
                            std::abs(qGreen(c) - qGreen(bg)) <= 32 &&
                            std::abs(qBlue(c) - qBlue(bg)) <= 32;
    return background ? 0 : Dark(c) ? 1 : testing_support::WhitePixel(c) ? 2 : 3;
  };
  for (const auto* men : {&white, &black})
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j) {
        const QImage& a = (*men)[i];
        const QImage& c = (*men)[j];
        int differ = 0, either = 0;
        for (int y = 0; y < a.height(); ++y)
          for (int x = 0; x < a.width(); ++x) {
            const int p = kind(a, x, y), q = kind(c, x, y);
            either += p != 0 || q != 0;
            differ += p != q;
          }
        const char* letters = men == &white ? kWhiteMen : kBlackMen;
        EXPECT_GE(10 * differ, either) << where << ": " << letters[i] << " and " << letters[j]
                                       << " differ in " << differ << " of " << either;
      }
}

// The chess font on the board, the box and the captured men, as the tests of the men set it.
inline void UseChessFont(TableRig& rig) {
  rig.table().Get_ChessFont()->Get_Font()->SetName("Chess Cases");
  rig.table().Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
}

// A man on the board's square a1 (inside its border) at the board's man size, on the square
// colour `colour`.
inline QImage ShootOnBoard(TableRig& rig, char man, uint32_t colour) {
  plat::Label& square = rig.square("a1");
  square.SetBackColor(colour);
  square.SetCaption(std::string(1, man));
  const QRect inner = QRect(QPoint(0, 0), square.Widget()->size()).adjusted(2, 2, -2, -2);
  return square.CaptureImage(inner.x(), inner.y(), inner.width(), inner.height());
}

// A man in the chess box's first square (inside its border).
inline QImage ShootInBox(TableRig& rig, char man) {
  plat::Label& box = rig.kBoxLabel[0];
  box.SetCaption(std::string(1, man));
  const QRect r = QRect(QPoint(0, 0), box.Widget()->size()).adjusted(2, 2, -2, -2);
  return box.CaptureImage(r.x(), r.y(), r.width(), r.height());
}

// A man alone among the captured men: the square of the label's height at its left, where he
// stands.
inline QImage ShootCaptured(TableRig& rig, char man) {
  plat::Label& taken = rig.kTakenLabel[0];
  taken.SetCaption(std::string(1, man));
  return rig.kTable.CaptureImage(taken.Widget()->x(), taken.Widget()->y(), taken.Widget()->height(),
                                 taken.Widget()->height());
}

// Each man on the board's light and dark square and on its highlight, at every board size.
inline void ExpectMenReadOnTheBoard(TableRig& rig, const std::string& where) {
  for (int size : kBoardSizes) {
    rig.board().Let_ManSize(size);
    for (uint32_t colour : kSquareColours)
      ExpectMenRead([&](char man) { return ShootOnBoard(rig, man, colour); },
                    where + "board at " + std::to_string(size) + " on " + std::to_string(colour));
  }
}

// Each man in the chess box and among the captured men at every size of theirs.
inline void ExpectMenReadInTheBoxAndAmongTheCaptured(TableRig& rig, const std::string& where) {
  for (int size : kOtherSizes) {
    rig.box().Let_ManSize(size);
    rig.taken().Let_ManSize(size);
    ExpectMenRead([&](char man) { return ShootInBox(rig, man); },
                  where + "box at " + std::to_string(size));
    ExpectMenRead([&](char man) { return ShootCaptured(rig, man); },
                  where + "captured at " + std::to_string(size));
  }
}

}  // namespace viewtest
