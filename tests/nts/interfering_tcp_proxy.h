// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tokeiro::nts::testing {

// A TCP proxy on 127.0.0.1 for one client of a key-exchange server on
// 127.0.0.1 that interferes at the stage the test names: it stops passing
// anything, or after the TLS handshake holds back, cuts or alters what the
// server sends.
class InterferingTcpProxy {
 public:
  enum class Interference {
    kStallAtOnce,          // accepts, then forwards nothing either way
    kStallAfterHandshake,  // none of the server's bytes once the client has answered its first flight
    kCloseAfterHandshake,  // closes the client's connection instead of passing them
    kFlipAfterHandshake,   // inverts the last byte of the first of them
  };

  InterferingTcpProxy(std::uint16_t serverPort, Interference interference);
  ~InterferingTcpProxy();
  InterferingTcpProxy(const InterferingTcpProxy&) = delete;
  InterferingTcpProxy& operator=(const InterferingTcpProxy&) = delete;

  std::uint16_t port() const { return port_; }
  const std::string& error() const { return error_; }
  // True once the proxy has interfered (stalled at once: once it has accepted).
  bool interfered() const { return interfered_; }
  // True once the client has closed its connection.
  bool clientClosed() const { return clientClosed_; }

 private:
  void Serve();

  std::uint16_t serverPort_;
  Interference interference_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string error_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> interfered_{false};
  std::atomic<bool> clientClosed_{false};
  std::thread thread_;
};

}  // namespace tokeiro::nts::testing
