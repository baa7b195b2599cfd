// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_host_resolver.h"
#include "fake_udp_transport.h"
#include "sync/ntp_packet.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro::soak_test {

// What the scripted server puts into its reply, relative to the request.
struct ReplyShape {
  std::int64_t offsetMs = 0;  // positive: the local clock is behind the server
  std::int64_t roundTripMs = 40;
  std::uint8_t flags = 0x24;  // leap 0, version 4, mode 4
  std::uint8_t stratum = 2;
  std::uint8_t poll = 6;
  std::uint8_t precision = 0xEC;
  std::array<std::uint8_t, 4> referenceId{'G', 'P', 'S', 0};
  std::size_t size = kNtpPacketSize;
};

// The socket of a long run. Unlike its base it keeps only the request of the
// exchange in progress, so that thousands of exchanges leave nothing behind in
// the test's own memory; delivery is the base's.
class ScriptedServer : public testing::FakeUdpTransport {
 public:
  bool IsOpen() const override { return open_; }
  bool Open(const Endpoint& server) override {
    open_ = true;
    ++opens_;
    server_ = server.ipv4();
    port_ = server.port;
    requestSize_ = 0;
    return true;
  }
  bool Send(const std::uint8_t* data, std::size_t size) override {
    ++sends_;
    requestSize_ = size;
    std::copy_n(data, std::min(size, request_.size()), request_.begin());
    return open_;
  }
  void Close() override { open_ = false; }

  int opens() const { return opens_; }
  int sends() const { return sends_; }
  Ipv4Address server() const { return server_; }
  std::uint16_t port() const { return port_; }
  std::size_t requestSize() const { return requestSize_; }

  // T1 echoes the request's transmit time; T2 = T3 = T1 + half the round trip + offset.
  std::vector<std::uint8_t> Reply(const ReplyShape& shape) const {
    std::vector<std::uint8_t> bytes(std::max(shape.size, kNtpPacketSize), 0);
    const NtpTimestamp t1 = TimestampAt(request_.data(), NtpField::kTransmitTimestamp);
    const double serverAheadSec =
        static_cast<double>(shape.roundTripMs) / 2000.0 + static_cast<double>(shape.offsetMs) / 1000.0;
    const NtpTimestamp t23 =
        FromTicks24(NtpToTicks24(t1) + static_cast<Ticks24>(std::llround(serverAheadSec * 16777216.0)));
    bytes[NtpField::kFlags] = shape.flags;
    bytes[NtpField::kStratum] = shape.stratum;
    bytes[NtpField::kPoll] = shape.poll;
    bytes[NtpField::kPrecision] = shape.precision;
    std::copy(shape.referenceId.begin(), shape.referenceId.end(), bytes.begin() + NtpField::kReferenceId);
    std::copy(t1.begin(), t1.end(), bytes.begin() + NtpField::kOriginateTimestamp);
    std::copy(t23.begin(), t23.end(), bytes.begin() + NtpField::kReceiveTimestamp);
    std::copy(t23.begin(), t23.end(), bytes.begin() + NtpField::kTransmitTimestamp);
    bytes.resize(shape.size);
    return bytes;
  }

 private:
  static NtpTimestamp FromTicks24(Ticks24 count) {
    NtpTimestamp t{};
    for (int i = 6; i >= 0; --i) {
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count & 0xFF);
      count >>= 8;
    }
    return t;
  }

  NtpPacketBytes request_{};
  std::size_t requestSize_ = 0;
  Ipv4Address server_ = 0;
  std::uint16_t port_ = 0;
  bool open_ = false;
  int opens_ = 0;
  int sends_ = 0;
};

// A name server that knows one name and can be down for the next lookup; it
// keeps no record of the lookups.
class OutageResolver : public testing::FakeHostResolver {
 public:
  OutageResolver(std::string name, Ipv4Address address) : name_(std::move(name)), address_(address) {}

  void FailNextLookup() { downForNext_ = true; }

 protected:
  std::vector<Endpoint> LookUp(const std::string& host, std::uint16_t port) override {
    const bool down = downForNext_;
    downForNext_ = false;
    if (down || host != name_) return {};
    return {Endpoint::FromIpv4(address_, port)};
  }

 private:
  std::string name_;
  Ipv4Address address_;
  bool downForNext_ = false;
};

}  // namespace tokeiro::soak_test
