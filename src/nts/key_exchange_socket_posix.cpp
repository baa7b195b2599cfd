// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/socket_address.h"

namespace tokeiro::nts {

std::string KeyExchangeSocket::SystemErrorText(int systemError) { return std::strerror(systemError); }

KeyExchangeSocket::Status KeyExchangeSocket::Connect(const Endpoint& server) {
  Close();
  const SocketAddress peer = ToSocketAddress(server);
  const int socket = ::socket(peer.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return FailWith(errno);
  handle_ = socket;
  // Without it the last handshake message waits for a delayed ACK (about 40 ms).
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  if (connect(socket, peer.get(), peer.length) == 0) return Status::kOk;
  if (errno == EINPROGRESS || errno == EINTR) return Status::kWouldBlock;
  return FailWith(errno);
}

KeyExchangeSocket::Status KeyExchangeSocket::CheckConnected() {
  pollfd ready{static_cast<int>(handle_), POLLOUT, 0};
  if (poll(&ready, 1, 0) <= 0) return Status::kWouldBlock;
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return error == 0 ? Status::kOk : FailWith(error);
}

KeyExchangeSocket::Status KeyExchangeSocket::Receive(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  for (;;) {
    const ssize_t received = recv(static_cast<int>(handle_), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received > 0) {
      count = static_cast<std::size_t>(received);
      return Status::kOk;
    }
    if (received == 0) return Status::kClosed;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::kWouldBlock;
    if (errno != EINTR) return FailWith(errno);
  }
}

KeyExchangeSocket::Status KeyExchangeSocket::Send(std::span<const std::uint8_t> bytes, std::size_t& count) {
  count = 0;
  for (;;) {
    // MSG_NOSIGNAL: a server that has gone never raises SIGPIPE in the program.
    const ssize_t sent =
        send(static_cast<int>(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      count = static_cast<std::size_t>(sent);
      return Status::kOk;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Status::kWouldBlock;
    if (errno != EINTR) return FailWith(errno);
  }
}

void KeyExchangeSocket::Close() {
  if (handle_ != kNoSocket) ::close(static_cast<int>(handle_));
  handle_ = kNoSocket;
}

void WaitForSocket(SocketHandle socket, bool forWriting, std::chrono::milliseconds limit) {
  pollfd ready{static_cast<int>(socket), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  poll(&ready, 1, static_cast<int>(limit.count()));
}

}  // namespace tokeiro::nts
