#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "nts/key_exchange_client.h"
#include "nts/monotonic_clock.h"
#include "platform/nts_key_exchanger.h"

namespace tokeiro {

// The key exchange on the UI thread's event loop: each Step runs when its
// socket is ready as the step asked, or when the exchange's own deadline on
// the monotonic clock has come.
class QtKeyExchanger : public NtsKeyExchanger {
 public:
  explicit QtKeyExchanger(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  ~QtKeyExchanger() override;
  QtKeyExchanger(const QtKeyExchanger&) = delete;
  QtKeyExchanger& operator=(const QtKeyExchanger&) = delete;

  void Start(const NtsKeyExchangeTarget& target,
             std::function<void(const NtsKeyExchangeOutcome&)> done) override;
  void Abort() override;

 private:
  void Drive();
  void WatchSocket(nts::SocketHandle socket, nts::KeyExchangeClient::Wait wait);
  void DropNotifiers();

  std::chrono::milliseconds timeout_;
  nts::SteadyClock clock_;
  std::unique_ptr<nts::KeyExchangeClient> client_;
  std::function<void(const NtsKeyExchangeOutcome&)> done_;
  nts::SocketHandle watchedSocket_ = nts::kNoSocket;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
  QTimer wake_;  // the first step, then the deadline
};

}  // namespace tokeiro
