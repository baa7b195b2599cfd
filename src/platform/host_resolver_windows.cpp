#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/host_resolver.h"

namespace tokeiro {
namespace {

std::optional<Ipv4Address> FirstIpv4(const std::string& host, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  std::optional<Ipv4Address> address;
  for (const addrinfo* it = found; it != nullptr; it = it->ai_next) {
    if (it->ai_family == AF_INET && it->ai_addr != nullptr) {
      address = ::ntohl(reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr.s_addr);
      break;
    }
  }
  ::freeaddrinfo(found);
  return address;
}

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

  std::optional<Ipv4Address> ResolveIpv4(const std::string& host) override {
    // An empty entry names no host, nor one with a NUL byte, which as a C
    // string would name the part before it: no lookup for either.
    if (!started_ || host.empty() || host.find('\0') != std::string::npos) return std::nullopt;
    // A dotted address must not wait for a name server.
    if (auto numeric = FirstIpv4(host, AI_NUMERICHOST)) return numeric;
    return FirstIpv4(host, 0);
  }

 private:
  bool started_ = false;
};

}  // namespace

std::unique_ptr<HostResolver> MakeSystemHostResolver() { return std::make_unique<WindowsHostResolver>(); }

}  // namespace tokeiro
