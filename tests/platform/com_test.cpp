// The component model layer: values and their conversions, late-bound calls checked against a
// type table, the property bag, the connection point that keeps its control alive through a
// handler, the registration file, and a container driving a control through its life cycle.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QCoreApplication>
#include <QWidget>

#include "platform/com/host.h"
#include "platform/com/server.h"
#include "platform/forms/controls.h"
#include "platform/sys/sysfiles.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

using namespace plat::com;

namespace {

// ---- values ----

TEST(ComVariantTest, ConvertsBetweenTheAutomationTypes) {
  struct Case {
    Variant from;
    uint16_t to;
    HRESULT hr;
    Variant want;
  };
  const Case cases[] = {
      {Variant::Str(" 12 "), VT_I4, S_OK, Variant::I4(12)},
      {Variant::Str("True"), VT_BOOL, S_OK, Variant::Bool(true)},
      {Variant::Str("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Variant::Str(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Variant::R8(2.5), VT_I4, S_OK, Variant::I4(2)},  // halves go to the even neighbour
      {Variant::R8(3.5), VT_I4, S_OK, Variant::I4(4)},
      {Variant::R8(-2.5), VT_I4, S_OK, Variant::I4(-2)},
      {Variant::R8(2147483647.0), VT_I4, S_OK, Variant::I4(2147483647)},
      {Variant::R8(2147483648.0), VT_I4, DISP_E_OVERFLOW, {}},
      {Variant::R8(-2147483649.0), VT_I4, DISP_E_OVERFLOW, {}},
      {Variant::I4(32768), VT_I2, DISP_E_OVERFLOW, {}},
      {Variant::I4(-32768), VT_I2, S_OK, Variant::I2(-32768)},
      // A real number is rounded first, halves to even, and then checked against the range: just
      // inside each end converts, the first value that rounds past it overflows.
      {Variant::R8(32767.4), VT_I2, S_OK, Variant::I2(32767)},
      {Variant::R8(32767.5), VT_I2, DISP_E_OVERFLOW, {}},
      {Variant::R8(-32768.5), VT_I2, S_OK, Variant::I2(-32768)},
      {Variant::R8(-32768.6), VT_I2, DISP_E_OVERFLOW, {}},
      {Variant::R8(2147483647.4), VT_I4, S_OK, Variant::I4(2147483647)},
      {Variant::R8(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
      {Variant::R8(-2147483648.5), VT_I4, S_OK, Variant::I4(-2147483647 - 1)},
      {Variant::R8(-2147483648.6), VT_I4, DISP_E_OVERFLOW, {}},
      {Variant::R4(32767.4f), VT_I2, S_OK, Variant::I2(32767)},
      {Variant::Str("-32768.4"), VT_I2, S_OK, Variant::I2(-32768)},
      {Variant::I4(-32769), VT_I2, DISP_E_OVERFLOW, {}},
      {Variant::I4(32767), VT_I2, S_OK, Variant::I2(32767)},
      // A single-precision real holds up to its largest finite value, at both signs.
      {Variant::R8(3.4028234663852886e38), VT_R4, S_OK, Variant::R4(3.4028234663852886e38f)},
      {Variant::R8(-3.4028234663852886e38), VT_R4, S_OK, Variant::R4(-3.4028234663852886e38f)},
      {Variant::R8(3.5e38), VT_R4, DISP_E_OVERFLOW, {}},
      {Variant::R8(-3.5e38), VT_R4, DISP_E_OVERFLOW, {}},
      {Variant::Bool(true), VT_I4, S_OK, Variant::I4(-1)},
      {Variant::Bool(false), VT_BSTR, S_OK, Variant::Str("False")},
      {Variant::I4(0), VT_BOOL, S_OK, Variant::Bool(false)},
      {Variant::I4(7), VT_BOOL, S_OK, Variant::Bool(true)},
      {Variant::I4(-5), VT_BSTR, S_OK, Variant::Str("-5")},
      {Variant(), VT_BSTR, S_OK, Variant::Str("")},
      {Variant::Str("x"), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
  };
  for (const Case& c : cases) {
    Variant out;
    EXPECT_EQ(c.from.ChangeType(c.to, out), c.hr) << c.from.vt() << " -> " << c.to;
    if (c.hr == S_OK) {
      EXPECT_TRUE(out == c.want) << c.from.vt() << " -> " << c.to;
    }
  }
  // A byte, from 0 to 255: the same rounding, then the same check at both ends.
  const struct {
    Variant from;
    HRESULT hr;
    int32_t want;
  } bytes[] = {
      {Variant::R8(255.4), S_OK, 255},
      {Variant::R8(255.5), DISP_E_OVERFLOW, 0},
      {Variant::R8(-0.5), S_OK, 0},
      {Variant::R8(-0.6), DISP_E_OVERFLOW, 0},
      {Variant::I4(255), S_OK, 255},
      {Variant::I4(256), DISP_E_OVERFLOW, 0},
      {Variant::I4(0), S_OK, 0},
      {Variant::I4(-1), DISP_E_OVERFLOW, 0},
      {Variant::Str(" 254.5 "), S_OK, 254},
      {Variant::R4(0.4f), S_OK, 0},
  };
  for (const auto& c : bytes) {
    Variant out;
    EXPECT_EQ(c.from.ChangeType(VT_UI1, out), c.hr) << c.from.vt() << " " << c.want;
    if (c.hr == S_OK) {
      EXPECT_EQ(out.vt(), VT_UI1);
      EXPECT_EQ(out.IntValue(), c.want);
    }
  }
  // A truth value crosses as -1.
  EXPECT_EQ(Variant::Bool(true).IntValue(), -1);
}

TEST(ComVariantTest, AReferenceReadsAndWritesTheCallersValue) {
  Variant held = Variant::Str("a1");
  Variant ref = Variant::Ref(held);
  EXPECT_EQ(ref.vt(), VT_BYREF | VT_BSTR);
  ref.StrRef() = "h8";
  EXPECT_EQ(held.StrValue(), "h8");
}

TEST(ComGuidTest, TextFormAndClassIdOfProgId) {
  GUID g;
  ASSERT_TRUE(GuidFromString("{00020400-0000-0000-C000-000000000046}", g));
  EXPECT_TRUE(g == IDispatch::iid);
  EXPECT_EQ(GuidToString(g), "{00020400-0000-0000-C000-000000000046}");
  EXPECT_TRUE(GuidFromString("{b196b286-bab4-101a-b69c-00aa00341d07}", g));
  EXPECT_TRUE(g == IConnectionPoint::iid);
  // Only the braced form of 38 characters: a dash out of place, a missing or extra digit, a
  // missing brace or any other character is refused.
  for (const char* bad : {
           "",
           "b196b286-bab4-101a-b69c-00aa00341d07",
           "{b196b286-bab4-101a-b69c-00aa00341d07",
           "b196b286-bab4-101a-b69c-00aa00341d07}",
           "{00020400-0000-0000-C000-00000000004}",
           "{00020400-0000-0000-C000-0000000000046}",
           "{00020400+0000-0000-C000-000000000046}",
           "{0002040G-0000-0000-C000-000000000046}",
           "{00000000-0000-0000-0000-00-00-000000}",
           "{00000000-0000-0000-0000--0000000000}",
           "{00000000-0000-0000-00000-00000000000}",
           "{-0000000-0000-0000-0000-000000000000}",
           "{00000000-0000-0000-0000-00000000000-}",
           "(00020400-0000-0000-C000-000000000046)",
           "{00020400-0000-0000-C000-000000000046}\r",
           " {00020400-0000-0000-C000-000000000046}",
       })
    EXPECT_FALSE(GuidFromString(bad, g)) << bad;
  // Any other character in the place of either brace, alone: the other brace right is not enough.
  const std::string good = "{00000000-0000-0000-0000-000000000000}";
  ASSERT_TRUE(GuidFromString(good, g));
  for (const char other : {')', '(', ']', '[', '>', '<', '0', 'A', '-', ' ', '\0', '{', '}'}) {
    for (const size_t brace : {size_t{0}, good.size() - 1}) {
      std::string bad = good;
      if (bad[brace] == other) continue;
      bad[brace] = other;
      EXPECT_FALSE(GuidFromString(bad, g)) << bad;
    }
  }
  // The edges of the hex digits, in either case, are digits; the signs beside them are not.
  ASSERT_TRUE(GuidFromString("{09afAF09-afAF-09af-AF09-afAF09afAF09}", g));
  EXPECT_TRUE(g ==
              GUID({0x09AFAF09, 0xAFAF, 0x09AF, {0xAF, 0x09, 0xAF, 0xAF, 0x09, 0xAF, 0xAF, 0x09}}));
  for (const char other : {'/', ':', '@', 'G', '`', 'g'}) {
    std::string bad = good;
    bad[20] = other;
    EXPECT_FALSE(GuidFromString(bad, g)) << bad;
  }
  // The same program id in any letter case gives one id, marked version 8, variant 1; another
  // program id gives another. The first and last letters too; the signs beside the letters in the
  // character table ("@" and "`", "[" and "{") are no letters.
  GUID a = ClassIdOfProgId("Maker.Control");
  EXPECT_TRUE(a == ClassIdOfProgId("maker.CONTROL"));
  EXPECT_FALSE(a == ClassIdOfProgId("Maker.Control2"));
  EXPECT_EQ(a.data3 >> 12, 8);
  EXPECT_EQ(a.data4[0] >> 6, 2);
  EXPECT_TRUE(ClassIdOfProgId("AZ.az") == ClassIdOfProgId("az.AZ"));
  EXPECT_FALSE(ClassIdOfProgId("Maker.@") == ClassIdOfProgId("Maker.`"));
  EXPECT_FALSE(ClassIdOfProgId("Maker.[") == ClassIdOfProgId("Maker.{"));
}

// ---- a control of the tests ----

constexpr IID kProbeIid{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr IID kProbeEvents{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x56}};

class IProbe : public IDispatch {
 public:
  static constexpr IID iid = kProbeIid;
};

constexpr ParamInfo kLevelValue[] = {{"Value", ParamType::I4}};
constexpr ParamInfo kEchoArgs[] = {{"text", ParamType::String, true},
                                   {"count", ParamType::I4, false, true, 7}};
constexpr ParamInfo kColourValue[] = {{"Value", ParamType::Color}};
constexpr MemberInfo kProbeMembers[] = {
    {"Level", 1, DISPATCH_PROPERTYGET, ParamType::I4},
    {"Level", 1, DISPATCH_PROPERTYPUT, ParamType::Void, "", kLevelValue},
    {"Echo", 2, DISPATCH_METHOD, ParamType::I4, "", kEchoArgs},
    {"Fire", 3, DISPATCH_METHOD},
    {"Colour", 4, DISPATCH_PROPERTYPUT, ParamType::Void, "", kColourValue},
    {"Colour", 4, DISPATCH_PROPERTYGET, ParamType::Color},
};
constexpr InterfaceInfo kProbeInfo{"_Probe", kProbeIid, kTypeDual, kProbeMembers};

class Probe : public ControlObject<IProbe> {
 public:
  explicit Probe(std::vector<std::string>& log)
      : ControlObject(kProbeInfo, kProbeEvents), log_(log) {
    log_.push_back("Initialize");
    surface_ = std::make_unique<plat::UserControl>(nullptr, "Probe");
    surface_->SetVisible(false);
    surface_->Resize = [this] { log_.push_back("Resize"); };
    surface_->Show = [this] { log_.push_back("Show"); };
  }
  HRESULT SetSite(IControlSite* site) override {
    log_.push_back(site ? "SetSite" : "SetSite(none)");
    return ControlObject::SetSite(site);
  }
  HRESULT InitNew() override {
    log_.push_back("InitProperties");
    level_ = 5;
    NotifyChanged("Level");
    return S_OK;
  }
  HRESULT Load(IPropertyBag* bag) override {
    log_.push_back("ReadProperties");
    Variant value;
    Variant init = Variant::I4(5);
    bag->Read("Level", value, &init);
    level_ = value.IntValue();
    return S_OK;
  }
  HRESULT Save(IPropertyBag* bag) override {
    log_.push_back("WriteProperties");
    Variant init = Variant::I4(5);
    return bag->Write("Level", Variant::I4(level_), &init);
  }
  HRESULT Close() override {
    log_.push_back("Close");
    return ControlObject::Close();
  }
  plat::UserControl* Surface() override { return surface_.get(); }

 protected:
  ~Probe() override { log_.push_back("Terminate"); }
  HRESULT Call(const MemberInfo& m, DispParams& args, Variant& result) override {
    switch (m.id) {
      case 1:
        if (m.kind == DISPATCH_PROPERTYGET)
          result = Variant::I4(level_);
        else
          level_ = args[0].IntValue();
        return S_OK;
      case 2:
        args[0].StrRef() += "!";
        result = Variant::I4(args[1].IntValue());
        return S_OK;
      case 3: {
        Variant text = Variant::Str("e2");
        DispParams params{Variant::Ref(text)};
        RaiseEvent(1, params);
        log_.push_back("after event: " + text.StrValue() + " level " + std::to_string(level_));
        return S_OK;
      }
      case 4:
        if (m.kind == DISPATCH_PROPERTYGET)
          result = Variant::I4(static_cast<int32_t>(colour_));
        else
          colour_ = static_cast<uint32_t>(args[0].IntValue());
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::vector<std::string>& log_;
  std::unique_ptr<plat::UserControl> surface_;
  int32_t level_ = 0;
  uint32_t colour_ = 0;
};

ComPtr<IDispatch> make_probe(std::vector<std::string>& log) {
  return ComPtr<IDispatch>(static_cast<IProbe*>(new Probe(log)));
}

// ---- late-bound calls ----

TEST(ComDispatchTest, CallsAreCheckedAgainstTheTypeTable) {
  std::vector<std::string> log;
  {
    ComPtr<IDispatch> probe = make_probe(log);
    std::vector<DISPID> ids;
    EXPECT_EQ(probe->GetIDsOfNames({"ECHO", "Count"}, ids), S_OK);
    EXPECT_EQ(ids, (std::vector<DISPID>{2, 1}));
    EXPECT_EQ(probe->GetIDsOfNames({"Nope"}, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(probe->GetIDsOfNames({"Echo", "nope"}, ids), DISP_E_UNKNOWNNAME);

    Variant r;
    DispParams none;
    // Read, write, and a write of a value that has no number form.
    EXPECT_EQ(CallByName(probe.get(), "Level", DISPATCH_PROPERTYPUT, {Variant::Str("42")}), S_OK);
    EXPECT_EQ(CallByName(probe.get(), "Level", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r.IntValue(), 42);
    EXPECT_EQ(CallByName(probe.get(), "Level", DISPATCH_PROPERTYPUT, {Variant::Str("forty")}),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CallByName(probe.get(), "Level", DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(
        CallByName(probe.get(), "Level", DISPATCH_PROPERTYPUT, {Variant::I4(1), Variant::I4(2)}),
        DISP_E_BADPARAMCOUNT);
    // A method takes no write; an unknown id is no member.
    EXPECT_EQ(CallByName(probe.get(), "Fire", DISPATCH_PROPERTYPUT, {Variant::I4(1)}),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(probe->Invoke(99, DISPATCH_METHOD, none, &r), DISP_E_MEMBERNOTFOUND);

    // Optional argument: left off, or passed as missing, takes its default.
    Variant text = Variant::Str("move");
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD, {Variant::Ref(text)}, &r), S_OK);
    EXPECT_EQ(r.IntValue(), 7);
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD,
                         {Variant::Ref(text), Variant::Missing()}, &r),
              S_OK);
    EXPECT_EQ(r.IntValue(), 7);
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD,
                         {Variant::Ref(text), Variant::R8(3.0)}, &r),
              S_OK);
    EXPECT_EQ(r.IntValue(), 3);
    // Only the "missing" error leaves an argument out, also when it comes by reference; any other
    // error value is no number, and a number equal to that code is a number.
    Variant missing = Variant::Missing();
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD,
                         {Variant::Ref(text), Variant::Ref(missing)}, &r),
              S_OK);
    EXPECT_EQ(r.IntValue(), 7);
    for (HRESULT code :
         {DISP_E_TYPEMISMATCH, DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, E_FAIL, S_OK}) {
      r = Variant::I4(-1);
      EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD,
                           {Variant::Ref(text), Variant::Error(code)}, &r),
                DISP_E_TYPEMISMATCH)
          << code;
      EXPECT_EQ(r.IntValue(), -1) << code;
    }
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD,
                         {Variant::Ref(text), Variant::I4(DISP_E_PARAMNOTFOUND)}, &r),
              S_OK);
    EXPECT_EQ(r.IntValue(), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD, {Variant::Error(E_FAIL)}, &r),
              DISP_E_TYPEMISMATCH);
    // The text went by reference: the callee's changes reach the caller; a text passed by value
    // does not change.
    EXPECT_EQ(text.StrValue(), "move!!!!!");
    Variant copy = Variant::Str("copy");
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD, {copy}, &r), S_OK);
    EXPECT_EQ(copy.StrValue(), "copy");
    // The required argument missing.
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD, {Variant::Missing()}, &r),
              DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(CallByName(probe.get(), "Echo", DISPATCH_METHOD, {}, &r), DISP_E_BADPARAMCOUNT);
    // An OLE colour in its unsigned form (a system colour) keeps its 32 bits; above them it fails.
    EXPECT_EQ(CallByName(probe.get(), "Colour", DISPATCH_PROPERTYPUT, {Variant::R8(2147483653.0)}),
              S_OK);
    EXPECT_EQ(CallByName(probe.get(), "Colour", DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(static_cast<uint32_t>(r.IntValue()), 0x80000005u);
    EXPECT_EQ(CallByName(probe.get(), "Colour", DISPATCH_PROPERTYPUT, {Variant::R8(4294967296.0)}),
              DISP_E_OVERFLOW);
    // Both ends of the unsigned form, and the signed form beside it.
    const std::pair<double, uint32_t> colours[] = {{2147483648.0, 0x80000000u},
                                                   {4294967295.0, 0xFFFFFFFFu},
                                                   {2147483647.0, 0x7FFFFFFFu},
                                                   {-1.0, 0xFFFFFFFFu}};
    for (const auto& [given, colour] : colours) {
      EXPECT_EQ(CallByName(probe.get(), "Colour", DISPATCH_PROPERTYPUT, {Variant::R8(given)}), S_OK)
          << given;
      EXPECT_EQ(CallByName(probe.get(), "Colour", DISPATCH_PROPERTYGET, {}, &r), S_OK);
      EXPECT_EQ(static_cast<uint32_t>(r.IntValue()), colour) << given;
    }
    EXPECT_EQ(CallByName(nullptr, "Level", DISPATCH_PROPERTYGET, {}, &r), E_POINTER);

    // Interfaces: the object's own, IDispatch, IUnknown (one identity), none other.
    EXPECT_TRUE(probe.As<IProbe>());
    EXPECT_TRUE(probe.As<IControl>());
    EXPECT_FALSE(probe.As<IClassFactory>());
    EXPECT_EQ(probe.As<IUnknown>().get(), probe.As<IControl>().As<IUnknown>().get());
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(probe->QueryInterface(IPropertyBag::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(probe->QueryInterface(IDispatch::iid, nullptr), E_POINTER);
  }
  EXPECT_EQ(log.back(), "Terminate");
}

// ---- property bag ----

TEST(ComPropertyBagTest, AValueEqualToItsDefaultIsNotStored) {
  auto bag = Make<PropertyBag>();
  Variant t = Variant::Bool(true);
  bag->Write("Enabled", Variant::Bool(true), &t);
  EXPECT_FALSE(bag->Contains("Enabled"));
  bag->Write("Enabled", Variant::Bool(false), &t);
  EXPECT_TRUE(bag->Contains("enabled"));
  // Writing the default again removes the stored value.
  bag->Write("ENABLED", Variant::Bool(true), &t);
  EXPECT_FALSE(bag->Contains("Enabled"));
  bag->Write("BackColor", Variant::I4(0), nullptr);
  bag->Write("Name", Variant::Str("x"), nullptr);
  EXPECT_EQ(bag->Names(), (std::vector<std::string>{"BackColor", "Name"}));
  Variant v;
  bag->Read("backcolor", v, nullptr);
  EXPECT_TRUE(v == Variant::I4(0));
  Variant init = Variant::I4(12632256);
  bag->Read("Missing", v, &init);
  EXPECT_TRUE(v == init);
  bag->Read("Missing", v, nullptr);
  EXPECT_EQ(v.vt(), VT_EMPTY);
  EXPECT_EQ(bag->Write("", Variant::I4(1), nullptr), E_INVALIDARG);
}

// ---- events ----

TEST(ComEventTest, AHandlerThatLetsTheControlGoDoesNotEndItUnderTheRaiser) {
  std::vector<std::string> log;
  const int32_t before = LiveObjects();
  ComPtr<IDispatch> holder = make_probe(log);
  IDispatch* probe = holder.get();

  auto points = holder.As<IConnectionPointContainer>();
  ASSERT_TRUE(points);
  IConnectionPoint* raw = nullptr;
  EXPECT_EQ(points->FindConnectionPoint(kProbeIid, &raw), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(points->FindConnectionPoint(kProbeEvents, &raw), S_OK);
  auto point = ComPtr<IConnectionPoint>::Attach(raw);
  points = nullptr;

  int calls = 0;
  auto sink = Make<EventSink>([&](DISPID id, DispParams& params) {
    ++calls;
    EXPECT_EQ(id, 1);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].StrValue(), "e2");
    params[0].StrRef() = "e4";  // by reference: the raiser sees it
    holder = nullptr;           // the host lets the control go inside its handler
    Variant r;
    EXPECT_EQ(CallByName(probe, "Level", DISPATCH_PROPERTYPUT, {Variant::I4(9)}), S_OK);
  });
  uint32_t cookie = 0;
  ASSERT_EQ(point->Advise(sink.get(), &cookie), S_OK);
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
  point = nullptr;

  DispParams none;
  Variant r;
  EXPECT_EQ(probe->Invoke(3, DISPATCH_METHOD, none, &r), S_OK);
  EXPECT_EQ(calls, 1);
  // The raiser ran to its end on a live object, which ends from the event loop.
  EXPECT_EQ(log.back(), "after event: e4 level 9");
  QCoreApplication::sendPostedEvents(nullptr, 0);
  EXPECT_EQ(log.back(), "Terminate");
  sink = nullptr;
  EXPECT_EQ(LiveObjects(), before);
}

TEST(ComEventTest, UnadviseStopsTheCalls) {
  std::vector<std::string> log;
  ComPtr<IDispatch> probe = make_probe(log);
  auto point = Make<ConnectionPoint>(static_cast<IUnknown*>(probe.get()), kProbeEvents);
  int calls = 0;
  auto sink = Make<EventSink>([&](DISPID, DispParams&) { ++calls; });
  uint32_t a = 0, b = 0;
  point->Advise(sink.get(), &a);
  point->Advise(sink.get(), &b);
  EXPECT_NE(a, b);
  DispParams none;
  point->Fire(1, none);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(point->Unadvise(a), S_OK);
  EXPECT_EQ(point->Unadvise(a), CONNECT_E_NOCONNECTION);
  point->Fire(1, none);
  EXPECT_EQ(calls, 3);
  point->Disconnect();
  point->Fire(1, none);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(point->Advise(sink.get(), &a), CO_E_OBJNOTCONNECTED);
}

// ---- registration ----

class ComRegistrationTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv config_home_{"XDG_CONFIG_HOME", dir_.path()};
};

