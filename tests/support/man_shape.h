// A White man against his Black counterpart, each drawn alone on the same plain background: the
// Black man's silhouette, the White man's pixels beyond it and the pixels of it he leaves, the gaps
// between the Black man's points he takes, how much of him is white, and how dark he draws the
// Black man's white lines. A pixel is a man's where it differs from the background by more than 40
// of 255 in some channel, so the grey of a smoothed edge counts. The pen's full dark is the Black
// man's darkest pixel: he is drawn fully dark wherever the font's figure covers half a pixel.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/edge_fill.h"

namespace testing_support {

inline bool ShowsOn(QRgb c, QRgb background) {
  return std::abs(qRed(c) - qRed(background)) > 40 ||
         std::abs(qGreen(c) - qGreen(background)) > 40 ||
         std::abs(qBlue(c) - qBlue(background)) > 40;
}
inline bool WhitePixel(QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) >= 224; }
// Of one colour but for a difference of at most 8 of 255 in each channel.
inline bool SameColour(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
         std::abs(qBlue(a) - qBlue(b)) <= 8;
}

struct ManShape {
  int black = 0;            // the Black man's silhouette: what the background around him leaves
  int beyond = 0;           // the White man's pixels outside it
  int uncovered = 0;        // pixels of the silhouette that are not the White man's
  int rim_left = 0;         // those of them on its rim, beside the background around him
  int lines = 0;            // the Black man's white lines: background inside his silhouette
  int lines_dark = 0;       // those of them where the White man is not white
  int lines_clear = 0;      // those of them where the Black man leaves the background untouched
  int lines_full_dark = 0;  // those of them where the White man is in the pen's full dark
  int gaps = 0;             // background between the Black man's points, in his upper third
  int gaps_taken = 0;       // those of them that are the White man's
  int white = 0;            // the White man's white pixels
  int white_edge = 0;       // white pixels of his beside the background around him

  std::string Text() const {
    return "Black man " + std::to_string(black) + ", beyond " + std::to_string(beyond) +
           ", uncovered " + std::to_string(uncovered) + " (" + std::to_string(rim_left) +
           " on the rim), lines dark " + std::to_string(lines_dark) + " of " +
           std::to_string(lines) + " (full dark " + std::to_string(lines_full_dark) + " of " +
           std::to_string(lines_clear) + " clear), gaps taken " + std::to_string(gaps_taken) +
           " of " + std::to_string(gaps) + ", white " + std::to_string(white) +
           ", white beside the background " + std::to_string(white_edge);
  }
};

// The White man `w` against the Black man `b`, two images of one size whose corner pixel is their
// background.
inline ManShape CompareMen(const QImage& w, const QImage& b) {
  const QRgb bg = b.pixel(0, 0);
  const int width = b.width(), height = b.height();
  const auto at = [&](int x, int y) { return static_cast<size_t>(y * width + x); };
  const auto shows = [&](const QImage& image, int x, int y) {
    return ShowsOn(image.pixel(x, y), bg);
  };
  // What the background around a man reaches from the image's edge, four ways.
  const auto outside_of = [&](const QImage& image) {
    return ReachedFromEdge(width, height, [&](int x, int y) { return !shows(image, x, y); });
  };
  const std::vector<char> outside = outside_of(b), w_outside = outside_of(w);
  const auto w_out = [&](int x, int y) {
    return x < 0 || y < 0 || x >= width || y >= height || w_outside[at(x, y)];
  };
  const auto b_out = [&](int x, int y) {
    return x < 0 || y < 0 || x >= width || y >= height || outside[at(x, y)];
  };
  int top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!outside[at(x, y)]) top = std::min(top, y), bottom = std::max(bottom, y);
  const int third = top + (bottom - top + 1) / 3;
  QRgb pen = bg;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (qGray(b.pixel(x, y)) < qGray(pen)) pen = b.pixel(x, y);

  ManShape s;
  for (int y = 0; y < height; ++y) {
    int left = width, right = -1;
    for (int x = 0; x < width; ++x)
      if (!outside[at(x, y)]) left = std::min(left, x), right = std::max(right, x);
    for (int x = 0; x < width; ++x) {
      const bool his = shows(w, x, y);
      if (!outside[at(x, y)]) {
        ++s.black;
        s.uncovered += !his;
        if (!shows(b, x, y)) {
          ++s.lines;
          s.lines_dark += !WhitePixel(w.pixel(x, y));
          if (b.pixel(x, y) == bg) {
            ++s.lines_clear;
            s.lines_full_dark += SameColour(w.pixel(x, y), pen);
          }
        }
        s.rim_left +=
            !his && (b_out(x - 1, y) || b_out(x + 1, y) || b_out(x, y - 1) || b_out(x, y + 1));
      } else {
        s.beyond += his;
        if (y < third && x > left && x < right) {
          ++s.gaps;
          s.gaps_taken += his;
        }
      }
      if (his && WhitePixel(w.pixel(x, y))) {
        ++s.white;
        s.white_edge += w_out(x - 1, y) || w_out(x + 1, y) || w_out(x, y - 1) || w_out(x, y + 1);
      }
    }
  }
  return s;
}

// A White man in his Black counterpart's shape: at most 5% of the Black man's count of pixels
// beyond his silhouette, none of its rim left (his smoothed fringe is the Black man's), none of
// the gaps between his points taken; and where the background is not
// white, so that his white shows, at most a fifth of the silhouette left, white over at least 12%
// of it and never white beside the background around him.
inline void ExpectSameShape(const QImage& w, const QImage& b, const std::string& where) {
  const ManShape s = CompareMen(w, b);
  SCOPED_TRACE(where + ": " + s.Text());
  ASSERT_GE(s.black, 4);
  EXPECT_LE(100 * s.beyond, 5 * s.black);
  EXPECT_EQ(s.rim_left, 0);
  EXPECT_EQ(s.gaps_taken, 0);
  if (WhitePixel(b.pixel(0, 0))) return;
  EXPECT_LE(5 * s.uncovered, s.black);
  EXPECT_GE(100 * s.white, 12 * s.black);
  EXPECT_EQ(s.white_edge, 0);
}

}  // namespace testing_support
