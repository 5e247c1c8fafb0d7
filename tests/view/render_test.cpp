// The table as a person sees it: rendered offscreen to PNG in each of its looks (into the build
// tree), and what can be measured in those pictures checked: the squares alternate the board's
// colours, no label overlaps another, every man's glyph stands inside its square, and a man's
// inside has his own colour, whatever the colour of the square under him.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <ostream>
#include <vector>

#include "board/csquare.h"
#include "dialogs/fpromote.h"
#include "support/edge_fill.h"
#include "platform/testing/script.h"
#include "tablerig.h"
#include "view/cchessfont.h"

namespace viewtest {
namespace {

struct Look {
  const char* name;
  int32_t mode;  // 0 set-up, 1 play
  int32_t style;
  int32_t orientation;
  bool labels;
  bool captured;
  int32_t man_size;
  const char* face;
  float width, height;  // of the control, twips
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

class Rendered : public ::testing::TestWithParam<Look> {
 protected:
  // The labels of the table picture box that are on screen.
  std::vector<const plat::Label*> ShownLabels() {
    std::vector<const plat::Label*> shown;
    for (auto* array : {&rig->kSquareLabel, &rig->kRankLabel, &rig->kFileLabel, &rig->kTakenLabel,
                        &rig->kBoxLabel})
      for (auto& [i, label] : *array)
        if (label->Widget()->isVisibleTo(rig->form.Widget())) shown.push_back(label.get());
    return shown;
  }

  std::unique_ptr<TableRig> rig;
};

bool Ink(QRgb pixel) { return qGray(pixel) < 96; }

TEST_P(Rendered, LooksRight) {
  const Look& look = GetParam();
  rig = std::make_unique<TableRig>(look.width, look.height);
  rig->table().Get_ChessFont()->Get_Font()->SetName(look.face);
  // The chess font draws White's men with k q r b n p and Black's with l w t v m o.
  if (std::string(look.face) == "Chess Cases")
    rig->table().Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
  rig->Show();
  rig->game->SetStartingPosition();
  if (look.mode == 1) {
    rig->game->Let_GameMode(1);
    ASSERT_EQ(rig->line()->MovePiece("e2", "e4", "", "", ""), 0);
    ASSERT_EQ(rig->line()->MovePiece("d7", "d5", "", "", ""), 0);
    ASSERT_EQ(rig->line()->MovePiece("e4", "d5", "", "", ""), 0);
    ASSERT_EQ(rig->line()->MovePiece("d8", "d5", "", "", ""), 0);
  } else {
    rig->game->Let_GameMode(0);
  }
  rig->comments().Let_Comment("A comment on the last move.");
  rig->comments().Let_Style(look.style);
  rig->board().Let_Orientation(look.orientation);
  rig->board().Let_ShowLabels(look.labels);
  rig->taken().Let_Visible(look.captured);
  rig->board().Let_ManSize(look.man_size);
  rig->box().Let_ManSize(18);
  rig->taken().Let_ManSize(14);
  const QImage image = rig->Grab().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  image.save(PictureFolder() + "/" + look.name + ".png");

  // The squares alternate the board's colours, "a1" dark.
  int squares = 0;
  for (auto& [i, label] : rig->kSquareLabel) {
    const QRect r = rig->PixelRect(*label);
    const bool dark = (i / 8 + i % 8) % 2 == 0;
    EXPECT_EQ(QColor(image.pixel(r.left() + 3, r.bottom() - 3)),
              dark ? QColor(192, 192, 192) : QColor(255, 255, 255))
        << tav::BStatic::SquareAN(i);
    ++squares;
  }
  EXPECT_EQ(squares, 64);

  // No label on screen overlaps another.
  const std::vector<const plat::Label*> shown = ShownLabels();
  EXPECT_EQ(shown.size(), 64u + (look.labels ? 16u : 0u) + (look.captured ? 2u : 0u) +
                              (look.mode == 0 ? 12u : 0u));
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b)
      EXPECT_FALSE(rig->PixelRect(*shown[a]).intersects(rig->PixelRect(*shown[b])))
          << shown[a]->Name() << " " << shown[a]->Index() << " and " << shown[b]->Name() << " "
          << shown[b]->Index();

