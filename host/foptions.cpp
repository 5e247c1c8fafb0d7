/*
 * Builds the dialog that changes the chess control's look while the main window stays in use. Each
 * handler writes its choice straight to the control through kKel, and those that affect the layout
 * then have the main window fit the control again. ShowOptions sets kKel, loads the form and
 * copies the control's present state into the lists and boxes; handlers that need the control
 * return early while kKel is null. Closing the dialog undoes nothing, and display settings go to
 * the ini file from here only through SaveDefaults.
 */
#include "host/foptions.h"

#include <cmath>
#include <string>

#include "host/bmain.h"
#include "host/controlsite.h"
#include "host/fmain.h"
#include "platform/services/screen.h"
#include "platform/sys/whole.h"

namespace brevalt {

namespace {

// Must stay in ascending order: SyncSizes takes the first entry that is not below the control's
// size.
const char* const kBoardSizes[] = {"6",  "7",  "8",  "9",  "10", "11", "12",
                                   "14", "16", "18", "20", "24", "28"};
// Shared by the captured and box lists, which end at 18 where the board list goes on to 28.
const char* const kOtherSizes[] = {"6", "7", "8", "9", "10", "11", "12", "14", "16", "18"};

void place(plat::Control& c, float left, float top, float width, float height) {
  c.Move(left, top, width, height);
}

// Each label gets the same left edge as the list placed under it, 240 against 480 twips from the
// top, so the two must be moved together.
void size_label(plat::Label& label, const char* caption, float left) {
  label.SetCaption(caption);
  place(label, left, 240, 975, 255);
  label.SetAlignment(plat::vbCenter);
  label.SetBackStyle(plat::vbTransparent);
  label.SetBackColor(plat::vbWindowBackground);
  label.SetForeColor(plat::vbWindowText);
  label.SetBorderStyle(plat::vbFixedSingle);
}

}  // namespace

fOptions::fOptions(fMain& main) : plat::Form("fOptions"), main_(main) {
  SetCaption("Diagram Options");
  SetBorderStyle(plat::vbFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  plat::Control::Move(0, 0, 5625, 3645);

  kSizeFrame.SetCaption("Man Sizes");
  place(kSizeFrame, 120, 120, 3375, 975);
  size_label(kBoardSizeLabel, "Board", 120);
  place(kBoardSize, 120, 480, 975, 315);
  size_label(kCapturedSizeLabel, "Captured", 1200);
  place(kCapturedSize, 1200, 480, 975, 315);
  size_label(kBoxSizeLabel, "Box", 2280);
  place(kBoxSize, 2280, 480, 975, 315);
  // The box size stays out of sight, yet its list is still filled and synchronised like the other
  // two.
  kBoxSizeLabel.SetVisible(false);
  kBoxSize.SetVisible(false);

  kAppearanceFrame.SetCaption("Appearance");
  place(kAppearanceFrame, 120, 1200, 3375, 1095);
  kShowBoardLabels.SetCaption("Show Board Labels");
  place(kShowBoardLabels, 120, 240, 2055, 195);
  kShowCapturedMen.SetCaption("Show Captured Men");
  place(kShowCapturedMen, 120, 480, 2055, 195);
  kHighlightMoves.SetCaption("Highlight Moves");
  place(kHighlightMoves, 120, 720, 2055, 195);

  kCommentsFrame.SetCaption("Comments");
  place(kCommentsFrame, 120, 2400, 3375, 615);
  const char* const comment_captions[] = {"None", "Normal", "Wide"};
  // The button's index is the comment style itself: 0 None, 1 Normal, 2 Wide. The left edges come
  // out as 120, 1200 and 2280, the same columns as the size lists.
  for (int16_t i = 0; i < 3; ++i) {
    plat::OptionButton& b = kComments.Add(i);
    b.SetCaption(comment_captions[i]);
    place(b, 120 + 1080 * i, 240, 855, 255);
  }

  kColorsFrame.SetCaption("Colors");
  place(kColorsFrame, 3600, 120, 1455, 2175);
  kTableColorButton.SetCaption("Table");
  place(kTableColorButton, 120, 240, 1215, 375);
  kBoardColorButton.SetCaption("Board");
  place(kBoardColorButton, 120, 720, 1215, 375);
  kLabelColorButton.SetCaption("Labels");
  place(kLabelColorButton, 120, 1200, 1215, 375);
  kHighlightColorButton.SetCaption("Highlight");
  place(kHighlightColorButton, 120, 1680, 1215, 375);

  kChessFontButton.SetCaption("Chess Font");
  place(kChessFontButton, 3600, 2520, 1455, 375);
  kChessFontButton.SetVisible(false);
  kDoneButton.SetCaption("Done");
  place(kDoneButton, 120, 3120, 1215, 375);
  kSaveSettingsButton.SetCaption("Save as Defaults");
  place(kSaveSettingsButton, 1440, 3120, 1695, 375);

  // The handlers are attached after the layout above, so placing and sizing the controls there
  // does not run them.
  FormLoad = [this] { Form_Load(); };
  Resize = [this] { Form_Resize(); };
  QueryUnload = [this](int16_t&, int16_t) { Form_QueryUnload(); };
  // The three size lists share one handler and differ only in the setter passed as a member
  // pointer; the colour buttons below do the same.
  kBoardSize.Click = [this] { size_click(kBoardSize, &tavrel_site::set_board_man_size); };
  kCapturedSize.Click = [this] { size_click(kCapturedSize, &tavrel_site::set_captured_man_size); };
  kBoxSize.Click = [this] { size_click(kBoxSize, &tavrel_site::set_chessbox_man_size); };
  kShowBoardLabels.Click = [this] { kShowBoardLabels_Click(); };
  kShowCapturedMen.Click = [this] { kShowCapturedMen_Click(); };
  kHighlightMoves.Click = [this] { kHighlightMoves_Click(); };
  kComments.Wire(
      [this](plat::OptionButton& b, int16_t i) { b.Click = [this, i] { kComments_Click(i); }; });
  kTableColorButton.Click = [this] { color_click("Table Color", &tavrel_site::set_back_color); };
  kBoardColorButton.Click = [this] { color_click("Board Color", &tavrel_site::set_board_color); };
  kLabelColorButton.Click = [this] { color_click("Label Color", &tavrel_site::set_label_color); };
  kHighlightColorButton.Click = [this] {
    color_click("Highlight Color", &tavrel_site::set_highlight_color);
  };
  kDoneButton.Click = [this] { Unload(); };
  kSaveSettingsButton.Click = [this] { SaveDefaults(); };
}

fOptions::~fOptions() = default;

// The order matters: Form_Load fills the lists, so Load comes before SyncSizes can select in them.
// Shown modeless, the call returns while the dialog is open, and fMain redraws right after it.
void fOptions::ShowOptions() {
  kKel = &main_.control();
  Load();
  SyncSizes();
  SyncChecks();
  Show(plat::vbModeless);
}

void fOptions::Form_Load() {
  int16_t state = 0;
  float left = 0, top = 0;
  // An empty WindowState means no placement was ever saved, so the dialog is centred instead.
  if (!ReadIni("OptionsWindow", "WindowState", "").empty()) {
    placement p = ReadWindowPlacement("OptionsWindow");
    state = p.state;
    // Only the position is taken from the saved placement; the fixed-border dialog keeps the size
    // set in the constructor.
    left = p.left;
    top = p.top;
  } else {
    // On a screen 15360 twips wide, the 5625 twips of the form give a left edge of 4867.5.
    left = (plat::Screen::Width() - Width()) / 2;
    top = (plat::Screen::Height() - Height()) / 2;
  }
  plat::Control::Move(left, top);
  SetWindowState(state);
  kBoardSizeLabel.SetBorderStyle(plat::vbBSNone);
  kCapturedSizeLabel.SetBorderStyle(plat::vbBSNone);
  kBoxSizeLabel.SetBorderStyle(plat::vbBSNone);
  // Emptied first, so that loading again does not double the entries.
  kBoardSize.Clear();
  for (const char* s : kBoardSizes) kBoardSize.AddItem(s);
  kCapturedSize.Clear();
  kBoxSize.Clear();
  for (const char* s : kOtherSizes) {
    kCapturedSize.AddItem(s);
    kBoxSize.AddItem(s);
  }
  keep_rectangle();
}

// Selects the first entry at or above the control's size: 13 on the board selects 14. A size
// beyond the last entry, such as 20 for the captured men, leaves the selection as it was.
void fOptions::SyncSizes() {
  auto sync = [](plat::ComboBox& list, int32_t size) {
    for (int32_t i = 0; i < list.ListCount(); ++i) {
      if (leading_number(list.List(i)) >= size) {
        list.SetListIndex(i);
        return;
      }
    }
  };
  sync(kBoardSize, kKel->board_man_size());
  sync(kCapturedSize, kKel->captured_man_size());
  sync(kBoxSize, kKel->chessbox_man_size());
}

// The boxes follow the control and not the ini file, so changes that were never saved show up here
// as well.
void fOptions::SyncChecks() {
  kShowBoardLabels.SetValue(kKel->board_show_labels() ? plat::vbChecked : plat::vbUnchecked);
  kShowCapturedMen.SetValue(kKel->captured_visible() ? plat::vbChecked : plat::vbUnchecked);
  kHighlightMoves.SetValue(kKel->board_highlight_moves() ? plat::vbChecked : plat::vbUnchecked);
  // A style that has no button (only an ini file can give one) selects none.
  int32_t style = kKel->comments_style();
  if (style >= 0 && style <= 2) kComments[static_cast<int16_t>(style)].SetValue(true);
}

// ResizeTable puts the control at its minimum size for the new men, then Redraw fits it to the
// inner area or gives it room to scroll. Redraw comes last because it sets the final size.
void fOptions::size_click(plat::ComboBox& list, void (tavrel_site::*set)(int32_t)) {
  if (!kKel || list.ListIndex() < 0) return;
  // The text is turned into a number, rounded and checked against the permitted range; with no
  // usable result the control keeps its size.
  auto size = rounded_in_range(leading_number(list.Text()), kMinManSize, kMaxManSize);
  if (!size) return;
  (kKel->*set)(*size);
  main_.ResizeTable();
  main_.Redraw();
}

void fOptions::kShowBoardLabels_Click() {
  if (!kKel) return;
  kKel->set_board_show_labels(kShowBoardLabels.Value() != plat::vbUnchecked);
  // Asks the control instead of the check box, so the colour button matches what the control
  // really took. The other two check boxes do likewise.
  kLabelColorButton.SetEnabled(kKel->board_show_labels());
}

// Showing or hiding the captured men changes the room the table needs, so this one goes through
// the same ResizeTable and Redraw steps as a new size.
void fOptions::kShowCapturedMen_Click() {
  if (!kKel) return;
  kKel->set_captured_visible(kShowCapturedMen.Value() != plat::vbUnchecked);
  main_.ResizeTable();
  kCapturedSize.SetEnabled(kKel->captured_visible());
  main_.Redraw();
}

void fOptions::kHighlightMoves_Click() {
  if (!kKel) return;
  kKel->set_board_highlight_moves(kHighlightMoves.Value() != plat::vbUnchecked);
  kHighlightColorButton.SetEnabled(kKel->board_highlight_moves());
}

void fOptions::kComments_Click(int16_t index) {
  // Kept even without a control, because SaveDefaults writes this index and does not ask the
  // control for its style.
  CommentIndex_ = index;
  if (!kKel) return;
  kKel->set_comments_style(index);
  main_.Redraw();
}

void fOptions::color_click(const char* title, void (tavrel_site::*set)(plat::OleColor)) {
  if (!kKel) return;
  // A cancelled or failed dialog changes nothing.
  try {
    kDlg.DialogTitle = title;
    // Makes a cancelled dialog throw, which skips the setter below; without it a cancel could not
    // be told from a choice.
    kDlg.CancelError = true;
    kDlg.ShowColor();
    (kKel->*set)(kDlg.Color);
  } catch (const std::exception&) {
  }
}

// Section and key names must match those fMain::LoadSettings reads at the next start. Apart from
// the comment style, the values come from the control, so what is saved is what it shows.
void fOptions::SaveDefaults() {
  if (!kKel) return;
  WriteIni("Board", "Labels", kKel->board_show_labels());
  WriteIni("Board", "Highlight", kKel->board_highlight_moves());
  WriteIni("ManSizes", "Board", kKel->board_man_size());
  WriteIni("ManSizes", "Captured", kKel->captured_man_size());
  // Colours are written as signed whole numbers, the same form in which they travel to the
  // control.
  WriteIni("Colors", "Table", static_cast<int32_t>(kKel->back_color()));
  WriteIni("Colors", "Board", static_cast<int32_t>(kKel->board_color()));
  WriteIni("Colors", "Labels", static_cast<int32_t>(kKel->label_color()));
  WriteIni("Colors", "Highlight", static_cast<int32_t>(kKel->highlight_color()));
  WriteIni("Options", "ShowCaptured", std::string(kKel->captured_visible() ? "1" : "0"));
  WriteIni("Options", "CommentStyle", CommentIndex_);
}

// Keeps the last rectangle of the normal state, so that a minimised or maximised window does not
// overwrite it.
void fOptions::keep_rectangle() {
  if (WindowState() != plat::vbNormal) return;
  kept_left_ = Left();
  kept_top_ = Top();
  kept_width_ = Width();
  kept_height_ = Height();
}

void fOptions::Form_Resize() { keep_rectangle(); }

// The window state is saved beside the normal rectangle, so a later load can restore both. The
// kept values are floats and are made whole for the ini file.
void fOptions::Form_QueryUnload() {
  keep_rectangle();
  SaveWindowPlacement("OptionsWindow", WindowState(), plat::sys::WholeNumber(kept_left_),
                      plat::sys::WholeNumber(kept_top_), plat::sys::WholeNumber(kept_width_),
                      plat::sys::WholeNumber(kept_height_));
}

}  // namespace brevalt
