// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <cstdint>

#include "platform/clock_setter.h"

class QDBusPendingCallWatcher;

namespace tokeiro {

// Sets the clock through systemd-timedated, which polkit authorises, so that an
// ordinary user may do it. The step is sent relative, so the seconds spent at
// the password prompt do not end up in the clock. Once the user has refused or
// cancelled, later requests of the run no longer ask for a password.
// The answer comes later, on the thread that made the setter. One call at a
// time: a request while one is unanswered is refused at once, unsent.
class TimedatedClockSetter : public ClockSetter {
 public:
  explicit TimedatedClockSetter(QDBusConnection bus);
  ~TimedatedClockSetter() override;
  TimedatedClockSetter(const TimedatedClockSetter&) = delete;
  TimedatedClockSetter& operator=(const TimedatedClockSetter&) = delete;

  // Only correctionTicks is used: a relative step of that many 100-ns ticks,
  // sent as microseconds (positive = later).
  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override;
  // timedated may still carry out a request that polkit later allows; only
  // its answer is dropped, and the call still counts as unanswered.
  void CancelPending() override;

  // A call is out and timedated has not answered it, whether or not its answer was dropped.
  bool awaitingAnswer() const { return pending_ != nullptr; }

 private:
  void OnAnswer(QDBusPendingCallWatcher* watcher);

  QDBusConnection bus_;
  bool interactive_ = true;
  QDBusPendingCallWatcher* pending_ = nullptr;
  Completion done_;
};

// 100-ns ticks to microseconds, rounded half away from zero.
std::int64_t MicrosecondsFromTicks(std::int64_t ticks);

}  // namespace tokeiro
