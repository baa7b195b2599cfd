// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/clock_setter.h"
#include "platform/system_time.h"

namespace tokeiro {
namespace {

// Ticks (100 ns) from 1601-01-01 to 1970-01-01 UTC.
constexpr std::int64_t kTicks1601To1970 = 116'444'736'000'000'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Sets CLOCK_REALTIME to the absolute time; the step is implied, so correctionTicks is not needed.
class SystemClockSetter : public ClockSetter {
 public:
  void Request(const SYSTEMTIME& corrected, std::int64_t /*correctionTicks*/, Completion done) override {
    const auto sinceEpoch =
        static_cast<std::int64_t>(FileTimeTicks(ToFileTime(corrected))) - kTicks1601To1970;
    std::int64_t seconds = sinceEpoch / kTicksPerSecond;
    std::int64_t rest = sinceEpoch % kTicksPerSecond;
    if (rest < 0) {
      --seconds;
      rest += kTicksPerSecond;
    }
    timespec target{};
    target.tv_sec = static_cast<time_t>(seconds);
    target.tv_nsec = static_cast<long>(rest * 100);
    ClockSetResult result;
    if (clock_settime(CLOCK_REALTIME, &target) == 0) {
      result.accepted = true;
    } else {
      const int error = errno;
      result.reason = error == EPERM ? "管理者権限が必要です。" : std::strerror(error);
      result.lacksPrivilege = error == EPERM;
    }
    if (done) done(result);
  }
};

}  // namespace

std::unique_ptr<ClockSetter> MakeSystemClockSetter() { return std::make_unique<SystemClockSetter>(); }

}  // namespace tokeiro