TEST_F(ComRegistrationTest, EntriesAreAddedReplacedAndRemovedKeepingForeignLines) {
  EXPECT_EQ(RegistrationFile(), dir_.path() + "/brevalt/components");
  Registration found;
  EXPECT_FALSE(FindRegisteredClass("Maker.Control", found));
  GUID a = ClassIdOfProgId("Maker.Control");
  GUID b = ClassIdOfProgId("Maker.Other");
  ASSERT_EQ(AddRegistrations({{"class", a, "Maker.Control", "/x/liba.so"},
                              {"class", b, "Maker.Other", "/x/libb.so"}}),
            S_OK);
  std::string data;
  ASSERT_TRUE(plat::sys::ReadWholeFile(RegistrationFile(), data));
  ASSERT_TRUE(plat::sys::WriteWholeFile(RegistrationFile(), data + "someone else's line\n"));
  ASSERT_TRUE(FindRegisteredClass("maker.control", found));
  EXPECT_TRUE(found.id == a);
  EXPECT_EQ(found.path, "/x/liba.so");
  // Every letter matches its capital, the first and the last too; a sign beside the letters does
  // not match its neighbour.
  ASSERT_EQ(AddRegistrations({{"class", ClassIdOfProgId("AZ.za"), "AZ.za", "/x/libz.so"},
                              {"class", ClassIdOfProgId("M.@["), "M.@[", "/x/libs.so"}}),
            S_OK);
  EXPECT_TRUE(FindRegisteredClass("az.ZA", found));
  EXPECT_EQ(found.path, "/x/libz.so");
  EXPECT_FALSE(FindRegisteredClass("M.`[", found));
  EXPECT_FALSE(FindRegisteredClass("M.@{", found));
  ASSERT_EQ(RemoveRegistrations({{"class", ClassIdOfProgId("AZ.za"), "", ""},
                                 {"class", ClassIdOfProgId("M.@["), "", ""}}),
            S_OK);
  // The same program id registered again replaces the entry.
  ASSERT_EQ(AddRegistrations({{"class", a, "Maker.Control", "/y/liba.so"}}), S_OK);
  ASSERT_TRUE(FindRegisteredClass(a, found));
  EXPECT_EQ(found.path, "/y/liba.so");
  EXPECT_EQ(ReadRegistrations().size(), 2u);
  ASSERT_EQ(RemoveRegistrations({{"class", a, "", ""}}), S_OK);
  EXPECT_FALSE(FindRegisteredClass("Maker.Control", found));
  EXPECT_TRUE(FindRegisteredClass("Maker.Other", found));
  ASSERT_TRUE(plat::sys::ReadWholeFile(RegistrationFile(), data));
  EXPECT_NE(data.find("someone else's line\n"), std::string::npos);
  // A tab or a line break would break the file's form.
  EXPECT_EQ(AddRegistrations({{"class", a, "Maker\tControl", "/x"}}), E_INVALIDARG);
  EXPECT_EQ(AddRegistrations({{"class", a, "Maker.Control", "/x\n/y"}}), E_INVALIDARG);
}

