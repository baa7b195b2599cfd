// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sync/exchange_state.h"
#include "sync/reply_evaluation.h"
#include "sync/reply_wait.h"
#include "sync/sync_dependencies.h"
#include "sync/time_request.h"

namespace tokeiro {

// The click on lblStop: cancels the pending exchange while it shows "切断",
// otherwise puts the chosen server first and sends the time request.
class ConnectAction {
 public:
  ConnectAction(SyncDependencies& deps, ExchangeState& state, TimeRequest& request, ReplyWait& wait,
                ReplyEvaluation& evaluation, NtsExchange* nts = nullptr)
      : deps_(deps), state_(state), request_(request), wait_(wait), evaluation_(evaluation), nts_(nts) {}

  void Run();

 private:
  void Connect();
  // The stopped labels, the socket closed.
  void ShowStopped();

  SyncDependencies& deps_;
  ExchangeState& state_;
  TimeRequest& request_;
  ReplyWait& wait_;
  ReplyEvaluation& evaluation_;
  NtsExchange* nts_;
};

}  // namespace tokeiro
