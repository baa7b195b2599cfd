// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/endpoint.h"

namespace tokeiro {

inline constexpr std::size_t kNtsKeySize = 32;
using NtsKeyBytes = std::array<std::uint8_t, kNtsKeySize>;
inline constexpr std::uint16_t kNtsKeyExchangePort = 4460;

// Why a key exchange gave no keys; each has a log line of its own.
enum class NtsKeyExchangeFault : std::uint8_t {
  kNone,
  kCertificateNotTrusted,
  kCertificateNameMismatch,
  kCaFileUnusable,
  kCaFileTooLarge,
  kCertificateDates,  // not yet valid or expired at the local clock's time
  kConnection,        // refused, unreachable, closed early, any socket error
  kTimedOut,
  kProtocol,       // no TLS 1.3, no ALPN, malformed records, an error record
  kServerRefused,  // the server refused NTPv4 or the AEAD, or gave no cookie
  kAborted,
  kUnavailable,  // this build has no Network Time Security
};

// What a successful key exchange gives: where to send the NTPv4 requests,
// the two keys and the cookies, kept in memory only.
struct NtsAssociation {
  // The key-exchange host when the server names none; an IPv6 address
  // without brackets.
  std::string ntpServer;
  std::uint16_t ntpPort = 123;
  NtsKeyBytes clientToServer{};
  NtsKeyBytes serverToClient{};
  std::vector<std::vector<std::uint8_t>> cookies;
  std::string tlsVersion;   // "TLSv1.3"
  std::uint16_t aead = 15;  // AEAD_AES_SIV_CMAC_256
};

struct NtsKeyExchangeOutcome {
  NtsKeyExchangeFault fault = NtsKeyExchangeFault::kNone;
  NtsAssociation association;  // when fault is kNone
  std::string caFile;          // for the CA file's faults: the file as it was looked for
};

struct NtsKeyExchangeTarget {
  std::string host;  // as the entry names it, without brackets: the certificate's name is checked against it
  // The host's addresses in the system's order, each with the key-exchange
  // port: the first, or the next when connecting to one fails at once.
  std::vector<Endpoint> addresses;
  std::string extraCaFile;  // PEM, trusted besides the system's store; empty: none
};

// The key exchange of Network Time Security, run without blocking the UI
// thread, with a timeout of its own on a monotonic clock.
class NtsKeyExchanger {
 public:
  virtual ~NtsKeyExchanger() = default;
  // Ends any earlier exchange without its answer, then starts one; done runs
  // once, later, on the UI thread, unless the exchange is aborted first.
  virtual void Start(const NtsKeyExchangeTarget& target,
                     std::function<void(const NtsKeyExchangeOutcome&)> done) = 0;
  // Ends a running exchange; its done never runs.
  virtual void Abort() = 0;
};

}  // namespace tokeiro
