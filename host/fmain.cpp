#include "host/fmain.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "host/bmain.h"
#include "host/foptions.h"
#include "platform/services/help.h"
#include "platform/services/msgbox.h"
#include "platform/services/screen.h"
#include "platform/sys/sysfiles.h"
#include "platform/sys/whole.h"

namespace brevalt {

namespace {

std::string slot_key(int i) {
  return std::string("File") + (i < 10 ? "0" : "") + std::to_string(i);
}

}  // namespace

fMain::fMain() : plat::Form("fMain") {
  SetCaption("Brevalt");
  SetBackColor(0x00E0E0E0);
  plat::Control::Move(0, 0, 3450, 2700);
  mnuMF1_.SetCaption("1");
  kKel = std::make_unique<tavrel_site>(*this);

  FormLoad = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  QueryUnload = [this](int16_t&, int16_t) { Form_QueryUnload(); };
  mnuGL.Click = [this] { mnuGL_Click(); };
  mnuMF.Wire([this](plat::Menu& m, int16_t i) { m.Click = [this, i] { mnuMF_Click(i); }; });
  mnuGX.Click = [this] { Unload(); };
  mnuBF.Click = [this] { mnuBF_Click(); };
  mnuO.Click = [this] { mnuO_Click(); };
  mnuHR.Click = [this] { mnuHR_Click(); };
  mnuHC.Click = [this] { mnuHC_Click(); };
  end_program = [] { QCoreApplication::quit(); };
}

fMain::~fMain() {
  // The options dialog and the control go before the window that holds them.
  options_.reset();
  kKel.reset();
}

void fMain::Form_Load() {
  // placement: the one saved, or on the first run the middle 80% of the screen.
  int16_t state = 0;
  if (!ReadIni("MainWindow", "WindowState", "").empty()) {
    placement p = ReadWindowPlacement("MainWindow");
    state = p.state;
    kept_left_ = p.left;
    kept_top_ = p.top;
    kept_width_ = p.width;
    kept_height_ = p.height;
  } else {
    const float w = plat::Screen::Width(), h = plat::Screen::Height();
    kept_width_ = 0.8f * w;
    kept_height_ = 0.8f * h;
    kept_left_ = (w - kept_width_) / 2;
    kept_top_ = (h - kept_height_) / 2;
  }
  // Caption, display settings and the recent-file count.
  UpdateCaption();
  LoadSettings();
  // The count shows at most the ten slots there are; none at 0 or less.
  const double count =
      std::clamp(leading_number(ReadIni("Files", "Files", "10")), 0.0, double(kRecentSlots));
  RecentCount_ = static_cast<int32_t>(std::nearbyint(count));
  // The window takes its place, then its state.
  const float left = kept_left_, top = kept_top_, width = kept_width_, height = kept_height_;
  plat::Control::Move(left, top, width, height);
  SetWindowState(state);
  // The font and the sizes once more; the chess box always at 18 points.
  kKel->set_chess_font_name(ReadIni("ChessFont", "FontName", "Chess Cases"));
  kKel->set_chess_font_string(ReadIni("ChessFont", "FontString", "kqrbnplwtvmo"));
  kKel->set_board_man_size(
      rounded_in_range(leading_number(ReadIni("ManSizes", "Board", "18")), kMinManSize, kMaxManSize)
          .value_or(18));
  kKel->set_chessbox_man_size(18);
  kKel->set_captured_man_size(read_ini_whole("ManSizes", "Captured", 14, kMinManSize, kMaxManSize));
  // The recent-file menu and list.
  for (int16_t i = 1; i <= RecentCount_; ++i) {
    if (i >= 2) mnuMF.Load(i);
    mnuMF[i].SetVisible(false);
  }
  if (RecentCount_ <= 0) mnuMF[1].SetVisible(false);
  RecentFiles_.fill("");
  LoadRecentFiles();
}

void fMain::LoadSettings() {
  kKel->set_chess_font_name(ReadIni("ChessFont", "FontName", "Chess Cases"));
  kKel->set_chess_font_string(ReadIni("ChessFont", "FontString", "kqrbnplwtvmo"));
  kKel->set_board_show_labels(read_ini_truth("Board", "Labels", true));
  kKel->set_board_highlight_moves(read_ini_truth("Board", "Highlight", true));
  kKel->set_board_man_size(read_ini_whole("ManSizes", "Board", 18, kMinManSize, kMaxManSize));
  kKel->set_captured_man_size(read_ini_whole("ManSizes", "Captured", 18, kMinManSize, kMaxManSize));
  kKel->set_chessbox_man_size(read_ini_whole("ManSizes", "Box", 18, kMinManSize, kMaxManSize));
  kKel->set_back_color(read_ini_color("Colors", "Table", kKel->back_color()));
  kKel->set_board_color(read_ini_color("Colors", "Board", kKel->board_color()));
  kKel->set_label_color(read_ini_color("Colors", "Labels", kKel->label_color()));
  kKel->set_highlight_color(read_ini_color("Colors", "Highlight", kKel->highlight_color()));
  kKel->set_captured_visible(read_ini_truth("Options", "ShowCaptured", true));
  kKel->set_comments_style(read_ini_whole("Options", "CommentStyle", 1, 0, 2));
}

void fMain::keep_rectangle() {
  if (WindowState() != plat::vbNormal) return;
  kept_left_ = Left();
  kept_top_ = Top();
  kept_width_ = Width();
  kept_height_ = Height();
}

void fMain::Form_Resize() {
  keep_rectangle();
  const float width = ScaleWidth(), height = ScaleHeight();
  kKel->move(0, 0, width, height);
  // The control lays its table out at this size and publishes the table's size with a margin of
  // 3 pixels: a table that needs more than the inner area gets the room it needs, and the inner
  // area scrolls to it.
  const float need_width = static_cast<float>(kKel->min_width());
  const float need_height = static_cast<float>(kKel->min_height());
  const bool wider = need_width > width + 3 * plat::Screen::TwipsPerPixelX();
  const bool higher = need_height > height + 3 * plat::Screen::TwipsPerPixelY();
  if (wider || higher) {
    // A direction that fits keeps the room the other direction's scroll bar leaves.
    const float bar = ScrollBarSize();
    const float w = wider ? need_width : width - bar;
    const float h = higher ? need_height : height - bar;
    kKel->move(0, 0, w, h);
    SetScrollArea(w, h);
  } else {
    SetScrollArea(0, 0);
  }
  UpdateCaption();
}

void fMain::Redraw() { Form_Resize(); }

void fMain::ResizeTable() {
  const int32_t w = kKel->min_width(), h = kKel->min_height();
  if (w > 5 && h > 5) kKel->move(0, 0, static_cast<float>(w), static_cast<float>(h));
}

void fMain::UpdateCaption() {
  if (!CurrentFile_.empty() && WindowState() != plat::vbMinimized) {
    std::string folder, name;
    SplitPath(CurrentFile_, folder, name);
    SetCaption(name);
  } else {
    SetCaption("Brevalt");
  }
}

void fMain::mnuGL_Click() {
  // A load runs with pending events processed; no second load starts inside it.
  if (loading_) return;
  const std::string folder = ReadIni("Paths", "PGNLoad", paths().ProgramFolder);
  try {
    kDlg.DialogTitle = "Load PGN File";
    kDlg.InitDir = folder;
    kDlg.DefaultExt = "pgn";
    kDlg.FileName = "*.pgn";
    kDlg.CancelError = true;
    kDlg.ShowOpen();
  } catch (const std::exception&) {
    return;  // cancelled or failed: nothing changes
  }
  if (loading_) return;
  const std::string picked = kDlg.FileName;
  std::string picked_folder, name;
  SplitPath(picked, picked_folder, name);
  WriteIni("Paths", "PGNLoad", picked_folder);
  OpenGame(picked);
}

void fMain::mnuMF_Click(int16_t index) {
  if (loading_ || index < 1 || index > kRecentSlots) return;
  plat::DoEvents();
  if (loading_) return;
  OpenGame(RecentFiles_[static_cast<size_t>(index - 1)]);
}

void fMain::OpenGame(std::string file) {
  if (loading_) return;
  loading_ = true;
  mnuGL.SetEnabled(false);
  for (auto& [i, entry] : mnuMF) entry->SetEnabled(false);
  SetMousePointer(plat::vbHourglass);
  plat::DoEvents();
  const int32_t result = kKel->game_load_pgn_file(file);
  SetMousePointer(plat::vbDefault);
  plat::DoEvents();
  loading_ = false;
  mnuGL.SetEnabled(true);
  for (auto& [i, entry] : mnuMF) entry->SetEnabled(true);

  if (result != 0) {
    // The old game stays, and with it the name of its file. A file that cannot be opened is
    // reported with the system's reason.
    const std::string failure = plat::sys::OpenFailure(file);
    plat::MsgBox(failure.empty() ? file + " is not a valid PGN file."
                                 : file + " cannot be opened: " + failure + ".",
                 plat::vbOKOnly, std::string("Brevalt"));
    RemoveRecentFile(file);
    UpdateRecentMenu();
  } else {
    CurrentFile_ = file;
    kKel->set_game_locked(true);
    AddRecentFile(CurrentFile_);
    UpdateCaption();
  }
}

void fMain::AddRecentFile(const std::string& file) {
  RemoveRecentFile(file);
  for (size_t i = kRecentSlots - 1; i > 0; --i) RecentFiles_[i] = RecentFiles_[i - 1];
  RecentFiles_[0] = file;
  UpdateRecentMenu();
}

void fMain::RemoveRecentFile(const std::string& file) {
  // Paths are told apart exactly: on this system two names that differ in case are two files.
  const std::string wanted = trim(file);
  size_t found = kRecentSlots;
  for (size_t i = 0; i < kRecentSlots; ++i) {
    if (trim(RecentFiles_[i]) == wanted) {
      found = i;
      break;
    }
  }
  if (found == kRecentSlots) return;
  RecentFiles_[found].clear();
  size_t to = 0;
  for (size_t i = 0; i < kRecentSlots; ++i)
    if (!RecentFiles_[i].empty()) RecentFiles_[to++] = RecentFiles_[i];
  for (; to < kRecentSlots; ++to) RecentFiles_[to].clear();
}

void fMain::UpdateRecentMenu() {
  bool any = false;
  for (int16_t i = 1; i <= RecentCount_; ++i) {
    const std::string& slot = RecentFiles_[static_cast<size_t>(i - 1)];
    plat::Menu& entry = mnuMF[i];
    if (!slot.empty()) {
      entry.SetCaption(recent_entry_caption(slot, recent_entry_width()));
      entry.SetVisible(true);
      any = true;
    } else {
      entry.SetVisible(false);
    }
  }
  mnuMFL.SetVisible(any);
  mnuGSL.SetVisible(true);
}

void fMain::LoadRecentFiles() {
  for (int i = 1; i <= RecentCount_; ++i)
    RecentFiles_[static_cast<size_t>(i - 1)] = ReadIni("Files", slot_key(i), "");
  UpdateRecentMenu();
}

void fMain::SaveRecentFiles() {
  WriteIni("Files", "Files", RecentCount_);
  for (int i = 1; i <= RecentCount_; ++i)
    WriteIni("Files", slot_key(i), trim(RecentFiles_[static_cast<size_t>(i - 1)]));
}

std::unique_ptr<fMain> Main(const std::string& exe_folder, const std::string& exe_name) {
  paths() = find_program_paths(exe_folder, exe_name);
  plat::SetAppTitle("Brevalt");
  std::unique_ptr<fMain> main;
  try {
    main = std::make_unique<fMain>();
  } catch (const control_unavailable& e) {
    // Without its control the window would stand dead: say what failed and end.
    plat::MsgBox(std::string(e.what()) + "\n\nBrevalt cannot run without it.", plat::vbOKOnly,
                 std::string("Brevalt"));
    return nullptr;
  }
  main->Show();
  return main;
}

void fMain::mnuBF_Click() { kKel->set_board_orientation(kKel->board_orientation() == 1 ? 2 : 1); }

void fMain::mnuO_Click() {
  // A dialog that was closed is made anew, as every opening loads it afresh.
  if (!options_ || !options_->Loaded()) options_ = std::make_unique<fOptions>(*this);
  options_->ShowOptions();
  Redraw();
}

void fMain::mnuHR_Click() { plat::WinHelp(paths().HelpFile, plat::HELP_CONTEXT, 1); }

void fMain::mnuHC_Click() { plat::WinHelp(paths().HelpFile, plat::HELP_CONTENTS, 0); }

void fMain::Form_QueryUnload() {
  keep_rectangle();
  SaveWindowPlacement("MainWindow", WindowState(), plat::sys::WholeNumber(kept_left_),
                      plat::sys::WholeNumber(kept_top_), plat::sys::WholeNumber(kept_width_),
                      plat::sys::WholeNumber(kept_height_));
  WriteIni("ChessFont", "FontName", kKel->chess_font_name());
  WriteIni("ChessFont", "FontString", kKel->chess_font_string());
  WriteIni("ManSizes", "Board", kKel->board_man_size());
  WriteIni("ManSizes", "Captured", kKel->captured_man_size());
  SaveRecentFiles();
  // The program ends here: an options dialog still open goes without its own closing steps, so
  // its placement is not written.
  options_.reset();
  if (end_program) end_program();
}

}  // namespace brevalt
