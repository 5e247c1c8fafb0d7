// The control serves the thread that made it: a call from any other thread is refused with the
// component model's wrong-thread error and touches nothing; reference counts may move on any
// thread, and a last release elsewhere ends the control on its own thread. Written as a container:
// nothing of the control library is linked.
#include <functional>
#include <thread>

#include <QCoreApplication>

#include "host_fixture.h"

namespace com_host {
namespace {

using ThreadTest = ControlHostTest;

// Runs `body` on a thread of its own and waits for it.
void on_other_thread(const std::function<void()>& body) { std::thread(body).join(); }

// All interfaces, the font and the connection point are fetched here on the control's own thread,
// so the calling thread is the one thing that differs when the table below runs. Close stands in
// the table as well: it has to be refused like the rest, since the control is used again
// afterwards.
TEST_F(ThreadTest, EveryCallFromAnotherThreadIsRefused) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  IDispatch* control = site.Object();
  auto iface = site.As<ptavrel::Itavrel>();
  auto life = site.As<IControl>();
  auto points = site.As<IConnectionPointContainer>();
  ComPtr<IDispatch> game = part(site, "Game");
  ComPtr<IDispatch> board = part(site, "Board");
  ComPtr<IDispatch> comments = part(site, "Comments");
  ASSERT_TRUE(iface && life && points && game && board && comments);
  // FindConnectionPoint hands over a reference that the caller owns. Attach takes it over as it
  // is, so the smart pointer's release is the one that balances it.
  IConnectionPoint* raw_point = nullptr;
  ASSERT_EQ(points->FindConnectionPoint(ptavrel::DIID_tavrelEvents, &raw_point), S_OK);
  auto point = ComPtr<IConnectionPoint>::Attach(raw_point);
  Variant font;
  ASSERT_EQ(CallByName(comments.get(), "Font", DISPATCH_PROPERTYGET, {}, &font), S_OK);
  ASSERT_TRUE(font.ObjectValue());
  std::string file = game_file();
  auto sink = Make<EventSink>([](DISPID, DispParams&) {});
  auto bag = Make<PropertyBag>();

  struct Call {
    const char* name;
    std::function<HRESULT()> run;
  };
  // The lambdas capture these three by reference. They start empty or zero and are read again
  // after the loop, which shows whether a refused call wrote to its out parameter.
  std::string text;
  int32_t number = 0;
  uint32_t cookie = 0;
  const Call calls[] = {
      {"Version", [&] { return iface->Get_Version(&text); }},
      {"BackColor let", [&] { return iface->Let_BackColor(0x0000FF); }},
      {"Game",
       [&] {
         ptavrel::ICGame* out = nullptr;
         return iface->Get_Game(&out);
       }},
      {"GetIDsOfNames",
       [&] {
         std::vector<DISPID> ids;
         return control->GetIDsOfNames({"Version"}, ids);
       }},
      {"Invoke",
       [&] {
         DispParams none;
         Variant r;
         return control->Invoke(ptavrel::dispid_tavrel::Version, DISPATCH_PROPERTYGET, none, &r);
       }},
      {"Save", [&] { return life->Save(bag.get()); }},
      {"SetExtent", [&] { return life->SetExtent(0, 0, 3000, 3000); }},
      {"Close", [&] { return life->Close(); }},
      {"FindConnectionPoint",
       [&] {
         IConnectionPoint* out = nullptr;
         return points->FindConnectionPoint(ptavrel::DIID_tavrelEvents, &out);
       }},
      {"Advise", [&] { return point->Advise(sink.get(), &cookie); }},
      {"Game.LoadPGNFile", [&] { return game.As<ptavrel::ICGame>()->LoadPGNFile(file, &number); }},
      {"Game.NewGame by name",
       [&] {
         DispParams none;
         Variant r;
         // Called by member id, because a name lookup made first on this thread would itself be
         // refused, as the GetIDsOfNames entry expects.
         return game->Invoke(ptavrel::dispid_CGame::NewGame, DISPATCH_METHOD, none, &r);
       }},
      {"Board.ManSize let", [&] { return board.As<ptavrel::ICTblBoard>()->Let_ManSize(30); }},
      {"Board.Picture",
       [&] {
         IDispatch* out = nullptr;
         // The lambda's body runs on the other thread, As included, so asking for an interface has
         // to work there; only the method called through it is refused.
         return board.As<ptavrel::ICTblBoard>()->Picture(VARIANT_FALSE, &out);
       }},
      {"Comments.Font.Size let",
       [&] {
         DispParams size{Variant::R4(20)};
         return font.ObjectValue()->Invoke(2, DISPATCH_PROPERTYPUT, size, nullptr);
       }},
  };
  for (const Call& c : calls) {
    // Starts as success, so a value that was never assigned fails the check. The join inside
    // on_other_thread makes it readable here without a lock.
    HRESULT hr = S_OK;
    on_other_thread([&] { hr = c.run(); });
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD) << c.name;
  }
  EXPECT_EQ(number, 0);
  EXPECT_EQ(cookie, 0u);
  EXPECT_TRUE(text.empty());

