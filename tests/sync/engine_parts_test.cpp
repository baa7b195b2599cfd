// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The pure pieces of the engine: server entries and their order, numbers read from settings,
// log texts, reply refusals and the styled correction entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_utc_clock.h"
#include "sync/correction_entry.h"
#include "sync/correction_figures.h"
#include "sync/exchange_messages.h"
#include "sync/ntp_packet.h"
#include "sync/reply_validation.h"
#include "sync/reply_wait.h"
#include "sync/server_entry.h"
#include "sync/server_history.h"
#include "sync/time_request.h"

namespace tokeiro {
namespace {

using testing::FakeUtcClock;

TEST(ServerEntryTest, SplitsAtTheFirstOfOneColon) {
  struct Case {
    const char* entry;
    const char* host;
    std::optional<std::string> port;
  };
  const Case cases[] = {
      {"192.0.2.1:1234", "192.0.2.1", "1234"},
      {"ntp.example", "ntp.example", std::nullopt},
      {"ntp.example:", "ntp.example", ""},
      {"a:b:c", "a:b:c", std::nullopt},
      {"", "", std::nullopt},
      {":123", "", "123"},
  };
  for (const Case& c : cases) {
    const ServerEntry split = SplitServerEntry(c.entry);
    EXPECT_EQ(split.host, c.host) << c.entry;
    EXPECT_EQ(split.portText, c.port) << c.entry;
  }
}

TEST(ServerEntryTest, RemovesOnlyALowerCaseHttpPrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://ntp.example/", "ntp.example/"},
      {"http://ntp.example/path//x", "ntp.example/path//x"},
      {"http://", ""},
      {"HTTP://ntp.example/", "HTTP://ntp.example/"},
      {"Http://ntp.example", "Http://ntp.example"},
      {"https://ntp.example", "https://ntp.example"},
      {"ntp.example/http://", "ntp.example/http://"},
  };
  for (const auto& [entry, expected] : cases) EXPECT_EQ(WithoutHttpPrefix(entry), expected) << entry;
}

TEST(ServerEntryTest, PortIsAWholeNumberFrom1To65535) {
  const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
      {"123", 123},
      {"+123", 123},
      {"123.0", 123},
      {" 123 ", 123},
      {"1.23e2", 123},
      {"1", 1},
      {"65535", 65535},
      {"0", std::nullopt},
      {"-1", std::nullopt},
      {"65536", std::nullopt},
      {"70000", std::nullopt},
      {"123.5", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"0x7B", std::nullopt},
      {"b:c", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(PortNumber(text), expected) << '"' << text << '"';
}

TEST(ServerHistoryTest, TheEntryGoesFirstAndOnlyItsFirstEqualItemGoes) {
  using List = std::vector<std::string>;
  struct Case {
    const char* name;
    List before;
    const char* entry;
    List after;
  };
  const Case cases[] = {
      {"already first", {"a", "b", "c"}, "a", {"a", "b", "c"}},
      {"moved up", {"a", "b", "c"}, "c", {"c", "a", "b"}},
      {"new", {"a", "b"}, "n", {"n", "a", "b"}},
      {"letter case differs", {"A", "b"}, "a", {"a", "A", "b"}},
      {"blanks differ", {"a ", "b"}, "a", {"a", "a ", "b"}},
      {"two equal", {"x", "a", "y", "a"}, "a", {"a", "x", "y", "a"}},
      {"empty list", {}, "a", {"a"}},
      {"empty entry", {"a", ""}, "", {"", "a"}},
  };
  for (const Case& c : cases) {
    const List before = c.before;
    EXPECT_EQ(MostRecentlyUsed(before, c.entry), c.after) << c.name;
    EXPECT_EQ(before, c.before) << c.name << ": the list given stays";
  }
}

TEST(ServerHistoryTest, TheListHasNoLimit) {
  std::vector<std::string> servers;
  for (int i = 0; i < 1000; ++i) servers = MostRecentlyUsed(servers, std::to_string(i));
  ASSERT_EQ(servers.size(), 1000u);
  EXPECT_EQ(servers.front(), "999");
  EXPECT_EQ(servers.back(), "0");
}

TEST(TimeRequestTest, StratumIsRoundedHalfToEvenWithin0To255) {
  const std::pair<const char*, std::optional<std::uint8_t>> cases[] = {
      {"0", 0},
      {"255", 255},
      {"1.5", 2},
      {"2.5", 2},
      {"0.5", 0},
      {"-0.4", 0},
      {"254.5", 254},
      {"255.5", std::nullopt},
      {"256", std::nullopt},
      {"-1", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RequestStratum(text), expected) << '"' << text << '"';
}

TEST(ReplyWaitTest, WaitIsAllowedResponseKeptWithin5To60Seconds) {
  const std::pair<const char*, int> cases[] = {
      {"600", 5000},  {"abc", 5000},    {"", 5000},     {"-5", 5000},
      {"7000", 7000}, {"60000", 60000}, {"1e9", 60000},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReplyWaitMs(text), expected) << '"' << text << '"';
}

TEST(CorrectionFiguresTest, UserOffsetOutsideTheCalendarCountsAsZero) {
  EXPECT_EQ(UserOffsetSec("-5"), -5.0f);
  EXPECT_EQ(UserOffsetSec("abc"), 0.0f);
  EXPECT_EQ(UserOffsetSec("1e11"), 0.0f);
  EXPECT_EQ(UserOffsetSec("-1e300"), 0.0f);
  EXPECT_EQ(UserOffsetTicks(0.1f), 1000000);
  EXPECT_EQ(UserOffsetTicks(-5.00004f), -50000000);
}

TEST(ExchangeMessagesTest, ErrorTextsAreThreeLines) {
  EXPECT_EQ(AddressErrorText("ntp.example", 123),
            "接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！\r\n ┏ ntp.example\r\n ┗ 123番ﾎﾟｰﾄ");
  EXPECT_EQ(PortErrorText("192.0.2.1", 1234),
            "接続ｴﾗｰ[ﾎﾟｰﾄ？]が発生しました！\r\n ┏ 192.0.2.1\r\n ┗ 1234番ﾎﾟｰﾄ");
  EXPECT_EQ(TimeoutText("", 0), "接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！\r\n ┏ \r\n ┗ 0番ﾎﾟｰﾄ");
}

TEST(ExchangeMessagesTest, HeaderLineShowsTheFieldsOfBytes0To3) {
  struct Case {
    std::uint8_t bytes[4];
    const char* line;
  };
  const Case cases[] = {
      {{0x24, 1, 0, 0xEC}, "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20"},
      {{0xE4, 1, 0, 0xEC}, "LI=3 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20"},
      {{0x1C, 2, 6, 0xEC}, "LI=0 Ver=3 ﾓｰﾄﾞ=4 階層=2 Poll=6 精度=-20"},
      {{0x24, 255, 255, 0}, "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=255 Poll=255 精度=-256"},
      {{0xFF, 0, 0, 0xFF}, "LI=3 Ver=7 ﾓｰﾄﾞ=7 階層=0 Poll=0 精度=-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderLine(c.bytes), c.line);
}

// The clock at the arrival of the replies below, unless a case says otherwise.
const SYSTEMTIME kArrival = FakeUtcClock::Make(2026, 12, 20, 3, 0, 0, 0);

// A reply that passes every test, answering the request stamped `sent`; the
// server's clock reads `server`.
NtpPacketBytes ValidReply(const NtpTimestamp& sent, const NtpTimestamp& receive,
                          const NtpTimestamp& transmit) {
  NtpPacketBytes p{};
  p[0] = 0x24;
  p[1] = 2;
  std::copy(sent.begin(), sent.end(), p.begin() + NtpField::kOriginateTimestamp);
  std::copy(receive.begin(), receive.end(), p.begin() + NtpField::kReceiveTimestamp);
  std::copy(transmit.begin(), transmit.end(), p.begin() + NtpField::kTransmitTimestamp);
  return p;
}
NtpPacketBytes ValidReply(const NtpTimestamp& sent) { return ValidReply(sent, sent, sent); }

TEST(ReplyValidationTest, FirstFailingTestGivesTheLine) {
  const NtpTimestamp sent = SystemTimeToNtp(kArrival);
  using Break = void (*)(NtpPacketBytes&);
  // Each row breaks its own test and every later one, so the row's line shows
  // the order; the later ones are applied first, so that where two change one
  // field the row's own change stands.
  struct Case {
    Break breakIt;
    const char* line;
  };
  const Case cases[] = {
      {[](NtpPacketBytes& p) { p[NtpField::kOriginateTimestamp + 7] = 0x01; },
       "無効な応答です。(発信時刻が要求と一致しません)"},
      {[](NtpPacketBytes& p) {
         p[0] |= 0xC0;
         p[1] = 0;
         p[12] = 'I', p[13] = 'N', p[14] = 'I', p[15] = 'T';
       },
       "無効な応答です。(サーバが同期していません)"},
      {[](NtpPacketBytes& p) {
         p[1] = 0;
         p[12] = 'R', p[13] = 'A', p[14] = 'T', p[15] = 'E';
       },
       "無効な応答です。(KoD: RATE)"},
      {[](NtpPacketBytes& p) { p[0] = (p[0] & 0xF8) | 5; }, "無効な応答です。(ﾓｰﾄﾞ=5)"},
      {[](NtpPacketBytes& p) { p[0] = (p[0] & 0xC7) | (7 << 3); }, "無効な応答です。(Ver=7)"},
      {[](NtpPacketBytes& p) { p[0] |= 0xC0; }, "無効な応答です。(サーバが同期していません)"},
      {[](NtpPacketBytes& p) { p[1] = 16; }, "無効な応答です。(サーバが同期していません)"},
      {[](NtpPacketBytes& p) { std::fill_n(p.begin() + NtpField::kTransmitTimestamp, 8, 0); },
       "無効な応答です。(送信時刻が0です)"},
      {[](NtpPacketBytes& p) { std::fill_n(p.begin() + NtpField::kReceiveTimestamp, 8, 0); },
       "無効な応答です。(受信時刻が0です)"},
      {[](NtpPacketBytes& p) {
         const NtpTimestamp unixEpoch = SystemTimeToNtp(FakeUtcClock::Make(1970, 1, 1, 0, 0, 0, 0));
         std::copy(unixEpoch.begin(), unixEpoch.end(), p.begin() + NtpField::kReceiveTimestamp);
         std::copy(unixEpoch.begin(), unixEpoch.end(), p.begin() + NtpField::kTransmitTimestamp);
       },
       "無効な応答です。(サーバの時刻が2026/12/01より前です)"},
  };
  const std::size_t count = std::size(cases);
  for (std::size_t first = 0; first < count; ++first) {
    NtpPacketBytes reply = ValidReply(sent);
    for (std::size_t i = count; i-- > first;) cases[i].breakIt(reply);
    EXPECT_EQ(ReplyRefusal(reply.data(), sent, kArrival), cases[first].line) << "from test " << first + 1;
  }
  const NtpPacketBytes valid = ValidReply(sent);
  EXPECT_EQ(ReplyRefusal(valid.data(), sent, kArrival), std::nullopt);
}

TEST(ReplyValidationTest, EveryModeButServerIsRefused) {
  const NtpTimestamp sent = SystemTimeToNtp(kArrival);
  for (std::uint8_t mode = 0; mode < 8; ++mode) {
    NtpPacketBytes reply = ValidReply(sent);
    reply[0] = 0x20 | mode;
    const auto refusal = ReplyRefusal(reply.data(), sent, kArrival);
    if (mode == 4) {
      EXPECT_EQ(refusal, std::nullopt);
    } else {
      EXPECT_EQ(refusal, "無効な応答です。(ﾓｰﾄﾞ=" + std::to_string(mode) + ")");
    }
  }
}

// Servers answer versions 3 and 4; 1 and 2 share the layout. Stratum 16 is
// unsynchronised, 17-255 are reserved.
TEST(ReplyValidationTest, VersionsOneToFourAndStrataOneToFifteenPass) {
  const NtpTimestamp sent = SystemTimeToNtp(kArrival);
  for (std::uint8_t version = 0; version < 8; ++version) {
    NtpPacketBytes reply = ValidReply(sent);
    reply[0] = static_cast<std::uint8_t>((version << 3) | 4);
    const auto refusal = ReplyRefusal(reply.data(), sent, kArrival);
    if (version >= 1 && version <= 4) {
      EXPECT_EQ(refusal, std::nullopt) << "version " << int{version};
    } else {
      EXPECT_EQ(refusal, "無効な応答です。(Ver=" + std::to_string(version) + ")");
    }
  }
  for (int stratum = 1; stratum < 256; ++stratum) {
    NtpPacketBytes reply = ValidReply(sent);
    reply[1] = static_cast<std::uint8_t>(stratum);
    const auto refusal = ReplyRefusal(reply.data(), sent, kArrival);
    if (stratum <= 15) {
      EXPECT_EQ(refusal, std::nullopt) << "stratum " << stratum;
    } else {
      EXPECT_EQ(refusal, "無効な応答です。(サーバが同期していません)") << "stratum " << stratum;
    }
  }
}

// chrony, ntpsec and openntpd answer stratum 0 until they are synchronised,
// with reference id 0 or INIT (ntpd STEP after a step), mostly with leap 3.
TEST(ReplyValidationTest, UnsynchronisedServerIsNoKissOfDeath) {
  struct Case {
    std::uint8_t flags;
    char id[5];
    const char* line;
  };
  const Case cases[] = {
      {0xE4, {0, 0, 0, 0}, "無効な応答です。(サーバが同期していません)"},
      {0xE4, "INIT", "無効な応答です。(サーバが同期していません)"},
      {0xE4, "STEP", "無効な応答です。(サーバが同期していません)"},
      {0xDC, "INIT", "無効な応答です。(サーバが同期していません)"},  // version 3
      {0xE4, "RATE", "無効な応答です。(KoD: RATE)"},
      {0xE4, "DENY", "無効な応答です。(KoD: DENY)"},
      {0xE4, "RSTR", "無効な応答です。(KoD: RSTR)"},
      {0xE4, "init", "無効な応答です。(KoD: init)"},
      {0xE4, "INI", "無効な応答です。(KoD: INI\\x00)"},
      // Whatever the leap indicator, reference id 0, INIT and STEP are a state, not a kiss.
      {0x24, "RATE", "無効な応答です。(KoD: RATE)"},
      {0x24, {0, 0, 0, 0}, "無効な応答です。(サーバが同期していません)"},
      {0x24, "INIT", "無効な応答です。(サーバが同期していません)"},
      {0x64, "STEP", "無効な応答です。(サーバが同期していません)"},           // leap 1, a leap second ahead
      {0x24, {'R', 'A', 0x07, 0x1B}, "無効な応答です。(KoD: RA\\x07\\x1B)"},  // never a raw control character
  };
  const NtpTimestamp sent = SystemTimeToNtp(kArrival);
  for (const Case& c : cases) {
    NtpPacketBytes reply = ValidReply(sent);
    reply[0] = c.flags;
    reply[1] = 0;
    std::copy_n(c.id, 4, reply.begin() + NtpField::kReferenceId);
    EXPECT_EQ(ReplyRefusal(reply.data(), sent, kArrival), c.line) << c.line;
  }
}

// The floor applies to the server's times where the offset places them: in
// the era nearest the local clock. A raw 1900 time is 2036 seen from a clock
// of 2026 and passes; it is 1900 only to a clock that is itself near 1900.
TEST(ReplyValidationTest, FloorAppliesInTheEraNearestTheLocalClock) {
  const std::string floorLine = "無効な応答です。(サーバの時刻が2026/12/01より前です)";
  struct Case {
    const char* name;
    SYSTEMTIME local;
    SYSTEMTIME receive, transmit;  // written as NTP writes them, wrapped after 2036
    bool refused;
  };
  const auto utc = FakeUtcClock::Make;
  const SYSTEMTIME second1900 = utc(1900, 1, 1, 0, 0, 1, 0);
  const SYSTEMTIME today = kArrival;
  const Case cases[] = {
      {"a second ahead", today, utc(2026, 12, 20, 3, 0, 1, 0), utc(2026, 12, 20, 3, 0, 1, 0), false},
      {"at the floor", today, utc(2026, 12, 1, 0, 0, 0, 0), utc(2026, 12, 1, 0, 0, 0, 0), false},
      {"a second before the floor", today, utc(2026, 11, 30, 23, 59, 59, 0), utc(2026, 11, 30, 23, 59, 59, 0),
       true},
      {"1970-01-01 from 2026", today, utc(1970, 1, 1, 0, 0, 0, 0), utc(1970, 1, 1, 0, 0, 0, 0), true},
      {"1900 from 2026 reads as 2036", today, second1900, second1900, false},
      {"1900 from a clock left at 1900", utc(1900, 1, 1, 0, 10, 0, 0), second1900, second1900, true},
      {"1900 from a clock left at 1963", utc(1963, 6, 1, 0, 0, 0, 0), second1900, second1900, true},
      {"past the wrap, seen just before it", utc(2036, 2, 7, 6, 28, 14, 0), utc(2036, 2, 7, 6, 28, 17, 0),
       utc(2036, 2, 7, 6, 28, 17, 0), false},
      {"2026 from a clock without battery at 1970", utc(1970, 1, 1, 0, 0, 0, 0), today, today, false},
      {"2026 from a clock 68 years behind", utc(1958, 12, 2, 0, 0, 0, 0), today, today, false},
      {"2026 from a clock 69 years behind reads as 1890", utc(1957, 12, 1, 0, 0, 0, 0), today, today, true},
      // Either time alone before the floor would pull the offset below it.
      {"receive time before the floor", today, utc(2026, 11, 30, 0, 0, 0, 0), today, true},
      {"transmit time before the floor", today, today, utc(2026, 11, 30, 0, 0, 0, 0), true},
      {"receive time of 1969 beside a 1900 transmit time read as 2036", today,
       utc(1969, 12, 31, 23, 57, 52, 0), second1900, true},
  };
  for (const Case& c : cases) {
    const NtpTimestamp sent = SystemTimeToNtp(c.local);
    const NtpPacketBytes reply = ValidReply(sent, SystemTimeToNtp(c.receive), SystemTimeToNtp(c.transmit));
    const std::optional<std::string> refusal = ReplyRefusal(reply.data(), sent, c.local);
    if (c.refused) {
      EXPECT_EQ(refusal, floorLine) << c.name;
    } else {
      EXPECT_EQ(refusal, std::nullopt) << c.name;
    }
  }
}

TEST(ReplyValidationTest, KissCodeEscapesUnprintableBytesInUpperCaseHex) {
  const std::uint8_t rate[] = {'R', 'A', 'T', 'E'};
  const std::uint8_t mixed[] = {0x00, 'a', 0x7F, 0xAB};
  const std::uint8_t edges[] = {0x20, 0x7E, 0x1F, '\\'};
  EXPECT_EQ(KissCode(rate), "RATE");
  EXPECT_EQ(KissCode(mixed), "\\x00a\\x7F\\xAB");
  EXPECT_EQ(KissCode(edges), " ~\\x1F\\");
}

TEST(CorrectionEntryTest, OffsetTextAndWords) {
  EXPECT_EQ(UserOffsetText(5), "＋5");
  EXPECT_EQ(UserOffsetText(-5), "－5");
  EXPECT_EQ(UserOffsetText(0.25f), "＋0.25");
  EXPECT_EQ(UserOffsetText(0), "±0");
  EXPECT_EQ(DirectionWords(1.25f), "遅れています");
  EXPECT_EQ(DirectionWords(-0.001f), "進んでいます");
  EXPECT_EQ(DirectionWords(0), "");
}

}  // namespace
}  // namespace tokeiro
