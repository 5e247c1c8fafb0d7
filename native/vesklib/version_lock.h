/* Test hook of the utility library: the lock of its version block, which vesk_GetDllVersion and the
 * shut-down take and which is held across a fork. Not exported: a test program built with the
 * library's code reaches it. */
#ifndef NATIVE_VESKLIB_VERSION_LOCK_H
#define NATIVE_VESKLIB_VERSION_LOCK_H

#include <mutex>

std::mutex& HeldVersionLock(void);

#endif
