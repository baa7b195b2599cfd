// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/due_time.h"
#include "platform/timer.h"
#include "settings/client_settings.h"
#include "sync/activity_log.h"
#include "sync/exchange_end.h"
#include "sync/sync_status.h"
#include "ui/resident_state.h"

namespace tokeiro {

inline constexpr int kMinuteTimerMs = 60000;  // tmrTimer
inline constexpr int kExitTimerMs = 5000;     // tmrEnd

inline constexpr const char* kExitNotice =
    "自動的に5秒後に終了します。\r\nキャンセルする時は常駐を有効にして下さい。";
inline constexpr const char* kAdjustNoticeSuffix = "分後に調整します - ";

struct ScheduleDependencies {
  ClientSettings& settings;
  ActivityLog& log;
  SyncStatus& status;  // what lblState and lblStop show
  Timer& minuteTimer;  // tmrTimer
  Timer& exitTimer;    // tmrEnd
  ResidentState& state;
  DueTimeSource& dueTime;
};

// Ends every exchange: in resident mode arms the minute countdown, otherwise
// the five-second exit; sets lblState and lblStop to match. Stops neither
// timer, since the connect action had both stopped before the exchange.
class ScheduleStep : public ExchangeEnd {
 public:
  explicit ScheduleStep(ScheduleDependencies deps);

  void ScheduleNext() noexcept override;
  // tmrTimer, then tmrEnd.
  void CancelSchedule() noexcept override;

  // The resident half: the announcement line (when writeNotice), minutesLeft,
  // tmrTimer armed, "待機中" in green. The resident check box uses it as well.
  void ArmCountdown(bool writeNotice) noexcept;

 private:
  void ArmExit() noexcept;

  ScheduleDependencies deps_;
};

}  // namespace tokeiro
