#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/clock_setter.h"
#include "sync/correction_figures.h"
#include "sync/exchange_state.h"
#include "sync/reply_wait.h"
#include "sync/sync_dependencies.h"
#include "sync/udp_transport.h"

namespace tokeiro {

// The socket's data arrival: reads the reply, logs it, asks the clock to
// change when the correction reaches the tolerance and writes the entry when
// the answer comes, then ScheduleNext.
class ReplyEvaluation {
 public:
  ReplyEvaluation(SyncDependencies& deps, ExchangeState& state, ReplyWait& wait);
  ~ReplyEvaluation();
  ReplyEvaluation(const ReplyEvaluation&) = delete;
  ReplyEvaluation& operator=(const ReplyEvaluation&) = delete;

  void OnArrival(const Arrival& arrival);
  // A clock set still unanswered is dropped; its entry is never written.
  void AbandonPendingSet();

 private:
  // A clock set asked for, waiting for its answer and for the lines before the entry.
  struct PendingSet {
    std::uint64_t serial = 0;
    CorrectionEntry entry;
    bool leadLinesWritten = false;
    std::optional<ClockSetResult> answer;
  };

  void PortError();
  void RequestClockSet(const CorrectionFigures& figures);
  void OnSetAnswered(std::uint64_t serial, const ClockSetResult& result);
  void FinishEntry();

  SyncDependencies& deps_;
  ExchangeState& state_;
  ReplyWait& wait_;
  std::optional<PendingSet> pending_;
  std::uint64_t nextSerial_ = 1;
  // Expires with this object, so that a late answer finds nobody to call.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace tokeiro
