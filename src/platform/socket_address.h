// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

// The system's socket addresses and their Endpoint, for the files that call
// the socket interface themselves: the same names on POSIX and Winsock.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <optional>

#include "platform/endpoint.h"

namespace tokeiro {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
};

SocketAddress ToSocketAddress(const Endpoint& endpoint);
// Nothing for a family other than IPv4 and IPv6.
std::optional<Endpoint> FromSocketAddress(const sockaddr* address);

}  // namespace tokeiro
