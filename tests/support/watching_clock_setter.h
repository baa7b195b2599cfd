// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/clock_setter.h"
#include "recording_clock_setter.h"
#include "watched_utc_clock.h"

namespace tokeiro::testing {

// The recording setter, noting the last clock reading before each request.
class WatchingClockSetter : public ClockSetter {
 public:
  WatchingClockSetter(RecordingClockSetter& recorder, const WatchedUtcClock& clock)
      : recorder_(recorder), clock_(clock) {}
  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override {
    readingsBefore_.push_back(clock_.readings().size());
    recorder_.Request(corrected, correctionTicks, std::move(done));
  }
  void CancelPending() override { recorder_.CancelPending(); }
  const std::vector<std::size_t>& readingsBefore() const { return readingsBefore_; }

 private:
  RecordingClockSetter& recorder_;
  const WatchedUtcClock& clock_;
  std::vector<std::size_t> readingsBefore_;
};

}  // namespace tokeiro::testing
