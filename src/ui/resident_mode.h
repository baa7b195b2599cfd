// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "ui/schedule_step.h"

namespace tokeiro {

inline constexpr const char* kResidentOffNotice = "常駐機能が無効です。";

// What the resident timers and check boxes ask of the main window.
struct ResidentActions {
  std::function<void()> connectAction;  // lblStop's click handling
  std::function<void()> closeWindow;    // runs the shutdown sequence
  std::function<void()> focusLog;       // keyboard focus to txtLog
};

// The Timer events of tmrTimer and tmrEnd and the Click handling of chkAlways
// and chkOffset. Installs itself as the handler of both timers.
//
// The check box handlers remember the box state they last saw and run only on
// a change, so the window may forward every state notification, also those of
// changes made by code. Both boxes start unchecked, as at window load.
class ResidentMode {
 public:
  ResidentMode(ScheduleDependencies deps, ScheduleStep& step, ResidentActions actions);
  ResidentMode(const ResidentMode&) = delete;
  ResidentMode& operator=(const ResidentMode&) = delete;

  // tmrTimer, every 60000 ms while armed: counts minutesLeft down and runs the
  // connect action when it reaches exactly 0.
  void OnMinuteTimer();
  // tmrEnd, 5000 ms after ScheduleNext armed it: closes the main window.
  void OnExitTimer();

  // chkAlways now checked (resident) or not.
  void SetResidentChecked(bool checked);
  // chkOffset now checked or not.
  void SetOffsetChecked(bool checked);

  // The settings command: a pending five-second exit is cancelled; the countdown keeps running.
  void CancelPendingExit();

 private:
  ScheduleDependencies deps_;
  ScheduleStep& step_;
  ResidentActions actions_;
  bool residentChecked_ = false;
  bool offsetChecked_ = false;
};

}  // namespace tokeiro
