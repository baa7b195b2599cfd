// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/reply_evaluation.h"

#include <exception>
#include <string>
#include <string_view>

#include "base/step_guard.h"
#include "sync/correction_entry.h"
#include "sync/exchange_messages.h"
#include "sync/late_set_messages.h"
#include "sync/ntp_packet.h"
#include "sync/reply_validation.h"

namespace tokeiro {

ReplyEvaluation::ReplyEvaluation(SyncDependencies& deps, ExchangeState& state, ReplyWait& wait,
                                 NtsExchange* nts)
    : deps_(deps), state_(state), wait_(wait), nts_(nts) {}

ReplyEvaluation::~ReplyEvaluation() { AbandonPendingSet(); }

void ReplyEvaluation::OnArrival(const Arrival& arrival) {
  if (state_.shutDown) return;
  const SYSTEMTIME arrivalTime = deps_.clock.Now();
  const NtpTimestamp t4 = SystemTimeToNtp(arrivalTime);
  deps_.status.ShowStateColor(kRed);
  if (!deps_.socket.IsOpen()) return;  // cancelled, timed out or already answered
  // A one-byte datagram takes the same path as the refusal the kernel reports.
  if (arrival.portUnreachable || (!arrival.readFailed && arrival.bytes.size() == 1)) {
    PortError();
    return;
  }
  GuardStep([&] { deps_.socket.Close(); });
  // No reply: the wait goes on and ends the exchange when it runs out.
  if (arrival.readFailed || arrival.bytes.size() < kNtpPacketSize) return;
  wait_.Stop();

  const std::uint8_t* reply = arrival.bytes.data();
  const std::string packetLine = PacketLine(arrival.bytes.size(), arrival.sender);
  const std::string headerLine = HeaderLine(reply);
  // An NTS reply is checked first: one that fails it is refused with its own
  // line and no association line.
  std::optional<std::string> ntsLine;
  std::optional<std::string> refusal;
  if (nts_ != nullptr && nts_->RequestPending()) {
    NtsExchange::ReplyVerdict verdict = nts_->CheckReply(arrival.bytes);
    (verdict.accepted ? ntsLine : refusal) = std::move(verdict.line);
  }
  if (!refusal) refusal = ReplyRefusal(reply, state_.sentTransmit, arrivalTime);
  if (refusal) {
    if (ntsLine) GuardStep([&] { deps_.log.WriteLog(*ntsLine, LogKind::kPlain); });
    GuardStep([&] { deps_.log.WriteLog(packetLine, LogKind::kPlain); });
    GuardStep([&] { deps_.log.WriteLog(headerLine, LogKind::kHeader); });
    GuardStep([&] { deps_.log.WriteLog(*refusal, LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return;
  }

  const ReplyTimestamps times{TimestampAt(reply, NtpField::kOriginateTimestamp),
                              TimestampAt(reply, NtpField::kReceiveTimestamp),
                              TimestampAt(reply, NtpField::kTransmitTimestamp), t4};
  const CorrectionFigures figures = ComputeFigures(deps_.settings, arrivalTime, times);
  // Only a left exchange's set can still be unanswered here. Steps are
  // relative: a second one granted with the first would move the clock twice.
  const bool earlierSetOutstanding = pending_.has_value();
  // The clock is asked first: every log line drawn before would delay it.
  if (figures.SetsClock() && !earlierSetOutstanding) RequestClockSet(figures);

  if (ntsLine) GuardStep([&] { deps_.log.WriteLog(*ntsLine, LogKind::kPlain); });
  GuardStep([&] { deps_.log.WriteLog(packetLine, LogKind::kPlain); });
  GuardStep([&] { deps_.log.WriteLog(headerLine, LogKind::kHeader); });
  GuardStep([&] {
    deps_.log.WriteLog(ResponseLine(figures.roundTripSec, figures.responseAccepted),
                       figures.responseAccepted ? LogKind::kPlain : LogKind::kError);
  });
  if (!figures.SetsClock()) {
    WriteCorrectionEntry(deps_.log, figures.entry, EntryOutcome::kIgnored);
    deps_.exchangeEnd.ScheduleNext();
    return;
  }
  if (earlierSetOutstanding) {
    WriteCorrectionEntry(deps_.log, figures.entry, EntryOutcome::kRefused);
    GuardStep([&] { deps_.log.WriteLog(RefusalReasonLine(kEarlierSetOutstandingReason), LogKind::kError); });
    deps_.exchangeEnd.ScheduleNext();
    return;
  }
  if (!pending_) return;  // abandoned while asking
  pending_->leadLinesWritten = true;
  if (pending_->answer) FinishEntry();
}

void ReplyEvaluation::PortError() {
  wait_.Stop();
  const std::string text = PortErrorText(state_.remoteHost, state_.remotePort);
  GuardStep([&] { deps_.socket.Close(); });
  GuardStep([&] { deps_.log.WriteLog(text, LogKind::kError); });
  deps_.exchangeEnd.ScheduleNext();
}

void ReplyEvaluation::RequestClockSet(const CorrectionFigures& figures) {
  const std::uint64_t serial = nextSerial_++;
  pending_ = PendingSet{serial, figures.entry, figures.correctionTicks, false, false, std::nullopt};
  const std::weak_ptr<char> alive = alive_;
  auto done = [this, alive, serial](const ClockSetResult& result) {
    if (alive.expired()) return;
    GuardStep([&] { OnSetAnswered(serial, result); });
  };
  try {
    deps_.setter.Request(figures.corrected, figures.correctionTicks, done);
  } catch (const std::exception& e) {
    ReportCaughtException();
    OnSetAnswered(serial, {false, e.what()});
  } catch (...) {
    ReportCaughtException();
    OnSetAnswered(serial, {false, ""});
  }
}

void ReplyEvaluation::OnSetAnswered(std::uint64_t serial, const ClockSetResult& result) {
  if (state_.shutDown || !pending_ || pending_->serial != serial || pending_->answer) return;
  pending_->answer = result;
  if (pending_->exchangeLeft) {
    WriteLateAnswer();
  } else if (pending_->leadLinesWritten) {
    FinishEntry();
  }
}

void ReplyEvaluation::FinishEntry() {
  const PendingSet done = *pending_;
  pending_.reset();
  const bool accepted = done.answer->accepted;
  WriteCorrectionEntry(deps_.log, done.entry, accepted ? EntryOutcome::kSet : EntryOutcome::kRefused);
  if (!accepted) WriteRefusalReason(*done.answer);
  deps_.exchangeEnd.ScheduleNext();
}

void ReplyEvaluation::WriteLateAnswer() {
  const PendingSet done = *pending_;
  pending_.reset();
  if (done.answer->accepted) {
    GuardStep([&] { deps_.log.WriteLog(LateSetAcceptedText(done.correctionTicks), LogKind::kNotice); });
    return;
  }
  GuardStep([&] { deps_.log.WriteLog(kLateSetRefusedText, LogKind::kError); });
  WriteRefusalReason(*done.answer);
}

void ReplyEvaluation::WriteRefusalReason(const ClockSetResult& refusal) {
  GuardStep([&] { deps_.log.WriteLog(RefusalReasonLine(refusal.reason), LogKind::kError); });
  // One log line for each of the advice's lines.
  std::string_view advice = refusal.advice;
  while (!advice.empty()) {
    const std::size_t end = advice.find('\n');
    GuardStep([&] { deps_.log.WriteLog(std::string(advice.substr(0, end)), LogKind::kNotice); });
    advice.remove_prefix(end == std::string_view::npos ? advice.size() : end + 1);
  }
}

void ReplyEvaluation::LeavePendingSet() {
  if (!pending_) return;
  // Answered but never written (a step of the arrival failed): nothing is outstanding.
  if (pending_->answer) {
    pending_.reset();
    return;
  }
  pending_->exchangeLeft = true;
}

void ReplyEvaluation::AbandonPendingSet() {
  if (!pending_) return;
  pending_.reset();
  GuardStep([&] { deps_.setter.CancelPending(); });
}

}  // namespace tokeiro
