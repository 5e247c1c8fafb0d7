/*
 * Runs a top-level window in the manner of a VB form, with a client widget inside it, a menu bar
 * above that when one is in use, and a scroll area around it once a scrolled size is set. Property
 * setters store their value and go through ApplyWindowFlags, which calls ApplyGeometry, which ends
 * in LayoutClient. Events of the window come back through FormWidget, and applying_geometry_ tells
 * a change made by the form from one made by the user. Loading, showing, hiding and unloading
 * share loaded_, modal_ and modal_loop_, and run the form's handlers on the way.
 */
#include "platform/forms/form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "platform/forms/controls.h"
#include "platform/services/screen.h"

namespace plat {

namespace detail {

// Hands the window's events to the form. Once detached, form_ is null: events get only Qt's own
// handling and a close is accepted.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(Form* form) : QWidget(nullptr, Qt::Window), form_(form) {}
  void Detach() { form_ = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (form_) form_->WindowResized();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (form_) form_->WindowMoved();
  }
  // A change of the window's state raises Resize, as minimizing, maximizing or restoring a form
  // does: minimizing changes no size, and a form may still need to know of it.
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && form_) form_->WindowStateChanged();
  }
  void closeEvent(QCloseEvent* e) override {
    // UserClose runs the unload handlers; when one of them cancels, ignoring the event keeps the
    // window open.
    if (form_ && !form_->UserClose())
      e->ignore();
    else
      e->accept();
  }

 private:
  Form* form_;
};

}  // namespace detail

namespace {
// The static lives in a function so that it exists at its first use, even during static
// initialization elsewhere. Null means that a modal Show waits in an event loop.
FormScript*& InstalledScript() {
  static FormScript* script = nullptr;
  return script;
}
// The largest size a window can be given: the desktop that all screens make up. A window beyond it
// would be painted whole though nothing of it beyond the desktop can be seen; each layout and
// repaint of one many times the screen's size would keep the program busy for seconds.
QSize LargestWindowSize(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen, or a desktop without an area, the limit falls back to the largest size Qt
  // allows.
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize desktop = screen->virtualGeometry().size();
  if (desktop.width() <= 0 || desktop.height() <= 0) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  return desktop;
}

}  // namespace

void InstallFormScript(FormScript* script) { InstalledScript() = script; }
FormScript* InstalledFormScript() { return InstalledScript(); }

Form::Form(std::string name) : Container(nullptr, std::move(name)) {
  window_ = new detail::FormWidget(this);
  client_ = new QWidget(window_);
  client_->setAutoFillBackground(false);
  SetVisible(false);
  Control::SetBackColor(vbButtonFace);
  Control::SetForeColor(vbButtonText);
  // A new form has VB's default size.
  Control::Move(0, 0, 4800, 3600);
  SetWidget(window_);
  window_->setAutoFillBackground(true);
  // Comes last, as it reads the size set above; 4800 by 3600 twips is 320 by 240 pixels at 96 dpi.
  ApplyWindowFlags();
}

Form::~Form() {
  if (modal_loop_) modal_loop_->quit();
  if (window_) window_->Detach();
}

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (window_) window_->setWindowTitle(ToQString(caption));
  // The caption takes part in the choice of frame: with no control box, emptying it makes the
  // window frameless and filling it brings the title bar back.
  ApplyWindowFlags();
}

void Form::SetBorderStyle(int16_t style) {
  border_style_ = style;
  ApplyWindowFlags();
}
void Form::SetControlBox(bool value) {
  control_box_ = value;
  ApplyWindowFlags();
}
void Form::SetMinButton(bool value) {
  min_button_ = value;
  ApplyWindowFlags();
}
void Form::SetMaxButton(bool value) {
  max_button_ = value;
  ApplyWindowFlags();
}
void Form::SetShowInTaskbar(bool value) {
  show_in_taskbar_ = value;
  ApplyWindowFlags();
}

void Form::ApplyWindowFlags() {
  if (!window_) return;
  // CustomizeWindowHint turns off the default decorations, so each one wanted must be named below.
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
  if (border_style_ == vbBSNone || (caption_.empty() && !control_box_)) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::WindowTitleHint;
    if (control_box_) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (min_button_) f |= Qt::WindowMinimizeButtonHint;
      if (max_button_ && border_style_ == vbSizable) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (!show_in_taskbar_) f |= Qt::Tool;
  // Read before setWindowFlags, which hides the window; without the show below, changing a
  // property of a form on screen would make it vanish.
  bool shown = window_->isVisible();
  window_->setWindowFlags(f);
  ApplyGeometry();
  if (shown) window_->show();
}

int16_t Form::WindowState() const {
  if (!window_) return vbNormal;
  Qt::WindowStates s = window_->windowState();
  // Tested first because a window minimized while maximized carries both bits, and it counts as
  // minimized.
  if (s & Qt::WindowMinimized) return vbMinimized;
  if (s & Qt::WindowMaximized) return vbMaximized;
  return vbNormal;
}

