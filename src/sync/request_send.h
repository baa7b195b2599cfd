// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sync/exchange_state.h"
#include "sync/ntp_packet.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

enum class RequestSendResult : std::uint8_t {
  kSent,
  kNoDestination,  // no address, or none that a socket could be opened to and send to
  kNotBuilt,       // the stratum setting is no byte, or seal gave nothing: nothing was sent
};

// Turns the 48-byte plain request into the datagram that goes out (an NTS
// request seals it); nothing when it cannot.
using RequestSeal = std::function<std::optional<std::vector<std::uint8_t>>(const NtpPacketBytes& request)>;

// The request's way out, one for plain and NTS requests: resolve the host,
// open a fresh socket to its first address, stamp the request with the clock
// (read last, after the lookup and the open; state.sentTransmit), seal it if
// asked, send. When opening or sending fails at once (no route, the address
// family not supported) the next address is taken, with a fresh stamp;
// nothing else moves on, and a reply that never comes is the wait's, not this.
RequestSendResult SendRequestTo(SyncDependencies& deps, ExchangeState& state, const std::string& host,
                                std::uint16_t port, const RequestSeal& seal = nullptr);

}  // namespace tokeiro
