// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/udp_transport.h"

namespace tokeiro::testing {

// Passes every call to a real transport and keeps what went out and what the
// transport delivered, so a test sees what the engine was handed.
class WatchedTransport : public UdpTransport {
 public:
  explicit WatchedTransport(UdpTransport& real) : real_(real) {}

  bool IsOpen() const override { return real_.IsOpen(); }
  bool Open(const Endpoint& server) override { return real_.Open(server); }
  bool Send(const std::uint8_t* data, std::size_t size) override {
    sent_.emplace_back(data, data + size);
    return real_.Send(data, size);
  }
  void Close() override { real_.Close(); }
  void SetArrivalHandler(std::function<void(const Arrival&)> onArrival) override {
    if (!onArrival) {
      real_.SetArrivalHandler(nullptr);
      return;
    }
    real_.SetArrivalHandler([this, handler = std::move(onArrival)](const Arrival& arrival) {
      arrivals_.push_back(arrival);
      handler(arrival);
    });
  }

  const std::vector<std::vector<std::uint8_t>>& sent() const { return sent_; }
  const std::vector<Arrival>& arrivals() const { return arrivals_; }

 private:
  UdpTransport& real_;
  std::vector<std::vector<std::uint8_t>> sent_;
  std::vector<Arrival> arrivals_;
};

}  // namespace tokeiro::testing
