#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host_resolver.h"

namespace tokeiro {

// What the socket delivers: one datagram read whole, or the refusal reported
// by the kernel on the connected socket (ICMP port unreachable).
struct Arrival {
  bool portUnreachable = false;
  bool readFailed = false;
  std::vector<std::uint8_t> bytes;
  Ipv4Address sender = 0;
  std::uint16_t senderPort = 0;
};

// A connected IPv4 UDP socket on a fresh ephemeral port for every request, so
// the kernel delivers only datagrams from the server's address and port.
class UdpTransport {
 public:
  virtual ~UdpTransport() = default;
  virtual bool IsOpen() const = 0;
  // Closes any previous socket first. false when the socket cannot be opened.
  virtual bool Open(Ipv4Address server, std::uint16_t port) = 0;
  virtual bool Send(const std::uint8_t* data, std::size_t size) = 0;
  // Afterwards nothing more is delivered for the old local port.
  virtual void Close() = 0;
  virtual void SetArrivalHandler(std::function<void(const Arrival&)> onArrival) = 0;
};

}  // namespace tokeiro
