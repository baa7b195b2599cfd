// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/reply_wait.h"

#include <algorithm>
#include <optional>

#include "base/number_text.h"
#include "base/step_guard.h"
#include "sync/exchange_messages.h"

namespace tokeiro {

int ReplyWaitMs(const NumberSetting& allowedResponse) {
  const std::optional<double>& allowedMs = allowedResponse.number();
  if (!allowedMs) return kMinReplyWaitMs;
  const double clamped =
      std::clamp(RoundHalfEven(*allowedMs), double{kMinReplyWaitMs}, double{kMaxReplyWaitMs});
  return static_cast<int>(clamped);
}

void ReplyWait::Start() {
  waiting_ = true;
  deps_.replyTimeout.Arm(ReplyWaitMs(deps_.settings.allowedResponse));
}

void ReplyWait::Stop() {
  waiting_ = false;
  GuardStep([&] { deps_.replyTimeout.Stop(); });
}

void ReplyWait::OnTimeout() {
  if (!waiting_ || state_.shutDown) return;
  Stop();
  GuardStep([&] { deps_.socket.Close(); });
  GuardStep([&] { deps_.log.WriteLog(TimeoutText(state_.remoteHost, state_.remotePort), LogKind::kError); });
  deps_.status.ShowStopped();
  deps_.exchangeEnd.ScheduleNext();
}

}  // namespace tokeiro
