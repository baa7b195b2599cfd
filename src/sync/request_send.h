// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_resolver.h"
#include "platform/udp_transport.h"

namespace tokeiro {

enum class RequestSendResult : std::uint8_t {
  kSent,
  kNoDestination,  // no address, or none that a socket could be opened to and send to
  kNotBuilt,       // build gave no datagram: nothing was sent
};

// The request's way out, one for plain and NTS requests: resolve the host,
// open a fresh socket to its first address, build the datagram (build reads
// the clock last, so the stamp is taken after the lookup and the open), send.
// When opening or sending fails at once (no route, the address family not
// supported) the next address is taken, with a fresh stamp; nothing else
// moves on, and a reply that never comes is the wait's, not this.
RequestSendResult SendRequestTo(UdpTransport& socket, HostResolver& resolver, const std::string& host,
                                std::uint16_t port,
                                const std::function<std::optional<std::vector<std::uint8_t>>()>& build);

}  // namespace tokeiro
