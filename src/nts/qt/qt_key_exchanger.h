// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "nts/key_exchange_client.h"
#include "nts/monotonic_clock.h"
#include "platform/nts_key_exchanger.h"

namespace tokeiro {

// The key exchange on the UI thread's event loop: each Step runs when its
// socket is ready as the step asked, or when the exchange's own deadline on
// the monotonic clock has come. The first Step waits, without blocking, until
// the trusted certificates are loaded: the time limit starts after that. A
// load that takes longer than trustWaitLimit (a CA file on a share that does
// not answer) ends the exchange as an unusable CA file; the load goes on.
class QtKeyExchanger : public NtsKeyExchanger {
 public:
  // trust: where the certificates come from; none: nts::SharedTrustStore().
  explicit QtKeyExchanger(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
                          nts::TrustStore* trust = nullptr,
                          std::chrono::milliseconds trustWaitLimit = std::chrono::milliseconds(60000));
  ~QtKeyExchanger() override;
  QtKeyExchanger(const QtKeyExchanger&) = delete;
  QtKeyExchanger& operator=(const QtKeyExchanger&) = delete;

  void Start(const NtsKeyExchangeTarget& target,
             std::function<void(const NtsKeyExchangeOutcome&)> done) override;
  void Abort() override;

 private:
  // Carries "loaded" from the loader's thread to this one; a load may end
  // after the exchange, or the exchanger, is gone.
  struct TrustSignal {
    std::mutex mutex;
    QObject* receiver = nullptr;  // none once the exchanger is gone
  };

  void Drive();
  void WatchSocket(nts::SocketHandle socket, nts::KeyExchangeClient::Wait wait);
  void DropNotifiers();

  std::chrono::milliseconds timeout_;
  nts::TrustStore* trust_;
  std::chrono::milliseconds trustWaitLimit_;
  bool waitingForTrust_ = false;  // wake_ then ends the wait
  QObject context_;               // receives the trust signal on this thread
  std::shared_ptr<TrustSignal> trustSignal_ = std::make_shared<TrustSignal>();
  std::uint64_t starts_ = 0;  // tells a signal for an exchange since ended
  nts::SteadyClock clock_;
  std::unique_ptr<nts::KeyExchangeClient> client_;
  std::function<void(const NtsKeyExchangeOutcome&)> done_;
  nts::SocketHandle watchedSocket_ = nts::kNoSocket;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
  QTimer wake_;  // the first step (or the end of the wait for the trust), then the deadline
};

}  // namespace tokeiro
