// What the container tests of the control's life and threads share: a registration file of the
// test's own (so the control is found beside the executable), a window to place the control in, the
// control library's entry points, and a short game file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QWidget>

#include "control/ptavrel.h"
#include "platform/com/host.h"
#include "platform/sys/sysfiles.h"
#include "support/native_library.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

namespace com_host {

using namespace plat::com;

class ControlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(800, 600);
    window_.show();
  }

  HRESULT create(ControlSite& site) {
    return site.Create(ptavrel::kProgId, &window_, nullptr, 0, 0, 9000, 6000);
  }
  // The public object the control hands out under `name`.
  ComPtr<IDispatch> part(ControlSite& site, const std::string& name) {
    Variant r;
    EXPECT_EQ(CallByName(site.Object(), name, DISPATCH_PROPERTYGET, {}, &r), S_OK) << name;
    return r.ObjectValue();
  }
  // A game of four moves, written by hand.
  std::string game_file() {
    std::string path = files_.file("four.pgn");
    plat::sys::WriteWholeFile(path,
                              "[Event \"Four\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
                              "1. e4 e5 2. Nf3 Nc6 *\n");
    return path;
  }
  // Whether no object of the control library lives (S_OK from DllCanUnloadNow).
  bool library_idle() {
    auto* can_unload = library_.Get<HRESULT()>("DllCanUnloadNow");
    return can_unload && can_unload() == S_OK;
  }

  testing_support::TempDir config_;
  testing_support::ScopedEnv config_home_{"XDG_CONFIG_HOME", config_.path()};
  testing_support::TempDir files_;
  testing_support::NativeLibrary library_{"libtavrel.so"};
  QWidget window_;
};

}  // namespace com_host
