// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <memory>
#include <string>
#include <vector>

#include "platform/address_lookup.h"
#include "platform/host_resolver.h"

namespace tokeiro {
namespace {

// Holds no state and needs no start-up call, unlike Winsock.
class PosixHostResolver : public HostResolver {
 protected:
  std::vector<Endpoint> LookUp(const std::string& host, std::uint16_t port) override {
    // Reached through HostResolver::Resolve, which has already turned away empty hosts, NUL bytes
    // and brackets.
    return LookUpAddresses(host, port);
  }
};

}  // namespace

std::unique_ptr<HostResolver> MakeSystemHostResolver() { return std::make_unique<PosixHostResolver>(); }

}  // namespace tokeiro
