// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/endpoint.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace tokeiro {
namespace {

std::array<std::uint8_t, 16> Groups(const std::array<unsigned, 8>& groups) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(groups[i]);
  }
  return bytes;
}

TEST(EndpointTest, Ipv4TextIsDottedAndItsPortFollowsAColon) {
  const Endpoint endpoint = Endpoint::FromIpv4(0xC0000201, 123);
  EXPECT_FALSE(endpoint.IsIpv6());
  EXPECT_EQ(endpoint.ipv4(), 0xC0000201u);
  EXPECT_EQ(endpoint.AddressText(), "192.0.2.1");
  EXPECT_EQ(endpoint.Text(), "192.0.2.1:123");
  EXPECT_EQ(Endpoint::FromIpv4(0xFFFFFFFF, 65535).Text(), "255.255.255.255:65535");
  EXPECT_EQ(Endpoint::FromIpv4(0, 0).Text(), "0.0.0.0:0");
}

// RFC 5952: lower case, no leading zeros, the longest run of two or more
// zero groups as "::" (the first of equal runs), never a single zero group.
TEST(EndpointTest, Ipv6TextIsTheRecommendedFormInBrackets) {
  struct Case {
    std::array<unsigned, 8> groups;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
      {{0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}, "2001:db8::1"},
      {{0x2001, 0xdb8, 0, 0, 0, 0, 0, 0}, "2001:db8::"},
      {{0x2001, 0xDB8, 0xABCD, 0x12, 0, 0, 0, 0x1}, "2001:db8:abcd:12::1"},
      {{0x2001, 0xdb8, 0, 1, 1, 1, 1, 1}, "2001:db8:0:1:1:1:1:1"},
      {{0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, "2001:db8::1:0:0:1"},
      {{0x2001, 0, 0, 1, 0, 0, 0, 1}, "2001:0:0:1::1"},
      {{0xfe80, 0, 0, 0, 0x0200, 0x5eff, 0xfe00, 0x5301}, "fe80::200:5eff:fe00:5301"},
      {{1, 2, 3, 4, 5, 6, 7, 8}, "1:2:3:4:5:6:7:8"},
      {{0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff},
       "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
  };
  for (const Case& c : cases) {
    const Endpoint endpoint = Endpoint::FromIpv6(Groups(c.groups), 123);
    EXPECT_TRUE(endpoint.IsIpv6());
    EXPECT_EQ(endpoint.ipv4(), 0u);
    EXPECT_EQ(endpoint.AddressText(), c.text);
    EXPECT_EQ(endpoint.Text(), "[" + std::string(c.text) + "]:123");
  }
  EXPECT_EQ(Endpoint::FromIpv6(Groups({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 123, 2).Text(), "[fe80::1%2]:123");
}

// IPv4 127.0.0.1 and IPv6 ::ffff:127.0.0.1 are two destinations, as two sockets.
TEST(EndpointTest, FamilyAddressZoneAndPortMakeTheEndpoint) {
  const Endpoint v4 = Endpoint::FromIpv4(0x7F000001, 123);
  const Endpoint mapped = Endpoint::FromIpv6(Groups({0, 0, 0, 0, 0, 0xffff, 0x7f00, 1}), 123);
  EXPECT_NE(v4, mapped);
  EXPECT_NE(v4, Endpoint::FromIpv4(0x7F000001, 124));
  const Endpoint linkLocal = Endpoint::FromIpv6(Groups({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 123, 1);
  EXPECT_NE(linkLocal, Endpoint::FromIpv6(Groups({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 123, 2));
  EXPECT_EQ(linkLocal, Endpoint::FromIpv6(Groups({0xfe80, 0, 0, 0, 0, 0, 0, 1}), 123, 1));
}

TEST(EndpointTest, AHostTextInBracketsOnlyWhenItIsAnIpv6Address) {
  EXPECT_EQ(HostAndPortText("time.example", 4460), "time.example:4460");
  EXPECT_EQ(HostAndPortText("192.0.2.1", 4460), "192.0.2.1:4460");
  EXPECT_EQ(HostAndPortText("::1", 4460), "[::1]:4460");
  EXPECT_EQ(HostAndPortText("fe80::1%eth0", 4460), "[fe80::1%eth0]:4460");
}

}  // namespace
}  // namespace tokeiro
