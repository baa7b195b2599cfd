// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/system_time.h"

namespace tokeiro {

struct ClockSetResult {
  bool accepted = false;
  std::string reason;  // UTF-8, shown to the user when refused; empty when accepted
  // Refused because this process may not set the clock (no root, no CAP_SYS_TIME).
  bool lacksPrivilege = false;
  // Refused because the service that sets the clock could not be asked (no bus,
  // nobody owns its name, its start failed): it never saw the request.
  bool serviceUnreachable = false;
  // UTF-8, the program's own lines after the reason (separated by '\n', each
  // within the log's width): how to get the right to set the clock. Empty
  // when there is nothing to advise.
  std::string advice = {};
};

// Why a set is not sent while an earlier one is still unanswered: a service
// applies each as a relative step, so two granted together would move the
// clock twice.
inline constexpr const char* kEarlierSetOutstandingReason = "前回の時刻設定の応答を待っています。";

// Asks the system to adopt a new UTC time. The answer may come before Request
// returns (clock_settime, SetSystemTime) or later on the UI thread (a service
// that asks the user for authorisation).
class ClockSetter {
 public:
  using Completion = std::function<void(const ClockSetResult&)>;
  virtual ~ClockSetter() = default;
  // correctionTicks: 100-ns ticks; positive moves the clock later. A setter that
  // cannot place an absolute time exactly applies it as a relative step.
  virtual void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) = 0;
  // Drops a pending request: its completion must not run afterwards.
  virtual void CancelPending() {}
};

// The real setter. Only the program's executable links its implementation.
std::unique_ptr<ClockSetter> MakeSystemClockSetter();

}  // namespace tokeiro
