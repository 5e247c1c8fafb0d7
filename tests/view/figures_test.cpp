// Every man as a person reads him, at every man size the Options offer, wherever the table draws
// him: a White man takes his Black counterpart's shape, white inside a dark edge, and each kind
// reads as itself. Also the board's labels against its squares.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/fpromote.h"
#include "platform/testing/script.h"
#include "support/man_shape.h"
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

// The six men of each colour shot on one background, at one size, in one place.
using Shooter = std::function<QImage(char man)>;

// A White man in his Black counterpart's shape (the Black man at least four pixels dark); the six
// kinds of a colour differ from each other.
void ExpectMenRead(const Shooter& shoot, const std::string& where) {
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
          "board at " + std::to_string(size) + " on " + std::to_string(colour));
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
