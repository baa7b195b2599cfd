// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/qt/qt_key_exchanger.h"

#include <exception>
#include <utility>

#include "nts/key_exchange_outcome.h"

namespace tokeiro {

namespace {

// Deleted from the event loop: a notifier may be the sender of the running slot.
void DeleteLater(std::unique_ptr<QSocketNotifier>& notifier) {
  // An empty pointer is skipped, so DropNotifiers may run when nothing is watched.
  if (!notifier) return;
  // Disabled at once, since the deletion comes later and the notifier could fire again before it.
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

}  // namespace

QtKeyExchanger::QtKeyExchanger(std::chrono::milliseconds timeout, nts::TrustStore* trust,
                               std::chrono::milliseconds trustWaitLimit)
    : timeout_(timeout), trust_(trust), trustWaitLimit_(trustWaitLimit) {
  trustSignal_->receiver = &context_;
  wake_.setSingleShot(true);
  // A coarse timer may fire up to 5% early, which could be before the deadline.
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Drive(); });
}

QtKeyExchanger::~QtKeyExchanger() {
  QtKeyExchanger::Abort();
  // The lock waits for a loader thread that is just posting. Once receiver is null no further call
  // can be posted, and Qt drops those still queued when context_ is destroyed.
  const std::lock_guard lock(trustSignal_->mutex);
  trustSignal_->receiver = nullptr;
}

void QtKeyExchanger::Start(const NtsKeyExchangeTarget& target,
                           std::function<void(const NtsKeyExchangeOutcome&)> done) {
  Abort();
  nts::KeyExchangeTarget clientTarget;
  clientTarget.host = target.host;
  clientTarget.addresses = target.addresses;
  clientTarget.extraCaFile = target.extraCaFile;
  clientTarget.trustStore = trust_;
  clientTarget.timeout = timeout_;
  client_ = std::make_unique<nts::KeyExchangeClient>(std::move(clientTarget), clock_);
  done_ = std::move(done);
  // Abort has raised starts_ too, so a late trust signal from an earlier exchange carries a
  // smaller number and is ignored.
  const std::uint64_t start = ++starts_;
  const bool loaded = client_->TrustLoaded([signal = trustSignal_, this, start] {
    const std::lock_guard lock(signal->mutex);
    if (signal->receiver == nullptr) return;
    // Posted under the lock: the receiver, and this, live until it is let go.
    QMetaObject::invokeMethod(
        signal->receiver,
        [this, start] {
          if (start != starts_) return;
          waitingForTrust_ = false;
          wake_.stop();
          Drive();
        },
        Qt::QueuedConnection);
  });
  // The first step from the event loop too: done never runs inside Start.
  waitingForTrust_ = !loaded;
  // With the trust loaded, 0 ms runs Drive on the next pass of the event loop. Otherwise the timer
  // is the wait limit, 60000 ms by default, and Drive finds waitingForTrust_ still set if it
  // expires.
  wake_.start(loaded ? 0 : static_cast<int>(trustWaitLimit_.count()));
}

void QtKeyExchanger::Abort() {
  ++starts_;
  waitingForTrust_ = false;
  wake_.stop();
  DropNotifiers();
  // Dropped without being called: an aborted exchange reports nothing.
  done_ = nullptr;
  if (!client_) return;
  client_->Abort();
  client_.reset();
}

void QtKeyExchanger::Drive() {
  if (!client_) return;
  if (waitingForTrust_) {
    // The limit came first: never connected, nothing to close.
    NtsKeyExchangeOutcome outcome;
    outcome.fault = NtsKeyExchangeFault::kCaFileUnusable;
    outcome.caFile = client_->caFile();
    // Moved out first because Abort clears done_. The callback runs last, from a local, so it may
    // call Start again.
    std::function<void(const NtsKeyExchangeOutcome&)> done = std::move(done_);
    Abort();
    if (done) done(outcome);
    return;
  }
  // Stays kDone if Step throws, so the exchange then ends and is reported below instead of being
  // watched further.
  nts::KeyExchangeClient::Wait wait = nts::KeyExchangeClient::Wait::kDone;
  try {
    wait = client_->Step();
  } catch (const std::exception&) {
    client_->Abort();
  }
  if (wait != nts::KeyExchangeClient::Wait::kDone && !client_->done()) {
    WatchSocket(client_->socket(), wait);
    // With 250 ms left the timer runs for 251, so that it fires past the deadline and not a
    // fraction of a millisecond short of it.
    wake_.start(static_cast<int>(client_->TimeLeft().count()) + 1);
    return;
  }
  wake_.stop();
  DropNotifiers();
  NtsKeyExchangeOutcome outcome = nts::OutcomeOf(*client_);
  client_.reset();
  std::function<void(const NtsKeyExchangeOutcome&)> done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
}

void QtKeyExchanger::WatchSocket(nts::SocketHandle socket, nts::KeyExchangeClient::Wait wait) {
  if (socket != watchedSocket_) {
    DropNotifiers();
    watchedSocket_ = socket;
    readable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { Drive(); });
    QObject::connect(writable_.get(), &QSocketNotifier::activated, [this] { Drive(); });
  }
  // New notifiers start enabled, so both are set here. A connected socket is writable nearly all
  // the time, and a write notifier left on during a read wait would call Drive over and over.
  readable_->setEnabled(wait == nts::KeyExchangeClient::Wait::kRead);
  writable_->setEnabled(wait == nts::KeyExchangeClient::Wait::kWrite);
}

void QtKeyExchanger::DropNotifiers() {
  DeleteLater(readable_);
  DeleteLater(writable_);
  watchedSocket_ = nts::kNoSocket;
}

}  // namespace tokeiro
