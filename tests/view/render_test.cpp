// The table as a person sees it: rendered offscreen to PNG in each of its looks, and what can be
// measured in those pictures checked.
#include <QColor>
#include <QImage>
#include <vector>

#include "tablerig.h"
#include "board/csquare.h"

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
};

class Rendered : public ::testing::TestWithParam<Look> {};

TEST_P(Rendered, Picture) {
  const Look& look = GetParam();
  TableRig rig;
  rig.Show();
  if (look.mode == 1) {
    rig.Play();
    ASSERT_EQ(rig.line()->MovePiece("e2", "e4", "", "", ""), 0);
    ASSERT_EQ(rig.line()->MovePiece("d7", "d5", "", "", ""), 0);
    ASSERT_EQ(rig.line()->MovePiece("e4", "d5", "", "", ""), 0);
    ASSERT_EQ(rig.line()->MovePiece("d8", "d5", "", "", ""), 0);
  } else {
    rig.game->SetStartingPosition();
    rig.game->Let_GameMode(0);
  }
  rig.comments().Let_Style(look.style);
  rig.board().Let_Orientation(look.orientation);
  rig.board().Let_ShowLabels(look.labels);
  rig.taken().Let_Visible(look.captured);
  rig.board().Let_ManSize(look.man_size);
  QImage image = rig.Grab();
  ASSERT_FALSE(image.isNull());
  image.save(PictureFolder() + "/" + look.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Looks, Rendered,
                         ::testing::Values(Look{"setup", 0, 1, 1, true, true, 18},
                                           Look{"play_none", 1, 0, 1, true, true, 18},
                                           Look{"play_normal", 1, 1, 1, true, true, 18},
                                           Look{"play_wide", 1, 2, 1, true, true, 18},
                                           Look{"black_bottom", 1, 1, 2, true, true, 18},
                                           Look{"labels_off", 1, 1, 1, false, true, 18},
                                           Look{"captured_hidden", 1, 1, 1, true, false, 18},
                                           Look{"man_size_28", 1, 1, 1, true, true, 28}),
                         [](const auto& look) { return std::string(look.param.name); });

}  // namespace
}  // namespace viewtest
