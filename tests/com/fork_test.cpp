// The registrations in a child of a host that forks while other threads of its own read them.
#include <gtest/gtest.h>

#include "platform/com/server.h"
#include "support/fork_loop.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

namespace {

using namespace plat::com;

// Registrations of the test's own holding the parent's class; what a child does with them.
class RegistrationsAcrossFork : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GuidFromString("{5A0C0D1E-6B2F-4C3D-8E4F-A5B6C7D8E9F0}", parents));
    ASSERT_TRUE(GuidFromString("{0F9E8D7C-6B5A-4948-B7A6-958473625140}", childs));
    ASSERT_EQ(AddRegistrations({{"class", parents, "Forks.Parent", "/opt/forks/libparent.so"}}),
              S_OK);
  }

  // A child finds the parent's class by its program id, adds a class of its own and reads both
  // back: 0, or the number of the step that failed.
  int child_reads_and_writes() const {
    Registration found;
    if (!FindRegisteredClass("forks.parent", found) || found.path != "/opt/forks/libparent.so")
      return 2;
    if (AddRegistrations({{"class", childs, "Forks.Child", "/opt/forks/libchild.so"}}) != S_OK)
      return 3;
    return FindRegisteredClass(childs, found) && found.name == "Forks.Child" &&
                   ReadRegistrations().size() == 2
               ? 0
               : 4;
  }

  testing_support::TempDir config;
  testing_support::ScopedEnv config_home{"XDG_CONFIG_HOME", config.path()};
  GUID parents{}, childs{};
};

// Threads of the parent read the registrations without pause while it forks (where the heap is
// the C library's: a read allocates). Without the cache's lock held across the fork, a child that
// finds it taken waits for ever.
TEST_F(RegistrationsAcrossFork, AChildOfAForkReadsAndWritesTheRegistrations) {
  testing_support::ForkLoop loop;
  if (!testing_support::kSanitizerHeap)
    for (int i = 0; i < 2; ++i) loop.Hammer([] { (void)ReadRegistrations(); });
  const std::string failed = loop.Run(16, [&] { return child_reads_and_writes(); });
  loop.Stop();
  EXPECT_EQ(failed, "");
  EXPECT_EQ(ReadRegistrations().size(), 2u) << "the parent reads what its children wrote";
}

// The fork waits for a thread inside the registrations' work: while a thread of the test holds
// their lock, as a read or a write does, the fork goes through only once the thread has let it
// go, and the child finds the parent's class and adds one of its own.
TEST_F(RegistrationsAcrossFork, AForkWaitsForAThreadThatHoldsTheRegistrationsLock) {
  const std::string failed = testing_support::ForkWhileHeld(
      [] { RegistrationsLock().lock(); }, [] { RegistrationsLock().unlock(); },
      [&] { return child_reads_and_writes(); });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(ReadRegistrations().size(), 2u) << "the parent reads what its child wrote";
}

}  // namespace
