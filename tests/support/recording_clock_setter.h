// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock_setter.h"

namespace tokeiro::testing {

// Records every request instead of setting the clock. Answers at once with
// the configured result, or holds the answer until the test calls Answer().
class RecordingClockSetter : public ClockSetter {
 public:
  struct Call {
    SYSTEMTIME corrected;
    std::int64_t correctionTicks;
  };

  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override {
    calls_.push_back({corrected, correctionTicks});
    if (deferAnswers_) {
      pending_ = std::move(done);
      return;
    }
    done(result_);
  }
  void CancelPending() override {
    pending_ = nullptr;
    ++cancels_;
  }

  void AnswerWith(ClockSetResult result) { result_ = std::move(result); }
  void RefuseWith(std::string reason) { result_ = {false, std::move(reason)}; }
  void DeferAnswers(bool defer) { deferAnswers_ = defer; }
  // Delivers the held answer; false when none is held (answered or cancelled).
  bool Answer() {
    if (!pending_) return false;
    Completion done = std::move(pending_);
    pending_ = nullptr;
    done(result_);
    return true;
  }
  // The completion as the setter received it, to deliver after a cancel.
  bool HasPending() const { return static_cast<bool>(pending_); }

  const std::vector<Call>& calls() const { return calls_; }
  int cancels() const { return cancels_; }

 private:
  std::vector<Call> calls_;
  ClockSetResult result_{true, ""};
  Completion pending_;
  bool deferAnswers_ = false;
  int cancels_ = 0;
};

}  // namespace tokeiro::testing
