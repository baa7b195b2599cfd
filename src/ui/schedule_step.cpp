#include "ui/schedule_step.h"

#include <string>

#include "ui/adjust_interval.h"
#include "ui/continue_past.h"

namespace tokeiro {

ScheduleStep::ScheduleStep(ScheduleDependencies deps) : deps_(deps) {}

void ScheduleStep::ScheduleNext() {
  // Only the exact word "しない" means not resident; any other text counts as resident.
  if (deps_.settings.resident == kNo) {
    ArmExit();
  } else {
    ArmCountdown(true);
  }
}

void ScheduleStep::ArmExit() {
  ContinuePast([&] { deps_.log.WriteLog(kExitNotice, LogKind::kNotice); });
  ContinuePast([&] { deps_.exitTimer.Arm(kExitTimerMs); });
  ContinuePast([&] { deps_.view.SetStateCaption(kStoppedCaption); });
  ContinuePast([&] { deps_.view.SetStopCaption(kConnectCaption); });
  ContinuePast([&] { deps_.view.SetStateColor(kRed); });
}

void ScheduleStep::ArmCountdown(bool writeNotice) {
  AdjustIntervalUse interval;
  ContinuePast([&] { interval = UseAdjustInterval(deps_.settings.adjustInterval); });
  if (writeNotice) {
    ContinuePast([&] {
      deps_.log.WriteLog(
          interval.shownText + kAdjustNoticeSuffix + deps_.dueTime.DueTimeAfterMinutes(interval.minutes),
          LogKind::kNotice);
    });
  }
  deps_.state.minutesLeft = interval.minutes;
  ContinuePast([&] { deps_.minuteTimer.Arm(kMinuteTimerMs); });
  ContinuePast([&] { deps_.view.SetStateCaption(kWaitingCaption); });
  ContinuePast([&] { deps_.view.SetStopCaption(kConnectCaption); });
  ContinuePast([&] { deps_.view.SetStateColor(kGreen); });
}

}  // namespace tokeiro
