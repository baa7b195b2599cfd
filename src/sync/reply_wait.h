// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "settings/number_setting.h"
#include "sync/exchange_state.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

inline constexpr int kMinReplyWaitMs = 5000;
inline constexpr int kMaxReplyWaitMs = 60000;

// The wait for a reply in ms: allowedResponse (ms) kept within 5000..60000,
// 5000 when it holds no number.
int ReplyWaitMs(const NumberSetting& allowedResponse);

// A lost reply would otherwise leave the exchange pending for good and, in
// resident mode, schedule nothing more: the one-shot replyTimeout ends it.
class ReplyWait {
 public:
  ReplyWait(SyncDependencies& deps, ExchangeState& state) : deps_(deps), state_(state) {}

  void Start();
  void Stop();
  // replyTimeout fired: close the socket, log the timeout, schedule the next step.
  void OnTimeout();

 private:
  SyncDependencies& deps_;
  ExchangeState& state_;
  bool waiting_ = false;
};

}  // namespace tokeiro
