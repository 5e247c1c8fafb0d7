// A chess table wired as the control wires it: the control surface with the comment box, the move
// grid and the table picture box, which holds the chess box, the board with its 64 square labels
// and 16 rank and file labels, and the two captured-men labels; a game whose table draws into
// them; and a small owner standing in for the control.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRect>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "game/cgameline.h"
#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/form.h"
#include "platform/services/screen.h"
#include "shared/bstatic.h"
#include "shared/modstate.h"
#include "support/made_game.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctbl.h"
#include "view/ctblowner.h"
#include "view/ctblsquare.h"

namespace viewtest {

// The control as the table sees it: its size in whole twips, and the fitting of the table
// picture box 3 pixels beyond the table after each layout.
class TestOwner : public tav::ctblowner {
 public:
  TestOwner(plat::Container& surface, plat::PictureBox& table_box, tav::ctbl& table)
      : surface_(surface), table_box_(table_box), table_(table) {}

  int32_t Get_ctlWidth() override {
    return width ? *width : static_cast<int32_t>(std::nearbyint(surface_.Width()));
  }
  int32_t Get_ctlHeight() override {
    return height ? *height : static_cast<int32_t>(std::nearbyint(surface_.Height()));
  }
  void ShrinkTable() override {
    ++shrinks;
    const float width = table_.Get_TableWidth() + 3 * plat::Screen::TwipsPerPixelX();
    const float height = table_.Get_TableHeight() + 3 * plat::Screen::TwipsPerPixelY();
    table_box_.Move(0, 0.0f, width, height);
    table_box_.Refresh();
  }

  int shrinks = 0;
  // Sizes to report in place of the surface's, as a host may give them.
  std::optional<int32_t> width, height;

 private:
  plat::Container& surface_;
  plat::PictureBox& table_box_;
  tav::ctbl& table_;
};

struct TableRig {
  plat::Form form{"fRig"};
  plat::UserControl surface{&form, "tavrel"};
  // The table picture box lies under the move grid and the comment box, which it may span.
  plat::PictureBox kTable{surface, "kTable"};
  plat::PictureBox kBox{kTable, "kBox"};
  plat::ControlArray<plat::Label> kBoxLabel{kBox, "kBoxLabel"};
  plat::PictureBox kBoard{kTable, "kBoard"};
  plat::ControlArray<plat::Label> kSquareLabel{kBoard, "kSquareLabel"};
  plat::ControlArray<plat::Label> kFileLabel{kBoard, "kFileLabel"};
  plat::ControlArray<plat::Label> kRankLabel{kBoard, "kRankLabel"};
  plat::ControlArray<plat::Label> kTakenLabel{kTable, "kTakenLabel"};
  plat::TextBox kComment{surface, "kComment", true};
  plat::FlexGrid kMoveGrid{surface, "kMoveGrid"};
  std::unique_ptr<tav::CGame> game;
  std::unique_ptr<TestOwner> owner;

