// SPDX-License-Identifier: MIT
#include "sync/request_send.h"

namespace tokeiro {

RequestSendResult SendRequestTo(UdpTransport& socket, HostResolver& resolver, const std::string& host,
                                std::uint16_t port,
                                const std::function<std::optional<std::vector<std::uint8_t>>()>& build) {
  for (const Endpoint& address : resolver.Resolve(host, port)) {
    if (!socket.Open(address)) continue;
    const std::optional<std::vector<std::uint8_t>> datagram = build();
    if (!datagram) return RequestSendResult::kNotBuilt;
    if (socket.Send(datagram->data(), datagram->size())) return RequestSendResult::kSent;
  }
  return RequestSendResult::kNoDestination;
}

}  // namespace tokeiro
