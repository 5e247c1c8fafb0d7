// Brevalt: a window over one chess game control. It reads no command line.
#include <QApplication>

#include "host/fmain.h"
#include "platform/sys/sysfiles.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  auto window = brevalt::Main(plat::sys::ExecutableFolder(), plat::sys::ExecutableName());
  return app.exec();
}
