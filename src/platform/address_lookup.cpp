// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/address_lookup.h"

#ifndef _WIN32
#include <netdb.h>
#endif

#include <optional>

#include "platform/socket_address.h"

namespace tokeiro {

namespace {

// No AI_ADDRCONFIG: with it "::1" does not resolve on a host without a
// global IPv6 address. AF_UNSPEC keeps the order of RFC 6724 that the system
// configures (gai.conf, Windows' prefix policy).
std::vector<Endpoint> Addresses(const std::string& host, std::uint16_t port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  std::vector<Endpoint> addresses;
  for (const addrinfo* it = found; it != nullptr; it = it->ai_next) {
    std::optional<Endpoint> endpoint = FromSocketAddress(it->ai_addr);
    if (!endpoint) continue;
    endpoint->port = port;
    bool known = false;
    for (const Endpoint& address : addresses) known = known || address == *endpoint;
    if (!known) addresses.push_back(*endpoint);
  }
  freeaddrinfo(found);
  return addresses;
}

}  // namespace

std::vector<Endpoint> LookUpAddresses(const std::string& host, std::uint16_t port) {
  // An address must not wait for a name server.
  std::vector<Endpoint> numeric = Addresses(host, port, AI_NUMERICHOST);
  if (!numeric.empty()) return numeric;
  // A colon belongs to no host name: a text with one that is no address is no host.
  if (host.find(':') != std::string::npos) return {};
  return Addresses(host, port, 0);
}

}  // namespace tokeiro
