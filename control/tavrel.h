// The chess game control: its surface and child windows, its game, and the handling of every drop
// of a man, key, click and pop-up menu command on them, which it passes to the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "game/CGame.h"
#include "game/cmovelist.h"
#include "platform/forms/controlarray.h"
#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/menu.h"
#include "view/ctbl.h"
#include "view/ctblowner.h"

namespace plat {
class Label;
class PictureBox;
class UserControl;
namespace com {
class IPropertyBag;
}
}  // namespace plat

namespace tav {

class CGame;
class CTblBoard;
class CTblBox;
class CTblCaptured;
class CTblComments;
class CTblGrid;

class tavrel {
 public:
  tavrel();
  // A control placed in a host container; without one its surface is a window of its own.
  explicit tavrel(plat::Container* host);
  ~tavrel();
  tavrel(const tavrel&) = delete;
  tavrel& operator=(const tavrel&) = delete;

  // Sets the module's trace level and refreshes the trace object and every trace flag.
  void SetTraceLevel(int32_t level);

  // ---- Life cycle ----
  // For the table (its owner interface): the control's size in whole twips, and the fit of kTable
  // after each layout.
  int32_t Get_ctlWidth();
  int32_t Get_ctlHeight();
  void ShrinkTable();
  // The fit of kTable for a table of the given size in twips.
  void ShrinkTable(float table_width, float table_height);

  // ---- Keyboard, move-grid and comment-box input ----
  bool Get_CommentEditing() const { return CommentEditing; }

  // ---- Pop-up menus ----
  int32_t Get_MenuRow() const { return MenuRow; }
  int32_t Get_MenuCol() const { return MenuCol; }

  // ---- The child windows ----
  plat::UserControl& surface() { return *surface_; }
  plat::TextBox& Get_kComment() { return *kComment; }
  plat::FlexGrid& Get_kMoveGrid() { return *kMoveGrid; }
  plat::PictureBox& Get_kTable() { return *kTable; }
  plat::PictureBox& Get_kBox() { return *kBox; }
  plat::PictureBox& Get_kBoard() { return *kBoard; }
  plat::ControlArray<plat::Label>& Get_kBoxLabel() { return *kBoxLabel; }
  plat::ControlArray<plat::Label>& Get_kSquareLabel() { return *kSquareLabel; }
  plat::ControlArray<plat::Label>& Get_kFileLabel() { return *kFileLabel; }
  plat::ControlArray<plat::Label>& Get_kRankLabel() { return *kRankLabel; }
  plat::ControlArray<plat::Label>& Get_kTakenLabel() { return *kTakenLabel; }
  plat::Label& Get_kWorkLabel() { return *kWorkLabel; }
  plat::Menu& Get_popM1() { return *popM1; }

  std::string Get_HelpFile() const { return help_file_; }

  // ==== Public interface and persistence (the dual interface _tavrel and the property bag) ====
  // Defined in control/tavrel_interface.cpp. Every member catches its own errors; a write that
  // fails at one step skips the rest, the notice to the container included.
  void Test1();
  void Test2();
  void Test3();
  CTblCaptured* Get_Captured();
  CTblComments* Get_Comments();
  CTblGrid* Get_MoveList();
  CGame* Get_Game();
  CTblBoard* Get_Board();
  CTblBox* Get_Chessbox();
  // Major, minor and revision of the control library, as "1.0.1".
  std::string Get_Version();
  std::string Get_ChessFontName();
  // Takes the face only when the font system offers it (the probe on kWorkLabel).
  void Let_ChessFontName(std::string& name);
  std::string Get_ChessFontString();
  void Let_ChessFontString(std::string& text);
  int32_t Get_MinWidth() const { return MinWidth; }
  int32_t Get_MinHeight() const { return MinHeight; }
  bool Get_Enabled();
  void Let_Enabled(bool value);
  uint32_t Get_HighlightColor();
  void Let_HighlightColor(uint32_t colour);
  uint32_t Get_BoardColor();
  void Let_BoardColor(uint32_t colour);
  uint32_t Get_LabelColor();
  void Let_LabelColor(uint32_t colour);
  uint32_t Get_BackColor();
  void Let_BackColor(uint32_t colour);

  // The container's property bag: a new instance, a load, a save.
  void InitProperties();
  void ReadProperties(plat::com::IPropertyBag& bag);
  void WriteProperties(plat::com::IPropertyBag& bag);

  // The parts of the control's body that the public interface reaches; the body binds them when it
  // has made its game and child windows.
  struct public_parts {
    CGame* game = nullptr;
    plat::UserControl* surface = nullptr;  // the control's own surface
    plat::PictureBox* kTable = nullptr;
    plat::Label* kWorkLabel = nullptr;  // the hidden probe for font names
  };
  void bind_parts(const public_parts& parts) { public_ = parts; }
  const public_parts& bound_parts() const { return public_; }

  // The notice that a persisted property changed (the component object passes it to the
  // container).
  std::function<void(const std::string& name)> property_hook;
  // The event BoardChanged with its four texts by reference; the drag and drop of men raises it,
  // the component object passes it to the hosts' sinks.
  std::function<void(std::string& szSourceSquare, std::string& szSourceMan,
                     std::string& szTargetSquare, std::string& szTargetMan)>
      BoardChanged;
  // Set by the component object that keeps the control: runs each handler of the control's windows
  // with the control held until it returns (a control that is ending runs none), and tells whether
  // the control's last reference has gone meanwhile. A control without them runs its handlers
  // directly.
  std::function<void(const std::function<void()>& handler)> hold_hook;
  std::function<bool()> released_hook;