  // Builds the control's windows at the given size (twips) and wires them into a new game's table.
  explicit TableRig(float width = 9600, float height = 6600) {
    tav::BGenUtil::InitGlobals(plat::Screen::TwipsPerPixelX(), plat::Screen::TwipsPerPixelY());
    form.SetBorderStyle(plat::vbBSNone);
    form.Move(0, 0.0f, width, height);
    surface.Move(0, 0.0f, width, height);
    surface.SetBackColor(0x00C0C0C0);
    kComment.SetBorderStyle(plat::vbBSNone);
    kTable.SetBorderStyle(plat::vbBSNone);
    kTable.SetVisible(false);
    kBox.SetBorderStyle(plat::vbBSNone);
    kBox.SetBackColor(plat::vbWindowBackground);
    kBoard.SetBackColor(plat::vbWindowBackground);
    design(kSquareLabel.Add(0), 14.25f, plat::vbFixedSingle, plat::vbOpaque, true);
    design(kFileLabel.Add(0), 9.75f, plat::vbBSNone, plat::vbTransparent, false);
    design(kRankLabel.Add(0), 9.75f, plat::vbBSNone, plat::vbTransparent, false);
    design(kTakenLabel.Add(0), 12, plat::vbBSNone, plat::vbTransparent, false);
    kTakenLabel[0].SetAlignment(plat::vbLeftJustify);
    design(kBoxLabel.Add(0), 12, plat::vbFixedSingle, plat::vbOpaque, true);
    kBoxLabel[0].SetAutoSize(true);
    kBoxLabel[0].SetCaption("K");

    game = testing_support::MakeGame();
    tav::ctbl& t = table();
    owner = std::make_unique<TestOwner>(surface, kTable, t);
    t.set_owner(owner.get());
    t.Let_kTable(&kTable);
    board().Let_kBoard(&kBoard);
    for (int16_t i = 0; i < 64; ++i) {
      if (i > 0) kSquareLabel.Load(i);
      board().Get_TblSquare(i)->Let_kBoardSquare(&kSquareLabel[i]);
    }
    for (int16_t i = 0; i < 8; ++i) {
      if (i > 0) {
        kRankLabel.Load(i);
        kFileLabel.Load(i);
      }
      board().Let_kRankLabel(i, &kRankLabel[i]);
      board().Let_kFileLabel(i, &kFileLabel[i]);
    }
    for (int16_t i = 0; i < 2; ++i) {
      if (i > 0) kTakenLabel.Load(i);
      taken().Let_kTakenLabel(i, &kTakenLabel[i]);
    }
    comments().Let_kCommentText(&kComment);
    box().Let_kBox(&kBox);
    for (int16_t i = 0; i < 12; ++i) {
      if (i > 0) kBoxLabel.Load(i);
      box().Let_kBoxSquare(i, &kBoxLabel[i]);
    }
    grid().Let_kMoveGrid(&kMoveGrid);
    game->Let_Changed(false);
    game->Initialize(nullptr, std::make_unique<tav::cpgnfile>());
  }
  ~TableRig() {
    // The game's lines paint into the labels as they go: the game goes before the windows.
    game.reset();
  }

  // The host's start-up and the control's first show: label colour, the window on screen, the
  // table visible and laid out.
  void Show() {
    board().Let_LabelColor(0x00000000);
    form.Show();
    kTable.SetVisible(true);
    table().DrawControl();
  }

  // Play mode from the starting position: the move grid shows.
  void Play() {
    game->SetStartingPosition();
    game->Let_GameMode(tav::kelgmPlay);
  }

  tav::ctbl& table() { return *game->Get_tbl(); }
  tav::CTblBoard& board() { return *table().Get_TblBoard(); }
  tav::CTblCaptured& taken() { return *table().Get_TblTaken(); }
  tav::CTblBox& box() { return *table().Get_TblBox(); }
  tav::CTblComments& comments() { return *table().Get_TblComments(); }
  tav::CTblGrid& grid() { return *table().Get_TblGrid(); }
  std::shared_ptr<tav::cgameline> line() { return game->Get_CurrentGameLine(); }

  // The label of a square name ("e4").
  plat::Label& square(const char* name) {
    return kSquareLabel[static_cast<int16_t>((name[1] - '1') * 8 + (name[0] - 'a'))];
  }

  // A control's rectangle in pixels of the control surface.
  QRect PixelRect(const plat::Control& c) const {
    QWidget* w = c.Widget();
    return QRect(w->mapTo(surface.Widget(), QPoint(0, 0)), w->size());
  }

  // The control surface as the screen shows it.
  QImage Grab() const {
    return surface.CaptureImage(0, 0, surface.Widget()->width(), surface.Widget()->height());
  }

 private:
  static void design(plat::Label& label, float points, int16_t border, int16_t back, bool drag) {
    label.Font()->SetName("Courier New");
    label.Font()->SetSize(points);
    label.SetAlignment(plat::vbCenter);
    label.SetBorderStyle(border);
    label.SetBackStyle(back);
    if (drag) label.SetDragMode(plat::vbAutomatic);
  }
};

// Where the rendered pictures go: a folder of the build tree, never the sources.
inline QString PictureFolder() {
  QDir dir(QDir::currentPath());
  dir.mkpath(QStringLiteral("table-pictures"));
  return dir.filePath(QStringLiteral("table-pictures"));
}

}  // namespace viewtest
