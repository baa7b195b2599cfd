// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_resolver.h"

namespace tokeiro::testing {

// Knows dotted addresses and a fixed table of names; never asks the system.
// Each lookup optionally runs what the test needs to see at that moment.
class FakeHostResolver : public HostResolver {
 public:
  void Add(const std::string& name, Ipv4Address address) { names_[name] = {Endpoint::FromIpv4(address)}; }
  // Every address in the order a system resolver would give them.
  void Add(const std::string& name, std::vector<Endpoint> addresses) { names_[name] = std::move(addresses); }
  void OnLookup(std::function<void()> action) { onLookup_ = std::move(action); }
  const std::vector<std::string>& lookups() const { return lookups_; }

  static std::optional<Ipv4Address> ParseDotted(const std::string& host) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return std::nullopt;
    if (a > 255 || b > 255 || c > 255 || d > 255) return std::nullopt;
    return (a << 24) | (b << 16) | (c << 8) | d;
  }

 protected:
  std::vector<Endpoint> LookUp(const std::string& host, std::uint16_t port) override {
    lookups_.push_back(host);
    if (onLookup_) onLookup_();
    std::vector<Endpoint> found;
    if (auto it = names_.find(host); it != names_.end()) {
      found = it->second;
    } else if (const std::optional<Ipv4Address> dotted = ParseDotted(host)) {
      found = {Endpoint::FromIpv4(*dotted)};
    }
    for (Endpoint& address : found) address.port = port;
    return found;
  }

 private:
  std::map<std::string, std::vector<Endpoint>> names_;
  std::function<void()> onLookup_;
  std::vector<std::string> lookups_;
};

}  // namespace tokeiro::testing
