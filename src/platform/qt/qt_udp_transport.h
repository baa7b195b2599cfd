// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/udp_transport.h"

class QUdpSocket;

namespace tokeiro {

// A QUdpSocket bound to a fresh ephemeral port of the server's family and
// connected to the server, so that the kernel drops datagrams from any other address or port
// and reports ICMP port unreachable as a refused read.
class QtUdpTransport : public UdpTransport {
 public:
  QtUdpTransport();
  ~QtUdpTransport() override;
  QtUdpTransport(const QtUdpTransport&) = delete;
  QtUdpTransport& operator=(const QtUdpTransport&) = delete;

  bool IsOpen() const override;
  bool Open(const Endpoint& server) override;
  bool Send(const std::uint8_t* data, std::size_t size) override;
  void Close() override;
  void SetArrivalHandler(std::function<void(const Arrival&)> onArrival) override;

  // 0 while closed.
  std::uint16_t LocalPort() const;

 private:
  void CloseSocket();
  void OnReadyRead(QUdpSocket* socket);
  void Deliver(const Arrival& arrival);

  QUdpSocket* socket_ = nullptr;
  QUdpSocket* dispatching_ = nullptr;  // the socket whose readyRead is running
  std::function<void(const Arrival&)> onArrival_;
};

}  // namespace tokeiro
