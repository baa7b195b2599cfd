// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/host_resolver.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <net/if.h>
#endif

#include <optional>
#include <string>
#include <vector>

namespace tokeiro {
namespace {

// Only inputs that never reach a name server: tests do not resolve names.
TEST(SystemHostResolver, DottedAddressesResolveToThemselves) {
  struct Case {
    const char* host;
    std::optional<Ipv4Address> expected;
  };
  const Case cases[] = {
      {"127.0.0.1", 0x7F000001},       {"192.0.2.1", 0xC0000201}, {"10.20.30.40", 0x0A141E28},
      {"255.255.255.255", 0xFFFFFFFF}, {"0.0.0.0", 0x00000000},   {"", std::nullopt},
  };
  const auto resolver = MakeSystemHostResolver();
  for (const Case& c : cases) {
    const std::vector<Endpoint> found = resolver->Resolve(c.host, 123);
    if (!c.expected) {
      EXPECT_TRUE(found.empty()) << '"' << c.host << '"';
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.host;
    EXPECT_EQ(found[0], Endpoint::FromIpv4(*c.expected, 123)) << c.host;
    EXPECT_EQ(found[0].AddressText(), c.host);
  }
}

// An IPv6 address resolves whether or not the host has an IPv6 address of
// its own (no AI_ADDRCONFIG), and comes back in its RFC 5952 form.
TEST(SystemHostResolver, Ipv6AddressesResolveToThemselves) {
  struct Case {
    const char* host;
    const char* text;  // the endpoint's text
  };
  const Case cases[] = {
      {"::1", "[::1]:123"},
      {"2001:db8::1", "[2001:db8::1]:123"},
      {"2001:DB8:0:0:0:0:0:1", "[2001:db8::1]:123"},
      {"2001:db8:0:0:1:0:0:1", "[2001:db8::1:0:0:1]:123"},
      {"::ffff:192.0.2.1", "[::ffff:c000:201]:123"},
  };
  const auto resolver = MakeSystemHostResolver();
  for (const Case& c : cases) {
    const std::vector<Endpoint> found = resolver->Resolve(c.host, 123);
    ASSERT_EQ(found.size(), 1u) << c.host;
    EXPECT_TRUE(found[0].IsIpv6()) << c.host;
    EXPECT_EQ(found[0].Text(), c.text);
  }
}

#ifndef _WIN32
// A zone by the interface's name, as Linux takes it; Windows takes only a
// number, which Wine cannot show.
TEST(SystemHostResolver, ZoneIsTakenAsWritten) {
  const auto resolver = MakeSystemHostResolver();
  const std::vector<Endpoint> zoned = resolver->Resolve("fe80::1%lo", 123);
  ASSERT_EQ(zoned.size(), 1u);
  EXPECT_EQ(zoned[0].scopeId, if_nametoindex("lo"));
  EXPECT_EQ(zoned[0].AddressText(), "fe80::1%" + std::to_string(if_nametoindex("lo")));
}
#endif

// A text with a colon that is no address is no host: it never reaches a
// name server, nor does a bracketed one (brackets are the entry's, not the
// resolver's).
TEST(SystemHostResolver, ColonTextsThatAreNoAddressResolveToNothing) {
  const auto resolver = MakeSystemHostResolver();
  for (const char* host : {"a:b:c", "::1::2", "[::1]", "2001:db8::g", "fe80::1%nosuchinterface0"}) {
    EXPECT_TRUE(resolver->Resolve(host, 123).empty()) << host;
  }
}

// As a C string it would be the address before the NUL.
TEST(SystemHostResolver, HostWithANulByteIsNoHost) {
  const auto resolver = MakeSystemHostResolver();
  for (const std::string& host :
       {std::string("127.0.0.1\0junk", 14), std::string("127.0.0.1\0", 10), std::string("\0", 1),
        std::string("192.0.2.1\0.5", 12), std::string("::1\0", 4)}) {
    EXPECT_TRUE(resolver->Resolve(host, 123).empty()) << host.size() << " bytes";
  }
}

}  // namespace
}  // namespace tokeiro
