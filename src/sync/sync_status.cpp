// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/sync_status.h"

#include "base/step_guard.h"

namespace tokeiro {

void SyncStatus::ShowWorking() noexcept { Show(SyncPhase::kWorking); }
void SyncStatus::ShowStopped() noexcept { Show(SyncPhase::kStopped); }
void SyncStatus::ShowWaiting() noexcept { Show(SyncPhase::kWaiting); }

void SyncStatus::ShowStateColor(BgrColor color) noexcept {
  labels_.stateColor = color;
  GuardStep([&] { view_.ShowStatus(labels_); });
}

void SyncStatus::Show(SyncPhase phase) noexcept {
  const PhaseLabels& shown = LabelsOfPhase(phase);
  // The phase changes with the captions: what lblStop shows and what the
  // connect action decides by never disagree.
  GuardStep([&] {
    labels_.stateCaption = shown.stateCaption;
    labels_.stopCaption = shown.stopCaption;
    phase_ = phase;
  });
  labels_.stateColor = shown.stateColor;
  GuardStep([&] { view_.ShowStatus(labels_); });
}

}  // namespace tokeiro
