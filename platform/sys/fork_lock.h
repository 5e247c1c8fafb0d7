// A lock that lives for the process, held across a fork. A process that forks while another of its
// threads holds such a lock would give its child a lock that nobody lets go: the child's first call
// that needs it would wait for ever. The handlers take the lock before the fork, so that no other
// thread is inside the work it guards when the process is copied, and let it go after the fork in
// the parent and in the child, as the C library does for its heap: what the lock guards is whole
// in the child, which has nothing to put right.
#pragma once

#include <pthread.h>

namespace plat {

// Registers the fork handlers of the lock that `Lock()` answers (a function: a lock inside another
// object cannot be named as a template argument everywhere). Called once, as the program or library
// is loaded; the handlers that run before a fork run in the reverse order of their registration, so
// a lock taken while another is held registers its handlers after the other's. Answers
// pthread_atfork's result.
template <auto& Lock>
int HoldAcrossFork() noexcept {
  return pthread_atfork([]() noexcept { Lock().lock(); }, []() noexcept { Lock().unlock(); },
                        []() noexcept { Lock().unlock(); });
}

}  // namespace plat
