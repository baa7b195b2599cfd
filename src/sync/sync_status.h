// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sync/status_labels.h"
#include "sync/sync_view.h"

namespace tokeiro {

// The one record of where synchronisation stands and of what lblState and
// lblStop show. The connect action, the reply wait and evaluation, the
// schedule step and resident mode write it; each change goes to the view at
// once. A view that fails to show it leaves the record as it is, and no
// operation throws.
class SyncStatus {
 public:
  explicit SyncStatus(SyncView& view) : view_(view) {}
  SyncStatus(const SyncStatus&) = delete;
  SyncStatus& operator=(const SyncStatus&) = delete;

  SyncPhase phase() const noexcept { return phase_; }
  // The phase is working: the only record of a pending exchange, which the
  // connect action cancels instead of connecting.
  bool ExchangePending() const noexcept { return phase_ == SyncPhase::kWorking; }

  // Working: "動作中" in blue, lblStop "切断": a request is out.
  void ShowWorking() noexcept;
  // Stopped: "停止中" in red, lblStop "接続".
  void ShowStopped() noexcept;
  // Waiting: "待機中" in green, lblStop "接続": the minute countdown runs.
  void ShowWaiting() noexcept;
  // The state label's colour alone; both captions stay.
  void ShowStateColor(BgrColor color) noexcept;

  const StatusLabels& labels() const { return labels_; }

 private:
  void Show(SyncPhase phase) noexcept;

  SyncView& view_;
  SyncPhase phase_ = SyncPhase::kStopped;
  StatusLabels labels_;
};

}  // namespace tokeiro
