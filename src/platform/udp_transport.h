// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/endpoint.h"

namespace tokeiro {

// What the socket delivers: one datagram read whole, or the refusal reported
// by the kernel on the connected socket (ICMP port unreachable).
struct Arrival {
  bool portUnreachable = false;
  bool readFailed = false;
  std::vector<std::uint8_t> bytes;
  Endpoint sender;  // address and port
};

// A connected UDP socket of the server's family (IPv4 or IPv6, never both on
// one socket) on a fresh ephemeral port for every request, so the kernel
// delivers only datagrams from the server's address and port.
class UdpTransport {
 public:
  virtual ~UdpTransport() = default;
  virtual bool IsOpen() const = 0;
  // Closes any previous socket first. false when the socket cannot be opened
  // or connected (no route, the family not supported).
  virtual bool Open(const Endpoint& server) = 0;
  virtual bool Send(const std::uint8_t* data, std::size_t size) = 0;
  // Afterwards nothing more is delivered for the old local port.
  virtual void Close() = 0;
  virtual void SetArrivalHandler(std::function<void(const Arrival&)> onArrival) = 0;
};

}  // namespace tokeiro
