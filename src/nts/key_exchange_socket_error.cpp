// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include <cerrno>

#include "nts/key_exchange_socket.h"
#include "platform/socket_address.h"

namespace tokeiro::nts {

namespace {

struct ErrorMeaning {
  int code;
  KeyExchangeError error;
};

// The same meanings under each system's names for them.
constexpr ErrorMeaning kMeanings[] = {
#ifdef _WIN32
    {WSAECONNREFUSED, KeyExchangeError::kConnectionRefused},
    {WSAENETUNREACH, KeyExchangeError::kUnreachable},
    {WSAEHOSTUNREACH, KeyExchangeError::kUnreachable},
    {WSAEAFNOSUPPORT, KeyExchangeError::kUnreachable},
    {WSAEADDRNOTAVAIL, KeyExchangeError::kUnreachable},
    {WSAETIMEDOUT, KeyExchangeError::kTimedOut},
    {WSAECONNRESET, KeyExchangeError::kClosedEarly},
    {WSAECONNABORTED, KeyExchangeError::kClosedEarly},
    {WSAESHUTDOWN, KeyExchangeError::kClosedEarly},
#else
    {ECONNREFUSED, KeyExchangeError::kConnectionRefused}, {ENETUNREACH, KeyExchangeError::kUnreachable},
    {EHOSTUNREACH, KeyExchangeError::kUnreachable},       {EAFNOSUPPORT, KeyExchangeError::kUnreachable},
    {EADDRNOTAVAIL, KeyExchangeError::kUnreachable},      {ETIMEDOUT, KeyExchangeError::kTimedOut},
    {ECONNRESET, KeyExchangeError::kClosedEarly},         {EPIPE, KeyExchangeError::kClosedEarly},
#endif
};

}  // namespace

KeyExchangeError ClassifySocketError(int systemError) {
  for (const ErrorMeaning& meaning : kMeanings) {
    if (meaning.code == systemError) return meaning.error;
  }
  return KeyExchangeError::kSocketError;
}

KeyExchangeSocket::Status KeyExchangeSocket::FailWith(int systemError) {
  error_ = ClassifySocketError(systemError);
  detail_ = SystemErrorText(systemError);
  return Status::kFailed;
}

}  // namespace tokeiro::nts
