// The control library shows its hosts its four entry points and nothing else: the component layer
// and the control's parts inside it bind to the library's own copies, never to a host's.
#include <set>

#include "host_fixture.h"

namespace com_host {
namespace {

using ExportsTest = ControlHostTest;

TEST_F(ExportsTest, TheLibraryExportsExactlyItsFourEntryPoints) {
  const std::set<std::string> exported =
      testing_support::ExportedNames(library_.path(), BREVALT_NM);
  ASSERT_FALSE(exported.empty()) << "nm could not read the library";
  EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                             "DllRegisterServer", "DllUnregisterServer"}));
  // Names of the layer the host links too are not among them.
  for (const char* hidden : {"_ZN4plat3com11LiveObjectsEv", "_ZN4plat3com10LockModuleEb"})
    EXPECT_EQ(library_.Get<void()>(hidden), nullptr) << hidden;
}

// The host's copy of the layer counts the host's objects; the library counts its own.
TEST_F(ExportsTest, TheLibraryCountsItsObjectsApartFromTheHosts) {
  const int32_t host_objects = LiveObjects();
  {
    ControlSite site;
    ASSERT_EQ(create(site), S_OK);
    EXPECT_FALSE(library_idle());
    // The host made the site's notice object only.
    EXPECT_EQ(LiveObjects(), host_objects + 1);
  }
  EXPECT_EQ(LiveObjects(), host_objects);
  EXPECT_TRUE(library_idle());
}

}  // namespace
}  // namespace com_host
