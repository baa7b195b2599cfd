// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/file_replace.h"

namespace tokeiro::testing {

// The system's file calls, numbered from 1 in the order they are made, with
// one step that can be made to fail or to end the process. Ending the process
// (for a forked child) stands for a crash or a forced end during a save.
// kRunBefore runs a function before the step, which then goes on: it may stall
// the save (another process then runs meanwhile) or look at its files.
class ScriptedFileCalls : public FileCalls {
 public:
  enum class At { kNothing, kFail, kExitBefore, kExitAfter, kExitHalfWritten, kRunBefore };

  // Each write hands over at most `chunk` bytes, so a save takes several write steps.
  explicit ScriptedFileCalls(std::size_t chunk = 1u << 20) : chunk_(chunk) {}

  void Script(int step, At what) {
    step_ = step;
    what_ = what;
  }
  void RunBefore(int step, std::function<void()> run) {
    Script(step, At::kRunBefore);
    run_ = std::move(run);
  }
  int steps() const { return count_; }

  int Open(const std::filesystem::path& path, unsigned mode) override {
    if (Before()) return -1;
    const int handle = real_.Open(path, mode);
    After();
    return handle;
  }
  long Write(int handle, const char* data, std::size_t size) override {
    size = std::min(size, chunk_);
    if (Before(true)) return -1;
    if (count_ == step_ && what_ == At::kExitHalfWritten) {
      real_.Write(handle, data, size / 2 + 1);
      ::_exit(0);
    }
    const long written = real_.Write(handle, data, size);
    After();
    return written;
  }
  bool Sync(int handle) override {
    if (Before()) return false;
    const bool ok = real_.Sync(handle);
    After();
    return ok;
  }
  bool Close(int handle) override {
    if (Before()) {
      ::close(handle);  // a failing close still releases the descriptor on Linux
      return false;
    }
    const bool ok = real_.Close(handle);
    After();
    return ok;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (Before()) return false;
    const bool ok = real_.Rename(from, to);
    After();
    return ok;
  }

 private:
  // True when this step is to fail. A step that writes nothing ends before it
  // when it was to end half-written.
  bool Before(bool writes = false) {
    ++count_;
    if (count_ != step_) return false;
    if (what_ == At::kRunBefore) run_();
    if (what_ == At::kExitBefore || (what_ == At::kExitHalfWritten && !writes)) ::_exit(0);
    if (what_ == At::kFail) errno = EIO;
    return what_ == At::kFail;
  }
  void After() {
    if (count_ == step_ && what_ == At::kExitAfter) ::_exit(0);
  }

  FileCalls& real_ = SystemFileCalls();
  std::size_t chunk_;
  int count_ = 0;
  int step_ = 0;
  At what_ = At::kNothing;
  std::function<void()> run_;
};

// Runs `work` in a forked child and waits for it: a scripted exit there ends
// the child only. Returns the child's exit status.
template <typename Work>
int RunInChildProcess(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A forked child that runs `work(stop)` and, where it calls `stop`, waits
// until the parent lets it go on: the parent's work then falls in the middle
// of the child's.
class StoppingChild {
 public:
  template <typename Work>
  explicit StoppingChild(Work work) {
    if (::pipe(stopped_) != 0 || ::pipe(resume_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(stopped_[0]);
      ::close(resume_[1]);
      work([this] {
        char byte = 1;
        [[maybe_unused]] const ssize_t told = ::write(stopped_[1], &byte, 1);
        [[maybe_unused]] const ssize_t waited = ::read(resume_[0], &byte, 1);
      });
      ::_exit(0);
    }
    ::close(stopped_[1]);  // so that a child's end reads as the end of the pipe
    // resume_[0] stays open here: a write to a child that has ended then
    // raises no SIGPIPE.
  }
  ~StoppingChild() {
    if (child_ > 0 && !finished_) Finish();
    if (child_ >= 0) {
      ::close(stopped_[0]);
      ::close(resume_[0]);
      ::close(resume_[1]);
    }
  }
  StoppingChild(const StoppingChild&) = delete;
  StoppingChild& operator=(const StoppingChild&) = delete;

  // Waits until the child stopped: true, or false when it ended without stopping.
  bool Stopped() {
    char byte = 0;
    ssize_t n = -1;
    do {
      n = ::read(stopped_[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1;
  }
  // Lets the child go on and waits for its end; its exit status.
  int Finish() {
    finished_ = true;
    char byte = 1;
    [[maybe_unused]] const ssize_t told = ::write(resume_[1], &byte, 1);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

 private:
  int stopped_[2] = {-1, -1};
  int resume_[2] = {-1, -1};
  pid_t child_ = -1;
  bool finished_ = false;
};

}  // namespace tokeiro::testing
