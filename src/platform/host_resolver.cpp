// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/host_resolver.h"

namespace tokeiro {

std::vector<Endpoint> HostResolver::Resolve(const std::string& host, std::uint16_t port) {
  if (host.empty() || host.find('\0') != std::string::npos) return {};
  // Brackets are the entry's around an IPv6 address; Winsock would take them.
  if (host.find_first_of("[]") != std::string::npos) return {};
  return LookUp(host, port);
}

}  // namespace tokeiro
