// A small container written like a real host: it creates "PTavrel.tavrel" through the control
// library's entry points (found beside the executable, then registered), calls the control's
// members by name and through its interface, sinks its event, keeps its property bag and lets it
// go. It links nothing of the control library: only the component layer and the type library's
// header.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>

#include <QWidget>

#include "control/ptavrel.h"
#include "platform/com/host.h"
#include "platform/com/server.h"
#include "platform/sys/sysfiles.h"
#include "support/native_library.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

using namespace plat::com;

// The entry points as the library declares them.
extern "C" {
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}

namespace {

const std::string kLibraryName = "libtavrel.so";

// The registration file of each test lives in a folder of its own.
class ComHostTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.resize(640, 480); }

  HRESULT create(ControlSite& site, IPropertyBag* bag = nullptr) {
    return site.Create(ptavrel::kProgId, &window_, bag, 0, 0, 6735, 2790);
  }

  testing_support::TempDir config_;
  testing_support::ScopedEnv config_home_{"XDG_CONFIG_HOME", config_.path()};
  QWidget window_;
};

Variant get(IDispatch* object, const std::string& name) {
  Variant r;
  EXPECT_EQ(CallByName(object, name, DISPATCH_PROPERTYGET, {}, &r), S_OK) << name;
  return r;
}

TEST_F(ComHostTest, FoundBesideTheExecutableWithoutRegistration) {
  ASSERT_TRUE(ReadRegistrations().empty());
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  EXPECT_EQ(site.Library(), plat::sys::ExecutableFolder() + "/" + kLibraryName);
  ASSERT_TRUE(site.Object());
  EXPECT_TRUE(site.As<ptavrel::Itavrel>());
  // The control is a control: it has the life cycle and the event interface.
  EXPECT_TRUE(site.As<IControl>());
  EXPECT_TRUE(site.As<IConnectionPointContainer>());
  EXPECT_FALSE(site.As<ptavrel::ICGame>());
}

template <class I>
void expect_same_object(IDispatch* control, ptavrel::Itavrel& iface, const char* name,
                        HRESULT (ptavrel::Itavrel::*reader)(I**)) {
  I* raw = nullptr;
  ASSERT_EQ((iface.*reader)(&raw), S_OK) << name;
  auto by_vtable = ComPtr<I>::Attach(raw);
  Variant first = get(control, name);
  Variant second = get(control, name);
  EXPECT_EQ(first.vt(), VT_DISPATCH) << name;
  EXPECT_EQ(first.ObjectValue().get(), second.ObjectValue().get()) << name;
  EXPECT_EQ(static_cast<IDispatch*>(by_vtable.get()), first.ObjectValue().get()) << name;
}

