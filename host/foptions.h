// The "Diagram Options" dialog: man sizes, board labels, captured men, move highlighting, comment
// style and the four colours of the main window's control. Modeless; every change reaches the
// control at once; "Save as Defaults" writes the settings to the ini file.
#pragma once

#include <cstdint>

#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/services/commondialog.h"

namespace brevalt {

class fMain;
class tavrel_site;

class fOptions : public plat::Form {
 public:
  explicit fOptions(fMain& main);
  ~fOptions() override;

  // Opens the dialog (loading it when needed), brings it in line with the control and shows it.
  void ShowOptions();
  void SyncSizes();
  void SyncChecks();
  // Writes the dialog's settings to the ini file.
  void SaveDefaults();
  int32_t CommentIndex() const { return CommentIndex_; }

  plat::Frame kSizeFrame{*this, "kSizeFrame"};
  plat::Label kBoardSizeLabel{kSizeFrame, "kBoardSizeLabel"};
  plat::ComboBox kBoardSize{kSizeFrame, "kBoardSize"};
  plat::Label kCapturedSizeLabel{kSizeFrame, "kCapturedSizeLabel"};
  plat::ComboBox kCapturedSize{kSizeFrame, "kCapturedSize"};
  plat::Label kBoxSizeLabel{kSizeFrame, "kBoxSizeLabel"};
  plat::ComboBox kBoxSize{kSizeFrame, "kBoxSize"};
  plat::Frame kAppearanceFrame{*this, "kAppearanceFrame"};
  plat::CheckBox kShowBoardLabels{kAppearanceFrame, "kShowBoardLabels"};
  plat::CheckBox kShowCapturedMen{kAppearanceFrame, "kShowCapturedMen"};
  plat::CheckBox kHighlightMoves{kAppearanceFrame, "kHighlightMoves"};
  plat::Frame kCommentsFrame{*this, "kCommentsFrame"};
  plat::ControlArray<plat::OptionButton> kComments{kCommentsFrame, "kComments"};
  plat::Frame kColorsFrame{*this, "kColorsFrame"};
  plat::CommandButton kTableColorButton{kColorsFrame, "kTableColorButton"};
  plat::CommandButton kBoardColorButton{kColorsFrame, "kBoardColorButton"};
  plat::CommandButton kLabelColorButton{kColorsFrame, "kLabelColorButton"};
  plat::CommandButton kHighlightColorButton{kColorsFrame, "kHighlightColorButton"};
  plat::CommandButton kChessFontButton{*this, "kChessFontButton"};
  plat::CommandButton kDoneButton{*this, "kDoneButton"};
  plat::CommandButton kSaveSettingsButton{*this, "kSaveSettingsButton"};
  plat::CommonDialog kDlg;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload();
  void size_click(plat::ComboBox& list, void (tavrel_site::*set)(int32_t));
  void kShowBoardLabels_Click();
  void kShowCapturedMen_Click();
  void kHighlightMoves_Click();
  void kComments_Click(int16_t index);
  void color_click(const char* title, void (tavrel_site::*set)(plat::OleColor));
  void keep_rectangle();

  fMain& main_;
  tavrel_site* kKel = nullptr;
  int32_t CommentIndex_ = 0;
  float kept_left_ = 0, kept_top_ = 0, kept_width_ = 0, kept_height_ = 0;
};

}  // namespace brevalt
