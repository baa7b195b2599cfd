// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tokeiro {

// IPv4 address in host byte order, 0x7F000001 for 127.0.0.1.
using Ipv4Address = std::uint32_t;

enum class IpFamily : std::uint8_t { kIpv4, kIpv6 };

// An IP address of either family and a port: where a request goes, and where
// a reply came from.
struct Endpoint {
  IpFamily family = IpFamily::kIpv4;
  // Network byte order; an IPv4 address fills the first four bytes.
  std::array<std::uint8_t, 16> bytes{};
  std::uint32_t scopeId = 0;  // an IPv6 zone as the interface's index; 0: none
  std::uint16_t port = 0;

  static Endpoint FromIpv4(Ipv4Address address, std::uint16_t port = 0);
  static Endpoint FromIpv6(const std::array<std::uint8_t, 16>& address, std::uint16_t port = 0,
                           std::uint32_t scopeId = 0);

  bool IsIpv6() const { return family == IpFamily::kIpv6; }
  // Host byte order; 0 for an IPv6 address.
  Ipv4Address ipv4() const;
  // "192.0.2.1", or "2001:db8::1" as RFC 5952 writes it ("fe80::1%2" with a zone).
  std::string AddressText() const;
  // "192.0.2.1:123", "[2001:db8::1]:123".
  std::string Text() const;

  bool operator==(const Endpoint&) const = default;
};

// A host text and a port as the log names them: "time.example:4460",
// "192.0.2.1:4460", and an IPv6 address in brackets, "[::1]:4460".
std::string HostAndPortText(std::string_view host, std::uint16_t port);

}  // namespace tokeiro
