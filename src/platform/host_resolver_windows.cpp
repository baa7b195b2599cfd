// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <winsock2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/address_lookup.h"
#include "platform/host_resolver.h"

namespace tokeiro {
namespace {

// Winsock answers nothing before WSAStartup; the resolver holds its own start.
class WindowsHostResolver : public HostResolver {
 public:
  WindowsHostResolver() {
    WSADATA data{};
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WindowsHostResolver() override {
    if (started_) ::WSACleanup();
  }
  WindowsHostResolver(const WindowsHostResolver&) = delete;
  WindowsHostResolver& operator=(const WindowsHostResolver&) = delete;

 protected:
  std::vector<Endpoint> LookUp(const std::string& host, std::uint16_t port) override {
    if (!started_) return {};
    return LookUpAddresses(host, port);
  }

 private:
  bool started_ = false;
};

}  // namespace

std::unique_ptr<HostResolver> MakeSystemHostResolver() { return std::make_unique<WindowsHostResolver>(); }

}  // namespace tokeiro
