// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sync/exchange_state.h"
#include "sync/nts_exchange.h"
#include "sync/reply_wait.h"
#include "sync/request_result.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

// The stratum setting as byte 1 of the request: a number rounded half to
// even, 0 to 255; nothing for any other text.
std::optional<std::uint8_t> RequestStratum(const NumberSetting& stratum);

// SendTimeRequest: one 48-byte request to the first entry of serverList on a
// fresh socket. On failure the address error is logged and ScheduleNext has run.
class TimeRequest {
 public:
  TimeRequest(SyncDependencies& deps, ExchangeState& state, ReplyWait& wait, NtsExchange* nts = nullptr)
      : deps_(deps), state_(state), wait_(wait), nts_(nts) {}

  RequestResult SendTimeRequest();

 private:
  bool Send();

  SyncDependencies& deps_;
  ExchangeState& state_;
  ReplyWait& wait_;
  NtsExchange* nts_;  // "nts://" entries; none: they fail as unavailable
};

}  // namespace tokeiro