 private:
  void PropertyChanged(const std::string& name);
  public_parts public_;
  // The table picture box's size as the layout last published it (ShrinkTable).
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  // ==== end of the public interface ====

 private:
  void UserControl_Initialize();
  void UserControl_Terminate();
  void init_debug();
  void make_windows(plat::Container* host);
  void make_menus();
  void wire_events();
  // A handler of the control's windows as it is wired: run through Hold.
  template <class Handler>
  auto held(Handler handler) {
    return [this, handler](auto&&... args) {
      run_held([&] { handler(std::forward<decltype(args)>(args)...); });
    };
  }
  void run_held(const std::function<void()>& handler);
  // Whether the control's last reference went while its handler ran the event loop: the handler
  // stops there and touches the game no more.
  bool released() const { return released_hook && released_hook(); }
  void UserControl_Show();
  void UserControl_Resize();
  void UserControl_GotFocus();
  void init_game_table();
  void init_game();
  void Let_abstraction_type(int32_t value);
  void grid_disengage();
  ctbl& table();
  // Whether the game is loading a file: the control then takes no drop, key, click or command.
  bool loading();

  // Drag and drop.
  void dragdrop_onboard(int32_t target_index, plat::Control& source);
  void dragdrop_offboard(plat::Control& source);
  // Hands a drop to the game; a set-up edit that changes the board marks the game changed.
  void man_moved(std::string& source_square, std::string& source_man, std::string& target_square,
                 std::string& target_man);

  // Keyboard, move grid and comment box.
  void UserControl_KeyDown(int16_t& key_code, int16_t shift);
  void kMoveGrid_Click();
  void kMoveGrid_DblClick();
  void kMoveGrid_GotFocus();
  void kComment_GotFocus();
  void kComment_KeyPress(int16_t& key_ascii);
  void kComment_Change();
  void kComment_LostFocus();
  // The current game line's move list, or null when the game has no current line.
  cmovelist* current_move_list();

  // Pop-up menus.
  void kMoveGrid_MouseDown(int16_t button, int16_t shift, float x, float y);
  void kTable_MouseUp(int16_t button, int16_t shift, float x, float y);
  void popG1IV_Click();
  void popG1EO_Click();
  void popG1DE_Click();
  void popG1DV_Click();
  void set_result_from_menu(const char* proc, const std::string& result);
  void popG1ET_Click();
  void popM1W_Click();
  void popM1L_Click();
  void popM1S_Click();
  void popM1C_Click();
  void popM1F_Click();
  // Runs a set-up change of the current line's board; a change of the board marks the game changed.
  void board_edit(const std::function<void()>& edit);

  std::string help_file_;

  // Child windows (the surface first: everything else stands on it and goes before it).
  std::unique_ptr<plat::UserControl> surface_;
  std::unique_ptr<plat::TextBox> kComment;
  std::unique_ptr<plat::FlexGrid> kMoveGrid;
  std::unique_ptr<plat::PictureBox> kTable;
  std::unique_ptr<plat::PictureBox> kBox;
  std::unique_ptr<plat::ControlArray<plat::Label>> kBoxLabel;
  std::unique_ptr<plat::PictureBox> kBoard;
  std::unique_ptr<plat::ControlArray<plat::Label>> kSquareLabel;
  std::unique_ptr<plat::ControlArray<plat::Label>> kFileLabel;
  std::unique_ptr<plat::ControlArray<plat::Label>> kRankLabel;
  std::unique_ptr<plat::ControlArray<plat::Label>> kTakenLabel;
  std::unique_ptr<plat::Label> kWorkLabel;
  std::unique_ptr<plat::Menu> popM1;
  plat::Menu* popM1W = nullptr;
  plat::Menu* popM1L = nullptr;
  plat::Menu* popM1S = nullptr;
  plat::Menu* popM1L2 = nullptr;
  plat::Menu* popM1C = nullptr;
  plat::Menu* popM1L1 = nullptr;
  plat::Menu* popM1F = nullptr;
  std::unique_ptr<plat::Menu> popG1;
  plat::Menu* popG1IV = nullptr;
  plat::Menu* popG1EO = nullptr;
  plat::Menu* popG1DE = nullptr;
  plat::Menu* popG1DV = nullptr;
  plat::Menu* popG1TG = nullptr;
  plat::Menu* popG1TGW = nullptr;
  plat::Menu* popG1TGB = nullptr;
  plat::Menu* popG1TGD = nullptr;
  plat::Menu* popG1TGA = nullptr;
  plat::Menu* popG1ET = nullptr;
  std::vector<std::unique_ptr<plat::Menu>> menu_entries_;

  // The game, released at Terminate, before the windows it draws into; the table reaches the
  // control through the owner link.
  std::unique_ptr<ctblowner> owner_link_;
  std::unique_ptr<CGame> game_;
  bool CommentEditing = false;
  int32_t MenuRow = 0;
  int32_t MenuCol = 0;
};

}  // namespace tav
