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
  struct Destination {
    Ipv4Address server;
    std::uint16_t port;
  };

  bool IsOpen() const override { return open_; }
  bool Open(Ipv4Address server, std::uint16_t port) override {
    opens_.push_back({server, port});
    open_ = !failOpen_;
    return open_;
  }
  bool Send(const std::uint8_t* data, std::size_t size) override {
    sent_.emplace_back(data, data + size);
    return open_ && !failSend_;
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
    Arrival arrival;
    arrival.bytes = std::move(bytes);
    arrival.sender = sender;
    arrival.senderPort = port;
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

  const std::vector<Destination>& opens() const { return opens_; }
  const std::vector<std::vector<std::uint8_t>>& sent() const { return sent_; }
  int closes() const { return closes_; }
  bool hasHandler() const { return static_cast<bool>(handler_); }

 private:
  std::function<void(const Arrival&)> handler_;
  std::vector<Destination> opens_;
  std::vector<std::vector<std::uint8_t>> sent_;
  bool open_ = false;
  bool failOpen_ = false;
  bool failSend_ = false;
  bool throwOnClose_ = false;
  int closes_ = 0;
};

}  // namespace tokeiro::testing
