// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <time.h>

#include <cstdint>
#include <memory>

#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace tokeiro {
namespace {

// Seconds from 1601-01-01 to 1970-01-01 UTC.
constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;

class SystemUtcClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole 100-ns ticks; ToSystemTime then truncates to the millisecond.
    const auto ticks = static_cast<std::uint64_t>(
        (static_cast<std::int64_t>(now.tv_sec) + kSeconds1601To1970) * 10'000'000 + now.tv_nsec / 100);
    return ToSystemTime(FileTimeFromTicks(ticks));
  }
};

}  // namespace

std::unique_ptr<UtcClock> MakeSystemUtcClock() { return std::make_unique<SystemUtcClock>(); }

}  // namespace tokeiro
