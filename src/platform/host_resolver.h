#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tokeiro {

// IPv4 address in host byte order, 0x7F000001 for 127.0.0.1.
using Ipv4Address = std::uint32_t;

class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // A dotted address or a host name; nullopt when it does not resolve to IPv4.
  virtual std::optional<Ipv4Address> ResolveIpv4(const std::string& host) = 0;
};

std::unique_ptr<HostResolver> MakeSystemHostResolver();

std::string FormatIpv4(Ipv4Address address);

}  // namespace tokeiro
