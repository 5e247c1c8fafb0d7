#include "platform/forms/control.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/dragrouter.h"
#include "platform/forms/form.h"
#include "platform/forms/keys.h"
#include "platform/services/screen.h"

namespace plat {

namespace detail {

constexpr const char* kControlProperty = "plat_control";

// Translates the Qt events of a control's widgets into the control's VB events.
class ControlEvents : public QObject {
 public:
  // While a control goes, its widgets (and those inside) raise no VB events.
  static inline int destroying = 0;
  std::vector<QPointer<QWidget>> watched;

  explicit ControlEvents(Control* control) : control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (!w || destroying > 0) return false;
    QPointer<QWidget> alive(w);    // a handler may unload the form the widget stands on
    QPointer<QObject> self(this);  // or delete the control, and this filter with it
    if (IsMouse(event->type()) && !control_->EffectivelyEnabled()) {
      PassToEnabledContainer(static_cast<QMouseEvent*>(event));
      event->accept();
      return true;
    }
    bool done;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        done = OnMousePress(w, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseMove: done = OnMouseMove(w, static_cast<QMouseEvent*>(event)); break;
      case QEvent::MouseButtonRelease:
        done = OnMouseRelease(w, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonDblClick:
        done = OnMouseDouble(w, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::KeyPress: done = OnKeyPress(static_cast<QKeyEvent*>(event)); break;
      case QEvent::KeyRelease: done = OnKeyRelease(static_cast<QKeyEvent*>(event)); break;
      case QEvent::FocusIn:
        if (control_->GotFocus) control_->GotFocus();
        return false;
      case QEvent::FocusOut:
        if (control_->LostFocus) control_->LostFocus();
        return false;
      default: return false;
    }
    // Mouse and key events belong to the control that gets them, as in VB: its widget handles
    // them here and they never travel on to the containers around it (whose key preview has seen
    // the key already).
    if (!done && alive && self) control_->DeliverEvent(alive.data(), event);
    event->accept();
    return true;
  }

 private:
  static bool IsMouse(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  }

  // A disabled control takes no mouse input: the event goes to the nearest container around it
  // that is enabled, at the same place on the screen, as if the control were not there.
  void PassToEnabledContainer(QMouseEvent* e) {
    Container* target = control_->Parent();
    while (target && !target->EffectivelyEnabled()) target = target->Parent();
    if (!target) return;
    std::vector<QWidget*> widgets = target->EventWidgets();
    QWidget* tw = nullptr;
    for (QWidget* candidate : widgets) {
      if (!candidate) continue;
      if (!tw) tw = candidate;
      if (candidate->rect().contains(candidate->mapFromGlobal(e->globalPosition()).toPoint())) {
        tw = candidate;
        break;
      }
    }
    if (!tw) return;
    QMouseEvent passed(e->type(), tw->mapFromGlobal(e->globalPosition()), e->globalPosition(),
                       e->button(), e->buttons(), e->modifiers());
    QCoreApplication::sendEvent(tw, &passed);
  }

  void TwipsOf(QWidget* w, QPointF local, float& x, float& y) {
    QWidget* own = control_->Widget();
    QPointF p = (own && w != own) ? QPointF(w->mapTo(own, local.toPoint())) : local;
    control_->MouseAt(static_cast<int>(p.x()), static_cast<int>(p.y()));
    x = PixelsToTwipsX(static_cast<int>(p.x()));
    y = PixelsToTwipsY(static_cast<int>(p.y()));
  }

  bool OnMousePress(QWidget* w, QMouseEvent* e) {
    int16_t button = VbButton(e->button());
    if (button == vbLeftButton && control_->DragMode() == vbAutomatic) {
      DragRouter::Instance().Press(*control_, e->globalPosition().toPoint());
      return true;
    }
    float x, y;
    TwipsOf(w, e->position(), x, y);
    QPointer<QObject> alive(this);
    if (control_->MouseDown) control_->MouseDown(button, VbShift(e->modifiers()), x, y);
    return !alive;
  }

  bool OnMouseMove(QWidget* w, QMouseEvent* e) {
    DragRouter& router = DragRouter::Instance();
    if (router.Active()) {
      router.Move(e->globalPosition().toPoint());
      return true;
    }
    float x, y;
    TwipsOf(w, e->position(), x, y);
    if (control_->MouseMove)
      control_->MouseMove(VbButtons(e->buttons()), VbShift(e->modifiers()), x, y);
    return false;
  }

  bool OnMouseRelease(QWidget* w, QMouseEvent* e) {
    DragRouter& router = DragRouter::Instance();
    if (router.Active() && e->button() == Qt::LeftButton) {
      router.Release(e->globalPosition().toPoint());
      return true;
    }
    int16_t button = VbButton(e->button());
    float x, y;
    TwipsOf(w, e->position(), x, y);
    QPointer<QObject> alive(this);
    bool was_double = control_->in_double_click_;
    control_->in_double_click_ = false;
    if (control_->MouseUp) control_->MouseUp(button, VbShift(e->modifiers()), x, y);
    if (!alive) return true;
    if (control_->ClicksOnRelease() && button == vbLeftButton && !was_double &&
        w->rect().contains(e->position().toPoint()) && control_->Click)
      control_->Click();
    return !alive;
  }

  bool OnMouseDouble(QWidget* w, QMouseEvent* e) {
    if (control_->DragMode() == vbAutomatic && e->button() == Qt::LeftButton) return true;
    float x, y;
    TwipsOf(w, e->position(), x, y);
    control_->in_double_click_ = true;
    if (e->button() == Qt::LeftButton && control_->DblClick) {
      QPointer<QObject> alive(this);
      control_->DblClick();
      if (!alive) return true;
    }
    return false;
  }

  // The containers with key preview around the control, outermost first.
  std::vector<Container*> Previewers() {
    std::vector<Container*> out;
    for (Container* c = control_->Parent(); c; c = c->Parent())
      if (c->KeyPreview()) out.push_back(c);
    std::reverse(out.begin(), out.end());
    return out;
  }

  // Enter presses the form's default button and Esc its cancel button, unless the key belongs to
  // the control (a focused command button, a multi-line text box).
  bool DefaultKeys(QKeyEvent* e) {
    bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    bool esc = e->key() == Qt::Key_Escape;
    if (!enter && !esc) return false;
    Form* form = control_->ParentForm();
    if (!form) return false;
    if (enter && dynamic_cast<CommandButton*>(control_)) return false;
    if (auto* t = dynamic_cast<TextBox*>(control_); t && t->MultiLine() && enter) return false;
    CommandButton* b = enter ? form->DefaultButton() : form->CancelButton();
    if (!b || !b->Visible() || !b->EffectivelyEnabled()) return false;
    b->SetValue(true);
    return true;
  }

  bool OnKeyPress(QKeyEvent* e) {
    if (DefaultKeys(e)) return true;
    QPointer<QObject> alive(this);
    int16_t code = VbKeyCode(e->key());
    int16_t shift = VbShift(e->modifiers());
    if (code != 0) {
      for (Container* c : Previewers()) {
        if (c->KeyDown) c->KeyDown(code, shift);
        if (!alive) return true;
        if (code == 0) return true;
      }
      if (control_->KeyDown) control_->KeyDown(code, shift);
      if (!alive) return true;
      if (code == 0) return true;
    }
    int16_t ascii = VbKeyAscii(e);
    if (ascii != 0) {
      int16_t original = ascii;
      for (Container* c : Previewers()) {
        if (c->KeyPress) c->KeyPress(ascii);
        if (!alive) return true;
        if (ascii == 0) return true;
      }
      if (control_->KeyPress) control_->KeyPress(ascii);
      if (!alive) return true;
      if (ascii == 0) return true;
      if (ascii != original) {
        QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(),
                           QString(QChar(static_cast<char16_t>(ascii))));
        return control_->HandleKeyPress(&replaced);
      }
    }
    return control_->HandleKeyPress(e);
  }

