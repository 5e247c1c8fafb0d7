// A host that lets the control go from a timer while one of the control's calls runs the event
// loop: the call runs to its end on a live control, which ends when the call returns; its public
// objects answer "not connected" from then on. Written as a container: nothing of the control
// library is linked.
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "host_fixture.h"

namespace com_host {
namespace {

class ReleaseDuringCallTest : public ControlHostTest {
 protected:
  // Runs `call` with a timer armed that lets go of the site's control (and of every public object
  // in `parts`) as soon as the call runs the event loop and `ready` holds; `then` runs in the timer
  // after that. Returns the call's result.
  HRESULT release_during(ControlSite& site, std::vector<ComPtr<IDispatch>*> parts,
                         const std::function<HRESULT()>& call,
                         const std::function<bool()>& ready = {},
                         const std::function<void()>& then = {}) {
    bool in_call = false;
    released_in_call_ = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!in_call || (ready && !ready())) return;
      timer.stop();
      site.Close();
      for (ComPtr<IDispatch>* p : parts) *p = nullptr;
      released_in_call_ = true;
      if (then) then();
    });
    timer.start();
    in_call = true;
    HRESULT hr = call();
    in_call = false;
    return hr;
  }
  bool released_in_call_ = false;
};

// The four texts of a public object's call made through the table of functions and by name.
TEST_F(ReleaseDuringCallTest, AGameLoadEndsTheControlOnlyAfterItReturns) {
  for (bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "by name" : "through the interface");
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    ComPtr<IDispatch> game = part(site, "Game");
    ComPtr<IDispatch> board = part(site, "Board");
    ASSERT_TRUE(game && board);
    std::string file = game_file();
    int32_t loaded = -1;
    // The host keeps its reference to the game object it calls, and lets go of the control.
    ComPtr<IDispatch> caller = game;
    HRESULT hr = release_during(site, {&game}, [&] {
      if (!by_name) return caller.As<ptavrel::ICGame>()->LoadPGNFile(file, &loaded);
      Variant r;
      HRESULT h =
          CallByName(caller.get(), "LoadPGNFile", DISPATCH_METHOD, {Variant::Str(file)}, &r);
      loaded = r.IntValue();
      return h;
    });
    ASSERT_TRUE(released_in_call_) << "the load ran no event loop";
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(loaded, 0);  // the whole file loaded
    // The control ended when the call returned.
    VARIANT_BOOL flag = 0;
    EXPECT_EQ(caller.As<ptavrel::ICGame>()->Get_Changed(&flag), CO_E_OBJNOTCONNECTED);
    int32_t size = 0;
    EXPECT_EQ(board.As<ptavrel::ICTblBoard>()->Get_ManSize(&size), CO_E_OBJNOTCONNECTED);
    caller = nullptr;
    board = nullptr;
    EXPECT_TRUE(library_idle());
  }
}

// The host lets the control go while the modal "Game Startup" form of NewGame is open, then closes
// the form with Done.
TEST_F(ReleaseDuringCallTest, NewGameWithItsModalFormOpen) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  ComPtr<IDispatch> game = part(site, "Game");
  ASSERT_TRUE(game);
  auto form = []() -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Game Startup") return w;
    return nullptr;
  };
  bool done = false;
  auto press_done = [&] {
    for (QPushButton* b : form()->findChildren<QPushButton*>())
      if (b->text() == "Done") {
        b->click();
        done = true;
      }
    if (!done) form()->close();
  };
  // The form opens within the call: the timer goes off in its modal loop.
  HRESULT hr = release_during(
      site, {}, [&] { return CallByName(game.get(), "NewGame", DISPATCH_METHOD, {}); },
      [&] { return form() != nullptr; }, press_done);
  ASSERT_TRUE(released_in_call_);
  EXPECT_TRUE(done);
  EXPECT_EQ(hr, S_OK);
  Variant r;
  EXPECT_EQ(CallByName(game.get(), "GameMode", DISPATCH_PROPERTYGET, {}, &r), CO_E_OBJNOTCONNECTED);
  game = nullptr;
  EXPECT_TRUE(library_idle());
}

// Man sizes of the board and of the captured men, and the chess font, lay the table out again
// running the event loop; the control's own member is called through the site's reference only.
TEST_F(ReleaseDuringCallTest, SizeAndFontChangesEndTheControlAfterwards) {
  struct Case {
    const char* name;
    std::function<HRESULT(ControlSite&, ComPtr<IDispatch>&)> call;
  };
  const Case cases[] = {
      {"Board.ManSize",
       [](ControlSite&, ComPtr<IDispatch>& p) {
         return p.As<ptavrel::ICTblBoard>()->Let_ManSize(30);
       }},
      {"Captured.ManSize",
       [](ControlSite&, ComPtr<IDispatch>& p) {
         return CallByName(p.get(), "ManSize", DISPATCH_PROPERTYPUT, {Variant::I4(24)});
       }},
      {"ChessFontName",
       [](ControlSite& site, ComPtr<IDispatch>&) {
         ptavrel::Itavrel* control = site.As<ptavrel::Itavrel>().get();  // the site's reference
         std::string face = "Chess Cases";
         return control->Let_ChessFontName(face);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    ComPtr<IDispatch> board = part(site, "Board");
    ComPtr<IDispatch> captured = part(site, "Captured");
    ComPtr<IDispatch> held = std::string(c.name).rfind("Captured", 0) == 0 ? captured : board;
    HRESULT hr = release_during(site, {&board, &captured}, [&] { return c.call(site, held); });
    ASSERT_TRUE(released_in_call_) << "the change ran no event loop";
    EXPECT_EQ(hr, S_OK);
    Variant r;
    EXPECT_EQ(CallByName(held.get(), "ManSize", DISPATCH_PROPERTYGET, {}, &r),
              CO_E_OBJNOTCONNECTED);
    held = nullptr;
    EXPECT_TRUE(library_idle());
  }
}

}  // namespace
}  // namespace com_host
