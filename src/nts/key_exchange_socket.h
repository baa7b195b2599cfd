// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "nts/key_exchange_failure.h"
#include "platform/endpoint.h"

namespace tokeiro::nts {

// A socket as the system names it (a file descriptor, or a Winsock SOCKET).
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// The key exchange's TCP connection: non-blocking, without delayed sends,
// never raising a signal. The system's own calls live in one file per system.
class KeyExchangeSocket {
 public:
  enum class Status { kOk, kWouldBlock, kClosed, kFailed };

  KeyExchangeSocket() = default;
  ~KeyExchangeSocket() { Close(); }
  KeyExchangeSocket(const KeyExchangeSocket&) = delete;
  KeyExchangeSocket& operator=(const KeyExchangeSocket&) = delete;

  // On a socket of the address's family. kOk: connected at once;
  // kWouldBlock: connecting; kFailed.
  Status Connect(const Endpoint& server);
  // While connecting, without waiting: kOk once connected, kWouldBlock, kFailed.
  Status CheckConnected();
  // kOk with count > 0; kClosed: the peer ended the stream; kWouldBlock; kFailed.
  Status Receive(std::span<std::uint8_t> buffer, std::size_t& count);
  // kOk with the count taken (maybe fewer than given); kWouldBlock; kFailed.
  Status Send(std::span<const std::uint8_t> bytes, std::size_t& count);
  void Close();

  SocketHandle handle() const { return handle_; }
  // What the system said when a call answered kFailed.
  KeyExchangeError error() const { return error_; }
  const std::string& detail() const { return detail_; }

 private:
  // One classification of the system's error codes for both systems.
  Status FailWith(int systemError);
  // The system's own text for a code, for diagnostics.
  static std::string SystemErrorText(int systemError);

  SocketHandle handle_ = kNoSocket;
  KeyExchangeError error_ = KeyExchangeError::kSocketError;
  std::string detail_;
};

// What a system error code (errno, or a Winsock error) means to the key exchange.
KeyExchangeError ClassifySocketError(int systemError);

// Waits until the socket is readable (or writable) or the time has passed (ms).
void WaitForSocket(SocketHandle socket, bool forWriting, std::chrono::milliseconds limit);

}  // namespace tokeiro::nts
