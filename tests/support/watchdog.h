// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace tokeiro::testing {

// Far more than any of the calls watched takes; only a call that blocks, or
// one that never ends, reaches it.
inline constexpr unsigned kWatchdogSeconds = 20;

// Runs `work` in a forked child that an alarm ends after kWatchdogSeconds, so
// that a call that blocks fails the test instead of hanging it. The child's
// exit code (what `work` returned), or nothing when it did not end by itself.
template <typename Work>
std::optional<int> ExitCodeWithWatchdog(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(kWatchdogSeconds);
    ::_exit(work());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// Ends the test program with a message when its scope is not left within
// kWatchdogSeconds: for work that cannot move to a child (a window).
class Watchdog {
 public:
  explicit Watchdog(std::string what)
      : thread_([this, what = std::move(what)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!left_.wait_for(lock, std::chrono::seconds(kWatchdogSeconds), [this] { return done_; })) {
            std::fprintf(stderr, "Blocked: %s\n", what.c_str());
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    left_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the rest is made
};

}  // namespace tokeiro::testing
