// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace tokeiro::testing {

// A clock that reads what the test set, optionally advancing on each read.
class FakeUtcClock : public UtcClock {
 public:
  explicit FakeUtcClock(SYSTEMTIME start = Make(2026, 12, 20, 3, 0, 0, 0)) : now_(start) {}

  SYSTEMTIME Now() override {
    const SYSTEMTIME reading = now_;
    if (stepMs_ != 0) AdvanceMs(stepMs_);
    ++reads_;
    return reading;
  }
  void Set(const SYSTEMTIME& t) { now_ = t; }
  void AdvanceMs(std::int64_t ms) {
    now_ = ToSystemTime(FileTimeFromTicks(FileTimeTicks(ToFileTime(now_)) + ms * 10000));
  }
  void SetStepPerReadMs(std::int64_t ms) { stepMs_ = ms; }
  int reads() const { return reads_; }

  static SYSTEMTIME Make(int y, int mo, int d, int h, int mi, int s, int ms) {
    SYSTEMTIME t{};
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(mo);
    t.wDay = static_cast<std::uint16_t>(d);
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(mi);
    t.wSecond = static_cast<std::uint16_t>(s);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return ToSystemTime(ToFileTime(t));  // fills the day of week
  }

 private:
  SYSTEMTIME now_;
  std::int64_t stepMs_ = 0;
  int reads_ = 0;
};

}  // namespace tokeiro::testing
