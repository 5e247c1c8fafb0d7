// A form: a top-level window holding controls, with VB's load, show (modal or modeless), hide and
// unload. Geometry in twips: Left/Top/Width/Height of the window; ScaleWidth/ScaleHeight of the
// inner area below the menu bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QSize>

#include "platform/forms/control.h"

class QEventLoop;
class QMenuBar;
class QScrollArea;

namespace plat {

class CommandButton;
namespace detail {
class FormWidget;
}

// Form border styles.
constexpr int16_t vbSizable = 2;
constexpr int16_t vbFixedDialog = 3;
constexpr int16_t vbFixedToolWindow = 4;

class Form : public Container {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  int16_t BorderStyle() const { return border_style_; }
  void SetBorderStyle(int16_t style);
  bool ControlBox() const { return control_box_; }
  void SetControlBox(bool value);
  bool MinButton() const { return min_button_; }
  void SetMinButton(bool value);
  bool MaxButton() const { return max_button_; }
  void SetMaxButton(bool value);
  bool ShowInTaskbar() const { return show_in_taskbar_; }
  void SetShowInTaskbar(bool value);

  int16_t WindowState() const;
  void SetWindowState(int16_t state);

  int16_t MousePointer() const { return mouse_pointer_; }
  void SetMousePointer(int16_t pointer);

  float ScaleWidth() const override;
  float ScaleHeight() const override;

  // Raises Load once until the next Unload.
  void Load();
  bool Loaded() const { return loaded_; }
  // Loads and shows the form. Modal: returns when the form is hidden or unloaded (a test script,
  // when installed, handles the form instead of a user).
  void Show(int16_t style = vbModeless);
  void Hide();
  // QueryUnload (vbFormCode), then Unload; either may cancel. Hides the form and marks it unloaded.
  // The controls keep their state (VB would make them anew from the design): a form that is
  // loaded again after an unload is best made as a new object.
  void Unload();
  bool Modal() const { return modal_; }

  void SetVisible(bool visible) override;

  // The buttons that Enter and Esc press (set through CommandButton::SetDefault / SetCancel).
  CommandButton* DefaultButton() const { return default_button_; }
  CommandButton* CancelButton() const { return cancel_button_; }

  // The size in twips of what the inner area holds. Larger than the inner area in either
  // direction, it gives the inner area scroll bars to reach the rest; 0 by 0 (at first) none.
  void SetScrollArea(float width, float height);
  // The breadth of a scroll bar, twips.
  float ScrollBarSize() const;

  QWidget* ClientWidget() const override;
  // The form's menu bar (created with the first menu of the form).
  QMenuBar* MenuBar();
  void UpdateMenuBar();

  std::function<void()> FormLoad;  // VB's Form_Load
  std::function<void(int16_t& cancel)> FormUnload;
  std::function<void(int16_t& cancel, int16_t unload_mode)> QueryUnload;
  std::function<void()> Activate;

 protected:
  void ApplyGeometry() override;
  void ApplyColors() override;

 private:
  friend class detail::FormWidget;
  friend class CommandButton;

  void ApplyWindowFlags();
  // The user closed the window (close box, system command): true when it may close.
  bool UserClose();
  void WindowResized();
  void WindowStateChanged();
  void WindowMoved();
  void LayoutClient();
  void SizeScrolled();
  bool UnloadWith(int16_t mode);

  std::string caption_;
  int16_t border_style_ = vbSizable;
  bool control_box_ = true;
  bool min_button_ = true;
  bool max_button_ = true;
  bool show_in_taskbar_ = true;
  int16_t mouse_pointer_ = 0;
  bool loaded_ = false;
  bool modal_ = false;
  bool applying_geometry_ = false;
  QEventLoop* modal_loop_ = nullptr;
  detail::FormWidget* window_ = nullptr;
  QWidget* client_ = nullptr;
  // Made with the first scroll area set: it then holds the client widget.
  QScrollArea* scroll_ = nullptr;
  QSize scrolled_;  // pixels
  QMenuBar* menu_bar_ = nullptr;
  CommandButton* default_button_ = nullptr;
  CommandButton* cancel_button_ = nullptr;
};

// The hook through which a test handles modal forms and pop-up menus (see platform/testing).
class FormScript {
 public:
  virtual ~FormScript() = default;
  // The form is loaded and counts as shown; the script sets its controls and presses a button.
  virtual void ShowModal(Form& form) = 0;
  // The entry to run, or null to dismiss the menu.
  virtual Menu* PopupMenu(Menu& menu) = 0;
};

void InstallFormScript(FormScript* script);
FormScript* InstalledFormScript();

}  // namespace plat