  bool OnKeyRelease(QKeyEvent* e) {
    int16_t code = VbKeyCode(e->key());
    if (code == 0) return false;
    int16_t shift = VbShift(e->modifiers());
    QPointer<QObject> alive(this);
    for (Container* c : Previewers()) {
      if (c->KeyUp) c->KeyUp(code, shift);
      if (!alive || code == 0) return true;
    }
    if (control_->KeyUp) control_->KeyUp(code, shift);
    return !alive || code == 0;
  }

  Control* control_;
};

}  // namespace detail

Control* ControlOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(detail::kControlProperty);
    if (v.isValid()) return reinterpret_cast<Control*>(v.value<quintptr>());
  }
  return nullptr;
}

Control::Control(Container* parent, std::string name) : parent_(parent), name_(std::move(name)) {
  font_ = Font::New();
  SubscribeFont();
  if (parent_) parent_->AddChild(this);
}

Control::~Control() {
  ++detail::ControlEvents::destroying;
  DragRouter::Instance().Forget(*this);
  UnsubscribeFont();
  if (parent_) parent_->RemoveChild(this);
  if (events_)
    for (auto& ew : events_->watched)
      if (ew) ew->removeEventFilter(events_);
  if (QWidget* w = widget_.data()) {
    w->setProperty(detail::kControlProperty, QVariant());
    delete w;
  }
  delete events_;
  --detail::ControlEvents::destroying;
}

