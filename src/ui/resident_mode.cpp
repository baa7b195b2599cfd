// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/resident_mode.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "base/step_guard.h"

namespace tokeiro {
ResidentMode::ResidentMode(ScheduleDependencies deps, ScheduleStep& step, ResidentActions actions)
    : deps_(deps), step_(step), actions_(std::move(actions)) {
  deps_.minuteTimer.SetHandler([this] { OnMinuteTimer(); });
  deps_.exitTimer.SetHandler([this] { OnExitTimer(); });
}

void ResidentMode::OnMinuteTimer() {
  std::int32_t& left = deps_.state.minutesLeft;
  if (left > std::numeric_limits<std::int32_t>::min()) --left;
  if (left != 0) return;
  GuardStep([&] { deps_.minuteTimer.Stop(); });
  GuardOptionalStep(actions_.connectAction);
}

void ResidentMode::OnExitTimer() {
  // Stopped first so that a close the window does not complete cannot repeat every 5 s.
  GuardStep([&] { deps_.exitTimer.Stop(); });
  GuardOptionalStep(actions_.closeWindow);
}

void ResidentMode::SetResidentChecked(bool checked) {
  if (checked == residentChecked_) return;
  residentChecked_ = checked;
  if (checked) {
    GuardStep([&] { deps_.settings.resident = kYes; });
    GuardStep([&] { deps_.exitTimer.Stop(); });
    GuardStep([&] { step_.ArmCountdown(deps_.state.formReady); });
  } else {
    GuardStep([&] { deps_.settings.resident = kNo; });
    deps_.status.ShowStopped();
    if (deps_.state.formReady) {
      GuardStep([&] { deps_.log.WriteLog(kResidentOffNotice, LogKind::kError); });
    }
    GuardStep([&] { deps_.minuteTimer.Stop(); });
  }
  GuardOptionalStep(actions_.focusLog);
}

void ResidentMode::SetOffsetChecked(bool checked) {
  if (checked == offsetChecked_) return;
  offsetChecked_ = checked;
  GuardStep([&] { deps_.settings.offsetEnabled = checked ? kYes : kNo; });
  GuardOptionalStep(actions_.focusLog);
}

void ResidentMode::CancelPendingExit() {
  GuardStep([&] { deps_.exitTimer.Stop(); });
}

}  // namespace tokeiro
