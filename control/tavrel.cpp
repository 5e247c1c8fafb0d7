/*
 * Builds a chess control out of a surface, its child windows and pop-up menus, and joins them to a
 * game. The constructor makes the windows, then the menus that stand on them, then wires the
 * events, and last creates the game and hands its table the windows to draw in. From then on
 * events reach the handlers through run_held, while the table asks back through owner_link for the
 * control's size and for the fit of kTable. The game becomes visual when the control is first
 * shown. Ending the control releases the game while the windows still exist.
 */
#include "control/tavrel.h"

#include <cmath>
#include <memory>

#include "dialogs/cdialogs.h"
#include "files/cpgnfile.h"
#include "game/CGame.h"
#include "platform/services/screen.h"
#include "platform/services/vbtypes.h"
#include "platform/sys/sysfiles.h"
#include "shared/bstatic.h"
#include "shared/cdebug.h"
#include "shared/error.h"
#include "shared/frame.h"
#include "shared/modstate.h"
#include "shared/text.h"
#include "view/CTblBoard.h"
#include "view/CTblBox.h"
#include "view/CTblCaptured.h"
#include "view/CTblComments.h"
#include "view/CTblGrid.h"
#include "view/ctbl.h"
#include "view/ctblmodel.h"
#include "view/ctblsquare.h"
#include "platform/sys/whole.h"

namespace tav {

namespace {
constexpr const char* kClass = "tavrel";
// Must stay in capitals: init_debug compares it with the executable's name after that name has
// been put in capitals.
constexpr const char* kProjectName = "PTAVREL";
constexpr const char* kHelpFileName = "tavrel.html";

constexpr plat::OleColor kSurfaceColor = 0x00C0C0C0;  // light grey
// Twips, like the other sizes here: at 15 twips to the pixel the first size is 449 by 186 pixels.
constexpr float kFirstWidth = 6735;
constexpr float kFirstHeight = 2790;

void set_font(plat::Control& control, const char* name, float size) {
  control.Font()->SetName(name);
  control.Font()->SetSize(size);
}

// What the table asks of its owner, answered by the control.
class owner_link final : public ctblowner {
 public:
  // Keeps a plain reference, so a link must not outlive its control; the control owns the link it
  // hands to the table.
  explicit owner_link(tavrel& control) : control_(control) {}
  int32_t Get_ctlWidth() override { return control_.Get_ctlWidth(); }
  int32_t Get_ctlHeight() override { return control_.Get_ctlHeight(); }
  void ShrinkTable() override { control_.ShrinkTable(); }

