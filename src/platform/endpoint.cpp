// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/endpoint.h"

#include <cstddef>

namespace tokeiro {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string HexGroup(unsigned group) {
  std::string text;
  bool leading = true;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const unsigned digit = (group >> shift) & 0xFu;
    if (digit == 0 && leading && shift > 0) continue;
    leading = false;
    text += kHexDigits[digit];
  }
  return text;
}

// RFC 5952: lower-case hex without leading zeros, the longest run of two or
// more zero groups (the first of equal ones) as "::".
std::string Ipv6Text(const std::array<std::uint8_t, 16>& bytes) {
  std::array<unsigned, 8> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i)
    groups[i] = (unsigned{bytes[2 * i]} << 8) | bytes[2 * i + 1];
  std::size_t bestStart = groups.size();
  std::size_t bestLength = 1;
  for (std::size_t i = 0; i < groups.size();) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < groups.size() && groups[end] == 0) ++end;
    if (end - i > bestLength) {
      bestStart = i;
      bestLength = end - i;
    }
    i = end;
  }
  std::string text;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i == bestStart) {
      text += "::";
      i += bestLength - 1;
      continue;
    }
    if (!text.empty() && !text.ends_with(':')) text += ':';
    text += HexGroup(groups[i]);
  }
  return text;
}

}  // namespace

Endpoint Endpoint::FromIpv4(Ipv4Address address, std::uint16_t port) {
  Endpoint endpoint;
  endpoint.bytes[0] = static_cast<std::uint8_t>(address >> 24);
  endpoint.bytes[1] = static_cast<std::uint8_t>(address >> 16);
  endpoint.bytes[2] = static_cast<std::uint8_t>(address >> 8);
  endpoint.bytes[3] = static_cast<std::uint8_t>(address);
  endpoint.port = port;
  return endpoint;
}

Endpoint Endpoint::FromIpv6(const std::array<std::uint8_t, 16>& address, std::uint16_t port,
                            std::uint32_t scopeId) {
  Endpoint endpoint;
  endpoint.family = IpFamily::kIpv6;
  endpoint.bytes = address;
  endpoint.scopeId = scopeId;
  endpoint.port = port;
  return endpoint;
}

Ipv4Address Endpoint::ipv4() const {
  if (IsIpv6()) return 0;
  return (Ipv4Address{bytes[0]} << 24) | (Ipv4Address{bytes[1]} << 16) | (Ipv4Address{bytes[2]} << 8) |
         bytes[3];
}

std::string Endpoint::AddressText() const {
  if (!IsIpv6()) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
  }
  std::string text = Ipv6Text(bytes);
  if (scopeId != 0) {
    text += '%';
    text += std::to_string(scopeId);
  }
  return text;
}

std::string Endpoint::Text() const { return HostAndPortText(AddressText(), port); }

std::string HostAndPortText(std::string_view host, std::uint16_t port) {
  // Only an IPv6 address has a colon in its host text. Appended piece by
  // piece: GCC 12's -Wrestrict misreads "[" + std::string at -O3.
  const bool bracketed = host.find(':') != std::string_view::npos;
  std::string text;
  if (bracketed) text += '[';
  text += host;
  if (bracketed) text += ']';
  text += ':';
  text += std::to_string(port);
  return text;
}

}  // namespace tokeiro
