// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "fake_due_time.h"
#include "fake_sync_view.h"
#include "fake_timer.h"
#include "recording_activity_log.h"
#include "settings/client_settings.h"
#include "sync/sync_status.h"
#include "ui/resident_state.h"
#include "ui/schedule_step.h"

namespace tokeiro::schedule_test {

// Everything the schedule step and the resident handlers work on, as it
// stands while an exchange is pending in resident mode.
struct ScheduleRig {
  ScheduleRig() {
    settings.resident = kYes;
    settings.adjustInterval = "10";
    settings.offsetEnabled = kNo;
    state.formReady = true;
    status.ShowWorking();
  }
  ScheduleDependencies deps() { return {settings, log, status, minuteTimer, exitTimer, state, dueTime}; }

  ClientSettings settings;
  testing::RecordingActivityLog log;
  testing::FakeSyncView view;
  SyncStatus status{view};
  testing::FakeTimer minuteTimer;  // tmrTimer
  testing::FakeTimer exitTimer;    // tmrEnd
  ResidentState state;
  testing::FakeDueTime dueTime;
};

}  // namespace tokeiro::schedule_test
