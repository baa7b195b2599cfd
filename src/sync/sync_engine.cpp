// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/sync_engine.h"

#include "base/step_guard.h"
#include "sync/connect_action.h"
#include "sync/exchange_state.h"
#include "sync/nts_exchange.h"
#include "sync/reply_evaluation.h"
#include "sync/reply_wait.h"
#include "sync/time_request.h"

namespace tokeiro {

class SyncEngine::Impl {
 public:
  Impl(const SyncDependencies& raw, NtsDependencies nts)
      : deps_(raw),
        wait_(deps_, state_),
        nts_(deps_, state_, wait_, nts),
        request_(deps_, state_, wait_, &nts_),
        evaluation_(deps_, state_, wait_, &nts_),
        connect_(deps_, state_, request_, wait_, evaluation_, &nts_) {
    deps_.socket.SetArrivalHandler(
        [this](const Arrival& arrival) { GuardStep([&] { evaluation_.OnArrival(arrival); }); });
    deps_.replyTimeout.SetHandler([this] { GuardStep([&] { wait_.OnTimeout(); }); });
  }

  ~Impl() {
    GuardStep([&] { deps_.socket.SetArrivalHandler(nullptr); });
    GuardStep([&] { deps_.replyTimeout.SetHandler(nullptr); });
    wait_.Stop();
    nts_.Abort();
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void RunConnectAction() noexcept {
    GuardStep([&] { connect_.Run(); });
  }

  void ResetSocket() noexcept {
    GuardStep([&] {
      if (deps_.socket.IsOpen()) deps_.socket.Close();
    });
  }

  void Shutdown() {
    state_.shutDown = true;
    wait_.Stop();
    nts_.Abort();
    evaluation_.AbandonPendingSet();
    ResetSocket();
  }

  const std::string& requestPort() const { return state_.requestPort; }

 private:
  SyncDependencies deps_;
  ExchangeState state_;
  ReplyWait wait_;
  NtsExchange nts_;
  TimeRequest request_;
  ReplyEvaluation evaluation_;
  ::tokeiro::ConnectAction connect_;
};

SyncEngine::SyncEngine(SyncDependencies deps, NtsDependencies nts)
    : impl_(std::make_unique<Impl>(deps, nts)) {}
SyncEngine::~SyncEngine() = default;

void SyncEngine::ConnectAction() noexcept { impl_->RunConnectAction(); }
void SyncEngine::ResetSocket() noexcept { impl_->ResetSocket(); }
void SyncEngine::Shutdown() { impl_->Shutdown(); }
const std::string& SyncEngine::requestPort() const { return impl_->requestPort(); }

}  // namespace tokeiro
