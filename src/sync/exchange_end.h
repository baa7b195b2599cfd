// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tokeiro {

// What follows an exchange: the minute countdown in resident mode, otherwise
// the five-second exit. Each call runs its own steps past failures and throws
// nothing, so the engine calls it unguarded.
class ExchangeEnd {
 public:
  virtual ~ExchangeEnd() = default;
  // Ends every exchange, failed ones included: arms one or the other.
  virtual void ScheduleNext() = 0;
  // Before an exchange begins or is cancelled: stops the countdown, then the exit.
  virtual void CancelSchedule() = 0;
};

}  // namespace tokeiro
