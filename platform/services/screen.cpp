/*
 * Reports the primary screen's size and scale in twips, and keeps the pointer number and the
 * message box title. Screen values are read from Qt at every call, so they follow a change of
 * resolution or DPI. The pointer and the title can be set before an application object exists,
 * because their state lives in function-local statics.
 */
#include "platform/services/screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace plat {

namespace {
constexpr float kDefaultTwipsPerPixel = 15.0f;

QScreen* Primary() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
             ? QGuiApplication::primaryScreen()
             : nullptr;
}

int16_t& PointerState() {
  static int16_t pointer = 0;
  return pointer;
}

std::string& TitleShown() {
  static std::string title;
  return title;
}
}  // namespace

float Screen::TwipsPerPixelX() {
  QScreen* s = Primary();
  double dpi = s ? s->logicalDotsPerInchX() : 0;
  // An inch has 1440 twips: 96 DPI gives 15 twips per pixel, 144 DPI gives 10.
  return dpi > 0 ? static_cast<float>(1440.0 / dpi) : kDefaultTwipsPerPixel;
}

float Screen::TwipsPerPixelY() {
  QScreen* s = Primary();
  double dpi = s ? s->logicalDotsPerInchY() : 0;
  return dpi > 0 ? static_cast<float>(1440.0 / dpi) : kDefaultTwipsPerPixel;
}

float Screen::Width() {
  QScreen* s = Primary();
  int px = s ? s->geometry().width() : 800;
  return static_cast<float>(px) * TwipsPerPixelX();
}

float Screen::Height() {
  QScreen* s = Primary();
  int px = s ? s->geometry().height() : 600;
  return static_cast<float>(px) * TwipsPerPixelY();
}

int16_t Screen::MousePointer() { return PointerState(); }

void Screen::SetMousePointer(int16_t pointer) {
  int16_t& current = PointerState();
  if (pointer == current) return;
  bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  // Qt stacks override cursors. Taking the previous one off before setting the next keeps the
  // stack from growing, and going back to 0 uncovers the widgets' own cursors.
  if (gui && current != 0) QApplication::restoreOverrideCursor();
  current = pointer;
  if (gui && pointer != 0) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
      case 11: shape = Qt::WaitCursor; break;
      case 3: shape = Qt::IBeamCursor; break;
      case 2: shape = Qt::CrossCursor; break;
      case 12: shape = Qt::ForbiddenCursor; break;
      case 13: shape = Qt::BusyCursor; break;
      default: break;
    }
    QApplication::setOverrideCursor(QCursor(shape));
  }
}

void DoEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The title lives on the application object, so that every library holding its own copy of this
// layer (the control's beside the host's) shows the one title the program set.
namespace {
constexpr char kAppTitleProperty[] = "plat.AppTitle";
}

const std::string& AppTitle() {
  // The returned reference points at this one string, which the next call overwrites; a caller
  // that needs the title for longer must copy it.
  static std::string shown;
  shown = TitleShown();
  if (QCoreApplication* app = QCoreApplication::instance()) {
    const QVariant title = app->property(kAppTitleProperty);
    // The property wins over the local copy, which answers while no property has been set on the
    // application.
    if (title.isValid()) shown = title.toByteArray().toStdString();
  }
  return shown;
}

void SetAppTitle(const std::string& title) {
  TitleShown() = title;
  // Stored as raw bytes, so the title comes back unchanged whatever its encoding.
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty(kAppTitleProperty, QByteArray::fromStdString(title));
}

}  // namespace plat
