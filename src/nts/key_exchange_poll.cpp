// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_poll.h"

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
    WaitForSocket(client.socket(), wait == KeyExchangeClient::Wait::kWrite, wakeAfter);
  }
}

}  // namespace tokeiro::nts
