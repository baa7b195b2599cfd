// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "nts/key_exchange_client.h"
#include "platform/nts_key_exchanger.h"

namespace tokeiro::nts {

// What an ended key exchange means to the engine: the association, or the
// fault its log line names.
NtsKeyExchangeOutcome OutcomeOf(const KeyExchangeClient& client);
NtsKeyExchangeFault FaultOf(KeyExchangeError error);

}  // namespace tokeiro::nts
