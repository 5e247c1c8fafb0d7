// Scripted answers for the services of the layer, for tests. While a Script lives it answers every
// message box, modal form, pop-up menu, file and colour dialog and help request in place of a
// user, and records what was asked. Production code calls the services the same way.
//
//   plat::test::Script script;
//   script.AnswerMsgBox(plat::vbYes);
//   script.OnModal([](plat::Form& f) { ...set controls...;
//   f.Find<CommandButton>("kDoneButton")->SetValue(true); });
//   ... run the code ...
//   EXPECT_EQ(script.MsgBoxes()[0].text, "Delete the 'Event' tag?\r\nAre you sure?");
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/services/commondialog.h"
#include "platform/services/script.h"

namespace plat::test {

struct MsgBoxCall {
  std::string text;
  int32_t buttons = 0;
  std::string title;
  int32_t answer = 0;
};

struct FileDialogCall {
  std::string title;
  std::string init_dir;
  std::string default_ext;
  std::string file_name;
};

struct PopupCall {
  std::string menu;  // name of the menu shown
  std::vector<std::string>
      entries;         // visible entries' captions ("&" removed), sub-entries as "Parent/Entry"
  std::string picked;  // caption of the entry run; "" when dismissed
};

struct HelpCall {
  std::string file;
  int32_t command = 0;
  int32_t data = 0;
};

class Script : public ServiceScript, public FormScript {
 public:
  Script();
  ~Script() override;
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Message boxes: answers are used in the order queued; a box without a queued answer gets its
  // default button's answer and counts as unanswered.
  void AnswerMsgBox(int32_t answer);
  const std::vector<MsgBoxCall>& MsgBoxes() const { return msgboxes_; }

  // Modal forms: each handler takes the next form shown modally (already loaded). It sets the
  // form's controls and presses a button; a form it leaves shown is hidden afterwards.
  void OnModal(std::function<void(Form&)> handler);
  const std::vector<std::string>& ModalForms() const { return modal_forms_; }

  // Pop-up menus: the next menu shown runs the visible entry of that caption ("&" ignored) or
  // name; "" dismisses it.
  void PickMenuEntry(const std::string& caption_or_name);
  const std::vector<PopupCall>& Popups() const { return popups_; }

  // The open-file dialog returns the path, or is cancelled.
  void AnswerOpen(const std::string& path);
  void CancelOpen();
  const std::vector<FileDialogCall>& OpenDialogs() const { return open_dialogs_; }

  // The colour dialog returns the colour, or is cancelled.
  void AnswerColor(OleColor colour);
  void CancelColor();
  const std::vector<std::string>& ColorDialogs() const { return color_dialogs_; }

  const std::vector<HelpCall>& HelpRequests() const { return help_; }

  // Requests that found no queued answer (message boxes, modal forms, menus, dialogs).
  int32_t Unanswered() const { return unanswered_; }
  // Every queued answer has been used.
  bool AllUsed() const {
    return msgbox_answers_.empty() && modal_handlers_.empty() && menu_picks_.empty() &&
           open_answers_.empty() && color_answers_.empty();
  }

  // ServiceScript and FormScript.
  int32_t MsgBox(const std::string& text, int32_t buttons, const std::string& title) override;
  bool ShowOpen(CommonDialog& dialog) override;
  bool ShowColor(CommonDialog& dialog) override;
  void WinHelp(const std::string& file, int32_t command, int32_t data) override;
  void ShowModal(Form& form) override;
  Menu* PopupMenu(Menu& menu) override;

 private:
  ServiceScript* previous_services_;
  FormScript* previous_forms_;
  std::deque<int32_t> msgbox_answers_;
  std::vector<MsgBoxCall> msgboxes_;
  std::deque<std::function<void(Form&)>> modal_handlers_;
  std::vector<std::string> modal_forms_;
  std::deque<std::string> menu_picks_;
  std::vector<PopupCall> popups_;
  std::deque<std::optional<std::string>> open_answers_;
  std::vector<FileDialogCall> open_dialogs_;
  std::deque<std::optional<OleColor>> color_answers_;
  std::vector<std::string> color_dialogs_;
  std::vector<HelpCall> help_;
  int32_t unanswered_ = 0;
};

// Driving controls as a user does, through the same Qt events a user's input makes.
// Keys go to the control's widget (key preview and KeyPress filters apply).
void SendKey(Control& control, int qt_key, const std::string& text = "",
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types each character of `text` as a key press.
void TypeText(Control& control, const std::string& text);
// Mouse press and release at x, y (twips of the control).
void MouseClick(Control& control, float x, float y, Qt::MouseButton button = Qt::LeftButton);
void MouseDoubleClick(Control& control, float x, float y);
// Presses the left button on `source`, moves past the drag threshold and releases over `target`
// at x, y (twips of the target); both must stand on shown windows.
void DragTo(Control& source, Control& target, float x, float y);

}  // namespace plat::test
