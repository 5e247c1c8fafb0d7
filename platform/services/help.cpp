#include "platform/services/help.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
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
