// A native library's lock held across a fork. A process that forks while another of its threads
// holds the lock would give its child a lock that nobody lets go: the child's first call into the
// library would wait for ever. The handlers take the lock before the fork, so that no other
// thread is inside the library's locked work when the process is copied, and let it go after the
// fork in the parent and in the child, as the C library does for its heap. What the lock guards is
// whole in the child: the fork waits for the thread that held it to finish.
#ifndef NATIVE_COMMON_FORKLOCK_H
#define NATIVE_COMMON_FORKLOCK_H

#include <pthread.h>

#include <mutex>

namespace native {

// Registers the handlers for `Lock`; called once, where the library starts (a library unloaded
// takes its handlers with it). Answers pthread_atfork's result.
template <std::mutex& Lock>
int HoldAcrossFork() noexcept {
  return pthread_atfork([] { Lock.lock(); }, [] { Lock.unlock(); }, [] { Lock.unlock(); });
}

}  // namespace native

#endif
