// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/clock_setter.h"
#include "platform/udp_transport.h"
#include "sync/correction_figures.h"
#include "sync/exchange_state.h"
#include "sync/nts_exchange.h"
#include "sync/reply_wait.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

// The socket's data arrival: reads the reply, logs it, asks the clock to
// change when the correction reaches the tolerance and writes the entry when
// the answer comes, then ScheduleNext.
class ReplyEvaluation {
 public:
  ReplyEvaluation(SyncDependencies& deps, ExchangeState& state, ReplyWait& wait, NtsExchange* nts = nullptr);
  ~ReplyEvaluation();
  ReplyEvaluation(const ReplyEvaluation&) = delete;
  ReplyEvaluation& operator=(const ReplyEvaluation&) = delete;

  void OnArrival(const Arrival& arrival);
  // The exchange is over (切断, a new connect): a clock set still unanswered
  // stays outstanding, no other is asked meanwhile, and its answer is logged
  // on lines of its own instead of the entry.
  void LeavePendingSet();
  // The window is closing: a clock set still unanswered is dropped; nothing of
  // it is written.
  void AbandonPendingSet();

 private:
  // A clock set asked for, waiting for its answer and for the lines before the entry.
  struct PendingSet {
    std::uint64_t serial = 0;
    CorrectionEntry entry;
    std::int64_t correctionTicks = 0;  // 100 ns; positive moves the clock later
    bool leadLinesWritten = false;
    bool exchangeLeft = false;
    std::optional<ClockSetResult> answer;
  };

  void PortError();
  void RequestClockSet(const CorrectionFigures& figures);
  void OnSetAnswered(std::uint64_t serial, const ClockSetResult& result);
  void FinishEntry();
  void WriteLateAnswer();
  // The reason line, then the setter's advice when it gives one.
  void WriteRefusalReason(const ClockSetResult& refusal);

  SyncDependencies& deps_;
  ExchangeState& state_;
  ReplyWait& wait_;
  NtsExchange* nts_;
  std::optional<PendingSet> pending_;
  std::uint64_t nextSerial_ = 1;
  // Expires with this object, so that a late answer finds nobody to call.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace tokeiro
