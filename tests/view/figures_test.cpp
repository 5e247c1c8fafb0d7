// Every man as a person reads him, at every man size the Options offer, wherever the table draws
// him: a White man reads as white beside his Black counterpart on the same background, and each
// kind reads as itself. Also the board's labels against its squares.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/fpromote.h"
#include "edge_fill.h"
#include "platform/testing/script.h"
#include "tablerig.h"
#include "view/cchessfont.h"

namespace viewtest {
namespace {

// The man sizes of the Options: the board's list, and the one of the captured men and the box.
const std::vector<int> kBoardSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28};
const std::vector<int> kOtherSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18};
// The chess font's letters: White's king, queen, rook, bishop, knight, pawn, then Black's.
constexpr const char* kWhiteMen = "kqrbnp";
constexpr const char* kBlackMen = "lwtvmo";

// Near black on any background: on white, grey and the red highlight alike.
bool Dark(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) <= 96; }
bool White(QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) >= 224; }

// What a man shows within his square: for each pixel, dark, white or neither.
struct Shot {
  QImage image;
  int dark() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Dark(image.pixel(x, y));
    return n;
  }
};

// The six men of each colour shot on one background, at one size, in one place.
using Shooter = std::function<QImage(char man)>;

// A pixel of a man's picture: his background's colour, or covered by him.
bool Background(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y), bg = image.pixel(0, 0);
  return std::abs(qRed(c) - qRed(bg)) <= 32 && std::abs(qGreen(c) - qGreen(bg)) <= 32 &&
         std::abs(qBlue(c) - qBlue(bg)) <= 32;
}

// What a man covers: every pixel that the background around him does not reach (lines inside him
// of his background's colour are his).
std::vector<char> Covered(const QImage& image) {
  std::vector<char> covered = ReachedFromEdge(
      image.width(), image.height(), [&](int x, int y) { return Background(image, x, y); });
  for (char& c : covered) c = !c;
  return covered;
}

// A White man has his Black counterpart's outline, white inside: he covers what the Black one
// covers dark, reaches at most a pixel beyond what the Black one covers (his line around him), and
// is not white where the Black one leaves his background open between two dark pixels (between
// the queen's points, in the bishop's mitre). Only on a background that is not white, where his
// white inside shows.
void ExpectSameOutline(const QImage& w, const QImage& b, const std::string& where) {
  if (White(w.pixel(0, 0))) return;
  const std::vector<char> w_covers = Covered(w), b_covers = Covered(b);
  const auto at = [&](int x, int y) { return static_cast<size_t>(y * b.width() + x); };
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < b.width() && y < b.height();
  };
  const auto dark = [&](int x, int y) { return inside(x, y) && Dark(b.pixel(x, y)); };
  const auto covered_near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inside(x + dx, y + dy) && b_covers[at(x + dx, y + dy)]) return true;
    return false;
  };
  int b_dark = 0, uncovered = 0, w_covered = 0, beyond = 0, gaps = 0, white_gaps = 0;
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x) {
      if (dark(x, y)) {
        ++b_dark;
        uncovered += !w_covers[at(x, y)];
        continue;
      }
      if (w_covers[at(x, y)]) {
        ++w_covered;
        beyond += !covered_near(x, y);
      }
      if (Background(b, x, y) &&
          ((dark(x - 1, y) && dark(x + 1, y)) || (dark(x, y - 1) && dark(x, y + 1)))) {
        ++gaps;
        white_gaps += White(w.pixel(x, y));
      }
    }
  SCOPED_TRACE(where + ": " + std::to_string(uncovered) + " of the Black man's " +
               std::to_string(b_dark) + " dark pixels uncovered, " + std::to_string(beyond) +
               " pixels beyond him, " + std::to_string(white_gaps) + " of his " +
               std::to_string(gaps) + " gaps white");
  EXPECT_LE(20 * uncovered, b_dark);
  EXPECT_LE(20 * beyond, w_covered + b_dark);
  EXPECT_LE(2 * white_gaps, gaps);
}

