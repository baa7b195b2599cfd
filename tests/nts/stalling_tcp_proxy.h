#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tokeiro::nts::testing {

// A TCP proxy on 127.0.0.1 for one client of a key-exchange server on
// 127.0.0.1 that stops passing the server's bytes at the stage the test
// names, then holds the connection open and says nothing more.
class StallingTcpProxy {
 public:
  enum class Stall {
    kAtOnce,          // accepts and forwards nothing either way
    kAfterHandshake,  // none of the server's bytes once the client has answered its first flight
  };

  StallingTcpProxy(std::uint16_t serverPort, Stall stall);
  ~StallingTcpProxy();
  StallingTcpProxy(const StallingTcpProxy&) = delete;
  StallingTcpProxy& operator=(const StallingTcpProxy&) = delete;

  std::uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }
  // True once the proxy holds back what it would have passed (at once: once it has accepted).
  bool stalled() const { return stalled_; }

 private:
  void Serve();

  std::uint16_t serverPort_;
  Stall stall_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string error_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalled_{false};
  std::thread thread_;
};

}  // namespace tokeiro::nts::testing
