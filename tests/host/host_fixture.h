// A Brevalt main window on an ini file of the test's own, with the program's end caught.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <utility>
#include <vector>

#include "host/bmain.h"
#include "host/fmain.h"
#include "platform/ini/ini.h"
#include "platform/sys/sysfiles.h"
#include "platform/testing/script.h"
#include "support/tempdir.h"

namespace host_test {

// The control library holds its own copy of the platform layer, so a test's script does not
// answer the control's message boxes: while this lives it closes each real one that comes up and
// records its title and text.
class RealMessageBoxes {
 public:
  RealMessageBoxes() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen.emplace_back(box->windowTitle().toStdString(), box->text().toStdString());
        box->accept();
      }
    });
    timer_.start();
  }
  std::vector<std::pair<std::string, std::string>> seen;  // title, text

 private:
  QTimer timer_;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brevalt::program_paths& p = brevalt::paths();
    p.ProgramFolder = dir.path() + "/";
    p.HelpFolder = dir.path() + "/";
    p.IniFile = dir.file("brevalt.ini");
    p.HelpFile = BREVALT_HELP_FILE;
  }
  void TearDown() override { main.reset(); }

  // The ini file's text before the window loads.
  void Ini(const std::string& text) {
    ASSERT_TRUE(plat::sys::WriteWholeFile(brevalt::paths().IniFile, text));
  }
  std::string Key(const std::string& section, const std::string& key) {
    return plat::ini::GetPrivateProfileString(section, key, "<none>", brevalt::paths().IniFile);
  }
  std::string IniText() {
    std::string text;
    plat::sys::ReadWholeFile(brevalt::paths().IniFile, text);
    return text;
  }

  brevalt::fMain& Start() {
    main = std::make_unique<brevalt::fMain>();
    main->end_program = [this] { ++ended; };
    main->Show();
    return *main;
  }
  void Close() { main->Unload(); }
  static void Pick(plat::Menu& entry) { entry.Action()->trigger(); }

  // A game file in the test's folder.
  std::string GameFile(const std::string& name,
                       const std::string& text = "[Event \"x\"]\n\n1. e4 e5 *\n") {
    std::string path = dir.file(name);
    EXPECT_TRUE(plat::sys::WriteWholeFile(path, text));
    return path;
  }

  testing_support::TempDir dir;
  plat::test::Script script;
  std::unique_ptr<brevalt::fMain> main;
  int ended = 0;
};

}  // namespace host_test
