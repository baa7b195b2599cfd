// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "reply_evaluation_harness.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine_on_fakes.h"
#include "sync/exchange_messages.h"
#include "sync/ntp_packet.h"
#include "sync/reply_validation.h"
#include "utf8_check.h"

namespace tokeiro::fuzzing {
namespace {

using testing::EngineOnFakes;
using testing::FakeUdpTransport;
using testing::RecordingActivityLog;
using testing::RecordingClockSetter;

constexpr const char* kServerEntry = "127.0.0.1:123";
constexpr const char* kServerHost = "127.0.0.1";
constexpr Ipv4Address kServerAddress = 0x7F000001;
constexpr std::uint16_t kServerPort = 123;
constexpr std::int64_t kRoundTripMs = 40;
constexpr std::int64_t kTicksPerMs = 10'000;  // 100-ns ticks
constexpr std::uint64_t kTicksPerDay = 86'400ULL * 10'000'000;
// The 200 ms tolerance is compared after rounding to ms, so a set may come from 199.5 ms on.
constexpr std::int64_t kSmallestSetTicks = 1'995'000;
constexpr const char* kRefusalReason = "refused by the fuzz rig";

enum class SetterAnswer { kAcceptedAtOnce, kRefusedAtOnce, kAcceptedLater };

// The engine on fakes, with the offset in use and a setter that answers as told.
struct Rig : EngineOnFakes {
  explicit Rig(SetterAnswer answer) {
    settings.serverList.clear();
    settings.offsetEnabled = kYes;
    settings.offsetSec = "-0.125";
    if (answer == SetterAnswer::kRefusedAtOnce) setter.RefuseWith(kRefusalReason);
    setter.DeferAnswers(answer == SetterAnswer::kAcceptedLater);
    engine = MakeEngine(setter);
  }
};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// `lines`: the log's text split at CR LF.
std::optional<std::string> CheckSet(const Rig& rig, const SYSTEMTIME& arrival,
                                    std::span<const std::uint8_t> datagram, SetterAnswer answer,
                                    const std::vector<std::string>& lines) {
  const RecordingClockSetter::Call& call = rig.setter.calls().front();
  if (datagram.size() < kNtpPacketSize) return "a datagram shorter than a packet set the clock";
  const std::vector<std::uint8_t>& request = rig.socket.sent().front();
  if (!std::equal(request.begin() + NtpField::kTransmitTimestamp, request.end(),
                  datagram.begin() + NtpField::kOriginateTimestamp)) {
    return "a reply that does not answer the request set the clock";
  }
  if (datagram[NtpField::kStratum] == 0 || (datagram[NtpField::kFlags] & 0x07) != 4) {
    return "a kiss-o'-death or a packet not from a server set the clock";
  }
  const int leap = datagram[NtpField::kFlags] >> 6;
  const int version = (datagram[NtpField::kFlags] >> 3) & 0x07;
  if (leap == 3 || datagram[NtpField::kStratum] >= 16 || version < 1 || version > 4) {
    return "an unsynchronised server or an unknown version set the clock";
  }
  const auto zero = [&](std::size_t offset) {
    return std::all_of(datagram.begin() + offset, datagram.begin() + offset + 8,
                       [](std::uint8_t b) { return b == 0; });
  };
  if (zero(NtpField::kReceiveTimestamp) || zero(NtpField::kTransmitTimestamp)) {
    return "a reply without its receive or transmit time set the clock";
  }
  // A day below the floor leaves room for the user offset and the round trip.
  if (FileTimeTicks(ToFileTime(call.corrected)) + kTicksPerDay <
      FileTimeTicks(ToFileTime(kEarliestServerTime))) {
    return "a server time before the release set the clock";
  }
  if (call.correctionTicks > -kSmallestSetTicks && call.correctionTicks < kSmallestSetTicks) {
    return "a correction below the tolerance set the clock: " + std::to_string(call.correctionTicks);
  }
  // The requested time is the arrival moved by the correction, cut to whole ms.
  const std::uint64_t expected =
      FileTimeTicks(ToFileTime(arrival)) + static_cast<std::uint64_t>(call.correctionTicks);
  const std::uint64_t requested = FileTimeTicks(ToFileTime(call.corrected));
  if (requested != expected - expected % kTicksPerMs) {
    return "the requested time is not the arrival plus the correction";
  }
  const std::string& last = lines.back();
  if (answer == SetterAnswer::kRefusedAtOnce) {
    if (lines.size() < 2 || !EndsWith(lines[lines.size() - 2], " (時刻を設定できません)") ||
        last != RefusalReasonLine(kRefusalReason)) {
      return "a refused set did not end in the refusal and its reason: " + last;
    }
  } else if (!last.starts_with('[') || !EndsWith(last, " (OK)")) {
    return "an accepted set did not end in an entry with (OK): " + last;
  }
  return std::nullopt;
}

std::optional<std::string> Check(SetterAnswer answer, std::span<const std::uint8_t> bytes) {
  Rig rig(answer);
  rig.view.SetServerEditText(kServerEntry);
  rig.engine->ConnectAction();
  if (rig.socket.sent().size() != 1 || !rig.replyTimeout.IsArmed()) return "the fixed request was not sent";

  rig.clock.AdvanceMs(kRoundTripMs);
  const SYSTEMTIME arrival = rig.clock.Now();
  const Arrival datagram = FakeUdpTransport::Datagram(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                      kServerAddress, kServerPort);
  rig.socket.Deliver(datagram);
  // A duplicate, as a queued event delivers it: the exchange is over by then.
  rig.socket.Deliver(datagram);
  if (answer == SetterAnswer::kAcceptedLater) rig.setter.Answer();
  rig.replyTimeout.Fire();  // only when the wait is still armed

  if (rig.end.count() != 1) return "the exchange ended " + std::to_string(rig.end.count()) + " times";
  if (rig.setter.calls().size() > 1) {
    return "the clock setter was asked " + std::to_string(rig.setter.calls().size()) + " times";
  }
  if (rig.socket.IsOpen() || rig.replyTimeout.IsArmed()) {
    return "the socket or the wait outlived the exchange";
  }
  // What the engine wrote, before the log model could mend a malformed byte.
  for (const RecordingActivityLog::Line& line : rig.log.lines()) {
    if (!IsValidUtf8(line.text)) return "a log line is not UTF-8";
  }
  for (const testing::StyledRun& piece : rig.log.pieces()) {
    if (!IsValidUtf8(piece.text)) return "a piece of the log is not UTF-8";
  }
  // The model's text, taken once: each reading converts it whole.
  const std::string text = rig.log.text();
  if (!EndsWith(text, kCrLf)) return "the log does not end in CR LF";

  const std::vector<std::string> lines = testing::SplitLines(text);
  if (lines.empty()) return "the log is empty";
  const std::string& last = lines.back();
  // The error texts span several lines.
  if (bytes.size() == 1) {
    if (!EndsWith(text, PortErrorText(kServerHost, kServerPort) + kCrLf)) {
      return "a one-byte datagram did not end in the port error";
    }
  } else if (bytes.size() < kNtpPacketSize) {
    if (!EndsWith(text, TimeoutText(kServerHost, kServerPort) + kCrLf)) {
      return "a short datagram did not end in the timeout";
    }
  }
  if (!rig.setter.calls().empty()) return CheckSet(rig, arrival, bytes, answer, lines);
  // Only the entry counts: a kiss code may spell " (OK" into the refusal line.
  if (last.starts_with('[') && EndsWith(last, " (OK)")) {
    return "an entry ends in (OK) without a clock set: " + last;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReplyEvaluationViolation(std::span<const std::uint8_t> datagram) {
  if (datagram.size() > kMaxDatagramBytes) return std::nullopt;
  for (const SetterAnswer answer :
       {SetterAnswer::kAcceptedAtOnce, SetterAnswer::kRefusedAtOnce, SetterAnswer::kAcceptedLater}) {
    if (std::optional<std::string> violation = Check(answer, datagram)) return violation;
  }
  return std::nullopt;
}

}  // namespace tokeiro::fuzzing
