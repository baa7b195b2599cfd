// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_resolver.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro::testing {

inline constexpr Ipv4Address kLoopbackIp = 0x7F000001;  // 127.0.0.1

// One datagram as the server received it.
struct ReceivedRequest {
  std::vector<std::uint8_t> bytes;
  Ipv4Address client = 0;
  std::uint16_t clientPort = 0;

  // Bytes 40-47; zero when the datagram is shorter.
  NtpTimestamp Transmit() const;
};

// A server reply to `request`: it echoes the request's transmit timestamp as
// the originate, and its receive and transmit times are that timestamp plus
// offsetSec (seconds; positive: the client's clock is behind). Leap 0,
// version 4, mode 4; the given stratum, poll 0, precision 2^-20 s.
std::vector<std::uint8_t> ReplyTo(const ReceivedRequest& request, double offsetSec, std::uint8_t stratum = 2);

// A UDP socket on a loopback address that plays a time server one step at a
// time: the test takes each request and decides what goes back, when, and
// from which socket. It never answers by itself. All calls block for a
// bounded time only, so a test can run the client's event loop in between.
class ScriptedTimeServer {
 public:
  // port 0 takes a free one.
  explicit ScriptedTimeServer(Ipv4Address address = kLoopbackIp, std::uint16_t port = 0);
  ~ScriptedTimeServer();
  ScriptedTimeServer(const ScriptedTimeServer&) = delete;
  ScriptedTimeServer& operator=(const ScriptedTimeServer&) = delete;

  bool bound() const { return fd_ >= 0; }
  Ipv4Address address() const { return address_; }
  std::uint16_t port() const { return port_; }
  // "127.0.0.1:PORT", as a server entry names it.
  std::string Entry() const;

  // The next datagram that reached the socket, waiting up to limitMs (ms).
  std::optional<ReceivedRequest> NextRequest(int limitMs = 10000);
  // Sends `bytes` as one datagram to the sender of `request`.
  bool SendTo(const ReceivedRequest& request, const std::vector<std::uint8_t>& bytes);
  int requestsTaken() const { return requestsTaken_; }

 private:
  int fd_ = -1;
  Ipv4Address address_ = 0;
  std::uint16_t port_ = 0;
  int requestsTaken_ = 0;
};

// Bytes the kernel holds for the IPv4 UDP socket on localPort, not yet read;
// -1 when there is no such socket. Read from /proc/net/udp.
long QueuedBytes(std::uint16_t localPort);

}  // namespace tokeiro::testing