  // Nothing was touched, and the control's own thread is served as before.
  Variant r;
  ASSERT_EQ(CallByName(control, "BackColor", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  // Tells something only while the control's initial colour differs from the one tried above; the
  // font size 20 below follows the same rule.
  EXPECT_NE(r.IntValue(), 0x0000FF);
  ASSERT_EQ(CallByName(game.get(), "Changed", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_FALSE(r.BoolValue());
  ASSERT_EQ(CallByName(comments.get(), "Font", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  ASSERT_EQ(CallByName(r.ObjectValue().get(), "Size", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_NE(r.RealValue(), 20.0);
  // The same call with the same arguments as in the table now succeeds. The HRESULT is what tells
  // them apart, as number is 0 before and after a good load.
  ASSERT_EQ(game.As<ptavrel::ICGame>()->LoadPGNFile(file, &number), S_OK);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(point->Advise(sink.get(), &cookie), S_OK);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(ThreadTest, TheControlIsMadeOnTheApplicationsThreadOnly) {
  HRESULT hr = S_OK;
  void* out = nullptr;
  on_other_thread([&] { hr = CreateInstance(ptavrel::kProgId, IDispatch::iid, &out); });
  EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
  EXPECT_EQ(out, nullptr);
  // The refused creation must leave no object behind that still counts as in use.
  EXPECT_TRUE(library_idle());
}

TEST_F(ThreadTest, ReferenceCountsMoveOnTwoThreadsAtOnce) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  ComPtr<IDispatch> game = part(site, "Game");
  for (IUnknown* object :
       {static_cast<IUnknown*>(site.Object()), static_cast<IUnknown*>(game.get())}) {
    // AddRef returns the new count: with 3 references held it gives 4, so held is 3, and the
    // Release below restores it.
    const uint32_t held = object->AddRef() - 1;
    object->Release();
    auto churn = [object] {
      // Each thread releases only what it has just added, so the count never drops below held and
      // the object stays alive. An increment or decrement lost between the threads would leave the
      // final count different from held.
      for (int i = 0; i < 200000; ++i) {
        object->AddRef();
        object->Release();
      }
    };
    std::thread a(churn), b(churn);
    a.join();
    b.join();
    EXPECT_EQ(object->AddRef(), held + 1);
    EXPECT_EQ(object->Release(), held);
  }
}

TEST_F(ThreadTest, ALastReleaseOnAnotherThreadEndsTheControlOnItsOwn) {
  // Both are declared outside the block so that they outlive the site. The site must be gone
  // first, or the release on the other thread would not be the last one.
  ComPtr<IDispatch> game;
  ComPtr<IDispatch> control;
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    game = part(site, "Game");
    control = ComPtr<IDispatch>(site.Object());
  }
  // The host's last reference to the control goes on a thread of its own.
  on_other_thread([&] { control = nullptr; });
  // The control ends from its own thread's event loop.
  QCoreApplication::sendPostedEvents(nullptr, 0);
  Variant r;
  // Holding the game does not keep the control alive: the object can still be called, but it
  // answers that it is disconnected.
  EXPECT_EQ(CallByName(game.get(), "Locked", DISPATCH_PROPERTYGET, {}, &r), CO_E_OBJNOTCONNECTED);
  // Let go before the idle check, which expects that the test holds nothing of the library any
  // more.
  game = nullptr;
  EXPECT_TRUE(library_idle());
}

}  // namespace
}  // namespace com_host
