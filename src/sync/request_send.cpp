// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "sync/request_send.h"

#include "sync/ntp_timestamp.h"
#include "sync/time_request.h"

namespace tokeiro {

// Tries the resolved addresses in order until one datagram leaves, and tells a request that could
// not be built from one that had nowhere to go. A failed open or send moves on to the next
// address, while a bad stratum or an empty seal ends the loop.
RequestSendResult SendRequestTo(SyncDependencies& deps, ExchangeState& state, const std::string& host,
                                std::uint16_t port, const RequestSeal& seal) {
  for (const Endpoint& address : deps.resolver.Resolve(host, port)) {
    if (!deps.socket.Open(address)) continue;
    const std::optional<std::uint8_t> stratum = RequestStratum(deps.settings.stratum);
    if (!stratum) return RequestSendResult::kNotBuilt;
    // Kept in state so that the stamp held there is the one in the last datagram built.
    state.sentTransmit = SystemTimeToNtp(deps.clock.Now());
    const NtpPacketBytes request = BuildRequest(*stratum, state.sentTransmit);
    std::optional<std::vector<std::uint8_t>> datagram =
        seal ? seal(request) : std::vector<std::uint8_t>(request.begin(), request.end());
    if (!datagram) return RequestSendResult::kNotBuilt;
    if (deps.socket.Send(datagram->data(), datagram->size())) return RequestSendResult::kSent;
  }
  return RequestSendResult::kNoDestination;
}

}  // namespace tokeiro
