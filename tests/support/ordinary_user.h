// Children that run without a superuser's rights: as nobody when the tests run as root (as they do
// in CI), as the tester otherwise. For the rules that permission bits and folders set, which do not
// hold for a superuser.
#pragma once

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

constexpr uid_t kNobody = 65534;

// Starts `body` in a child process as an ordinary user; the child exits with what `body` gives
// (254 when it could not change its user). -1 when no child could start. The child makes no thread.
inline pid_t StartAsOrdinaryUser(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(254);
    // A process that changed its user has its own /proc entries locked away from it; a program
    // that a user started has them.
    prctl(PR_SET_DUMPABLE, 1);
    _exit(body() & 0xff);
  }
  return child;
}

// The status the child exits with, or -1 when it did not exit.
inline int ExitStatus(pid_t child) {
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child || !WIFEXITED(wstatus)) return -1;
  return WEXITSTATUS(wstatus);
}

// Runs `body` as an ordinary user and gives the status it exits with, or -1.
inline int AsOrdinaryUser(const std::function<int()>& body) {
  return ExitStatus(StartAsOrdinaryUser(body));
}

// Makes a file or folder the ordinary user's (nothing to do when the test is that user).
inline bool GiveToOrdinaryUser(const std::string& path) {
  return geteuid() != 0 || chown(path.c_str(), kNobody, kNobody) == 0;
}

}  // namespace testing_support
