#include "nts/key_exchange_poll.h"

#include <poll.h>

#include <algorithm>

namespace tokeiro::nts {

void RunKeyExchange(KeyExchangeClient& client, const std::atomic<bool>& cancel,
                    std::chrono::milliseconds slice) {
  for (;;) {
    if (cancel.load()) client.Abort();
    const KeyExchangeClient::Wait wait = client.Step();
    if (wait == KeyExchangeClient::Wait::kDone) return;
    // Wakes at the deadline at the latest, so that Step sees the timeout.
    const auto wakeAfter = std::min(client.TimeLeft(), slice);
    pollfd ready{client.socket(),
                 static_cast<short>(wait == KeyExchangeClient::Wait::kRead ? POLLIN : POLLOUT), 0};
    poll(&ready, 1, static_cast<int>(wakeAfter.count()));
  }
}

}  // namespace tokeiro::nts
