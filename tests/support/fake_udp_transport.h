// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/udp_transport.h"

namespace tokeiro::testing {

// A socket that records what is opened and sent and delivers what the test hands it.
class FakeUdpTransport : public UdpTransport {
 public:
  // What Open was given, and the IPv4 address as the tests name it.
  struct Destination {
    Endpoint endpoint;
    Ipv4Address server;
    std::uint16_t port;
  };

  bool IsOpen() const override { return open_; }
  bool Open(const Endpoint& server) override {
    opens_.push_back({server, server.ipv4(), server.port});
    open_ = !failOpen_ && !Listed(unopenable_, server);
    return open_;
  }
  bool Send(const std::uint8_t* data, std::size_t size) override {
    sent_.emplace_back(data, data + size);
    return open_ && !failSend_ && (opens_.empty() || !Listed(unsendable_, opens_.back().endpoint));
  }
  void Close() override {
    if (throwOnClose_) throw std::runtime_error("close failed");
    open_ = false;
    ++closes_;
  }
  void SetArrivalHandler(std::function<void(const Arrival&)> onArrival) override {
    handler_ = std::move(onArrival);
  }

  // Runs the arrival handler whether or not the socket is open, as an event
  // queued just before a close would.
  void Deliver(const Arrival& arrival) {
    if (handler_) handler_(arrival);
  }

  static Arrival Datagram(std::vector<std::uint8_t> bytes, Ipv4Address sender, std::uint16_t port) {
    return Datagram(std::move(bytes), Endpoint::FromIpv4(sender, port));
  }
  static Arrival Datagram(std::vector<std::uint8_t> bytes, const Endpoint& sender) {
    Arrival arrival;
    arrival.bytes = std::move(bytes);
    arrival.sender = sender;
    return arrival;
  }
  static Arrival PortUnreachable() {
    Arrival arrival;
    arrival.portUnreachable = true;
    return arrival;
  }
  static Arrival ReadFailure() {
    Arrival arrival;
    arrival.readFailed = true;
    return arrival;
  }

  void FailOpen(bool fail) { failOpen_ = fail; }
  void FailSend(bool fail) { failSend_ = fail; }
  void ThrowOnClose(bool fail) { throwOnClose_ = fail; }
  // As a system without a route to it, or without its family: the open or
  // the send to this destination fails at once.
  void FailOpenTo(const Endpoint& destination) { unopenable_.push_back(destination); }
  void FailSendTo(const Endpoint& destination) { unsendable_.push_back(destination); }

  const std::vector<Destination>& opens() const { return opens_; }
  const std::vector<std::vector<std::uint8_t>>& sent() const { return sent_; }
  int closes() const { return closes_; }
  bool hasHandler() const { return static_cast<bool>(handler_); }

 private:
  static bool Listed(const std::vector<Endpoint>& list, const Endpoint& endpoint) {
    for (const Endpoint& listed : list) {
      if (listed == endpoint) return true;
    }
    return false;
  }

  std::function<void(const Arrival&)> handler_;
  std::vector<Destination> opens_;
  std::vector<Endpoint> unopenable_;
  std::vector<Endpoint> unsendable_;
  std::vector<std::vector<std::uint8_t>> sent_;
  bool open_ = false;
  bool failOpen_ = false;
  bool failSend_ = false;
  bool throwOnClose_ = false;
  int closes_ = 0;
};

}  // namespace tokeiro::testing
