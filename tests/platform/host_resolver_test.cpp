#include "platform/host_resolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    const std::optional<Ipv4Address> found = resolver->ResolveIpv4(c.host);
    EXPECT_EQ(found, c.expected) << '"' << c.host << '"';
    if (found) {
      EXPECT_EQ(FormatIpv4(*found), c.host);
    }
  }
}

// As a C string it would be the address before the NUL.
TEST(SystemHostResolver, HostWithANulByteIsNoHost) {
  const auto resolver = MakeSystemHostResolver();
  for (const std::string& host : {std::string("127.0.0.1\0junk", 14), std::string("127.0.0.1\0", 10),
                                  std::string("\0", 1), std::string("192.0.2.1\0.5", 12)}) {
    EXPECT_EQ(resolver->ResolveIpv4(host), std::nullopt) << host.size() << " bytes";
  }
}

}  // namespace
}  // namespace tokeiro
