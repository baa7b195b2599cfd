// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "base/step_guard.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace tokeiro {
namespace {

thread_local ScopedSkipReporter* currentReporter = nullptr;

// From "src/" on: the build's absolute path says nothing more.
const char* ShortFileName(const char* file) {
  if (file == nullptr) return "?";
  const char* shortName = file;
  for (const char* at = std::strstr(file, "src/"); at != nullptr; at = std::strstr(at + 1, "src/")) {
    shortName = at;
  }
  return shortName;
}

}  // namespace

ScopedSkipReporter::ScopedSkipReporter(std::function<void(const SkippedStep&)> reporter)
    : reporter_(std::move(reporter)), previous_(currentReporter) {
  currentReporter = this;
}

ScopedSkipReporter::~ScopedSkipReporter() { currentReporter = previous_; }

void ReportSkippedStep(const SkippedStep& step) noexcept {
  std::fprintf(stderr, "tokeiro: skipped a failing step at %s:%d: %s\n", ShortFileName(step.file), step.line,
               step.what != nullptr ? step.what : "an exception that is no std::exception");
  ScopedSkipReporter* reporter = currentReporter;
  if (reporter == nullptr || !reporter->reporter_) return;
  try {
    reporter->reporter_(step);
  } catch (...) {
    // The reporter's own failure is not the step's.
  }
}

void ReportCaughtException(const char* file, int line) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportSkippedStep({file, line, e.what()});
  } catch (...) {
    ReportSkippedStep({file, line, nullptr});
  }
}

}  // namespace tokeiro
