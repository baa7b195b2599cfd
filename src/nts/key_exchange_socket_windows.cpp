// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/key_exchange_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>

#include "platform/socket_address.h"

namespace tokeiro::nts {
namespace {

// Winsock must be started once per process before its first socket; it is
// never cleaned up, as other parts (Qt's sockets) may still use it.
bool WinsockStarted() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

SOCKET AsSocket(SocketHandle handle) { return static_cast<SOCKET>(handle); }

}  // namespace

std::string KeyExchangeSocket::SystemErrorText(int systemError) {
  return "Winsock error " + std::to_string(systemError);
}

KeyExchangeSocket::Status KeyExchangeSocket::Connect(const Endpoint& server) {
  Close();
  if (!WinsockStarted()) return FailWith(WSANOTINITIALISED);
  const SocketAddress peer = ToSocketAddress(server);
  const SOCKET socket =
      WSASocketW(peer.family(), SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return FailWith(WSAGetLastError());
  handle_ = static_cast<SocketHandle>(socket);
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) return FailWith(WSAGetLastError());
  // Without it the last handshake message waits for a delayed ACK.
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
  if (connect(socket, peer.get(), peer.length) == 0) return Status::kOk;
  const int error = WSAGetLastError();
  if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS) return Status::kWouldBlock;
  return FailWith(error);
}

KeyExchangeSocket::Status KeyExchangeSocket::CheckConnected() {
  // A refused connection shows in the exception set, not the write set.
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(AsSocket(handle_), &writable);
  FD_SET(AsSocket(handle_), &failed);
  timeval now{0, 0};
  if (select(0, nullptr, &writable, &failed, &now) <= 0) return Status::kWouldBlock;
  int error = 0;
  int length = sizeof(error);
  if (getsockopt(AsSocket(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
    error = WSAGetLastError();
  }
  if (error != 0) return FailWith(error);
  return FD_ISSET(AsSocket(handle_), &writable) ? Status::kOk : FailWith(WSAECONNREFUSED);
}

KeyExchangeSocket::Status KeyExchangeSocket::Receive(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  const int length = static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 16));
  const int received = recv(AsSocket(handle_), reinterpret_cast<char*>(buffer.data()), length, 0);
  if (received > 0) {
    count = static_cast<std::size_t>(received);
    return Status::kOk;
  }
  if (received == 0) return Status::kClosed;
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK ? Status::kWouldBlock : FailWith(error);
}

KeyExchangeSocket::Status KeyExchangeSocket::Send(std::span<const std::uint8_t> bytes, std::size_t& count) {
  count = 0;
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16));
  const int sent = send(AsSocket(handle_), reinterpret_cast<const char*>(bytes.data()), length, 0);
  if (sent >= 0) {
    count = static_cast<std::size_t>(sent);
    return Status::kOk;
  }
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK ? Status::kWouldBlock : FailWith(error);
}

void KeyExchangeSocket::Close() {
  if (handle_ != kNoSocket) closesocket(AsSocket(handle_));
  handle_ = kNoSocket;
}

void WaitForSocket(SocketHandle socket, bool forWriting, std::chrono::milliseconds limit) {
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(AsSocket(socket), &ready);
  FD_SET(AsSocket(socket), &failed);
  timeval wait{static_cast<long>(limit.count() / 1000), static_cast<long>(limit.count() % 1000) * 1000};
  select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &wait);
}

}  // namespace tokeiro::nts
