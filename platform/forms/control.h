// The base of every control of the layer: a VB control in twips on a Qt widget.
//
// Geometry is stored as written (twips, single precision) and shown in pixels with the screen's
// twips per pixel, halves to even. Events are std::function members with VB's arguments; an empty
// member means "no handler". A control belongs to a container (a form, picture box, frame or
// control surface); its widget goes with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/services/font.h"
#include "platform/services/vbtypes.h"

class QImage;
class QObject;
class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace plat {

class Container;
class Form;
class Menu;
template <class T>
class ControlArray;
namespace detail {
class ControlEvents;
}

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  // Index within its control array; -1 for a control outside an array.
  int16_t Index() const { return index_; }
  Container* Parent() const { return parent_; }
  // VB's Container property: moves the control (with what is inside it) into another container;
  // its place is then measured in the new container's client area.
  void SetContainer(Container& container);
  // The form the control stands on (itself for a form); null for a control without a form.
  Form* ParentForm() const;

  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& tag) { tag_ = tag; }

  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetLeft(float v);
  void SetWidth(float v);
  void SetHeight(float v);
  // VB Move: the arguments not given keep their values.
  void Move(float left, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // The control's own flag; a disabled container also disables what is inside it.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled itself and every container around it.
  bool EffectivelyEnabled() const;

  OleColor BackColor() const { return back_color_; }
  void SetBackColor(OleColor colour);
  OleColor ForeColor() const { return fore_color_; }
  void SetForeColor(OleColor colour);

  // The control's font object. SetFont shares the given object: later changes made through any
  // holder show here.
  const FontPtr& Font() const { return font_; }
  void SetFont(FontPtr font);

  int16_t DragMode() const { return drag_mode_; }
  void SetDragMode(int16_t mode) { drag_mode_ = mode; }

  // Shows the control's changes at the next paint of its window (they were asked for as they were
  // made); paints nothing at once.
  virtual void Refresh();
  // Gives the control the keyboard focus; Error 5 when it cannot take it (hidden or disabled).
  void SetFocus();
  bool HasFocus() const;

  // The widget that shows the control (null after its container's window went).
  QWidget* Widget() const { return widget_.data(); }

  // A copy of what the control shows in the given rectangle (pixels of its own area); a null
  // image when the control has no window.
  QImage CaptureImage(int left, int top, int width, int height) const;

  // Events.
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseDown;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseUp;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseMove;
  std::function<void(int16_t& key_code, int16_t shift)> KeyDown;
  std::function<void(int16_t& key_code, int16_t shift)> KeyUp;
  std::function<void(int16_t& key_ascii)> KeyPress;
  // A control dropped here by the drag router; x and y in twips of this control.
  std::function<void(Control& source, float x, float y)> DragDrop;

 protected:
  Control(Container* parent, std::string name);

  // Subclasses create their widget and hand it over here (parented to the container's client).
  void SetWidget(QWidget* widget);
  // Gives the widget up, undeleted: a widget whose own call is still under way when its control
  // goes is deleted by the control's subclass once that call has returned.
  QWidget* TakeWidget();
  // The widget that receives mouse and key events (the widget itself unless overridden).
  virtual std::vector<QWidget*> EventWidgets() const;
  // The parent widget for this control's widget: the container's client area, or none.
  QWidget* ParentWidget() const;

  // Apply stored values to the widget.
  virtual void ApplyGeometry();
  virtual void ApplyFont();
  virtual void ApplyColors();
  // Called after the font object changed (also through another holder).
  virtual void FontChanged();
  // The control's geometry changed from code (twips already stored).
  virtual void GeometryChanged() {}
  // The control's own enabled flag changed (a container's does not call this).
  virtual void EnabledChanged() {}

  // Copies the properties that a new control array element takes from its prototype.
  virtual void CopyFrom(const Control& other);

  // The mouse is at x, y (pixels of the control's widget): called before each mouse event is
  // raised.
  virtual void MouseAt(int /*x*/, int /*y*/) {}

  // Whether the mouse events of this control raise Click on a left release (labels, pictures).
  virtual bool ClicksOnRelease() const { return false; }

  // Key handling used by the event filter, after the key preview of the containers.
  virtual bool HandleKeyPress(QKeyEvent* event);
  // Hands a mouse or key event the control has seen to the widget of the control it came to.
  virtual void DeliverEvent(QWidget* widget, QEvent* event);

  // Sets the stored size without touching the widget's pixels beyond the new size (AutoSize).
  void StoreSize(float width, float height);

 private:
  friend class detail::ControlEvents;
  friend class Container;
  friend class DragRouter;
  template <class T>
  friend class ControlArray;

  void SubscribeFont();
  void UnsubscribeFont();

  Container* parent_;
  std::string name_;
  int16_t index_ = -1;
  std::string tag_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  OleColor back_color_ = vbButtonFace;
  OleColor fore_color_ = vbButtonText;
  FontPtr font_;
  int font_subscription_ = 0;
  int16_t drag_mode_ = vbManual;
  QPointer<QWidget> widget_;
  detail::ControlEvents* events_ = nullptr;
  bool in_double_click_ = false;
};

// A control that holds other controls: its children are placed in its client area.
class Container : public Control {
 public:
  ~Container() override;

  // Size of the client area in twips.
  virtual float ScaleWidth() const;
  virtual float ScaleHeight() const;

  // Key preview: the container sees every key of the controls inside it before they do, without
  // consuming it (unless its handler sets the key to 0).
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }

  // The controls directly inside, in creation order.
  const std::vector<Control*>& Children() const { return children_; }
  // A control inside (at any depth) by name and array index (-1: not in an array); null if none.
  Control* Find(const std::string& name, int16_t index = -1) const;
  template <class T>
  T* Find(const std::string& name, int16_t index = -1) const {
    return dynamic_cast<T*>(Find(name, index));
  }

  // The widget that the children's widgets are placed in, and the pixel offset of the client area.
  virtual QWidget* ClientWidget() const { return Widget(); }
  virtual int ClientOffsetX() const { return 0; }
  virtual int ClientOffsetY() const { return 0; }

  // Shows a menu of this form or control surface as a pop-up at the mouse pointer; the chosen
  // entry's Click runs before this returns.
  void PopupMenu(Menu& menu);

  std::function<void()> Resize;

 protected:
  using Control::Control;
  void ResizeChildrenGeometry();

 private:
  friend class Control;
  void AddChild(Control* c) { children_.push_back(c); }
  void RemoveChild(Control* c);

  std::vector<Control*> children_;
  bool key_preview_ = false;
};

}  // namespace plat
