#pragma once

#include "sync/status_labels.h"
#include "sync/sync_view.h"

namespace tokeiro {

// The one record of what lblState and lblStop show. The connect action, the
// reply wait and evaluation, the schedule step and resident mode write it;
// each change goes to the view at once. A view that fails to show it leaves
// the record as it is, and no operation throws.
class SyncStatus {
 public:
  explicit SyncStatus(SyncView& view) : view_(view) {}
  SyncStatus(const SyncStatus&) = delete;
  SyncStatus& operator=(const SyncStatus&) = delete;

  // lblStop shows exactly "切断": the only record of a pending exchange.
  bool ExchangePending() const noexcept;

  // "動作中" in blue, lblStop "切断": a request is out.
  void ShowWorking() noexcept;
  // "停止中" in red, lblStop "接続".
  void ShowStopped() noexcept;
  // "待機中" in green, lblStop "接続": the minute countdown runs.
  void ShowWaiting() noexcept;
  // The state label's colour alone; both captions stay.
  void ShowStateColor(BgrColor color) noexcept;

  const StatusLabels& labels() const { return labels_; }

 private:
  void Show(const char* stateCaption, BgrColor stateColor, const char* stopCaption) noexcept;

  SyncView& view_;
  StatusLabels labels_;
};

}  // namespace tokeiro
