// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "scripted_time_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "sync/ntp_packet.h"

namespace tokeiro::testing {
namespace {

// Plays an NTP server on a real UDP socket: it binds, waits for a client's datagram, and sends
// back whatever bytes the test chooses. NextRequest returns the datagram with its sender, ReplyTo
// makes a well-formed answer that a test can alter, and SendTo returns it to that sender.
// Addresses and ports are kept in host order and converted where they enter or leave a socket
// structure. If the socket cannot be opened or bound, the descriptor stays negative and the calls
// report failure. QueuedBytes stands apart and reads Linux's UDP table.
sockaddr_in SocketAddress(Ipv4Address address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = htonl(address);
  result.sin_port = htons(port);
  return result;
}

std::uint64_t ReadBigEndian(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

void WriteBigEndian(std::uint64_t value, std::uint8_t* bytes) {
  // Runs from the last byte to the first because the lowest eight bits are split off first: 0x0102
  // puts 2 into bytes[7] and 1 into bytes[6].
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

NtpTimestamp ReceivedRequest::Transmit() const {
  // A request too short for an NTP packet yields eight zero bytes instead of a read past its end.
  NtpTimestamp transmit{};
  if (bytes.size() >= kNtpPacketSize) transmit = TimestampAt(bytes.data(), NtpField::kTransmitTimestamp);
  return transmit;
}

std::vector<std::uint8_t> ReplyTo(const ReceivedRequest& request, double offsetSec, std::uint8_t stratum) {
  std::vector<std::uint8_t> reply(kNtpPacketSize, 0);
  // 0x24 is 00 100 100: no leap warning, version 4, mode 4, a server's reply.
  reply[NtpField::kFlags] = 0x24;
  reply[NtpField::kStratum] = stratum;
  // As a signed byte 0xEC is 236 - 256 = -20, a precision of 2^-20 s.
  reply[NtpField::kPrecision] = 0xEC;
  const NtpTimestamp t1 = request.Transmit();
  std::copy(t1.begin(), t1.end(), reply.begin() + NtpField::kOriginateTimestamp);
  // 2^-32 s units; a negative offset wraps as NTP's own arithmetic does.
  const auto shift = static_cast<std::uint64_t>(std::llround(offsetSec * 4294967296.0));
  // Server time is the client's own transmit time plus the offset, so no clock is read here. For
  // 1.25 s the shift is 5,368,709,120, or 0x140000000: one in the seconds half and 0x40000000, a
  // quarter, in the fraction.
  const std::uint64_t serverTime = ReadBigEndian(t1.data()) + shift;
  WriteBigEndian(serverTime, &reply[NtpField::kReceiveTimestamp]);
  WriteBigEndian(serverTime, &reply[NtpField::kTransmitTimestamp]);
  return reply;
}

ScriptedTimeServer::ScriptedTimeServer(Ipv4Address address, std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in local = SocketAddress(address, port);
  socklen_t length = sizeof(local);
  // Reading the address back gives the port the system chose when 0 was asked for.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  address_ = address;
  port_ = ntohs(local.sin_port);
}

ScriptedTimeServer::~ScriptedTimeServer() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ScriptedTimeServer::Entry() const { return Endpoint::FromIpv4(address_, port_).Text(); }

std::optional<ReceivedRequest> ScriptedTimeServer::NextRequest(int limitMs) {
  if (fd_ < 0) return std::nullopt;
  pollfd waiting{fd_, POLLIN, 0};
  int ready = 0;
  do {
    // A signal restarts the wait with the full limit, so the total can exceed limitMs. A negative
    // limit waits without end.
    ready = ::poll(&waiting, 1, limitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return std::nullopt;
  // Larger than any UDP payload, so a datagram is never cut short.
  std::vector<std::uint8_t> buffer(65536);
  sockaddr_in sender{};
  socklen_t length = sizeof(sender);
  const ssize_t size =
      ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
  if (size < 0) return std::nullopt;
  buffer.resize(static_cast<std::size_t>(size));
  ++requestsTaken_;
  return ReceivedRequest{std::move(buffer), ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)};
}

bool ScriptedTimeServer::SendTo(const ReceivedRequest& request, const std::vector<std::uint8_t>& bytes) {
  if (fd_ < 0) return false;
  const sockaddr_in destination = SocketAddress(request.client, request.clientPort);
  ssize_t sent = -1;
  do {
    sent = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                    sizeof(destination));
  } while (sent < 0 && errno == EINTR);
  // A failed send leaves -1, which matches no size.
  return sent == static_cast<ssize_t>(bytes.size());
}

long QueuedBytes(std::uint16_t localPort) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    unsigned slot = 0;
    unsigned localAddress = 0;
    unsigned port = 0;
    unsigned remoteAddress = 0;
    unsigned remotePort = 0;
    unsigned state = 0;
    unsigned long txQueue = 0;
    unsigned long rxQueue = 0;
    // Addresses and ports in this table are hexadecimal, hence %x. A row that does not yield all
    // eight fields is skipped.
    if (std::sscanf(line.c_str(), " %u: %x:%x %x:%x %x %lx:%lx", &slot, &localAddress, &port, &remoteAddress,
                    &remotePort, &state, &txQueue, &rxQueue) != 8) {
      continue;
    }
    // The port alone decides, so the first socket on it wins whatever its address. 0 means an
    // empty queue, while -1 means that no such socket was found.
    if (port == localPort) return static_cast<long>(rxQueue);
  }
  return -1;
}

}  // namespace tokeiro::testing
