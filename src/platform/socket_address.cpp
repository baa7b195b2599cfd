// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/socket_address.h"

#include <cstring>

namespace tokeiro {

SocketAddress ToSocketAddress(const Endpoint& endpoint) {
  SocketAddress result;
  if (endpoint.IsIpv6()) {
    auto* address = reinterpret_cast<sockaddr_in6*>(&result.storage);
    address->sin6_family = AF_INET6;
    address->sin6_port = htons(endpoint.port);
    std::memcpy(&address->sin6_addr, endpoint.bytes.data(), 16);
    address->sin6_scope_id = endpoint.scopeId;
    result.length = sizeof(sockaddr_in6);
  } else {
    auto* address = reinterpret_cast<sockaddr_in*>(&result.storage);
    address->sin_family = AF_INET;
    address->sin_port = htons(endpoint.port);
    std::memcpy(&address->sin_addr, endpoint.bytes.data(), 4);
    result.length = sizeof(sockaddr_in);
  }
  return result;
}

std::optional<Endpoint> FromSocketAddress(const sockaddr* address) {
  if (address == nullptr) return std::nullopt;
  Endpoint endpoint;
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 ipv6{};
    std::memcpy(&ipv6, address, sizeof(ipv6));
    endpoint.family = IpFamily::kIpv6;
    std::memcpy(endpoint.bytes.data(), &ipv6.sin6_addr, 16);
    endpoint.scopeId = ipv6.sin6_scope_id;
    endpoint.port = ntohs(ipv6.sin6_port);
    return endpoint;
  }
  if (address->sa_family == AF_INET) {
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, address, sizeof(ipv4));
    std::memcpy(endpoint.bytes.data(), &ipv4.sin_addr, 4);
    endpoint.port = ntohs(ipv4.sin_port);
    return endpoint;
  }
  return std::nullopt;
}

}  // namespace tokeiro
