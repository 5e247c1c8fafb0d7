// Every man as a person reads him, at every man size the Options offer, wherever the table draws
// him: a White man takes his Black counterpart's shape, white inside a dark edge, and each kind
// reads as itself. Also the board's labels against its squares.
#include <QImage>
#include <string>

#include "dialogs/fpromote.h"
#include "men_read.h"
#include "platform/testing/script.h"

namespace viewtest {
namespace {

class Figures : public ::testing::Test {
 protected:
  void SetUp() override {
    UseChessFont(rig);
    rig.Show();
  }
  TableRig rig{12000, 9000};
};

// Each man on the board's light and dark square and on its highlight, at every board size.
TEST_F(Figures, EveryManReadsOnTheBoardAtEverySize) { ExpectMenReadOnTheBoard(rig, ""); }

// Each man in the chess box and among the captured men at every size of theirs.
TEST_F(Figures, EveryManReadsInTheBoxAndAmongTheCapturedAtEverySize) {
  ExpectMenReadInTheBoxAndAmongTheCaptured(rig, "");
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
