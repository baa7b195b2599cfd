// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "interfering_tcp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tokeiro::nts::testing {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

}  // namespace

InterferingTcpProxy::InterferingTcpProxy(std::uint16_t serverPort, Interference interference)
    : serverPort_(serverPort), interference_(interference) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 1) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

InterferingTcpProxy::~InterferingTcpProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

void InterferingTcpProxy::Serve() {
  // Bounded waits, so that the destructor's stop is seen (ms).
  constexpr int kSliceMs = 20;
  pollfd incoming{listener_, POLLIN, 0};
  while (!stop_ && poll(&incoming, 1, kSliceMs) != 1) {
  }
  if (stop_) return;
  int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  int server = -1;
  if (interference_ == Interference::kStallAtOnce) {
    interfered_ = true;
  } else {
    server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = Loopback(serverPort_);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
      close(server);
      server = -1;
    }
  }

  std::vector<std::uint8_t> buffer(16384);
  bool serverHasSpoken = false;
  bool clientAnswered = false;  // the client wrote after the server's first bytes
  // A side that has closed is no longer watched; its peer is never told.
  bool clientOpen = true;
  bool serverOpen = server >= 0;
  while (!stop_) {
    pollfd ready[2] = {{clientOpen ? client : -1, POLLIN, 0}, {serverOpen ? server : -1, POLLIN, 0}};
    if (poll(ready, 2, kSliceMs) <= 0) continue;
    if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = recv(client, buffer.data(), buffer.size(), 0);
      if (count <= 0) {
        clientOpen = false;
        clientClosed_ = true;
      } else if (server >= 0) {
        if (serverHasSpoken) clientAnswered = true;
        send(server, buffer.data(), static_cast<std::size_t>(count), MSG_NOSIGNAL);
      }
    }
    if ((ready[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = recv(server, buffer.data(), buffer.size(), 0);
      if (count <= 0) {
        serverOpen = false;
        continue;
      }
      serverHasSpoken = true;
      if (!clientAnswered || interfered_) {
        if (!interfered_ && clientOpen)
          send(client, buffer.data(), static_cast<std::size_t>(count), MSG_NOSIGNAL);
        continue;
      }
      interfered_ = true;
      if (interference_ == Interference::kCloseAfterHandshake) {
        close(client);
        client = -1;
        clientOpen = false;
      } else if (interference_ == Interference::kFlipAfterHandshake) {
        buffer[static_cast<std::size_t>(count) - 1] ^= 0xFF;
        send(client, buffer.data(), static_cast<std::size_t>(count), MSG_NOSIGNAL);
      }
    }
  }
  if (server >= 0) close(server);
  if (client >= 0) close(client);
}

}  // namespace tokeiro::nts::testing
