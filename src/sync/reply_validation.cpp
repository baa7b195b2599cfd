// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/reply_validation.h"

#include <algorithm>
#include <array>
#include <span>

#include "sync/ntp_packet.h"

namespace tokeiro {

namespace {

constexpr std::uint8_t kServerMode = 4;
constexpr std::uint8_t kLeapUnsynchronised = 3;
constexpr std::uint8_t kStratumUnsynchronised = 16;
constexpr std::uint8_t kOldestVersion = 1;
constexpr std::uint8_t kNewestVersion = 4;
constexpr const char* kInvalidReply = "無効な応答です。";
constexpr const char* kNotSynchronised = "(サーバが同期していません)";

using Packet = std::span<const std::uint8_t, kNtpPacketSize>;

struct Exchange {
  const NtpTimestamp& sentTransmit;
  const SYSTEMTIME& arrival;
};

// Byte 0 read as the header line reads it.
std::uint8_t Leap(Packet p) { return DecodeFlags(p[NtpField::kFlags]).leap; }
std::uint8_t Version(Packet p) { return DecodeFlags(p[NtpField::kFlags]).version; }
std::uint8_t Mode(Packet p) { return DecodeFlags(p[NtpField::kFlags]).mode; }

bool IsZero(Packet p, std::size_t offset) {
  const auto field = p.subspan(offset, sizeof(NtpTimestamp));
  return std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == 0; });
}

// Reference ids that chrony, ntpsec and openntpd send with stratum 0 while
// they are not yet synchronised themselves: their state, not a kiss, whatever
// the leap indicator says (some servers send 0 there before their first sync).
bool NamesUnsynchronisedState(Packet p) {
  static constexpr std::array<std::array<std::uint8_t, 4>, 3> kStates{{
      {0, 0, 0, 0},
      {'I', 'N', 'I', 'T'},  // not synchronised since start-up
      {'S', 'T', 'E', 'P'},  // stepped its clock, not yet synchronised again
  }};
  const auto id = p.subspan<NtpField::kReferenceId, 4>();
  return std::any_of(kStates.begin(), kStates.end(),
                     [&](const auto& state) { return std::equal(state.begin(), state.end(), id.begin()); });
}

