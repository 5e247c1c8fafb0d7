// The table as a person sees it: rendered offscreen to PNG in each of its looks (into the build
// tree), and what can be measured in those pictures checked: the squares alternate the board's
// colours, no label overlaps another, and every man's glyph stands inside its square.
#include <QColor>
#include <QImage>
#include <ostream>
#include <vector>

#include "board/csquare.h"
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
        << tavrel::BStatic::SquareAN(i);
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
    SCOPED_TRACE(tavrel::BStatic::SquareAN(i));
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

}  // namespace
}  // namespace viewtest
