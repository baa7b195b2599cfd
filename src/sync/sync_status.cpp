#include "sync/sync_status.h"

#include "base/step_guard.h"

namespace tokeiro {

bool SyncStatus::ExchangePending() const noexcept { return labels_.stopCaption == kDisconnectCaption; }

void SyncStatus::ShowWorking() noexcept { Show(kWorkingCaption, kBlue, kDisconnectCaption); }
void SyncStatus::ShowStopped() noexcept { Show(kStoppedCaption, kRed, kConnectCaption); }
void SyncStatus::ShowWaiting() noexcept { Show(kWaitingCaption, kGreen, kConnectCaption); }

void SyncStatus::ShowStateColor(BgrColor color) noexcept {
  labels_.stateColor = color;
  GuardStep([&] { view_.ShowStatus(labels_); });
}

void SyncStatus::Show(const char* stateCaption, BgrColor stateColor, const char* stopCaption) noexcept {
  GuardStep([&] {
    labels_.stateCaption = stateCaption;
    labels_.stopCaption = stopCaption;
  });
  labels_.stateColor = stateColor;
  GuardStep([&] { view_.ShowStatus(labels_); });
}

}  // namespace tokeiro
