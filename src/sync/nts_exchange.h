// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/nts_key_exchanger.h"
#include "platform/nts_packet_codec.h"
#include "sync/exchange_state.h"
#include "sync/nts_dependencies.h"
#include "sync/reply_wait.h"
#include "sync/request_result.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

// The steps of an "nts://" entry: the key exchange, the authenticated
// request and the check of its reply. Never falls back to plain SNTP.
// Cookies are kept in memory for the entry; a later exchange spends them and
// repeats the key exchange only when none is left or the server sent a NAK.
class NtsExchange {
 public:
  NtsExchange(SyncDependencies& deps, ExchangeState& state, ReplyWait& wait, NtsDependencies nts)
      : deps_(deps), state_(state), wait_(wait), nts_(nts) {}

  // After ">>接続開始>>", for the first entry of serverList. kSent while the
  // key exchange runs or the request is out; kFailed after its line and
  // ScheduleNext.
  RequestResult Begin(const std::string& entry);
  // 切断, a new connect, shutdown: a running key exchange ends without a line,
  // and a pending request's reply is no longer awaited as NTS.
  void Abort();

  bool RequestPending() const { return request_.has_value(); }

  // The NTS check of the pending request's reply; the request is over either way.
  struct ReplyVerdict {
    bool accepted = false;
    std::string line;  // accepted: the association line; otherwise the refusal
  };
  ReplyVerdict CheckReply(std::span<const std::uint8_t> reply);

  // Why a request was not sent; each has its line.
  enum class SendFailure : std::uint8_t { kAddress, kSeal, kCookieTooLarge };

 private:
  struct PendingRequest {
    NtsUniqueIdentifier uniqueIdentifier{};
  };

  void OnKeyExchanged(const NtsKeyExchangeOutcome& outcome);
  // The sealed request with one kept cookie; false when a step fails (the
  // line is then written by the caller).
  bool SendRequest(SendFailure& failure);
  void FailAfterStart(const std::string& text);

  SyncDependencies& deps_;
  ExchangeState& state_;
  ReplyWait& wait_;
  NtsDependencies nts_;
  std::string entry_;  // the entry the association belongs to
  std::string keyExchangeHost_;
  std::uint16_t keyExchangePort_ = 0;
  std::optional<NtsAssociation> association_;
  bool keyExchangeRunning_ = false;
  std::optional<PendingRequest> request_;
};

}  // namespace tokeiro