void Control::SetContainer(Container& container) {
  for (const Control* c = &container; c; c = c->parent_)
    if (c == this) throw Error(5, "Invalid procedure call or argument");
  if (parent_) parent_->RemoveChild(this);
  parent_ = &container;
  parent_->AddChild(this);
  if (QWidget* w = Widget()) {
    w->setParent(parent_->ClientWidget());
    ApplyGeometry();
    w->setVisible(visible_);
  }
}

Form* Control::ParentForm() const {
  for (const Control* c = this; c; c = c->parent_)
    if (auto* f = dynamic_cast<const Form*>(c)) return const_cast<Form*>(f);
  return nullptr;
}

void Control::SetLeft(float v) {
  left_ = v;
  ApplyGeometry();
  GeometryChanged();
}
void Control::SetWidth(float v) {
  if (v < 0) throw Error(380, "Invalid property value");
  width_ = v;
  ApplyGeometry();
  GeometryChanged();
}
void Control::SetHeight(float v) {
  if (v < 0) throw Error(380, "Invalid property value");
  height_ = v;
  ApplyGeometry();
  GeometryChanged();
}

void Control::Move(float left, std::optional<float> top, std::optional<float> width,
                   std::optional<float> height) {
  if ((width && *width < 0) || (height && *height < 0)) throw Error(380, "Invalid property value");
  left_ = left;
  if (top) top_ = *top;
  if (width) width_ = *width;
  if (height) height_ = *height;
  ApplyGeometry();
  GeometryChanged();
}

void Control::StoreSize(float width, float height) {
  width_ = width;
  height_ = height;
  ApplyGeometry();
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  if (QWidget* w = Widget()) w->setVisible(visible);
}

