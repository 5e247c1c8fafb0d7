// A process that forks again and again while threads of its own are inside a library, as a host
// does that runs helpers or saves in the background: each child uses the library under an alarm
// and exits; a child that waits for a lock the fork left taken is ended by its alarm, and fails.
// The alarm leaves a busy machine ample time for a child that works.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Whether the address sanitizer's heap serves the process. Its heap takes no lock across a fork
// (the C library's does): a child forked while another thread is inside it may wait for ever in
// its first allocation. Where it serves, the threads of a fork test call only what takes the
// library's lock without allocating; the calls that allocate run in the build without it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerHeap = true;
#else
inline constexpr bool kSanitizerHeap = false;
#endif
#else
inline constexpr bool kSanitizerHeap = false;
#endif

class ForkLoop {
 public:
  ForkLoop() = default;
  ForkLoop(const ForkLoop&) = delete;
  ForkLoop& operator=(const ForkLoop&) = delete;
  ~ForkLoop() { Stop(); }

  // A thread that calls `work` without pause while the process is about to fork, so that the
  // library's lock is held at the fork as often as not, and rests while a child works, leaving it
  // the processor.
  void Hammer(std::function<void()> work) {
    threads_.emplace_back([this, work = std::move(work)] {
      ++running_;
      while (!done_) {
        if (forking_)
          work();
        else
          std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
  }

  // Forks `rounds` times; each child runs `child` under alarm(30) and ends with its result, without
  // the exit handlers of the parent's statics. Answers "" when every child ended with 0, else how
  // the first that did not ended (the rounds stop there). A fork that has not returned after a
  // minute waits for ever (its handlers take two locks in another order than a thread does): the
  // test program ends at once, saying so, rather than at its time limit. The first fork waits
  // until every thread of the loop runs: a thread that is starting may be inside the heap.
  std::string Run(int rounds, const std::function<int()>& child) {
    std::atomic<bool> finished{false};
    std::atomic<int64_t> fork_began{0};
    std::thread watch([&] {
      ++running_;
      while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int64_t began = fork_began;
        if (began != 0 && Seconds() - began > 60) {
          std::fputs("a fork waited for ever for its handlers\n", stderr);
          std::abort();
        }
      }
    });
    while (running_ < threads_.size() + 1)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string result = Rounds(rounds, child, fork_began);
    finished = true;
    watch.join();
    return result;
  }

  void Stop() {
    done_ = true;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  static int64_t Seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  std::string Rounds(int rounds, const std::function<int()>& child,
                     std::atomic<int64_t>& fork_began) {
    for (int round = 0; round < rounds; ++round) {
      forking_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      fork_began = Seconds();
      const pid_t pid = fork();
      fork_began = 0;
      forking_ = false;
      if (pid < 0) return std::string("fork failed: ") + std::strerror(errno);
      if (pid == 0) {
        alarm(30);
        int result = 99;
        try {
          result = child();
        } catch (...) {
        }
        _exit(result);
      }
      int status = 0;
      if (waitpid(pid, &status, 0) != pid) return "the child was lost";
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
      const std::string which = "child " + std::to_string(round + 1) + " ";
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return which + "hung: ended by its alarm";
      if (WIFSIGNALED(status)) return which + "ended by signal " + std::to_string(WTERMSIG(status));
      return which + "ended with " + std::to_string(WEXITSTATUS(status));
    }
    return "";
  }

  std::atomic<bool> done_{false};
  std::atomic<bool> forking_{false};
  std::atomic<size_t> running_{0};
  std::vector<std::thread> threads_;
};

// Forks while a thread of the test holds a lock: the thread takes it with `take`, and lets it go
// with `let_go` as soon as the fork has returned, or after a second while the fork waits for it, as
// it should where the lock's handlers take it before the fork. Answers "" when the fork waited
// for the thread to let go (in the parent and in the child) and the child, run under alarm(30),
// answered 0 from `child`; else what went wrong. The thread takes nothing but the lock while the
// process forks, so the child may also allocate where the sanitizer's heap serves.
inline std::string ForkWhileHeld(const std::function<void()>& take,
                                 const std::function<void()>& let_go,
                                 const std::function<int()>& child) {
  std::atomic<bool> held{false}, forked{false}, released{false};
  std::thread holder([&] {
    take();
    held = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!forked && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    released = true;
    let_go();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    int result = released ? 99 : 90;
    if (released) {
      try {
        result = child();
      } catch (...) {
      }
    }
    _exit(result);
  }
  const bool waited = released;
  forked = true;
  holder.join();
  if (pid < 0) return std::string("fork failed: ") + std::strerror(errno);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return "the child was lost";
  if (!waited) return "the fork went through while the thread held the lock";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 90)
    return "the child was copied while the thread held the lock";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return "the child hung: ended by its alarm";
  if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return "the child ended with " + std::to_string(WEXITSTATUS(status));
}

}  // namespace testing_support