TEST_F(ComRegistrationTest, AProgramIdThatNoLibraryServesIsNotRegistered) {
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateInstance("Nobody.Here", IDispatch::iid, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CreateInstance("", IDispatch::iid, &out), CO_E_CLASSSTRING);
  EXPECT_EQ(CreateInstance("Nobody.Here", IDispatch::iid, nullptr), E_POINTER);
  // A registration whose library is gone falls back to the search, which finds nothing either.
  ASSERT_EQ(AddRegistrations({{"class", ClassIdOfProgId("Nobody.Here"), "Nobody.Here",
                               dir_.file("libgone.so")}}),
            S_OK);
  EXPECT_EQ(CreateInstance("Nobody.Here", IDispatch::iid, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreateInstanceFrom(dir_.file("libgone.so"), GUID_NULL, IDispatch::iid, &out),
            CO_E_DLLNOTFOUND);
  // The search leaves no library loaded that is not a component library.
  std::string native = plat::sys::ExecutableFolder() + "/libplxrec.so";
  if (plat::sys::FileExists(native)) {
    EXPECT_EQ(::dlopen(native.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
}

TEST_F(ComRegistrationTest, LinesEndInLfOrCrLfClassIdsAreStrictAndEveryChangeIsRead) {
  const GUID a = ClassIdOfProgId("Maker.Crlf");
  const GUID t = ClassIdOfProgId("Maker.Library");
  ASSERT_EQ(AddRegistrations({{"class", ClassIdOfProgId("Maker.First"), "Maker.First", "/x"}}),
            S_OK);
  const std::string file = RegistrationFile();
  ASSERT_TRUE(plat::sys::WriteWholeFile(
      file, "class\t" + GuidToString(a) + "\tMaker.Crlf\t/x/liba.so\r\n" +
                "class\t{00000000-0000-0000-0000-00-00-000000}\tMaker.Dashes\t/x/libd.so\n" +
                "class\tb196b286-bab4-101a-b69c-00aa00341d07\tMaker.Bare\t/x/libb.so\r\n" +
                "class\t{00000000-0000-0000-0000-000000000000)\tMaker.Paren\t/x/libp.so\n" +
                "class\t{b196b286-bab4-101a-b69c-00aa00341d07}\tMaker.Cr\t/x/li\rb.so\r\n" +
                "typelib\t" + GuidToString(t) + "\t1.0\t/x/libt.so\r\n"));
  std::vector<Registration> read = ReadRegistrations();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "Maker.Crlf");
  EXPECT_EQ(read[0].path, "/x/liba.so");
  EXPECT_EQ(read[1].kind, "typelib");
  EXPECT_EQ(read[1].path, "/x/libt.so");
  Registration found;
  EXPECT_FALSE(FindRegisteredClass("Maker.First", found));  // the file was replaced
  EXPECT_FALSE(FindRegisteredClass("Maker.Dashes", found));
  EXPECT_FALSE(FindRegisteredClass("Maker.Bare", found));
  EXPECT_FALSE(FindRegisteredClass("Maker.Paren", found));
  EXPECT_FALSE(FindRegisteredClass("Maker.Cr", found));

  // A change in place, of the same length, is read too.
  std::string data;
  ASSERT_TRUE(plat::sys::ReadWholeFile(file, data));
  data.replace(data.find("/x/liba.so"), 10, "/y/liba.so");
  {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out << data;
  }
  const timespec later[2] = {{1, 0}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
  ASSERT_TRUE(FindRegisteredClass(a, found));
  EXPECT_EQ(found.path, "/y/liba.so");

  // A rewrite keeps the foreign lines and writes LF alone.
  ASSERT_EQ(RemoveRegistrations({{"typelib", t, "", ""}}), S_OK);
  ASSERT_TRUE(plat::sys::ReadWholeFile(file, data));
  EXPECT_EQ(data.find('\r'), 14 + data.find("Maker.Cr\t/x/li"));
  EXPECT_EQ(std::count(data.begin(), data.end(), '\r'), 1);
  EXPECT_NE(data.find("\tMaker.Bare\t/x/libb.so\n"), std::string::npos);
}

// Any run of carriage returns before a line's end (or the file's) is no part of the library path.
TEST_F(ComRegistrationTest, RunsOfCarriageReturnsEndingALineAreDropped) {
  const GUID a = ClassIdOfProgId("Maker.Two");
  const GUID b = ClassIdOfProgId("Maker.Three");
  const GUID t = ClassIdOfProgId("Maker.Types");
  std::filesystem::create_directories(plat::sys::FolderOf(RegistrationFile()));
  ASSERT_TRUE(plat::sys::WriteWholeFile(
      RegistrationFile(), "class\t" + GuidToString(a) + "\tMaker.Two\t/x/liba.so\r\r\n" +
                              "class\t" + GuidToString(b) + "\tMaker.Three\t/x/libb.so\r\r\r\n" +
                              "typelib\t" + GuidToString(t) + "\t1.0\t/x/libt.so\r\r"));
  const std::vector<Registration> read = ReadRegistrations();
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].path, "/x/liba.so");
  EXPECT_EQ(read[1].path, "/x/libb.so");
  EXPECT_EQ(read[2].kind, "typelib");
  EXPECT_EQ(read[2].name, "1.0");
  EXPECT_EQ(read[2].path, "/x/libt.so");
  Registration found;
  ASSERT_TRUE(FindRegisteredClass("Maker.Three", found));
  EXPECT_TRUE(found.id == b);
  EXPECT_EQ(found.path, "/x/libb.so");
  // Written again, the lines end in a line feed alone.
  ASSERT_EQ(RemoveRegistrations({{"class", a, "", ""}}), S_OK);
  std::string data;
  ASSERT_TRUE(plat::sys::ReadWholeFile(RegistrationFile(), data));
  EXPECT_EQ(data.find('\r'), std::string::npos);
  EXPECT_NE(data.find("\tMaker.Three\t/x/libb.so\n"), std::string::npos);
  EXPECT_NE(data.find("\t1.0\t/x/libt.so\n"), std::string::npos);
}

TEST_F(ComRegistrationTest, AFileOverOneMiBIsNotReadNorReplaced) {
  const GUID a = ClassIdOfProgId("Maker.Control");
  const std::string line = "class\t" + GuidToString(a) + "\tMaker.Control\t/x/liba.so\n";
  const size_t kMiB = 1024 * 1024;
  std::filesystem::create_directories(plat::sys::FolderOf(RegistrationFile()));
  Registration found;
  for (size_t size : {kMiB, kMiB + 1}) {
    const std::string data = line + std::string(size - line.size() - 1, '#') + "\n";
    ASSERT_EQ(data.size(), size);
    ASSERT_TRUE(plat::sys::WriteWholeFile(RegistrationFile(), data));
    const bool read = size <= kMiB;
    EXPECT_EQ(FindRegisteredClass(a, found), read) << size;
    // Neither is grown past the limit; only the one that is read is rewritten.
    const Registration more{"class", ClassIdOfProgId("Maker.New"), "Maker.New", "/x"};
    EXPECT_EQ(AddRegistrations({more}), E_FAIL) << size;
    std::string back;
    ASSERT_TRUE(plat::sys::ReadWholeFile(RegistrationFile(), back));
    EXPECT_TRUE(back == data) << size;
    EXPECT_EQ(RemoveRegistrations({{"class", a, "", ""}}), read ? S_OK : E_FAIL) << size;
    ASSERT_TRUE(plat::sys::ReadWholeFile(RegistrationFile(), back));
    if (read)
      EXPECT_EQ(back.find(GuidToString(a)), std::string::npos);
    else
      EXPECT_TRUE(back == data) << size;
  }
}

TEST_F(ComRegistrationTest, ARegisteredLibraryIsReadForItsExportsBeforeItIsLoaded) {
  // A library that is no component library, under a name of its own so that nothing else has
  // loaded it: it is passed over unloaded, and the search beside the executable finds nothing.
  const std::string native = plat::sys::ExecutableFolder() + "/libplxrec.so";
  ASSERT_TRUE(plat::sys::FileExists(native));
  const std::string copy = dir_.file("libnative.so");
  std::filesystem::copy_file(native, copy);
  const GUID a = ClassIdOfProgId("Maker.Native");
  ASSERT_EQ(AddRegistrations({{"class", a, "Maker.Native", copy}}), S_OK);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateInstance("Maker.Native", IDispatch::iid, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CreateInstanceFrom(copy, a, IDispatch::iid, &out), CO_E_ERRORINDLL);
  EXPECT_EQ(::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

  // A component library that does not serve the registered class is passed over too.
  const std::string control = plat::sys::ExecutableFolder() + "/libtavrel.so";
  ASSERT_TRUE(plat::sys::FileExists(control));
  ASSERT_EQ(AddRegistrations({{"class", a, "Maker.Native", control}}), S_OK);
  std::string library = "none";
  EXPECT_EQ(CreateInstance("Maker.Native", IDispatch::iid, &out, &library), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(library, "none");
  EXPECT_EQ(CreateInstanceFrom(control, a, IDispatch::iid, &out), CLASS_E_CLASSNOTAVAILABLE);
}

// The objects the dynamic loader holds, by name, and how many it has loaded since the program
// started (dlpi_adds counts loads, even of an object unloaded again since).
struct LoadedObjects {
  std::vector<std::string> names;
  unsigned long long adds = 0;
};
LoadedObjects Loaded() {
  LoadedObjects list;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* objects = static_cast<LoadedObjects*>(data);
        objects->names.push_back(info->dlpi_name ? info->dlpi_name : "");
        objects->adds = info->dlpi_adds;
        return 0;
      },
      &list);
  return list;
}
bool Holds(const LoadedObjects& objects, const std::string& path) {
  const std::string real = std::filesystem::canonical(path).string();
  return std::any_of(objects.names.begin(), objects.names.end(), [&](const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::equivalent(name, real, ec);
  });
}

// A file registered for a class that is no component library, a text file or a library without
// the entry point: creating the class from it is an error in the library, and it is never loaded,
// not even for a moment.
TEST_F(ComRegistrationTest, AFileThatIsNoComponentLibraryIsNeverLoaded) {
  const std::string native = plat::sys::ExecutableFolder() + "/libplxrec.so";
  ASSERT_TRUE(plat::sys::FileExists(native));
  const std::string notes = dir_.file("notes.so");
  ASSERT_TRUE(plat::sys::WriteWholeFile(notes, "Notes for the next game.\n"));
  const std::string library = dir_.file("libnotes.so");
  std::filesystem::copy_file(native, library);
  const GUID id = ClassIdOfProgId("Maker.Notes");
  for (const std::string& path : {notes, library}) {
    ASSERT_EQ(AddRegistrations({{"class", id, "Maker.Notes", path}}), S_OK);
    const LoadedObjects before = Loaded();
    ASSERT_FALSE(Holds(before, path)) << path;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateInstanceFrom(path, id, IDispatch::iid, &out), CO_E_ERRORINDLL) << path;
    EXPECT_EQ(out, nullptr);
    const LoadedObjects after = Loaded();
    EXPECT_EQ(after.adds, before.adds) << path;
    EXPECT_EQ(after.names, before.names) << path;
    // Created by its program id, the registration is passed over and nothing else serves it.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateInstance("Maker.Notes", IDispatch::iid, &out), REGDB_E_CLASSNOTREG) << path;
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(Holds(Loaded(), path)) << path;
  }
}

TEST(ComLibraryExportsTest, ReadsTheExportsOfAnElfFileAndRefusesBrokenOnes) {
  const std::string exe = plat::sys::ExecutablePath();
  // This test program is an ELF file too; it defines `main` but exports no entry point.
  EXPECT_FALSE(LibraryExports(exe, "DllGetClassObject"));
  const std::string native = plat::sys::ExecutableFolder() + "/libplxrec.so";
  if (plat::sys::FileExists(native)) {
    EXPECT_TRUE(LibraryExports(native, "plx_CreatePlx"));
    EXPECT_FALSE(LibraryExports(native, "plx_Create"));  // a prefix of an export is not one
    EXPECT_FALSE(LibraryExports(native, "DllGetClassObject"));
  }
  std::string image;
  ASSERT_TRUE(plat::sys::ReadWholeFile(native, image) || plat::sys::ReadWholeFile(exe, image));
  testing_support::TempDir dir;
  auto broken = [&](const std::string& name, std::string bytes) {
    std::string path = dir.file(name);
    EXPECT_TRUE(plat::sys::WriteWholeFile(path, bytes));
    return path;
  };
  auto with = [&](size_t offset, uint64_t value, size_t width) {
    std::string copy = image;
    for (size_t i = 0; i < width; ++i)
      copy[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return copy;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"header only", image.substr(0, 64)},
      {"cut in the middle", image.substr(0, image.size() / 2)},
      {"not elf", std::string(4096, 'x')},
      {"sections far out", with(0x28, 0x7FFFFFFFFFFFFF00ull, 8)},  // e_shoff
      {"too many sections", with(0x3C, 0xFFFF, 2)},                // e_shnum
      {"wrong section size", with(0x3A, 12, 2)},                   // e_shentsize
  };
  for (const auto& [name, bytes] : cases)
    EXPECT_FALSE(LibraryExports(broken(name, bytes), "plx_CreatePlx")) << name;

  // The dynamic symbol table and its names as the file gives them: a second such table, a table
  // cut in the middle of a symbol, names that are no string table, or names reaching past the
  // file's end refuse the file; each table is read once, so a file that names the whole file as
  // many tables costs no more than one.
  ASSERT_TRUE(plat::sys::ReadWholeFile(native, image));
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  auto section_at = [&](size_t index) { return header.e_shoff + index * sizeof(Elf64_Shdr); };
  size_t dynsym = 0;
  Elf64_Shdr symbols{};
  for (size_t i = 0; i < header.e_shnum; ++i) {
    std::memcpy(&symbols, image.data() + section_at(i), sizeof symbols);
    if (symbols.sh_type == SHT_DYNSYM) {
      dynsym = i;
      break;
    }
  }
  ASSERT_NE(dynsym, 0u);
  const size_t strings = section_at(symbols.sh_link);
  EXPECT_TRUE(LibraryExports(broken("intact", image), "plx_CreatePlx"));
  std::string twice = image;
  const size_t other = dynsym + 1 < header.e_shnum ? dynsym + 1 : dynsym - 1;
  std::memcpy(twice.data() + section_at(other), image.data() + section_at(dynsym),
              sizeof(Elf64_Shdr));
  const std::pair<const char*, std::string> tables[] = {
      {"two symbol tables", twice},
      {"a symbol cut short",
       with(section_at(dynsym) + offsetof(Elf64_Shdr, sh_size), symbols.sh_size - 1, 8)},
      {"names of another type", with(strings + offsetof(Elf64_Shdr, sh_type), SHT_PROGBITS, 4)},
      {"names past the end", with(strings + offsetof(Elf64_Shdr, sh_size), image.size(), 8)},
      {"symbols past the end",
       with(section_at(dynsym) + offsetof(Elf64_Shdr, sh_offset), image.size() - 8, 8)},
      // Sizes far past the file, 2^40 symbols or names: refused before any room is made for them.
      {"2^40 symbols", with(section_at(dynsym) + offsetof(Elf64_Shdr, sh_size),
                            (1ull << 40) * sizeof(Elf64_Sym), 8)},
      {"2^40 bytes of names", with(strings + offsetof(Elf64_Shdr, sh_size), 1ull << 40, 8)},
  };
  for (const auto& [name, bytes] : tables) {
    bool exports = true;
    EXPECT_NO_THROW(exports = LibraryExports(broken(name, bytes), "plx_CreatePlx")) << name;
    EXPECT_FALSE(exports) << name;
  }
  EXPECT_FALSE(LibraryExports(dir.path(), "plx_CreatePlx"));  // a folder
  EXPECT_FALSE(LibraryExports(dir.file("missing"), "plx_CreatePlx"));
}

// ---- the container ----

TEST(ComControlSiteTest, DrivesTheLifeCycleInOrderAndKeepsTheExtender) {
  std::vector<std::string> log;
  QWidget window;
  window.resize(400, 300);
  window.show();
  {
    ControlSite site;
    ASSERT_EQ(site.Place(make_probe(log), &window, nullptr, 150, 300, 1500, 750), S_OK);
    EXPECT_EQ(site.Changed(),
              std::vector<std::string>{});  // notices of the initialisation are not changes
    // The control's window stands inside the container's window at the place given (15 twips a
    // pixel).
    ASSERT_EQ(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    QWidget* w = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(site.Left(), 150);
    EXPECT_EQ(site.Width(), 1500);

    EXPECT_EQ(site.Move(0, 0, 3000, 1500), S_OK);
    EXPECT_EQ(site.Height(), 1500);
    EXPECT_EQ(site.Move(0, 0, -1, 1500), E_INVALIDARG);
    EXPECT_EQ(site.Width(), 3000);
    EXPECT_EQ(site.SetVisible(false), S_OK);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(site.SetVisible(true), S_OK);

    EXPECT_EQ(CallByName(site.Object(), "Level", DISPATCH_PROPERTYPUT, {Variant::I4(8)}), S_OK);
    auto bag = Make<PropertyBag>();
    EXPECT_EQ(site.Save(bag.get()), S_OK);
    EXPECT_EQ(bag->Names(), std::vector<std::string>{"Level"});
    EXPECT_EQ(site.Save(nullptr), E_POINTER);
  }
  std::vector<std::string> order;
  for (const std::string& e : log)
    if (order.empty() || order.back() != e) order.push_back(e);
  // Shown again after it was hidden.
  const std::vector<std::string> want = {
      "Initialize", "SetSite",         "InitProperties", "Resize",        "Show",     "Resize",
      "Show",       "WriteProperties", "Close",          "SetSite(none)", "Terminate"};
  EXPECT_EQ(order, want);
  EXPECT_TRUE(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).empty());
}

TEST(ComControlSiteTest, ALoadedControlReadsItsBagAndReportsLaterChanges) {
  std::vector<std::string> log;
  auto bag = Make<PropertyBag>();
  bag->Write("Level", Variant::I4(11), nullptr);
  ControlSite site;
  ASSERT_EQ(site.Place(make_probe(log), nullptr, bag.get(), 0, 0, 100, 100), S_OK);
  EXPECT_EQ(log[2], "ReadProperties");
  Variant r;
  EXPECT_EQ(CallByName(site.Object(), "Level", DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.IntValue(), 11);
  site.Close();
  EXPECT_EQ(site.Object(), nullptr);
  EXPECT_EQ(site.Save(bag.get()), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(site.Move(0, 0, 10, 10), S_OK);  // an empty site only keeps the place
  EXPECT_EQ(log.back(), "Terminate");
}

}  // namespace
