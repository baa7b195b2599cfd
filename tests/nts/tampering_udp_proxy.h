// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tokeiro::nts::testing {

// A UDP proxy on 127.0.0.2 at the port of a time server on 127.0.0.1, in a
// thread of its own: a client's request goes on to the server and the
// server's reply comes back, each through what the test says.
class TamperingUdpProxy {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // The datagram to pass on in place of `datagram`, or nothing to drop it;
  // called on the proxy's thread.
  using Tamper = std::function<std::optional<Bytes>(const Bytes& datagram)>;

  explicit TamperingUdpProxy(std::uint16_t port);
  ~TamperingUdpProxy();
  TamperingUdpProxy(const TamperingUdpProxy&) = delete;
  TamperingUdpProxy& operator=(const TamperingUdpProxy&) = delete;

  // Empty once it forwards.
  const std::string& error() const { return error_; }
  // Both pass everything on unchanged until set.
  void TamperRequests(Tamper tamper);
  void TamperReplies(Tamper tamper);
  // What arrived, before any tampering.
  std::vector<Bytes> requests();
  std::vector<Bytes> replies();

 private:
  void Serve();

  int front_ = -1;  // 127.0.0.2:port, facing the client
  int back_ = -1;   // 127.0.0.1, connected to the server
  std::string error_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  Tamper tamperRequest_;
  Tamper tamperReply_;
  std::vector<Bytes> requests_;
  std::vector<Bytes> replies_;
  std::thread thread_;
};

}  // namespace tokeiro::nts::testing