 private:
  tavrel& control_;
};

}  // namespace

tavrel::tavrel() : tavrel(nullptr) {}

tavrel::tavrel(plat::Container* host) {
  // The order matters: the menus are built on surface_, wire_events dereferences windows and menus
  // alike, and UserControl_Initialize passes the windows to the game's table.
  make_windows(host);
  make_menus();
  wire_events();
  UserControl_Initialize();
}

// Runs before the members are destroyed, so the game is gone before the windows it draws into.
tavrel::~tavrel() { UserControl_Terminate(); }

// ---- the child windows, as the control's form has them ----

void tavrel::make_windows(plat::Container* host) {
  surface_ = std::make_unique<plat::UserControl>(host, "tavrel");
  plat::UserControl& s = *surface_;
  // A control standing alone shows when its holder shows it, not at once.
  if (!host) s.SetVisible(false);
  s.SetBackColor(kSurfaceColor);
  // Lets the surface see a key before the child window that has the focus, which
  // UserControl_KeyDown relies on.
  s.SetKeyPreview(true);
  s.Move(0, 0.0f, kFirstWidth, kFirstHeight);

  kTable = std::make_unique<plat::PictureBox>(s, "kTable");
  kTable->SetBorderStyle(plat::vbBSNone);
  kTable->SetBackColor(kSurfaceColor);
  // Stays hidden until Let_abstraction_type shows it on a change of the game's mode;
  // grid_disengage leaves the focus alone until then.
  kTable->SetVisible(false);

  kBox = std::make_unique<plat::PictureBox>(*kTable, "kBox");
  kBox->SetBorderStyle(plat::vbBSNone);
  kBox->SetBackColor(plat::vbWindowBackground);
  // The name is also a key: dragdrop_onboard compares the source's name with "kBoxLabel" to tell a
  // chess-box man from one on the board, so change both together.
  kBoxLabel = std::make_unique<plat::ControlArray<plat::Label>>(*kBox, "kBoxLabel");
  // Only element 0 is made and styled here. init_game_table loads the others later and sets no
  // style on them, so a setting meant for the whole array belongs on this element. The same holds
  // for the label arrays below.
  plat::Label& box0 = kBoxLabel->Add(0);
  box0.SetBorderStyle(plat::vbFixedSingle);
  box0.SetAlignment(plat::vbCenter);
  box0.SetAutoSize(true);
  box0.SetDragMode(plat::vbAutomatic);
  box0.SetBackColor(plat::vbWindowBackground);
  set_font(box0, "Courier New", 12);

  kBoard = std::make_unique<plat::PictureBox>(*kTable, "kBoard");
  kBoard->SetBorderStyle(plat::vbBSNone);
  kBoard->SetBackColor(plat::vbWindowBackground);
  // Both drop handlers recognise a man from the board by this name and turn the label's index into
  // its square, so the name and the numbering must stay as they are.
  kSquareLabel = std::make_unique<plat::ControlArray<plat::Label>>(*kBoard, "kSquareLabel");
  plat::Label& square0 = kSquareLabel->Add(0);
  square0.SetBorderStyle(plat::vbFixedSingle);
  square0.SetAlignment(plat::vbCenter);
  square0.SetDragMode(plat::vbAutomatic);
  set_font(square0, "Courier New", 14.25f);
  kFileLabel = std::make_unique<plat::ControlArray<plat::Label>>(*kBoard, "kFileLabel");
  kRankLabel = std::make_unique<plat::ControlArray<plat::Label>>(*kBoard, "kRankLabel");
  for (auto* labels : {kFileLabel.get(), kRankLabel.get()}) {
    plat::Label& zero = labels->Add(0);
    zero.SetAlignment(plat::vbCenter);
    zero.SetBackStyle(plat::vbTransparent);
    set_font(zero, "Courier New", 9.75f);
  }

  kTakenLabel = std::make_unique<plat::ControlArray<plat::Label>>(*kTable, "kTakenLabel");
  plat::Label& taken0 = kTakenLabel->Add(0);
  taken0.SetBackStyle(plat::vbTransparent);
  set_font(taken0, "Courier New", 12);

  // The comment box and the move grid stand above the table picture box, which the layout widens
  // under the grid; the table comes first in the focus order.
  kComment = std::make_unique<plat::TextBox>(s, "kComment", true);
  kComment->SetBorderStyle(plat::vbBSNone);
  kMoveGrid = std::make_unique<plat::FlexGrid>(s, "kMoveGrid");

  kWorkLabel = std::make_unique<plat::Label>(s, "kWorkLabel");
  kWorkLabel->SetVisible(false);
}

void tavrel::make_menus() {
  // The vector owns each entry and the popM1 and popG1 members keep plain pointers. These stay
  // valid as the vector grows, because it moves the unique_ptrs and not the menus.
  auto entry = [this](plat::Menu& parent, const char* name, const char* caption) {
    menu_entries_.push_back(std::make_unique<plat::Menu>(parent, name, caption));
    return menu_entries_.back().get();
  };
  popM1 = std::make_unique<plat::Menu>(*surface_, "popM1", "popM1");
  popM1->SetVisible(false);
  popM1W = entry(*popM1, "popM1W", "Setup Window");
  popM1L = entry(*popM1, "popM1L", "Clear Board");
  popM1S = entry(*popM1, "popM1S", "Starting Position");
  // A caption of "-" makes a separator line, so no Click is wired for it.
  popM1L2 = entry(*popM1, "popM1L2", "-");
  popM1C = entry(*popM1, "popM1C", "Setup Complete");
  popM1L1 = entry(*popM1, "popM1L1", "-");
  popM1F = entry(*popM1, "popM1F", "Flip board");

  popG1 = std::make_unique<plat::Menu>(*surface_, "popG1", "popG1");
  popG1->SetVisible(false);
  popG1IV = entry(*popG1, "popG1IV", "Insert Variation");
  popG1EO = entry(*popG1, "popG1EO", "Add/Edit !?=");
  popG1DE = entry(*popG1, "popG1DE", "Delete to end");
  popG1DV = entry(*popG1, "popG1DV", "Delete variation");
  // Serves as the parent of the four result entries below; only those get a Click handler.
  popG1TG = entry(*popG1, "popG1TG", "Terminate...");
  popG1TGW = entry(*popG1TG, "popG1TGW", "1-0");
  popG1TGB = entry(*popG1TG, "popG1TGB", "0-1");
  popG1TGD = entry(*popG1TG, "popG1TGD", "1/2-1/2");
  popG1TGA = entry(*popG1TG, "popG1TGA", "Abandon (*)");
  popG1ET = entry(*popG1, "popG1ET", "Add/Edit Tags");
}

void tavrel::wire_events() {
  plat::UserControl& s = *surface_;
  s.Show = held([this] { UserControl_Show(); });
  s.Resize = held([this] { UserControl_Resize(); });
  s.GotFocus = held([this] { UserControl_GotFocus(); });
  s.KeyDown =
      held([this](int16_t& key_code, int16_t shift) { UserControl_KeyDown(key_code, shift); });

  // At this point the array holds element 0 alone. The index is captured by value because it names
  // the target square of the drop.
  kSquareLabel->Wire([this](plat::Label& label, int16_t index) {
    label.DragDrop = held(
        [this, index](plat::Control& source, float, float) { dragdrop_onboard(index, source); });
    label.MouseUp = held([this](int16_t button, int16_t shift, float x, float y) {
      if (button == plat::vbRightButton) kTable_MouseUp(button, shift, x, y);
    });
  });
  kTakenLabel->Wire([this](plat::Label& label, int16_t) {
    label.DragDrop =
        held([this](plat::Control& source, float, float) { dragdrop_offboard(source); });
    label.MouseUp = held([this](int16_t button, int16_t shift, float x, float y) {
      if (button == plat::vbRightButton) kTable_MouseUp(button, shift, x, y);
    });
  });
  // A drop on these labels counts as off the board: in set-up mode it removes a man dragged from a
  // square, and otherwise it does nothing.
  for (auto* labels : {kFileLabel.get(), kRankLabel.get(), kBoxLabel.get()})
    labels->Wire([this](plat::Label& label, int16_t) {
      label.DragDrop =
          held([this](plat::Control& source, float, float) { dragdrop_offboard(source); });
    });
  auto offboard = held([this](plat::Control& source, float, float) { dragdrop_offboard(source); });
  kBoard->DragDrop = offboard;
  kTable->DragDrop = offboard;
  kComment->DragDrop = offboard;
  kTable->MouseUp = held([this](int16_t button, int16_t shift, float x, float y) {
    kTable_MouseUp(button, shift, x, y);
  });

  kMoveGrid->Click = held([this] { kMoveGrid_Click(); });
  kMoveGrid->DblClick = held([this] { kMoveGrid_DblClick(); });
  kMoveGrid->GotFocus = held([this] { kMoveGrid_GotFocus(); });
  kMoveGrid->MouseDown = held([this](int16_t button, int16_t shift, float x, float y) {
    kMoveGrid_MouseDown(button, shift, x, y);
  });

  kComment->GotFocus = held([this] { kComment_GotFocus(); });
  kComment->KeyPress = held([this](int16_t& key_ascii) { kComment_KeyPress(key_ascii); });
  kComment->Change = held([this] { kComment_Change(); });
  kComment->LostFocus = held([this] { kComment_LostFocus(); });

  popM1W->Click = held([this] { popM1W_Click(); });
  popM1L->Click = held([this] { popM1L_Click(); });
  popM1S->Click = held([this] { popM1S_Click(); });
  popM1C->Click = held([this] { popM1C_Click(); });
  popM1F->Click = held([this] { popM1F_Click(); });
  popG1IV->Click = held([this] { popG1IV_Click(); });
  popG1EO->Click = held([this] { popG1EO_Click(); });
  popG1DE->Click = held([this] { popG1DE_Click(); });
  popG1DV->Click = held([this] { popG1DV_Click(); });
  // The four result entries share one handler and differ in the procedure name and the result
  // text; "*" stands for an abandoned game.
  popG1TGW->Click = held([this] { set_result_from_menu("popG1TGW_Click", "1-0"); });
  popG1TGB->Click = held([this] { set_result_from_menu("popG1TGB_Click", "0-1"); });
  popG1TGD->Click = held([this] { set_result_from_menu("popG1TGD_Click", "1/2-1/2"); });
  popG1TGA->Click = held([this] { set_result_from_menu("popG1TGA_Click", "*"); });
  popG1ET->Click = held([this] { popG1ET_Click(); });
}

// Every handler of the control's windows runs held by what keeps the control (its component
// object), so that a host that lets the control go while the handler runs the event loop (a modal
// form, a menu, DoEvents) ends it only after the handler.
void tavrel::run_held(const std::function<void()>& handler) {
  // The hook is looked up at each event and not when wiring, so a hook set after construction
  // still covers every wired handler.
  if (hold_hook)
    hold_hook(handler);
  else
    handler();
}

// ---- creation ----

void tavrel::UserControl_Initialize() {
  BGenUtil::InitGlobals(plat::Screen::TwipsPerPixelX(), plat::Screen::TwipsPerPixelY());
  init_debug();
  // The game's table is the view's, and the dialogs answer its questions.
  game_ = std::make_unique<CGame>(&make_view_table, std::make_shared<cdialogs>());
  // Comes before init_game, so that the table has its owner and windows by the time the game is
  // initialized.
  init_game_table();
  init_game();
  bind_parts({game_.get(), surface_.get(), kTable.get(), kWorkLabel.get()});
}

void tavrel::init_debug() {
  Frame(false, kClass, "init_debug", {}, [&] {
    module_state& m = current_module();
    // Trimming and capitals make the match ignore case: an executable named "ptavrel" gives
    // "PTAVREL" and turns DevelopmentMode on.
    m.DevelopmentMode = upper_case(Trim(plat::sys::ExecutableName())) == kProjectName;
    // The address of a function linked into this module identifies the module, so the help file is
    // looked for in the module's own folder and not in that of the host program.
    std::string folder =
        plat::sys::ModuleFolderOf(reinterpret_cast<const void*>(&BGenUtil::JoinPath));
    help_file_ = BGenUtil::JoinPath(folder, kHelpFileName);
    m.TraceObject = std::make_shared<cdebug>();
    m.TraceObject->Let_Prefix("kel");
    m.TraceObject->Let_RingSize(10);
    m.TraceObject->Let_FileCount(4);
    m.TraceObject->Let_MaxSizeKB(4096);
  });
}

// Needs a live game, so the event handlers that can run without one test game_ first.
ctbl& tavrel::table() { return Need(Need(game_).Get_tbl()); }

void tavrel::init_game_table() {
  Frame(false, kClass, "init_game_table", {}, [&] {
    ctbl& tbl = table();
    owner_link_ = std::make_unique<owner_link>(*this);
    // The table gets a plain pointer. owner_link_ is declared before game_ and so is destroyed
    // after it, which keeps the pointer good for as long as the table lives.
    tbl.set_owner(owner_link_.get());
    tbl.Let_kTable(kTable.get());
    CTblBoard& board = Need(tbl.Get_TblBoard());
    board.Let_kBoard(kBoard.get());
    // Label i belongs to square i, the same number the drop handlers pass to SquareAN. Element 0
    // exists since make_windows, so loading starts at 1.
    for (int16_t i = 0; i <= 63; ++i) {
      if (i > 0) kSquareLabel->Load(i);
      Need(board.Get_TblSquare(i)).Let_kBoardSquare(&(*kSquareLabel)[i]);
    }
    for (int16_t i = 0; i <= 7; ++i) {
      if (i > 0) {
        kRankLabel->Load(i);
        kFileLabel->Load(i);
      }
      board.Let_kRankLabel(i, &(*kRankLabel)[i]);
      board.Let_kFileLabel(i, &(*kFileLabel)[i]);
    }
    for (int16_t i = 0; i <= 1; ++i) {
      if (i > 0) kTakenLabel->Load(i);
      Need(tbl.Get_TblTaken()).Let_kTakenLabel(i, &(*kTakenLabel)[i]);
    }
    Need(tbl.Get_TblComments()).Let_kCommentText(kComment.get());
    CTblBox& box = Need(tbl.Get_TblBox());
    box.Let_kBox(kBox.get());
    for (int16_t i = 0; i <= 11; ++i) {
      if (i > 0) kBoxLabel->Load(i);
      box.Let_kBoxSquare(i, &(*kBoxLabel)[i]);
    }
    Need(tbl.Get_TblGrid()).Let_kMoveGrid(kMoveGrid.get());
    // Comes last, so that the game starts out unchanged whatever the steps above did to it.
    game_->Let_Changed(false);
  });
}

void tavrel::init_game() {
  Frame(false, kClass, "init_game", {}, [&] {
    // The game takes over ownership of the file object.
    Need(game_).Initialize(this, std::make_unique<cpgnfile>());
    kMoveGrid->SetRow(0);
    kMoveGrid->SetCol(0);
  });
}

// ---- show, resize, focus ----

void tavrel::UserControl_Show() {
  Let_abstraction_type(atVisual);
  // Needed besides the call above, which returns without drawing when the game is already visual.
  // The test is there because the handlers are wired before the game is made and stay wired after
  // it is released.
  if (game_) table().DrawControl();
}

void tavrel::UserControl_Resize() {
  if (game_) table().DrawControl();
}

// Passes the focus on from the surface to the table picture box.
void tavrel::UserControl_GotFocus() { grid_disengage(); }

void tavrel::Let_abstraction_type(int32_t value) {
  Frame(false, kClass, "Let_abstraction_type", {value}, [&] {
    CGame& game = Need(game_);
    // Setting the same mode again costs no redraw.
    if (game.Get_AbstractionType() == value) return;
    game.Let_AbstractionType(value);
    kTable->SetVisible(true);
    table().DrawControl();
  });
}

void tavrel::grid_disengage() {
  if (!kTable || !kTable->Visible()) return;
  try {
    kTable->SetFocus();
  } catch (const Error&) {
    // The table cannot take the focus (the control disabled or not on screen): it stays where it
    // is.
  }
}

// ---- the table's owner ----

int32_t tavrel::Get_ctlWidth() {
  return Frame(false, kClass, "Get_ctlWidth", {}, int32_t{0},
               [&](int32_t& result) { result = plat::sys::WholeNumber(surface_->Width()); });
}

int32_t tavrel::Get_ctlHeight() {
  return Frame(false, kClass, "Get_ctlHeight", {}, int32_t{0},
               [&](int32_t& result) { result = plat::sys::WholeNumber(surface_->Height()); });
}

void tavrel::ShrinkTable() {
  Frame(false, kClass, "ShrinkTable", {}, [&] {
    ctbl& tbl = table();
    // Takes the size from the table's last layout and leaves the fit to the overload below.
    ShrinkTable(tbl.Get_TableWidth(), tbl.Get_TableHeight());
  });
}

void tavrel::ShrinkTable(float table_width, float table_height) {
  Frame(false, kClass, "ShrinkTable", {}, [&] {
    // Leaves three pixels beyond the table: at 15 twips to the pixel a table 6000 twips wide gets
    // a box of 6045, and MinWidth then reports 6045.
    float width = table_width + 3 * plat::Screen::TwipsPerPixelX();
    float height = table_height + 3 * plat::Screen::TwipsPerPixelY();
    kTable->Move(0, 0.0f, width, height);
    kTable->Refresh();
    MinWidth = plat::sys::WholeNumber(width);
    MinHeight = plat::sys::WholeNumber(height);
  });
}

// ---- trace and release ----

void tavrel::SetTraceLevel(int32_t level) {
  module_state& m = current_module();
  // Set before the two calls below, which are given no level of their own. The level belongs to
  // the module state and not to this control.
  m.TraceLevel = level;
  if (m.TraceObject) m.TraceObject->ApplyLevel();
  if (game_) game_->SetTrace();
}

void tavrel::UserControl_Terminate() {
  current_module().TraceLevel = 0;
  if (!game_) return;
  // Follows the level being set to 0, so the game refreshes its trace flags before it is released.
  game_->SetTrace();
  // Must precede the reset, since it needs the game, and it may still redraw, which the windows
  // allow because they are alive here.
  Let_abstraction_type(atCyber);
  game_.reset();
}

// False without a game, so callers that go on must still check that there is one.
bool tavrel::loading() { return game_ && game_->Get_PGNLoading(); }

}  // namespace tav