// Every member of _tavrel, by name and through the table of functions, gives one answer.
TEST_F(ComHostTest, EveryMemberAnswersTheSameByNameAndThroughTheInterface) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  IDispatch* control = site.Object();
  auto iface = site.As<ptavrel::Itavrel>();
  ASSERT_TRUE(iface);

  DispParams none;
  for (const char* method : {"Test1", "Test2", "Test3"}) {
    Variant r;
    EXPECT_EQ(CallByName(control, method, DISPATCH_METHOD, {}, &r), S_OK) << method;
    EXPECT_EQ(r.vt(), VT_EMPTY) << method;
  }
  EXPECT_EQ(iface->Test1(), S_OK);
  EXPECT_EQ(iface->Test2(), S_OK);
  EXPECT_EQ(iface->Test3(), S_OK);

  std::string text;
  ASSERT_EQ(iface->Get_Version(&text), S_OK);
  EXPECT_TRUE(
      std::regex_match(text, std::regex("(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)")))
      << text;
  EXPECT_EQ(get(control, "Version").StrValue(), text);
  EXPECT_EQ(get(control, "version").StrValue(), text);  // names ignore letter case

  ASSERT_EQ(iface->Get_ChessFontName(&text), S_OK);
  EXPECT_EQ(get(control, "ChessFontName").StrValue(), text);
  ASSERT_EQ(iface->Get_ChessFontString(&text), S_OK);
  EXPECT_EQ(get(control, "ChessFontString").StrValue(), text);

  // Placing the control sized it, and a resize lays the table out: the minimum size is the table's.
  int32_t number = -1;
  ASSERT_EQ(iface->Get_MinWidth(&number), S_OK);
  EXPECT_GT(number, 0);
  EXPECT_EQ(get(control, "MinWidth").IntValue(), number);
  ASSERT_EQ(iface->Get_MinHeight(&number), S_OK);
  EXPECT_GT(number, 0);
  EXPECT_EQ(get(control, "MinHeight").IntValue(), number);

  VARIANT_BOOL flag = 1;
  ASSERT_EQ(iface->Get_Enabled(&flag), S_OK);
  Variant enabled = get(control, "Enabled");
  EXPECT_EQ(enabled.vt(), VT_BOOL);
  EXPECT_EQ(enabled.IntValue(), flag);

  using ColourReader = HRESULT (ptavrel::Itavrel::*)(ptavrel::OLE_COLOR*);
  const std::pair<const char*, ColourReader> colours[] = {
      {"HighlightColor", &ptavrel::Itavrel::Get_HighlightColor},
      {"BoardColor", &ptavrel::Itavrel::Get_BoardColor},
      {"LabelColor", &ptavrel::Itavrel::Get_LabelColor},
      {"BackColor", &ptavrel::Itavrel::Get_BackColor},
  };
  for (auto& [name, reader] : colours) {
    ptavrel::OLE_COLOR colour = 1;
    ASSERT_EQ(((*iface).*reader)(&colour), S_OK) << name;
    Variant r = get(control, name);
    EXPECT_EQ(r.vt(), VT_I4) << name;
    EXPECT_EQ(static_cast<uint32_t>(r.IntValue()), colour) << name;
  }

  // The public objects: an object (or Nothing) of the same identity both ways, the same on every
  // read.
  expect_same_object(control, *iface, "Captured", &ptavrel::Itavrel::Get_Captured);
  expect_same_object(control, *iface, "Comments", &ptavrel::Itavrel::Get_Comments);
  expect_same_object(control, *iface, "MoveList", &ptavrel::Itavrel::Get_MoveList);
  expect_same_object(control, *iface, "Game", &ptavrel::Itavrel::Get_Game);
  expect_same_object(control, *iface, "Board", &ptavrel::Itavrel::Get_Board);
  expect_same_object(control, *iface, "Chessbox", &ptavrel::Itavrel::Get_Chessbox);

  // Writes by name and through the interface reach the same property.
  std::string glyphs = "KQRBNPkqrbnp";
  EXPECT_EQ(iface->Let_ChessFontString(glyphs), S_OK);
  EXPECT_EQ(
      CallByName(control, "ChessFontString", DISPATCH_PROPERTYPUT, {Variant::Str("KQRBNPkqrbnp")}),
      S_OK);
  EXPECT_EQ(iface->Get_Version(nullptr), E_POINTER);
}