void Form::SetWindowState(int16_t state) {
  if (!window_) return;
  if (state < vbNormal || state > vbMaximized) throw Error(380, "Invalid property value");
  Qt::WindowStates s = state == vbMinimized   ? Qt::WindowMinimized
                       : state == vbMaximized ? Qt::WindowMaximized
                                              : Qt::WindowNoState;
  window_->setWindowState(s);
}

void Form::SetMousePointer(int16_t pointer) {
  mouse_pointer_ = pointer;
  if (!window_) return;
  // Only the hourglass changes the cursor; any other value is stored and gives the default one.
  if (pointer == vbHourglass)
    window_->setCursor(Qt::WaitCursor);
  else
    window_->unsetCursor();
}

// The inner area, with or without scroll bars.
float Form::ScaleWidth() const {
  // The client can't be measured here: it holds the scrolled size, which may exceed what shows.
  // The area's full width also stays the same when a bar appears.
  if (scroll_) return PixelsToTwipsX(scroll_->width());
  return client_ ? PixelsToTwipsX(client_->width()) : Width();
}

float Form::ScaleHeight() const {
  if (scroll_) return PixelsToTwipsY(scroll_->height());
  return client_ ? PixelsToTwipsY(client_->height()) : Height();
}

void Form::SetScrollArea(float width, float height) {
  if (!window_ || !client_) return;
  scrolled_ = QSize(std::max(0, TwipsToPixelsX(width)), std::max(0, TwipsToPixelsY(height)));
  if (!scroll_) {
    // No scroll area is made while either side is zero. Once made it stays, and a later size of
    // zero just leaves it without bars.
    if (scrolled_.isEmpty()) return;
    scroll_ = new QScrollArea(window_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Put in before the scroll area is shown, as a widget added to one already showing would need
    // a show of its own.
    scroll_->setWidget(client_);
    scroll_->show();
  }
  LayoutClient();
}

float Form::ScrollBarSize() const {
  return PixelsToTwipsX(window_ ? window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

// The client widget fills what the scroll area shows and holds the scrolled size; a scroll bar
// shows only in a direction where the scrolled size does not fit (the other bar taken off first).
void Form::SizeScrolled() {
  const QSize area = scroll_->size();
  const int bar_w = scroll_->verticalScrollBar()->sizeHint().width();
  const int bar_h = scroll_->horizontalScrollBar()->sizeHint().height();
  bool across = scrolled_.width() > area.width();
  bool down = scrolled_.height() > area.height();
  // A bar takes room from the other direction. With an area of 300 by 200, bars of 16 and a
  // scrolled size of 290 by 250, down is true at first; 290 then exceeds 300 - 16 = 284, so both
  // bars show.
  if (across && !down) down = scrolled_.height() > area.height() - bar_h;
  if (down && !across) across = scrolled_.width() > area.width() - bar_w;
  // Fixed policies keep Qt from choosing the bars itself, so the view computed below matches what
  // shows.
  scroll_->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const QSize view(std::max(0, area.width() - (down ? bar_w : 0)),
                   std::max(0, area.height() - (across ? bar_h : 0)));
  client_->resize(std::max(scrolled_.width(), view.width()),
                  std::max(scrolled_.height(), view.height()));
}

void Form::ApplyGeometry() {
  if (!window_) return;
  // While this is set, the events caused below don't write whole pixels back over the stored
  // twips: 100 twips, at 15 a pixel, would not come back as 100.
  applying_geometry_ = true;
  QRect r(TwipsToPixelsX(Left()), TwipsToPixelsY(Top()), TwipsToPixelsX(Width()),
          TwipsToPixelsY(Height()));
  // The limits go before setGeometry, which is held to them; a form that was fixed would otherwise
  // keep its old size.
  bool fixed = border_style_ != vbSizable;
  if (fixed) {
    window_->setFixedSize(r.size());
  } else {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(LargestWindowSize(*window_));
  }
  window_->setGeometry(r);
  LayoutClient();
  applying_geometry_ = false;
  // A size beyond the desktop was held to it: the form keeps the size it really has.
  if (!fixed && window_->windowState() == Qt::WindowNoState && window_->size() != r.size())
    StoreSize(PixelsToTwipsX(window_->width()), PixelsToTwipsY(window_->height()));
}

void Form::ApplyColors() {
  Control::ApplyColors();
  if (window_) window_->setAutoFillBackground(true);
}

void Form::LayoutClient() {
  if (!window_ || !client_) return;
  int bar = 0;
  // isVisibleTo is true even before the window itself shows, so a layout done earlier already
  // leaves room for the bar.
  if (menu_bar_ && menu_bar_->isVisibleTo(window_)) {
    bar = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, window_->width(), bar);
  }
  const QRect inner(0, bar, window_->width(), std::max(0, window_->height() - bar));
  if (!scroll_) {
    client_->setGeometry(inner);
    return;
  }
  scroll_->setGeometry(inner);
  SizeScrolled();
}

void Form::WindowResized() {
  // Laid out before Resize is raised, so a handler reads the new ScaleWidth and ScaleHeight.
  LayoutClient();
  if (applying_geometry_) {
    if (Resize) Resize();
    return;
  }
  QRect g = window_->geometry();
  StoreSize(PixelsToTwipsX(g.width()), PixelsToTwipsY(g.height()));
  if (Resize) Resize();
}

void Form::WindowStateChanged() {
  if (Resize) Resize();
}

void Form::WindowMoved() {
  if (applying_geometry_ || !window_) return;
  // Keep the stored place in step with a user's move, without reapplying it.
  QRect g = window_->geometry();
  float l = PixelsToTwipsX(g.x()), t = PixelsToTwipsY(g.y());
  // Compared in pixels, so a stored place that differs only by rounding is left alone.
  if (TwipsToPixelsX(Left()) != g.x() || TwipsToPixelsY(Top()) != g.y()) {
    applying_geometry_ = true;
    Control::Move(l, t);
    applying_geometry_ = false;
  }
}

QWidget* Form::ClientWidget() const { return client_; }

QMenuBar* Form::MenuBar() {
  if (!menu_bar_ && window_) {
    menu_bar_ = new QMenuBar(window_);
    // Keeps the bar inside the window, where LayoutClient reserves its height, on platforms that
    // would move it to the desktop's own menu. It stays hidden until UpdateMenuBar finds a visible
    // action.
    menu_bar_->setNativeMenuBar(false);
    menu_bar_->hide();
  }
  return menu_bar_;
}

void Form::UpdateMenuBar() {
  if (!menu_bar_) return;
  bool any = false;
  for (QAction* a : menu_bar_->actions())
    if (a->isVisible()) any = true;
  menu_bar_->setVisible(any);
  LayoutClient();
}

void Form::Load() {
  if (loaded_) return;
  // Set before the handler runs, so a FormLoad that shows the form doesn't start it again.
  loaded_ = true;
  if (FormLoad) FormLoad();
}

void Form::Show(int16_t style) {
  Load();
  if (!window_) return;
  if (style == vbModal) {
    if (modal_ || (Visible() && window_->isVisible()))
      throw Error(400, "Form already displayed; can't show modally");
    modal_ = true;
    if (FormScript* script = InstalledFormScript()) {
      // The base version is called because the form's own SetVisible would enter Show again. The
      // script then stands in for the user, and no event loop runs.
      Control::SetVisible(true);
      script->ShowModal(*this);
      // A script that leaves the form open ends the modal display all the same.
      if (Visible()) Hide();
      modal_ = false;
      return;
    }
    window_->setWindowModality(Qt::ApplicationModal);
    Control::SetVisible(true);
    window_->raise();
    window_->activateWindow();
    QEventLoop loop;
    modal_loop_ = &loop;
    // A handler may already have hidden or unloaded the form. That Hide came too early to end the
    // loop, which would then wait with nothing left to quit it.
    if (Visible() && loaded_) loop.exec();
    modal_loop_ = nullptr;
    modal_ = false;
    if (window_) window_->setWindowModality(Qt::NonModal);
    return;
  }
  Control::SetVisible(true);
  window_->raise();
  window_->activateWindow();
  if (Activate) Activate();
}

void Form::Hide() {
  Control::SetVisible(false);
  // Ends the wait in a modal Show, which returns to its caller once the running event handler is
  // done.
  if (modal_loop_) modal_loop_->quit();
}

void Form::SetVisible(bool visible) {
  if (visible)
    Show(vbModeless);
  else
    Hide();
}

// Asks QueryUnload, then FormUnload; a nonzero cancel from either stops there, with the form still
// loaded and FormUnload not run if the first refused. Otherwise the form is hidden and marked
// unloaded, so the next Show runs FormLoad again on the same object.
bool Form::UnloadWith(int16_t mode) {
  int16_t cancel = 0;
  if (QueryUnload) QueryUnload(cancel, mode);
  if (cancel) return false;
  if (FormUnload) FormUnload(cancel);
  if (cancel) return false;
  Hide();
  loaded_ = false;
  return true;
}

void Form::Unload() {
  // A form not loaded is hidden without asking the handlers.
  if (!loaded_) {
    Hide();
    return;
  }
  UnloadWith(vbFormCode);
}

bool Form::UserClose() {
  // Nothing to unload, so the window may close at once; otherwise the mode tells QueryUnload that
  // the user is closing the form.
  if (!loaded_) return true;
  bool ok = UnloadWith(vbFormControlMenu);
  return ok;
}

}  // namespace plat
