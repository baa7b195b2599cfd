// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace tokeiro {

// A step that a guard skipped: where it is in the source, and what it threw
// (the exception's what(), or null for what is no std::exception). Valid
// during the report only.
struct SkippedStep {
  const char* file;
  int line;
  const char* what;
};

// Tells of a skipped step: a line on stderr, in every build, and the step to
// the reporter of this thread (ScopedSkipReporter), if one is set.
void ReportSkippedStep(const SkippedStep& step) noexcept;

// For a handler of its own: reports the exception being handled, as a guard
// does, at the caller's place. Only inside a catch block.
void ReportCaughtException(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept;

// While it lives, every step skipped on this thread is also given to
// `reporter`; the one before comes back at its end. A test sees what its own
// steps skipped, and no other thread's.
class ScopedSkipReporter {
 public:
  explicit ScopedSkipReporter(std::function<void(const SkippedStep&)> reporter);
  ~ScopedSkipReporter();
  ScopedSkipReporter(const ScopedSkipReporter&) = delete;
  ScopedSkipReporter& operator=(const ScopedSkipReporter&) = delete;

 private:
  friend void ReportSkippedStep(const SkippedStep& step) noexcept;
  std::function<void(const SkippedStep&)> reporter_;
  ScopedSkipReporter* previous_;
};

// Runs one step of a handler: a step that fails is skipped, and reported, so
// that the next one still runs, and nothing escapes the handler. The place is
// the caller's.
template <typename Step>
void GuardStep(Step&& step, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  try {
    step();
  } catch (...) {
    ReportCaughtException(file, line);
  }
}

// The same for an action that may be empty (a std::function): an empty one is
// no step.
template <typename Action>
void GuardOptionalStep(const Action& action, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE()) noexcept {
  GuardStep(
      [&] {
        if (action) action();
      },
      file, line);
}

}  // namespace tokeiro
