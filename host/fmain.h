// Brevalt's main window: the chess game control over its whole inner area, the Game, Board,
// Options and Help menus, the recent-file list, and the settings it reads at load and writes at
// close.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/controlsite.h"
#include "platform/forms/controlarray.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/services/commondialog.h"

namespace brevalt {

class fOptions;

class fMain : public plat::Form {
 public:
  static constexpr int kRecentSlots = 10;

  fMain();
  ~fMain() override;

  // Fits the control to the inner area and sets the caption (the window's resize handling).
  void Redraw();
  // Puts the control at the top left corner at its minimum size when both exceed 5 twips.
  void ResizeTable();
  void UpdateCaption();

  // Opens the file in the control's game and makes it the current file; a file that does not
  // load is reported and forgotten, and the game shown keeps its file name.
  void OpenGame(std::string file);
  void AddRecentFile(const std::string& file);
  void RemoveRecentFile(const std::string& file);
  void UpdateRecentMenu();
  void LoadRecentFiles();
  void SaveRecentFiles();
  // Applies the ini file's display settings to the control.
  void LoadSettings();

  tavrel_site& control() { return *kKel; }
  fOptions* options() const { return options_.get(); }
  const std::string& CurrentFile() const { return CurrentFile_; }
  const std::array<std::string, kRecentSlots>& RecentFiles() const { return RecentFiles_; }
  int32_t RecentCount() const { return RecentCount_; }
  bool loading() const { return loading_; }

  // What closing does last: ends the program (a test may replace it).
  std::function<void()> end_program;

  plat::Menu mnuG{*this, "mnuG", "&Game"};
  plat::Menu mnuGL{mnuG, "mnuGL", "&Load"};
  plat::Menu mnuGSL{mnuG, "mnuGSL", "-"};
  plat::ControlArray<plat::Menu> mnuMF{mnuG, "mnuMF"};

 private:
  plat::Menu& mnuMF1_ = mnuMF.Add(1);  // the designed entry, made here to stand above mnuMFL

 public:
  plat::Menu mnuMFL{mnuG, "mnuMFL", "-"};
  plat::Menu mnuGX{mnuG, "mnuGX", "E&xit"};
  plat::Menu mnuB{*this, "mnuB", "&Board"};
  plat::Menu mnuBF{mnuB, "mnuBF", "&Flip"};
  plat::Menu mnuO{*this, "mnuO", "&Options"};
  plat::Menu mnuH{*this, "mnuH", "&Help"};
  plat::Menu mnuHR{mnuH, "mnuHR", "&READ THIS FIRST"};
  plat::Menu mnuHC{mnuH, "mnuHC", "&Contents"};

  plat::CommonDialog kDlg;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload();
  void mnuGL_Click();
  void mnuMF_Click(int16_t index);
  void mnuBF_Click();
  void mnuO_Click();
  void mnuHR_Click();
  void mnuHC_Click();
  void keep_rectangle();

  std::unique_ptr<tavrel_site> kKel;
  std::unique_ptr<fOptions> options_;
  float kept_left_ = 0, kept_top_ = 0, kept_width_ = 0, kept_height_ = 0;
  std::string CurrentFile_;
  std::array<std::string, kRecentSlots> RecentFiles_;
  int32_t RecentCount_ = 10;
  bool loading_ = false;
};

// The program's start: finds the ini and help files for the program in `exe_folder` named
// `exe_name`, then loads and shows the main window, which lives as long as the result. When the
// chess game control cannot be made, a message box says what failed and the result is null.
std::unique_ptr<fMain> Main(const std::string& exe_folder, const std::string& exe_name);

}  // namespace brevalt
