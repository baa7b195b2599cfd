// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/endpoint.h"

namespace tokeiro {

class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // A host name, a dotted IPv4 address or an IPv6 address without brackets
  // (a zone as written, "fe80::1%eth0"): its addresses of both families in
  // the system's order, each with `port`; none when it does not resolve. An
  // empty host names none, nor one with a NUL byte, which as a C string would
  // name the part before it, nor one with a bracket: none is looked up.
  std::vector<Endpoint> Resolve(const std::string& host, std::uint16_t port);

 protected:
  // A host that passed the checks.
  virtual std::vector<Endpoint> LookUp(const std::string& host, std::uint16_t port) = 0;
};

std::unique_ptr<HostResolver> MakeSystemHostResolver();

}  // namespace tokeiro
