// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "sync/ntp_timestamp.h"

namespace tokeiro {

// What the steps of one exchange share between the request and the reply.
struct ExchangeState {
  std::string requestPort;  // destination port text of the pending request
  // The destination as the socket last took it; the error messages show it,
  // so a request that fails before taking its own shows the previous one.
  std::string remoteHost;
  int remotePort = 0;
  NtpTimestamp sentTransmit{};  // the request's transmit timestamp, to recognise its reply
  bool shutDown = false;        // the window is closing: every later event is ignored
};

}  // namespace tokeiro