  // Every man's glyph is drawn inside its square, clear of the square's border.
  for (auto& [i, label] : rig->kSquareLabel) {
    if (label->Caption().empty()) continue;
    const QRect inner = rig->PixelRect(*label).adjusted(2, 2, -2, -2);
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x)
        if (Ink(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    SCOPED_TRACE(tav::BStatic::SquareAN(i));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.left(), inner.left());
    EXPECT_LT(ink.right(), inner.right());
    EXPECT_GT(ink.top(), inner.top());
    EXPECT_LT(ink.bottom(), inner.bottom());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, Rendered,
    ::testing::Values(Look{"setup", 0, 1, 1, true, true, 18, "Courier New", 9600, 6600},
                      Look{"play_none", 1, 0, 1, true, true, 18, "Courier New", 9600, 6600},
                      Look{"play_normal", 1, 1, 1, true, true, 18, "Courier New", 9600, 6600},
                      Look{"play_wide", 1, 2, 1, true, true, 18, "Courier New", 9600, 6600},
                      Look{"black_bottom", 1, 1, 2, true, true, 18, "Courier New", 9600, 6600},
                      Look{"labels_off", 1, 1, 1, false, true, 18, "Courier New", 9600, 6600},
                      Look{"captured_hidden", 1, 1, 1, true, false, 18, "Courier New", 9600, 6600},
                      Look{"man_size_28", 1, 1, 1, true, true, 28, "Courier New", 12000, 9000},
                      Look{"chess_cases_setup", 0, 1, 1, true, true, 18, "Chess Cases", 9600, 6600},
                      Look{"chess_cases_play", 1, 2, 2, true, true, 22, "Chess Cases", 9600, 7200}),
    [](const auto& look) { return std::string(look.param.name); });

// ---- the inside of a man ----

// What a man encloses within the rectangle: the pixels that cannot be reached from the rectangle's
// edge over pixels of the background's colour (the square seen around the man), counted as white,
// as black ink, or as the square's colour trapped inside him (what an outline alone shows).
struct Enclosed {
  int white = 0, ink = 0, square = 0;
};

Enclosed Inside(const QImage& image, const QRect& rect) {
  const QRgb background = image.pixel(rect.topLeft() + QPoint(1, 1));
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
           std::abs(qBlue(a) - qBlue(b)) <= 40;
  };
  const int w = rect.width(), h = rect.height();
  const std::vector<char> outside = ReachedFromEdge(w, h, [&](int x, int y) {
    return near(image.pixel(rect.topLeft() + QPoint(x, y)), background);
  });
  Enclosed e;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (outside[static_cast<size_t>(y * w + x)]) continue;
      const QRgb c = image.pixel(rect.topLeft() + QPoint(x, y));
      if (qRed(c) >= 230 && qGreen(c) >= 230 && qBlue(c) >= 230)
        ++e.white;
      else if (qRed(c) <= 64 && qGreen(c) <= 64 && qBlue(c) <= 64)
        ++e.ink;
      else if (near(c, background))
        ++e.square;
    }
  return e;
}

// A White man is white inside, a Black man black: his own colour fills far more of what he
// encloses than the square's colour does, and a Black man is far more ink than white.
void ExpectInside(const QImage& image, const QRect& rect, bool white, const std::string& what) {
  const Enclosed e = Inside(image, rect);
  SCOPED_TRACE(what + ": white " + std::to_string(e.white) + ", ink " + std::to_string(e.ink) +
               ", square " + std::to_string(e.square));
  const int own = white ? e.white : e.ink;
  EXPECT_GE(own, 12);
  EXPECT_GT(own, 2 * e.square);
  if (!white) {
    EXPECT_GT(e.ink, 2 * e.white);
  }
}

// The twelve men in the chess font's letters: k q r b n p draw White's men, l w t v m o Black's.
TEST(MenLook, EveryManKeepsHisColourInsideOnEverySquareColour) {
  plat::Form form("fMen");
  form.SetBorderStyle(plat::vbBSNone);
  form.Move(0, 0.0f, 3000, 3000);
  plat::Label square(form, "kSquare");
  square.Font()->SetName("Chess Cases");
  square.Font()->SetSize(28);
  square.SetBorderStyle(plat::vbFixedSingle);
  square.SetAlignment(plat::vbCenter);
  square.Move(0, 0.0f, 900, 900);
  form.Show();
  // The light and the dark square, and the board's default highlight, red 240.
  for (uint32_t colour : {0x00FFFFFFu, 0x00C0C0C0u, 0x000000F0u}) {
    square.SetBackColor(colour);
    for (char man : std::string("kqrbnplwtvmo")) {
      square.SetCaption(std::string(1, man));
      const QImage image = square.CaptureImage(0, 0, 60, 60).convertToFormat(QImage::Format_RGB32);
      ExpectInside(image, QRect(2, 2, 56, 56), std::string("kqrbnp").find(man) != std::string::npos,
                   std::string(1, man) + " on " + std::to_string(colour));
    }
  }
}

// The darkest pixel within the rectangle, as a grey level.
int Darkest(const QImage& image, const QRect& rect) {
  int darkest = 255;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// A White man as a person reads him at any size: an outline as dark as ink (and, where his king
// is given, no lighter than his king's), white inside, and more white than the square's colour
// within him.
void ExpectWhiteMan(const QImage& image, const QRect& rect, const std::string& what,
                    int king_darkest = 0) {
  const int darkest = Darkest(image, rect);
  const Enclosed e = Inside(image, rect);
  SCOPED_TRACE(what + ": darkest " + std::to_string(darkest) + ", white " +
               std::to_string(e.white) + ", ink " + std::to_string(e.ink) + ", square " +
               std::to_string(e.square));
  EXPECT_LE(darkest, 48);
  EXPECT_LE(darkest, king_darkest + 16);
  EXPECT_GE(e.ink, 3);
  EXPECT_GE(e.white, 1);
  EXPECT_GT(e.white, e.square);
}

// Man by man, from the smallest man size the options offer to the default and beyond, on the light
// and the dark square and on the highlight: a White man is white inside an outline as dark as his
// king's, and a Black man stays black.
TEST(MenLook, EveryWhiteManIsWhiteInsideADarkOutlineAtEverySize) {
  plat::Form form("fMen");
  form.SetBorderStyle(plat::vbBSNone);
  form.Move(0, 0.0f, 7000, 7000);
  plat::Label square(form, "kSquare");
  square.Font()->SetName("Chess Cases");
  square.SetBorderStyle(plat::vbFixedSingle);
  square.SetAlignment(plat::vbCenter);
  form.Show();
  // 100 points: a man larger than the largest kept as an image, on the dark square only.
  for (int size : {6, 7, 9, 12, 18, 22, 100}) {
    square.Font()->SetSize(static_cast<float>(size));
    // Room for the man and a margin of the square's colour around him.
    const int side = size * 2 + 8;
    square.Move(0, 0.0f, static_cast<float>(side * 15), static_cast<float>(side * 15));
    for (uint32_t colour : {0x00FFFFFFu, 0x00C0C0C0u, 0x000000F0u}) {
      if (size > 22 && colour != 0x00C0C0C0u) continue;
      square.SetBackColor(colour);
      const QRect inner(2, 2, side - 4, side - 4);
      const auto shot = [&](char man) {
        square.SetCaption(std::string(1, man));
        return square.CaptureImage(0, 0, side, side).convertToFormat(QImage::Format_RGB32);
      };
      const int king = Darkest(shot('k'), inner);
      for (char man : std::string("kqrbnplwtvmo")) {
        const std::string what = std::string(1, man) + " at " + std::to_string(size) +
                                 " points on " + std::to_string(colour);
        const QImage image = shot(man);
        if (std::string("kqrbnp").find(man) != std::string::npos) {
          ExpectWhiteMan(image, inner, what, king);
        } else {
          const Enclosed e = Inside(image, inner);
          EXPECT_GT(e.ink, 2 * e.white) << what;
          EXPECT_LE(Darkest(image, inner), 48) << what;
        }
      }
    }
  }
}

// The smallest man size in the table: the board on either square colour and the highlight, the
// chess box, the captured men and the board picture.
TEST(MenLook, WhiteMenAreWhiteInsideAtTheSmallestSizeWhereverTheTableDrawsThem) {
  TableRig rig(9600, 6600);
  rig.table().Get_ChessFont()->Get_Font()->SetName("Chess Cases");
  rig.table().Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
  rig.Show();
  rig.board().Let_ManSize(6);
  rig.box().Let_ManSize(6);
  rig.taken().Let_ManSize(6);
  rig.board().Let_HighlightColor(0x000000F0);
  rig.board().Let_HighlightMoves(true);
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  ASSERT_EQ(rig.line()->MovePiece("e2", "e4", "", "", ""), 0);
  const QImage screen = rig.Grab().convertToFormat(QImage::Format_RGB32);
  const auto square = [&](const char* name) {
    return rig.PixelRect(rig.square(name)).adjusted(2, 2, -2, -2);
  };
  ASSERT_EQ(QColor(screen.pixel(square("e4").topLeft() + QPoint(1, 1))), QColor(240, 0, 0));
  for (const char* name : {"e4", "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2"})
    ExpectWhiteMan(screen, square(name), std::string("on ") + name);
  const QImage picture = rig.board().Picture(false).Image().convertToFormat(QImage::Format_RGB32);
  ExpectWhiteMan(picture, square("e4").translated(-rig.PixelRect(rig.kBoard).topLeft()),
                 "White pawn on the highlight in the board picture");

  ASSERT_EQ(rig.line()->MovePiece("d7", "d5", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("e4", "d5", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("d8", "d5", "", "", ""), 0);
  const QImage after = rig.Grab().convertToFormat(QImage::Format_RGB32);
  ExpectWhiteMan(after, rig.PixelRect(rig.kTakenLabel[0]), "White pawn among the captured");

  rig.game->Let_GameMode(0);
  const QImage setup = rig.Grab().convertToFormat(QImage::Format_RGB32);
  for (int16_t i = 0; i < 6; ++i)
    ExpectWhiteMan(setup, rig.PixelRect(rig.kBoxLabel[i]).adjusted(2, 2, -2, -2),
                   "White man " + rig.kBoxLabel[i].Caption() + " in the chess box");
}

// The promotion form offers White's queen, rook, bishop and knight, each white inside.
TEST(MenLook, ThePromotionFormShowsWhiteMenWhiteInside) {
  plat::test::Script script;
  int seen = 0;
  script.OnModal([&](plat::Form& form) {
    for (int16_t i = 0; i < 4; ++i) {
      auto* label = form.Find<plat::Label>("kBoxSquare", i);
      ASSERT_NE(label, nullptr);
      const QRect r = QRect(QPoint(0, 0), label->Widget()->size()).adjusted(2, 2, -2, -2);
      const QImage image = label->CaptureImage(0, 0, r.right() + 3, r.bottom() + 3)
                               .convertToFormat(QImage::Format_RGB32);
      ExpectWhiteMan(image, r, "White " + label->Caption() + " in the promotion form");
      ++seen;
    }
    form.Hide();
  });
  tav::fpromote promote;
  promote.AskWhitePiece();
  EXPECT_EQ(seen, 4);
}

// In the table: a White man on the highlighted square of the last move, in the board picture, in
// the captured men and in the chess box; a Black man on the highlight too.
TEST(MenLook, WhiteMenAreWhiteInsideWhereverTheTableDrawsThem) {
  TableRig rig(9600, 6600);
  rig.table().Get_ChessFont()->Get_Font()->SetName("Chess Cases");
  rig.table().Get_ChessFont()->Let_FontString("kqrbnplwtvmo");
  rig.Show();
  rig.box().Let_ManSize(18);
  rig.board().Let_HighlightColor(0x000000F0);
  rig.board().Let_HighlightMoves(true);
  rig.game->SetStartingPosition();
  rig.game->Let_GameMode(1);
  ASSERT_EQ(rig.line()->MovePiece("e2", "e4", "", "", ""), 0);
  const QImage screen = rig.Grab().convertToFormat(QImage::Format_RGB32);
  const QRect e4 = rig.PixelRect(rig.square("e4")).adjusted(2, 2, -2, -2);
  ASSERT_EQ(QColor(screen.pixel(e4.topLeft() + QPoint(1, 1))), QColor(240, 0, 0));
  ExpectInside(screen, e4, true, "White pawn on the highlight");
  ExpectInside(screen, rig.PixelRect(rig.square("a1")).adjusted(2, 2, -2, -2), true,
               "White rook on a dark square");

  // The board picture is what the screen shows.
  const QImage picture = rig.board().Picture(false).Image().convertToFormat(QImage::Format_RGB32);
  ExpectInside(picture, e4.translated(-rig.PixelRect(rig.kBoard).topLeft()), true,
               "White pawn in the board picture");

  ASSERT_EQ(rig.line()->MovePiece("d7", "d5", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("e4", "d5", "", "", ""), 0);
  ASSERT_EQ(rig.line()->MovePiece("d8", "d5", "", "", ""), 0);
  const QImage after = rig.Grab().convertToFormat(QImage::Format_RGB32);
  ExpectInside(after, rig.PixelRect(rig.square("d5")).adjusted(2, 2, -2, -2), false,
               "Black queen on the highlight");
  ExpectInside(after, rig.PixelRect(rig.kTakenLabel[0]), true, "White pawn among the captured");

  rig.game->Let_GameMode(0);
  const QImage setup = rig.Grab().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(rig.kBoxLabel[0].Caption(), "k");
  ExpectInside(setup, rig.PixelRect(rig.kBoxLabel[0]).adjusted(2, 2, -2, -2), true,
               "White king in the chess box");
}

}  // namespace
}  // namespace viewtest