// Both server times where the offset places them, the transmit time in the
// era nearest the arrival and the receive time beside it, are at or after
// the floor; then so is the corrected time, their midpoint moved on by half
// the round trip.
bool ServerTimesNotBeforeFloor(Packet p, const SYSTEMTIME& arrival) {
  const NtpTimestamp receive = TimestampAt(p.data(), NtpField::kReceiveTimestamp);
  const NtpTimestamp transmit = TimestampAt(p.data(), NtpField::kTransmitTimestamp);
  const Ticks24 transmitAhead = TimestampDifference(transmit, SystemTimeToNtp(arrival));  // 2^-24 s
  const Ticks24 receiveAhead = transmitAhead - TimestampDifference(transmit, receive);
  // 100-ns ticks from the arrival to the floor: negative once the arrival is past it.
  const auto floorAhead =
      static_cast<double>(static_cast<std::int64_t>(FileTimeTicks(ToFileTime(kEarliestServerTime))) -
                          static_cast<std::int64_t>(FileTimeTicks(ToFileTime(arrival))));
  return static_cast<double>(transmitAhead) / kTicks24PerTick >= floorAhead &&
         static_cast<double>(receiveAhead) / kTicks24PerTick >= floorAhead;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal put before a temporary string.
std::string TwoDigits(unsigned value) {
  std::string digits;
  if (value < 10) digits += '0';
  digits += std::to_string(value);
  return digits;
}

struct ReplyTest {
  const char* name;
  // Why a reply failing it must not set the clock (RFC 4330, section 5).
  const char* reason;
  bool (*passes)(Packet reply, const Exchange& exchange);
  std::string (*line)(Packet reply);
};

constexpr std::array<ReplyTest, 10> kReplyTests{{
    {"originate matches", "the reply must answer our request, not an old, duplicated or forged one",
     [](Packet p, const Exchange& e) {
       return std::equal(e.sentTransmit.begin(), e.sentTransmit.end(),
                         p.begin() + NtpField::kOriginateTimestamp);
     },
     [](Packet) { return std::string(kInvalidReply) + "(発信時刻が要求と一致しません)"; }},
    {"not an unsynchronised server",
     "stratum 0 and reference id 0, INIT or STEP: the server has no time yet, it sent no kiss",
     [](Packet p, const Exchange&) { return !(p[NtpField::kStratum] == 0 && NamesUnsynchronisedState(p)); },
     [](Packet) { return std::string(kInvalidReply) + kNotSynchronised; }},
    {"no kiss-o'-death", "stratum 0 is a kiss-o'-death: the server tells us to stop, its times mean nothing",
     [](Packet p, const Exchange&) { return p[NtpField::kStratum] != 0; },
     [](Packet p) {
       return std::string(kInvalidReply) + "(KoD: " + KissCode(&p[NtpField::kReferenceId]) + ")";
     }},
    {"server mode", "only a server-mode packet carries the server's time for a client",
     [](Packet p, const Exchange&) { return Mode(p) == kServerMode; },
     [](Packet p) { return std::string(kInvalidReply) + "(ﾓｰﾄﾞ=" + std::to_string(Mode(p)) + ")"; }},
    {"known version",
     "versions 1 to 4 share this layout; servers answer 3 or 4, anything else is no NTP reply",
     [](Packet p, const Exchange&) { return Version(p) >= kOldestVersion && Version(p) <= kNewestVersion; },
     [](Packet p) { return std::string(kInvalidReply) + "(Ver=" + std::to_string(Version(p)) + ")"; }},
    {"server synchronised", "leap indicator 3: the server's own clock is not synchronised",
     [](Packet p, const Exchange&) { return Leap(p) != kLeapUnsynchronised; },
     [](Packet) { return std::string(kInvalidReply) + kNotSynchronised; }},
    {"stratum below 16", "stratum 16 means the server is not synchronised to any source; 17-255 are reserved",
     [](Packet p, const Exchange&) { return p[NtpField::kStratum] < kStratumUnsynchronised; },
     [](Packet) { return std::string(kInvalidReply) + kNotSynchronised; }},
    {"transmit time set", "a zero transmit timestamp would move the clock back to 1900",
     [](Packet p, const Exchange&) { return !IsZero(p, NtpField::kTransmitTimestamp); },
     [](Packet) { return std::string(kInvalidReply) + "(送信時刻が0です)"; }},
    {"receive time set", "a zero receive timestamp would put half the time since 1900 into the offset",
     [](Packet p, const Exchange&) { return !IsZero(p, NtpField::kReceiveTimestamp); },
     [](Packet) { return std::string(kInvalidReply) + "(受信時刻が0です)"; }},
    {"server times after the release", "no synchronised server reports a time before this program existed",
     [](Packet p, const Exchange& e) { return ServerTimesNotBeforeFloor(p, e.arrival); },
     [](Packet) {
       const SYSTEMTIME& floor = kEarliestServerTime;
       return std::string(kInvalidReply) + "(サーバの時刻が" + std::to_string(floor.wYear) + "/" +
              TwoDigits(floor.wMonth) + "/" + TwoDigits(floor.wDay) + "より前です)";
     }},
}};

}  // namespace

std::optional<std::string> ReplyRefusal(const std::uint8_t* reply, const NtpTimestamp& sentTransmit,
                                        const SYSTEMTIME& arrival) {
  const Packet packet(reply, kNtpPacketSize);
  const Exchange exchange{sentTransmit, arrival};
  for (const ReplyTest& test : kReplyTests) {
    if (!test.passes(packet, exchange)) return test.line(packet);
  }
  return std::nullopt;
}

std::string KissCode(const std::uint8_t* referenceId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string code;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t b = referenceId[i];
    if (b >= 0x20 && b <= 0x7E) {
      code += static_cast<char>(b);
    } else {
      code += "\\x";
      code += kHex[b >> 4];
      code += kHex[b & 0x0Fu];
    }
  }
  return code;
}

}  // namespace tokeiro
