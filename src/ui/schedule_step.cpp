// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/schedule_step.h"

#include <string>

#include "base/step_guard.h"
#include "ui/adjust_interval.h"

namespace tokeiro {

ScheduleStep::ScheduleStep(ScheduleDependencies deps) : deps_(deps) {}

void ScheduleStep::ScheduleNext() noexcept {
  // Only the exact word "しない" means not resident; any other text counts as resident.
  if (deps_.settings.resident == kNo) {
    ArmExit();
  } else {
    ArmCountdown(true);
  }
}

void ScheduleStep::CancelSchedule() noexcept {
  GuardStep([&] { deps_.minuteTimer.Stop(); });
  GuardStep([&] { deps_.exitTimer.Stop(); });
}

void ScheduleStep::ArmExit() noexcept {
  GuardStep([&] { deps_.log.WriteLog(kExitNotice, LogKind::kNotice); });
  GuardStep([&] { deps_.exitTimer.Arm(kExitTimerMs); });
  deps_.status.ShowStopped();
}

void ScheduleStep::ArmCountdown(bool writeNotice) noexcept {
  AdjustIntervalUse interval;
  GuardStep([&] { interval = UseAdjustInterval(deps_.settings.adjustInterval); });
  if (writeNotice) {
    GuardStep([&] {
      deps_.log.WriteLog(
          interval.shownText + kAdjustNoticeSuffix + deps_.dueTime.DueTimeAfterMinutes(interval.minutes),
          LogKind::kNotice);
    });
  }
  deps_.state.minutesLeft = interval.minutes;
  GuardStep([&] { deps_.minuteTimer.Arm(kMinuteTimerMs); });
  deps_.status.ShowWaiting();
}

}  // namespace tokeiro