// One table of the dispatch ids of _tavrel; the header's constants and the live object agree with
// it.
TEST_F(ComHostTest, DispatchIdsAreTheTablesIds) {
  struct Row {
    const char* name;
    DISPID id;
    DISPID header;
  };
  namespace d = ptavrel::dispid_tavrel;
  const Row rows[] = {
      {"Test1", 1, d::Test1},
      {"Test2", 2, d::Test2},
      {"Test3", 3, d::Test3},
      {"Captured", 4, d::Captured},
      {"Comments", 5, d::Comments},
      {"MoveList", 6, d::MoveList},
      {"Game", 7, d::Game},
      {"Board", 8, d::Board},
      {"Chessbox", 9, d::Chessbox},
      {"Version", 10, d::Version},
      {"ChessFontName", 11, d::ChessFontName},
      {"ChessFontString", 12, d::ChessFontString},
      {"MinWidth", 13, d::MinWidth},
      {"MinHeight", 14, d::MinHeight},
      {"Enabled", 15, d::Enabled},
      {"HighlightColor", 16, d::HighlightColor},
      {"BoardColor", 17, d::BoardColor},
      {"LabelColor", 18, d::LabelColor},
      {"BackColor", 19, d::BackColor},
  };
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  for (const Row& row : rows) {
    std::vector<DISPID> ids;
    ASSERT_EQ(site.Object()->GetIDsOfNames({row.name}, ids), S_OK) << row.name;
    EXPECT_EQ(ids[0], row.id) << row.name;
    EXPECT_EQ(row.header, row.id) << row.name;
  }
  // The members the table view calls stay inside the library.
  for (const char* internal :
       {"Get_ctlWidth", "ctlWidth", "ctlHeight", "ShrinkTable", "grid_disengage", "InitProperties",
        "ReadProperties", "WriteProperties"}) {
    std::vector<DISPID> ids;
    EXPECT_EQ(site.Object()->GetIDsOfNames({internal}, ids), DISP_E_UNKNOWNNAME) << internal;
  }
  // The type information the object gives is _tavrel with its members in order, reads before
  // writes.
  const InterfaceInfo* info = site.Object()->GetTypeInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, "_tavrel");
  EXPECT_TRUE(info->iid == ptavrel::Itavrel::iid);
  EXPECT_EQ(info->flags & (kTypeHidden | kTypeDual), kTypeHidden | kTypeDual);
  std::vector<std::string> order;
  for (const MemberInfo& m : info->members)
    order.push_back(std::string(m.name) + (m.kind == DISPATCH_PROPERTYPUT ? " let" : ""));
  // clang-format off
  const std::vector<std::string> want = {
      "Test1",          "Test2",          "Test3",      "Captured",           "Comments",       "MoveList",
      "Game",           "Board",          "Chessbox",   "Version",            "ChessFontName",  "ChessFontName let",
      "ChessFontString", "ChessFontString let", "MinWidth", "MinHeight",     "Enabled",        "Enabled let",
      "HighlightColor", "HighlightColor let", "BoardColor", "BoardColor let", "LabelColor",     "LabelColor let",
      "BackColor",      "BackColor let"};
  // clang-format on
  EXPECT_EQ(order, want);
}