// A White man is at most 60% as dark as his Black counterpart, white over most of what the Black
// one covers; the six kinds of a colour differ from each other.
void ExpectMenRead(const Shooter& shoot, const std::string& where, bool outline = false) {
  std::array<QImage, 6> white, black;
  for (int i = 0; i < 6; ++i) {
    white[i] = shoot(kWhiteMen[i]).convertToFormat(QImage::Format_RGB32);
    black[i] = shoot(kBlackMen[i]).convertToFormat(QImage::Format_RGB32);
  }
  for (int i = 0; i < 6; ++i) {
    const QImage& w = white[i];
    const QImage& b = black[i];
    ASSERT_EQ(w.size(), b.size()) << where;
    int w_dark = 0, b_dark = 0, covered = 0, covered_white = 0;
    for (int y = 0; y < w.height(); ++y)
      for (int x = 0; x < w.width(); ++x) {
        w_dark += Dark(w.pixel(x, y));
        if (!Dark(b.pixel(x, y))) continue;
        ++b_dark;
        ++covered;
        covered_white += White(w.pixel(x, y));
      }
    SCOPED_TRACE(where + ", " + kWhiteMen[i] + ": dark " + std::to_string(w_dark) + " against " +
                 std::to_string(b_dark) + ", white over " + std::to_string(covered_white) + " of " +
                 std::to_string(covered));
    EXPECT_GE(b_dark, 4);
    EXPECT_LE(10 * w_dark, 6 * b_dark);
    EXPECT_GT(2 * covered_white, covered);
    if (outline) ExpectSameOutline(w, b, where + ", " + kWhiteMen[i]);
  }
  // Two kinds differ in at least a tenth of the pixels either covers: a pixel of a man is dark,
  // white or another colour than his background.
  const auto kind = [](const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y), bg = image.pixel(0, 0);
    const bool background = std::abs(qRed(c) - qRed(bg)) <= 32 &&
                            std::abs(qGreen(c) - qGreen(bg)) <= 32 &&
                            std::abs(qBlue(c) - qBlue(bg)) <= 32;
    return background ? 0 : Dark(c) ? 1 : White(c) ? 2 : 3;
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

class Figures : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.table().Get_ChessFont()->Get_Font()->SetName("Chess Cases");
    rig.table().Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
    rig.Show();
  }
  TableRig rig{12000, 9000};
};

// Each man on the board's light and dark square and on its highlight, at every board size.
TEST_F(Figures, EveryManReadsOnTheBoardAtEverySize) {
  plat::Label& square = rig.square("a1");
  for (int size : kBoardSizes) {
    rig.board().Let_ManSize(size);
    const QRect inner = QRect(QPoint(0, 0), square.Widget()->size()).adjusted(2, 2, -2, -2);
    for (uint32_t colour : {0x00FFFFFFu, 0x00C0C0C0u, 0x000000F0u}) {
      square.SetBackColor(colour);
      ExpectMenRead(
          [&](char man) {
            square.SetCaption(std::string(1, man));
            return square.CaptureImage(inner.x(), inner.y(), inner.width(), inner.height());
          },
          "board at " + std::to_string(size) + " on " + std::to_string(colour), true);
    }
  }
}

// Each man in the chess box and among the captured men at every size of theirs.
TEST_F(Figures, EveryManReadsInTheBoxAndAmongTheCapturedAtEverySize) {
  plat::Label& box = rig.kBoxLabel[0];
  plat::Label& taken = rig.kTakenLabel[0];
  for (int size : kOtherSizes) {
    rig.box().Let_ManSize(size);
    rig.taken().Let_ManSize(size);
    ExpectMenRead(
        [&](char man) {
          box.SetCaption(std::string(1, man));
          const QRect r = QRect(QPoint(0, 0), box.Widget()->size()).adjusted(2, 2, -2, -2);
          return box.CaptureImage(r.x(), r.y(), r.width(), r.height());
        },
        "box at " + std::to_string(size));
    ExpectMenRead(
        [&](char man) {
          taken.SetCaption(std::string(1, man));
          return rig.kTable.CaptureImage(taken.Widget()->x(), taken.Widget()->y(),
                                         taken.Widget()->height(), taken.Widget()->height());
        },
        "captured at " + std::to_string(size));
  }
}

// The rank and file labels are never taller than a square: at the smallest man size they shrink to
// fit, and at the default they are as the form made them again.
TEST_F(Figures, TheBoardsLabelsFitTheSquaresAtEverySize) {
  rig.board().Let_ManSize(18);
  const int designed = rig.PixelRect(rig.kRankLabel[0]).height();
  for (int size : {6, 7, 18}) {
    rig.board().Let_ManSize(size);
    const QImage screen = rig.Grab().convertToFormat(QImage::Format_RGB32);
    const int square = rig.PixelRect(rig.square("a1")).height();
    for (auto* labels : {&rig.kRankLabel, &rig.kFileLabel})
      for (auto& [i, label] : *labels) {
        const QRect r = rig.PixelRect(*label);
        SCOPED_TRACE(label->Name() + " " + label->Caption() + " at " + std::to_string(size));
        EXPECT_LE(r.height(), square);
        // Its text is drawn, within the label.
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) ink += qGray(screen.pixel(x, y)) < 128;
        EXPECT_GT(ink, 0);
      }
    if (size == 18) {
      EXPECT_EQ(rig.PixelRect(rig.kRankLabel[0]).height(), designed);
    }
  }
}

// The promotion form's men, in its own size.
TEST(FiguresPromotion, EveryManReadsInThePromotionForm) {
  plat::test::Script script;
  int seen = 0;
  script.OnModal([&](plat::Form& form) {
    auto* label = form.Find<plat::Label>("kBoxSquare", 0);
    ASSERT_NE(label, nullptr);
    const QRect r = QRect(QPoint(0, 0), label->Widget()->size()).adjusted(2, 2, -2, -2);
    ExpectMenRead(
        [&](char man) {
          label->SetCaption(std::string(1, man));
          return label->CaptureImage(r.x(), r.y(), r.width(), r.height());
        },
        "promotion form");
    ++seen;
    form.Hide();
  });
  tav::fpromote promote;
  promote.AskWhitePiece();
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace viewtest
