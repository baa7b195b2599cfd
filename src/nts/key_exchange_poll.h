// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>

#include "nts/key_exchange_client.h"

namespace tokeiro::nts {

// Drives a key exchange to its end with poll(), for a thread that may block
// (a worker, a test). A set cancel flag aborts it within `slice`.
void RunKeyExchange(KeyExchangeClient& client, const std::atomic<bool>& cancel,
                    std::chrono::milliseconds slice = std::chrono::milliseconds(50));

}  // namespace tokeiro::nts
