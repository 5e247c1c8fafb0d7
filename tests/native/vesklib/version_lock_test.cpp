// The utility library's version lock across a fork, with the library's code built into the test
// program: a thread of the test holds the lock as vesk_GetDllVersion and the shut-down do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "native/vesklib/version_lock.h"
#include "native/vesklib/vesklib.h"
#include "support/fork_loop.h"

namespace {

// The version text vesk_GetDllVersion writes into a buffer of 199 blanks.
std::string Version() {
  std::string text(199, ' ');
  vesk_GetDllVersion(text.data());
  return text.c_str();
}

// The fork waits for a thread inside the version's work: while a thread of the test holds the
// version's lock, the fork goes through only once the thread has let it go, and the child reads
// the version the parent reads, shuts the library down and then reads none.
TEST(VersionLockAcrossFork, AForkWaitsForAThreadThatHoldsTheVersionLock) {
  const std::string version = Version();
  ASSERT_EQ(version, "1.2.3.4");
  const std::string failed = testing_support::ForkWhileHeld([] { HeldVersionLock().lock(); },
                                                            [] { HeldVersionLock().unlock(); },
                                                            [&version] {
                                                              if (Version() != version) return 2;
                                                              if (WEP(0) != 1) return 3;
                                                              return Version().empty() ? 0 : 4;
                                                            });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(Version(), version) << "the parent keeps its version";
}

}  // namespace
