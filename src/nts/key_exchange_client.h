// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nts/key_exchange_failure.h"
#include "nts/key_exchange_records.h"
#include "nts/key_exchange_socket.h"
#include "nts/monotonic_clock.h"
#include "nts/trust_store.h"
#include "platform/endpoint.h"

namespace tokeiro::nts {

struct KeyExchangeTarget {
  // As the entry names it: sent as SNI and checked against the certificate
  // (a dotted or IPv6 address is checked as an address and sent as no SNI).
  std::string host;
  // The host's addresses, resolved by the caller, each with its port: the
  // first, or the next when connecting to one fails at once (no route, the
  // family not supported); a later failure ends the exchange.
  std::vector<Endpoint> addresses;
  // A PEM file of CA certificates trusted besides the system's store
  // (AddSystemTrust in nts/system_trust.h).
  std::string extraCaFile;
  // Where the trusted certificates are taken from; none: SharedTrustStore().
  TrustStore* trustStore = nullptr;
  // Seconds since 1970-01-01 00:00:00 UTC at which the certificate's dates
  // are checked; none: OpenSSL reads the system clock.
  std::optional<std::time_t> verificationTime;
  std::chrono::milliseconds timeout{10000};  // from the first Step (the connection), on the monotonic clock
};

inline constexpr std::size_t kNtsKeyBytes = 32;
using NtsKey = std::array<std::uint8_t, kNtsKeyBytes>;

struct KeyExchangeResult {
  KeyExchangeResponse response;  // cookies, the NTPv4 server and port, the AEAD
  NtsKey clientToServer{};
  NtsKey serverToClient{};
  std::string tlsVersion;  // as OpenSSL names it: "TLSv1.3"
};

// One key exchange over TLS 1.3 on a non-blocking socket. Nothing in it
// blocks: the caller calls Step whenever the socket is ready as Step asked,
// or the deadline has passed, until Step answers kDone.
class KeyExchangeClient {
 public:
  enum class Wait { kRead, kWrite, kDone };

  KeyExchangeClient(KeyExchangeTarget target, MonotonicClock& clock);
  ~KeyExchangeClient();
  KeyExchangeClient(const KeyExchangeClient&) = delete;
  KeyExchangeClient& operator=(const KeyExchangeClient&) = delete;

  // True when the trusted certificates are loaded, so that no Step waits for
  // them; otherwise starts their load, and whenLoaded runs once, on the
  // loader's thread, when it ends. A caller that must never block asks this
  // before the first Step.
  bool TrustLoaded(std::function<void()> whenLoaded);
  // Starts on the first call; afterwards goes on as far as it can.
  Wait Step();
  // Ends it at once as aborted, unless it has already ended.
  void Abort();

  // The socket to wait on; kNoSocket before the start and after the end.
  SocketHandle socket() const { return socket_.handle(); }
  // Time left until the timeout, 0 when it has passed (ms, never negative).
  std::chrono::milliseconds TimeLeft() const;
  bool done() const { return result_.has_value() || failure_.has_value(); }
  const std::optional<KeyExchangeResult>& result() const { return result_; }
  const std::optional<KeyExchangeFailure>& failure() const { return failure_; }
  const std::string& caFile() const { return target_.extraCaFile; }

 private:
  struct Tls;
  enum class Phase { kStart, kConnecting, kHandshake, kReading, kDone };

  void Start();
  bool StartTls();
  void Advance();
  void FailTls(int sslError);
  void Fail(KeyExchangeError error, std::string detail = {});
  void FailSocket();
  void Succeed();
  void TakeTlsOutput();
  void SendPending();
  void Close();
  TrustStore& Trust() const;

  KeyExchangeTarget target_;
  MonotonicClock& clock_;
  std::chrono::steady_clock::time_point deadline_{};
  Phase phase_ = Phase::kStart;
  KeyExchangeSocket socket_;
  StoreReference store_;  // taken at the start, before the connection
  std::unique_ptr<Tls> tls_;
  std::vector<std::uint8_t> outgoing_;  // TLS bytes not yet taken by the socket
  ResponseDecoder decoder_;
  std::optional<KeyExchangeResult> result_;
  std::optional<KeyExchangeFailure> failure_;
};

}  // namespace tokeiro::nts