void Control::SetEnabled(bool enabled) {
  const bool changed = enabled != enabled_;
  enabled_ = enabled;
  QWidget* w = Widget();
  if (!w) return;
  if (!enabled) {
    // A control that loses the focus by being disabled hands it to its nearest container that can
    // hold it, not to the next control in the focus order (which could be a text box that then
    // takes every key). Without such a container the toolkit moves the focus on as usual.
    QWidget* focused = w->window() ? w->window()->focusWidget() : nullptr;
    if (focused && (focused == w || w->isAncestorOf(focused))) {
      for (Control* c = parent_; c; c = c->parent_) {
        QWidget* cw = c->Widget();
        if (cw && c->EffectivelyEnabled() && cw->isVisible() &&
            (cw->focusPolicy() & Qt::ClickFocus)) {
          cw->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
  }
  w->setEnabled(enabled);
  if (changed) EnabledChanged();
}

bool Control::EffectivelyEnabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void Control::SetBackColor(OleColor colour) {
  back_color_ = colour;
  ApplyColors();
}

void Control::SetForeColor(OleColor colour) {
  fore_color_ = colour;
  ApplyColors();
}

void Control::SetFont(FontPtr font) {
  if (!font) throw Error(91, "Object variable not set");
  UnsubscribeFont();
  font_ = std::move(font);
  SubscribeFont();
  FontChanged();
}

void Control::SubscribeFont() {
  font_subscription_ = font_->Subscribe([this] { FontChanged(); });
}

void Control::UnsubscribeFont() {
  if (font_ && font_subscription_) font_->Unsubscribe(font_subscription_);
  font_subscription_ = 0;
}

void Control::FontChanged() { ApplyFont(); }

// Every write that changes what a control shows asks for a paint of what it changed; the toolkit
// paints all that was asked for at once when the events run (DoEvents, the event loop). A Refresh
// therefore asks for nothing more and paints nothing at once: painting the whole control here would
// paint again what did not change, at every call.
void Control::Refresh() {}

void Control::SetFocus() {
  QWidget* w = Widget();
  if (!w || !visible_ || !EffectivelyEnabled() || !w->window() || !w->window()->isVisible())
    throw Error(5, "Invalid procedure call or argument");
  QWidget* target = w->focusProxy() ? w->focusProxy() : w;
  if (!w->window()->isActiveWindow()) QApplication::setActiveWindow(w->window());
  target->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const {
  QWidget* w = Widget();
  if (!w) return false;
  QWidget* f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

void Control::SetWidget(QWidget* widget) {
  widget_ = widget;
  widget->setProperty(detail::kControlProperty,
                      QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  events_ = new detail::ControlEvents(this);
  for (QWidget* ew : EventWidgets()) {
    ew->installEventFilter(events_);
    events_->watched.emplace_back(ew);
  }
  widget->setAutoFillBackground(false);
  ApplyFont();
  ApplyColors();
  ApplyGeometry();
  widget->setVisible(visible_);
  widget->setEnabled(enabled_);
}

QWidget* Control::TakeWidget() {
  QWidget* w = widget_.data();
  if (w) w->setProperty(detail::kControlProperty, QVariant());
  widget_ = nullptr;
  return w;
}

std::vector<QWidget*> Control::EventWidgets() const { return {Widget()}; }

QWidget* Control::ParentWidget() const { return parent_ ? parent_->ClientWidget() : nullptr; }

void Control::ApplyGeometry() {
  QWidget* w = Widget();
  if (!w) return;
  const int ox = parent_ ? parent_->ClientOffsetX() : 0;
  const int oy = parent_ ? parent_->ClientOffsetY() : 0;
  // The screen's scale asked once for each axis.
  const double per_x = Screen::TwipsPerPixelX();
  const double per_y = Screen::TwipsPerPixelY();
  const QRect rect(ox + TwipsToPixels(left_, per_x), oy + TwipsToPixels(top_, per_y),
                   TwipsToPixels(width_, per_x), TwipsToPixels(height_, per_y));
  // A widget placed before that stands there already is left alone: the toolkit would change
  // nothing, and a layout redone with the same sizes (every load does one) costs no events.
  if (w->geometry() == rect && w->testAttribute(Qt::WA_Moved) && w->testAttribute(Qt::WA_Resized))
    return;
  w->setGeometry(rect);
}

void Control::ApplyFont() {
  if (QWidget* w = Widget()) {
    w->setFont(font_->ToQFont());
    w->update();
  }
}

void Control::ApplyColors() {
  QWidget* w = Widget();
  if (!w) return;
  QPalette p = w->palette();
  // The back colour holds in every state; the fore colour only while the control is enabled: a
  // disabled control writes its texts in the system's grey, as Windows draws them.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, ToQColor(back_color_));
    p.setColor(group, QPalette::Base, ToQColor(back_color_));
    p.setColor(group, QPalette::Button, ToQColor(back_color_));
  }
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::WindowText, ToQColor(fore_color_));
    p.setColor(group, QPalette::Text, ToQColor(fore_color_));
    p.setColor(group, QPalette::ButtonText, ToQColor(fore_color_));
  }
  const QColor gray_text(128, 128, 128);
  p.setColor(QPalette::Disabled, QPalette::WindowText, gray_text);
  p.setColor(QPalette::Disabled, QPalette::Text, gray_text);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, gray_text);
  p.setColor(QPalette::Disabled, QPalette::Light, QColor(255, 255, 255));
  w->setPalette(p);
  w->update();
}

void Control::CopyFrom(const Control& other) {
  tag_ = other.tag_;
  left_ = other.left_;
  top_ = other.top_;
  width_ = other.width_;
  height_ = other.height_;
  enabled_ = other.enabled_;
  back_color_ = other.back_color_;
  fore_color_ = other.fore_color_;
  drag_mode_ = other.drag_mode_;
  Click = other.Click;
  DblClick = other.DblClick;
  GotFocus = other.GotFocus;
  LostFocus = other.LostFocus;
  MouseDown = other.MouseDown;
  MouseUp = other.MouseUp;
  MouseMove = other.MouseMove;
  KeyDown = other.KeyDown;
  KeyUp = other.KeyUp;
  KeyPress = other.KeyPress;
  DragDrop = other.DragDrop;
  UnsubscribeFont();
  font_ = other.font_->Clone();
  SubscribeFont();
  if (QWidget* w = Widget()) w->setEnabled(enabled_);
  ApplyColors();
  FontChanged();
  ApplyGeometry();
}

bool Control::HandleKeyPress(QKeyEvent*) { return false; }

void Control::DeliverEvent(QWidget* widget, QEvent* event) {
  static_cast<QObject*>(widget)->event(event);
}

QImage Control::CaptureImage(int left, int top, int width, int height) const {
  QWidget* w = Widget();
  if (!w || width <= 0 || height <= 0) return QImage();
  return w->grab(QRect(left, top, width, height)).toImage();
}

Container::~Container() {
  // Children outliving their container keep no pointer to it.
  for (Control* c : children_) c->parent_ = nullptr;
}

float Container::ScaleWidth() const {
  return std::max(0.0f, Width() - PixelsToTwipsX(2 * ClientOffsetX()));
}

float Container::ScaleHeight() const {
  return std::max(0.0f, Height() - PixelsToTwipsY(2 * ClientOffsetY()));
}

Control* Container::Find(const std::string& name, int16_t index) const {
  for (Control* c : children_) {
    if (c->Name() == name && c->Index() == index) return c;
    if (auto* inner = dynamic_cast<Container*>(c))
      if (Control* found = inner->Find(name, index)) return found;
  }
  return nullptr;
}

void Container::ResizeChildrenGeometry() {
  for (Control* c : children_) c->ApplyGeometry();
}

void Container::RemoveChild(Control* c) {
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

}  // namespace plat
