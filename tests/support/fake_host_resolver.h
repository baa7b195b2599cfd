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
  std::optional<Ipv4Address> ResolveIpv4(const std::string& host) override {
    lookups_.push_back(host);
    if (onLookup_) onLookup_();
    if (auto it = names_.find(host); it != names_.end()) return it->second;
    return ParseDotted(host);
  }
  void Add(const std::string& name, Ipv4Address address) { names_[name] = address; }
  void OnLookup(std::function<void()> action) { onLookup_ = std::move(action); }
  const std::vector<std::string>& lookups() const { return lookups_; }

  static std::optional<Ipv4Address> ParseDotted(const std::string& host) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return std::nullopt;
    if (a > 255 || b > 255 || c > 255 || d > 255) return std::nullopt;
    return (a << 24) | (b << 16) | (c << 8) | d;
  }

 private:
  std::map<std::string, Ipv4Address> names_;
  std::function<void()> onLookup_;
  std::vector<std::string> lookups_;
};

}  // namespace tokeiro::testing