TEST_F(ComHostTest, BadCallsGetTheComponentModelsCodes) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  IDispatch* control = site.Object();
  Variant r;
  DispParams none;
  EXPECT_EQ(CallByName(control, "NoSuchMember", DISPATCH_METHOD, {}, &r), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(control->Invoke(1000, DISPATCH_METHOD, none, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CallByName(control, "Test1", DISPATCH_METHOD, {Variant::I4(1)}, &r),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CallByName(control, "BackColor", DISPATCH_PROPERTYPUT, {Variant::Str("red")}),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CallByName(control, "BackColor", DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CallByName(control, "Enabled", DISPATCH_PROPERTYPUT, {Variant::Str("maybe")}),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CallByName(control, "MinWidth", DISPATCH_PROPERTYPUT, {Variant::I4(5)}),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CallByName(control, "Version", DISPATCH_PROPERTYPUT, {Variant::Str("9.9.9")}),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CallByName(control, "Game", DISPATCH_PROPERTYPUT, {Variant()}), DISP_E_MEMBERNOTFOUND);
  Variant object_arg = Variant::Object(ComPtr<IDispatch>(control));
  EXPECT_EQ(CallByName(control, "ChessFontName", DISPATCH_PROPERTYPUT, {object_arg}),
            DISP_E_TYPEMISMATCH);

  // The library serves the control's class only; the public classes cannot be created.
  void* out = nullptr;
  testing_support::NativeLibrary lib(kLibraryName);
  ASSERT_TRUE(lib.loaded()) << lib.error();
  auto* get_class = NATIVE_EXPORT(lib, DllGetClassObject);
  ASSERT_NE(get_class, nullptr);
  for (const CLSID& c : {ptavrel::CLSID_CGame, ptavrel::CLSID_CTblBoard, ptavrel::CLSID_CTblBox,
                         ptavrel::CLSID_CTblCaptured, ptavrel::CLSID_CTblComments,
                         ptavrel::CLSID_CTblGrid, GUID_NULL})
    EXPECT_EQ(get_class(c, IClassFactory::iid, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(get_class(ptavrel::CLSID_tavrel, IClassFactory::iid, nullptr), E_POINTER);
  ASSERT_EQ(get_class(ptavrel::CLSID_tavrel, IClassFactory::iid, &out), S_OK);
  auto factory = ComPtr<IClassFactory>::Attach(static_cast<IClassFactory*>(out));
  EXPECT_EQ(factory->CreateInstance(control, IDispatch::iid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IClassFactory::iid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ComHostTest, RegisteredControlIsCreatedFromItsRegisteredLibrary) {
  testing_support::NativeLibrary lib(kLibraryName);
  ASSERT_TRUE(lib.loaded()) << lib.error();
  auto* reg = NATIVE_EXPORT(lib, DllRegisterServer);
  auto* unreg = NATIVE_EXPORT(lib, DllUnregisterServer);
  auto* can_unload = NATIVE_EXPORT(lib, DllCanUnloadNow);
  ASSERT_TRUE(reg && unreg && can_unload);
  const std::set<std::string> exports = testing_support::ExportedNames(lib.path());
  for (const char* name :
       {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_TRUE(exports.count(name)) << name;

  ASSERT_EQ(reg(), S_OK);
  std::string data;
  ASSERT_TRUE(plat::sys::ReadWholeFile(config_.path() + "/brevalt/components", data));
  std::string real = plat::sys::ExecutableFolder() + "/" + kLibraryName;
  EXPECT_NE(data.find("class\t" + GuidToString(ptavrel::CLSID_tavrel) + "\tPTavrel.tavrel\t" +
                      real + "\n"),
            std::string::npos)
      << data;
  EXPECT_NE(data.find("typelib\t" + GuidToString(ptavrel::LIBID_PTavrel) + "\t1.0\t" + real + "\n"),
            std::string::npos)
      << data;
  // Only the creatable class is registered.
  EXPECT_EQ(data.find(GuidToString(ptavrel::CLSID_CGame)), std::string::npos);
  // Registering twice keeps one entry of each.
  ASSERT_EQ(reg(), S_OK);
  EXPECT_EQ(ReadRegistrations().size(), 2u);

  // The host goes where the registration points: here a link to the library in another folder.
  testing_support::TempDir elsewhere;
  std::string link = elsewhere.file(kLibraryName);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  ASSERT_EQ(AddRegistrations({{"class", ptavrel::CLSID_tavrel, ptavrel::kProgId, link}}), S_OK);
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    EXPECT_EQ(site.Library(), link);
    EXPECT_EQ(can_unload(), S_FALSE);  // a control of the library lives
  }
  EXPECT_EQ(can_unload(), S_OK);

  ASSERT_EQ(unreg(), S_OK);
  EXPECT_TRUE(ReadRegistrations().empty());
  // Unregistered, it is still found beside the executable.
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  EXPECT_EQ(site.Library(), real);
}

// The locks a host takes through the class factory are counted: a lock keeps the library from
// being let go on its own, with no object of it alive, until it is let go as often as it was
// taken; letting go with no lock held takes nothing away from a lock taken after it.
TEST_F(ComHostTest, LocksOfTheServerAreCountedAndKeepTheLibraryWithNoObjectAlive) {
  testing_support::NativeLibrary lib(kLibraryName);
  ASSERT_TRUE(lib.loaded()) << lib.error();
  auto* get_class = NATIVE_EXPORT(lib, DllGetClassObject);
  auto* can_unload = NATIVE_EXPORT(lib, DllCanUnloadNow);
  ASSERT_TRUE(get_class && can_unload);
  ASSERT_EQ(can_unload(), S_OK);
  int held = 0;  // the locks this test holds, let go at its end whatever happens
  const auto lock = [&](bool take) {
    void* out = nullptr;
    ASSERT_EQ(get_class(ptavrel::CLSID_tavrel, IClassFactory::iid, &out), S_OK);
    auto factory = ComPtr<IClassFactory>::Attach(static_cast<IClassFactory*>(out));
    EXPECT_EQ(factory->LockServer(take), S_OK);
    held = take ? held + 1 : std::max(held - 1, 0);
  };
  struct Release {
    std::function<void(bool)> lock;
    int& held;
    ~Release() {
      while (held > 0) lock(false);
    }
  } release{lock, held};

  // Let go with none held (twice), then taken: the lock keeps the library.
  lock(false);
  lock(false);
  EXPECT_EQ(can_unload(), S_OK);
  lock(true);
  EXPECT_EQ(can_unload(), S_FALSE);
  lock(false);
  EXPECT_EQ(can_unload(), S_OK);
  // Two locks need two lets-go.
  lock(true);
  lock(true);
  lock(false);
  EXPECT_EQ(can_unload(), S_FALSE);
  lock(false);
  EXPECT_EQ(can_unload(), S_OK);
  // A control made and let go while a lock is held leaves the lock.
  lock(true);
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    EXPECT_EQ(can_unload(), S_FALSE);
  }
  EXPECT_EQ(can_unload(), S_FALSE);
  lock(false);
  EXPECT_EQ(can_unload(), S_OK);
}

TEST_F(ComHostTest, ARegisteredLibraryIsCheckedAndALineMayEndInCrLf) {
  const std::string real = plat::sys::ExecutableFolder() + "/" + kLibraryName;
  testing_support::TempDir elsewhere;
  const std::string link = elsewhere.file(kLibraryName);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  const std::string file = config_.path() + "/brevalt/components";
  const std::string id = GuidToString(ptavrel::CLSID_tavrel);
  ASSERT_EQ(::mkdir((config_.path() + "/brevalt").c_str(), 0700), 0);
  // Written by another program with CR LF line ends: the registered library is used.
  ASSERT_TRUE(plat::sys::WriteWholeFile(
      file, "# Components\r\nclass\t" + id + "\tPTavrel.tavrel\t" + link + "\r\n"));
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    EXPECT_EQ(site.Library(), link);
  }
  // A registered file that is no component library is passed over: the control comes from beside
  // the executable.
  const std::string other = elsewhere.file("libother.so");
  { std::ofstream(other, std::ios::binary) << "not a library"; }
  ASSERT_EQ(AddRegistrations({{"class", ptavrel::CLSID_tavrel, ptavrel::kProgId, other}}), S_OK);
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  EXPECT_EQ(site.Library(), real);
}

TEST_F(ComHostTest, TheEventInterfaceTakesSinks) {
  ControlSite site;
  ASSERT_EQ(create(site), S_OK);
  int calls = 0;
  auto sink = Make<EventSink>([&](DISPID, DispParams&) { ++calls; });
  uint32_t cookie = 0;
  EXPECT_EQ(site.Advise(ptavrel::Itavrel::iid, sink.get(), &cookie), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(site.Advise(ptavrel::DIID_tavrelEvents, sink.get(), &cookie), S_OK);
  // Nothing the host calls here raises the event (only a man dragged off the board does).
  for (const char* method : {"Test1", "Test2", "Test3"})
    CallByName(site.Object(), method, DISPATCH_METHOD, {});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(site.Unadvise(ptavrel::DIID_tavrelEvents, cookie), S_OK);
  EXPECT_EQ(site.Unadvise(ptavrel::DIID_tavrelEvents, cookie), CONNECT_E_NOCONNECTION);
}

TEST_F(ComHostTest, ThePropertyBagRoundTrips) {
  auto bag = Make<PropertyBag>();
  std::vector<std::pair<std::string, Variant>> saved;
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    CallByName(site.Object(), "Enabled", DISPATCH_PROPERTYPUT, {Variant::Bool(false)});
    ASSERT_EQ(site.Save(bag.get()), S_OK);
    // Six names in their order; Enabled is never stored.
    const std::vector<std::string> want = {"BackColor",       "BoardColor",     "ChessFontName",
                                           "ChessFontString", "HighlightColor", "LabelColor"};
    EXPECT_EQ(bag->Names(), want);
    for (const std::string& name : want) saved.emplace_back(name, get(site.Object(), name));
  }
  ControlSite loaded;
  ASSERT_EQ(create(loaded, bag.get()), S_OK);
  for (auto& [name, value] : saved) EXPECT_TRUE(get(loaded.Object(), name) == value) << name;
  auto again = Make<PropertyBag>();
  ASSERT_EQ(loaded.Save(again.get()), S_OK);
  for (const std::string& name : bag->Names()) {
    Variant a, b;
    bag->Read(name, a, nullptr);
    again->Read(name, b, nullptr);
    EXPECT_TRUE(a == b) << name;
  }
}

TEST_F(ComHostTest, ABagValueOfTheWrongTypeFailsTheLoadCleanly) {
  auto bag = Make<PropertyBag>();
  bag->Write("BackColor", Variant::Str("light grey"), nullptr);
  ControlSite site;
  EXPECT_EQ(create(site, bag.get()), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(site.Object(), nullptr);
}

}  // namespace
