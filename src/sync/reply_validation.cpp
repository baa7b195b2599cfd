#include "sync/reply_validation.h"

#include <algorithm>
#include <array>
#include <span>

#include "sync/ntp_packet.h"

namespace tokeiro {

namespace {

constexpr std::uint8_t kServerMode = 4;
constexpr std::uint8_t kLeapUnsynchronised = 3;
constexpr const char* kInvalidReply = "無効な応答です。";

using Packet = std::span<const std::uint8_t, kNtpPacketSize>;

std::uint8_t Leap(Packet p) { return p[NtpField::kFlags] >> 6; }
std::uint8_t Mode(Packet p) { return p[NtpField::kFlags] & 0x07u; }

struct ReplyTest {
  const char* name;
  // Why a reply failing it must not set the clock (RFC 4330, section 5).
  const char* reason;
  bool (*passes)(Packet reply, const NtpTimestamp& sent);
  std::string (*line)(Packet reply);
};

constexpr std::array<ReplyTest, 5> kReplyTests{{
    {"originate matches", "the reply must answer our request, not an old, duplicated or forged one",
     [](Packet p, const NtpTimestamp& sent) {
       return std::equal(sent.begin(), sent.end(), p.begin() + NtpField::kOriginateTimestamp);
     },
     [](Packet) { return std::string(kInvalidReply) + "(発信時刻が要求と一致しません)"; }},
    {"no kiss-o'-death", "stratum 0 is a kiss-o'-death: the server tells us to stop, its times mean nothing",
     [](Packet p, const NtpTimestamp&) { return p[NtpField::kStratum] != 0; },
     [](Packet p) {
       return std::string(kInvalidReply) + "(KoD: " + KissCode(&p[NtpField::kReferenceId]) + ")";
     }},
    {"server mode", "only a server-mode packet carries the server's time for a client",
     [](Packet p, const NtpTimestamp&) { return Mode(p) == kServerMode; },
     [](Packet p) { return std::string(kInvalidReply) + "(ﾓｰﾄﾞ=" + std::to_string(Mode(p)) + ")"; }},
    {"server synchronised", "leap indicator 3: the server's own clock is not synchronised",
     [](Packet p, const NtpTimestamp&) { return Leap(p) != kLeapUnsynchronised; },
     [](Packet) { return std::string(kInvalidReply) + "(サーバが同期していません)"; }},
    {"transmit time set", "a zero transmit timestamp would move the clock back to 1900",
     [](Packet p, const NtpTimestamp&) {
       const auto transmit = p.subspan<NtpField::kTransmitTimestamp, sizeof(NtpTimestamp)>();
       return std::any_of(transmit.begin(), transmit.end(), [](std::uint8_t b) { return b != 0; });
     },
     [](Packet) { return std::string(kInvalidReply) + "(送信時刻が0です)"; }},
}};

}  // namespace

std::optional<std::string> ReplyRefusal(const std::uint8_t* reply, const NtpTimestamp& sentTransmit) {
  const Packet packet(reply, kNtpPacketSize);
  for (const ReplyTest& test : kReplyTests) {
    if (!test.passes(packet, sentTransmit)) return test.line(packet);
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
