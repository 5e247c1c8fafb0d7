// Brevalt: a window over one chess game control. It reads no command line: not even the
// toolkit's own options reach the toolkit.
#include <QApplication>

#include "host/fmain.h"
#include "platform/sys/sysfiles.h"

int main(int, char** argv) {
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);
  app.setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  auto window = brevalt::Main(plat::sys::ExecutableFolder(), plat::sys::ExecutableName());
  if (!window) return 1;  // the control could not be made; the user has been told
  return app.exec();
}
