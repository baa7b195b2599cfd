// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/clock_setter.h"

namespace tokeiro {

// Asks `first`; when that refuses for lack of privilege, asks `fallback` with
// the same request. On Linux: clock_settime first, then a service that may set
// the clock for an ordinary user once polkit agrees. A fallback that could not
// be reached answers with the first one's refusal.
class FallbackClockSetter : public ClockSetter {
 public:
  FallbackClockSetter(ClockSetter& first, ClockSetter& fallback) : first_(first), fallback_(fallback) {}

  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override;
  void CancelPending() override;

 private:
  ClockSetter& first_;
  ClockSetter& fallback_;
};

}  // namespace tokeiro
