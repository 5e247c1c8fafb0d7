#include "platform/services/help.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "platform/services/msgbox.h"
#include "platform/services/script.h"
#include "platform/services/vbtypes.h"
#include "platform/sys/sysfiles.h"

namespace plat {

namespace {

// The help window: Escape closes it as its close box does.
class HelpWindow : public QTextBrowser {
 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(e);
  }
};

struct Viewer {
  QPointer<QTextBrowser> window;
  std::string file;
  std::string anchor;
};

Viewer& TheViewer() {
  static Viewer v;
  return v;
}

void CloseViewer() {
  Viewer& v = TheViewer();
  delete v.window.data();
  v.window = nullptr;
  v.file.clear();
  v.anchor.clear();
}

QTextBrowser& Window() {
  Viewer& v = TheViewer();
  if (!v.window) {
    v.window = new HelpWindow();
    v.window->setAttribute(Qt::WA_DeleteOnClose, false);
    v.window->resize(640, 480);
    // The window goes with the application object.
    qAddPostRoutine(CloseViewer);
  }
  return *v.window;
}

// The screen that shows the program's main window: the active window's, else that of the first
// other window shown, else the primary screen.
QScreen* MainWindowScreen(const QWidget& viewer) {
  QWidget* main = QApplication::activeWindow();
  if (main == &viewer) main = nullptr;
  if (!main)
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != &viewer && top->isVisible() && top->isWindow() && !top->isModal()) {
        main = top;
        break;
      }
  QScreen* screen = main ? main->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

// Puts the help window wholly on that screen's free area, its title bar and frame included: a
// window standing wholly there already stays; another is made to fit the area and moved into it.
void PlaceWholly(QWidget& w, QScreen* screen) {
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame the window system adds; before the window was first shown, a title bar's height.
  QMargins frame(0, 0, 0, 0);
  if (w.testAttribute(Qt::WA_WState_Created) && w.isVisible()) {
    const QRect outer = w.frameGeometry(), inner = w.geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
  } else {
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    frame = QMargins(0, title, 0, 0);
  }
  const QRect outer = w.geometry().marginsAdded(frame);
  if (w.isVisible() && area.contains(outer)) return;
  const QSize room = area.marginsRemoved(frame).size();
  const QSize size = w.size().boundedTo(room).expandedTo(QSize(1, 1));
  w.resize(size);
  const QRect placed = w.isVisible() ? QRect(w.geometry().topLeft(), size)
                                     : QRect(QPoint(area.center().x() - size.width() / 2,
                                                    area.center().y() - size.height() / 2),
                                             size);
  const int left = std::clamp(
      placed.left(), area.left() + frame.left(),
      std::max(area.left() + frame.left(), area.right() - frame.right() - size.width() + 1));
  const int top = std::clamp(
      placed.top(), area.top() + frame.top(),
      std::max(area.top() + frame.top(), area.bottom() - frame.bottom() - size.height() + 1));
  // A window's position is that of its frame.
  w.move(left - frame.left(), top - frame.top());
}

}  // namespace

bool WinHelp(const std::string& help_file, int32_t command, int32_t data) {
  if (ServiceScript* script = InstalledServiceScript()) {
    script->WinHelp(help_file, command, data);
    return true;
  }
  if (command == HELP_QUIT) {
    CloseViewer();
    return true;
  }
  if (command != HELP_CONTEXT && command != HELP_CONTENTS) return false;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  std::string html;
  if (!sys::ReadWholeFile(help_file, html)) {
    MsgBox("Cannot open the help file " + help_file + ".", vbOKOnly);
    return false;
  }
  QTextBrowser& w = Window();
  Viewer& v = TheViewer();
  w.setSearchPaths({QFileInfo(ToQString(help_file)).absolutePath()});
  w.setHtml(ToQString(html));
  v.file = help_file;
  v.anchor = command == HELP_CONTEXT ? "context-" + std::to_string(data) : std::string();
  w.setWindowTitle(w.documentTitle().isEmpty() ? QStringLiteral("Help") : w.documentTitle());
  if (v.anchor.empty())
    w.moveCursor(QTextCursor::Start);
  else
    w.scrollToAnchor(ToQString(v.anchor));
  PlaceWholly(w, MainWindowScreen(w));
  w.show();
  w.raise();
  return true;
}

HelpViewerState HelpViewer() {
  Viewer& v = TheViewer();
  HelpViewerState s;
  s.open = v.window && v.window->isVisible();
  s.file = v.file;
  s.anchor = v.anchor;
  return s;
}

}  // namespace plat
