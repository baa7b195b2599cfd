// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace tokeiro::testing {

// The system clock, remembering every reading.
class WatchedUtcClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    readings_.push_back(system_->Now());
    return readings_.back();
  }
  const std::vector<SYSTEMTIME>& readings() const { return readings_; }

 private:
  std::unique_ptr<UtcClock> system_ = MakeSystemUtcClock();
  std::vector<SYSTEMTIME> readings_;
};

}  // namespace tokeiro::testing
