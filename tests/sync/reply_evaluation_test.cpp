// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The reply through the engine: the log lines and the styled entry, the
// clock set and its answer, refusals, the timeout and the early stops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "completion_keeping_setter.h"
#include "engine_fixture.h"
#include "platform/clock_set_advice.h"
#include "sync/exchange_messages.h"

namespace tokeiro::testing {
namespace {

// Plays server replies into the sync engine and checks what it logs, how the correction entry is
// styled, what it asks of the clock setter and when the exchange ends. The fixture's fakes record
// over a whole test, so table tests open an exchange with StartCase, keep the counts it returns,
// deliver a reply and compare the growth. Whole lines land in log.lines(), the styled parts of the
// correction entry in log.pieces(), and log.TextLines() gives both as plain text. A reply has to
// be built after its request has left, because it must echo that request's transmit time.
const LogStyle kBlueText{kBlue, false, false};
const LogStyle kBlueBold{kBlue, true, false};
const LogStyle kGreenText{kCorrectionGreen, false, false};
const LogStyle kGreenBold{kCorrectionGreen, true, false};

// The constructor connects, so a test body starts with the request sent, the reply timeout armed
// and one line in the log. Tests that run several exchanges open the later ones with StartCase or
// Connect.
class ReplyEvaluationTest : public EngineTest {
 public:
  ReplyEvaluationTest() { Connect("ntp.example"); }

  // The lines written for the reply, after ">>接続開始>>".
  std::vector<std::string> ReplyLines() const {
    // Erasing the first element needs a non-empty vector; the line written by the constructor's
    // Connect guarantees that.
    std::vector<std::string> lines = log.TextLines();
    lines.erase(lines.begin());
    return lines;
  }
  // The pieces of the correction entry, from where it starts.
  std::vector<StyledRun> EntryRuns() const {
    // With a user offset the entry begins at "SystemTime="; without one it begins at its bracket.
    // The search for '[' runs from the end, so a bracket in an earlier line cannot be taken for
    // the entry's own.
    const std::size_t systemTime = log.text().find("SystemTime=");
    return log.Runs(systemTime != std::string::npos ? systemTime : log.text().rfind('['));
  }
};

TEST_F(ReplyEvaluationTest, CompleteEntryTextsStylesAndClockSet) {
  settings.offsetEnabled = kYes;
  settings.offsetSec = "5";
  // The server is 1.25 s ahead and the user adds 5 s, so the clock must move by 6.25 s. The
  // returned arrival time is the base from which the corrected time is checked below.
  const SYSTEMTIME arrival = DeliverReply({.offsetSec = 1.25, .roundTripMs = 500});

  EXPECT_EQ(ReplyLines(),
            (std::vector<std::string>{"受信ﾊﾟｹｯﾄ数48byte 192.0.2.1:123",
                                      "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20", "応答時間=0.5秒 (OK)",
                                      "SystemTime=1.25 Offset=＋5秒", "[6.25秒]遅れています (OK)"}));
  const auto& lines = log.lines();
  // The four lines are the connect line, the packet line, the header line and the response line.
  // The correction entry is not among them, because it is written as pieces.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].kind, LogKind::kPlain);
  EXPECT_EQ(lines[2].kind, LogKind::kHeader);
  EXPECT_EQ(lines[3].kind, LogKind::kPlain);
  // Pieces are compared as they were written, one by one. log.Runs() joins neighbours of the same
  // style, so the last two pieces here would come back from it as a single run.
  const std::vector<StyledRun> pieces{
      {"SystemTime=", kBlueText}, {"1.25", kBlueBold},
      {" Offset=", kBlueText},    {"＋5秒\r\n", kBlueBold},
      {"[", kGreenBold},          {"6.25秒", kGreenBold},
      {"]", kGreenText},          {"遅れています", kPlainStyle},
      {" (OK)\r\n", kPlainStyle},
  };
  EXPECT_EQ(log.pieces(), pieces);
  // Only the header line is underlined.
  for (const StyledRun& run : log.Runs()) {
    EXPECT_EQ(run.style.underline, run.text == "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20\r\n") << run.text;
  }

  ASSERT_EQ(setter.calls().size(), 1u);
  EXPECT_TRUE(SameTime(setter.calls()[0].corrected, PlusMs(arrival, 6250)));
  // Ticks are 100 ns units, 10,000 to the millisecond: 6250 ms * 10,000 = 62,500,000.
  EXPECT_EQ(setter.calls()[0].correctionTicks, 62500000);
  EXPECT_EQ(end.count(), 1);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(replyTimeout.IsArmed());
}

TEST_F(ReplyEvaluationTest, UserOffsetAndItsSwitch) {
  struct Case {
    const char* enabled;
    const char* offsetSec;
    std::vector<std::string> entryLines;
    std::int64_t correctionMs;
  };
  // The first row gives 1.25 - 5 = -3.75 s, and the bracket shows the amount without its sign.
  // Text that is no number counts as 0 but keeps the Offset part, shown as ±0. Only the switch
  // removes that part, and then the 5 is not added either.
  const Case cases[] = {
      {kYes, "-5", {"SystemTime=1.25 Offset=－5秒", "[3.75秒]遅れています (OK)"}, -3750},
      {kYes, "abc", {"SystemTime=1.25 Offset=±0秒", "[1.25秒]遅れています (OK)"}, 1250},
      {kYes, "0.5", {"SystemTime=1.25 Offset=＋0.5秒", "[1.75秒]遅れています (OK)"}, 1750},
      {kNo, "5", {"[1.25秒]遅れています (OK)"}, 1250},
  };
  // A failed ASSERT returns from the function it stands in. Inside this lambda it ends one row
  // only, and the loop goes on to the next.
  const auto check = [this](const Case& c) {
    settings.offsetEnabled = c.enabled;
    settings.offsetSec = c.offsetSec;
    const CaseStart start = StartCase();
    const SYSTEMTIME arrival = DeliverReply({.offsetSec = 1.25});
    // After ">>接続開始>>" and the reply's three lines.
    EXPECT_EQ(TextLinesSince(start, 4), c.entryLines);
    // This has to be an ASSERT: the checks below read calls().back(), which needs at least one
    // call.
    ASSERT_EQ(setter.calls().size(), start.sets + 1);
    EXPECT_TRUE(SameTime(setter.calls().back().corrected, PlusMs(arrival, c.correctionMs)));
    EXPECT_EQ(setter.calls().back().correctionTicks, c.correctionMs * 10000);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << ", offset " << c.offsetSec);
    check(c);
  }
}

TEST_F(ReplyEvaluationTest, WithoutOffsetTheBracketIsNotBold) {
  DeliverReply({.offsetSec = 1.25});
  // Compared with the entry that has a user offset, the opening bracket loses its bold while the
  // number keeps it. The last run holds two pieces, the direction and the verdict, joined because
  // both are plain.
  const std::vector<StyledRun> runs{
      {"[", kGreenText}, {"1.25秒", kGreenBold}, {"]", kGreenText}, {"遅れています (OK)\r\n", kPlainStyle}};
  EXPECT_EQ(EntryRuns(), runs);
}

TEST_F(ReplyEvaluationTest, ToleranceDecidesTheClockSet) {
  struct Case {
    double offsetSec;
    const char* tolerance;
    const char* entryLine;
    bool sets;
  };
  // The limit itself counts as enough: 0.2 s is 200 ms and sets the clock at tolerance 200. The
  // sign does not matter, so -0.25 s sets and -0.1 s is ignored. With "abc" as tolerance even 1 ms
  // sets. An offset of 0.4 ms is shown as 0.00 without a direction, and is ignored at 200 but set
  // at 0.
  const Case cases[] = {
      {0.1, "200", "[0.10秒]遅れています (無視します)", false},
      {0.2, "200", "[0.20秒]遅れています (OK)", true},
      {-0.25, "200", "[0.25秒]進んでいます (OK)", true},
      {-0.1, "200", "[0.10秒]進んでいます (無視します)", false},
      {0.001, "abc", "[0.001秒]遅れています (OK)", true},
      {0.0004, "200", "[0.00秒] (無視します)", false},
      {-0.0004, "0", "[0.00秒] (OK)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offsetSec << " s, tolerance " << c.tolerance);
    settings.toleranceMs = c.tolerance;
    const CaseStart start = StartCase();
    DeliverReply({.offsetSec = c.offsetSec});
    EXPECT_EQ(log.TextLines().back(), c.entryLine);
    EXPECT_EQ(setter.calls().size(), start.sets + (c.sets ? 1 : 0));
    // An ignored correction ends the exchange just as an applied one does; only the number of
    // clock sets differs.
    EXPECT_EQ(end.count(), start.ends + 1);
    // The verdict is the last thing written, so the last run carries its style: plain for OK, red
    // for ignored.
    const StyledRun last = log.Runs().back();
    EXPECT_EQ(last.style, c.sets ? kPlainStyle : kRedStyle);
  }
}

TEST_F(ReplyEvaluationTest, ResponseVerdictAtAllowedResponse) {
  struct Case {
    std::int64_t roundTripMs;
    const char* allowed;
    const char* responseLine;
    bool accepted;
  };
  // Here the limit itself is already too slow: 600 ms against 600 is refused and 599 ms passes.
  // That is the opposite of the tolerance, where equality sets the clock. Text that is no number
  // does not refuse the 600 ms reply, and 601 ms is refused against "600.5".
  const Case cases[] = {
      {600, "600", "応答時間=0.6秒 (無視します)", false},
      {599, "600", "応答時間=0.599秒 (OK)", true},
      {600, "abc", "応答時間=0.6秒 (OK)", true},
      {601, "600.5", "応答時間=0.601秒 (無視します)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "round trip " << c.roundTripMs << " ms, allowed " << c.allowed);
    settings.allowedResponse = c.allowed;
    const CaseStart start = StartCase();
    DeliverReply({.offsetSec = 1.0, .roundTripMs = c.roundTripMs});
    // log.lines() leaves out the entry's pieces, so its last element is the response line although
    // the entry was written after it. log.TextLines() includes the entry, and its last element is
    // the one checked further down.
    const auto& lines = log.lines();
    EXPECT_EQ(lines.back().text, c.responseLine);
    EXPECT_EQ(lines.back().kind, c.accepted ? LogKind::kPlain : LogKind::kError);
    // A reply judged too slow still gets its entry but never sets the clock.
    const char* entryLine = c.accepted ? "[1.00秒]遅れています (OK)" : "[1.00秒]遅れています (無視します)";
    EXPECT_EQ(log.TextLines().back(), entryLine);
    EXPECT_EQ(setter.calls().size(), start.sets + (c.accepted ? 1 : 0));
    EXPECT_EQ(end.count(), start.ends + 1);
  }
}

TEST_F(ReplyEvaluationTest, DatagramSizes) {
  struct Case {
    std::size_t size;
    bool evaluated;
  };
  const auto check = [this](const Case& c) {
    const CaseStart start = StartCase();
    // Blue is set first so that the red expected below must come from handling the datagram and
    // cannot be left over from an earlier row.
    status.ShowStateColor(kBlue);
    DeliverReply({.size = c.size});
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(view.stateColor(), kRed);
    // Any of the three sizes closes the socket. From 48 bytes on the reply is evaluated, which
    // ends the exchange and disarms the timeout; at 47 bytes nothing is logged and the timeout
    // stays armed.
    if (c.evaluated) {
      const std::vector<RecordingActivityLog::Line> lines = LinesSince(start);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1].text, "受信ﾊﾟｹｯﾄ数" + std::to_string(c.size) + "byte 192.0.2.1:123");
      EXPECT_EQ(log.TextLines().back(), "[1.25秒]遅れています (OK)");
      EXPECT_EQ(end.count(), start.ends + 1);
      EXPECT_FALSE(replyTimeout.IsArmed());
    } else {
      EXPECT_EQ(LinesSince(start).size(), 1u);  // only ">>接続開始>>"
      EXPECT_EQ(end.count(), start.ends);
      EXPECT_EQ(view.stateCaption(), "動作中");
      EXPECT_TRUE(replyTimeout.IsArmed());  // the wait goes on and ends the exchange
      // Nothing else can end this exchange now that the socket is closed. The end is counted here
      // for the first time, so the total still grows by exactly one.
      ASSERT_TRUE(replyTimeout.Fire());
      EXPECT_EQ(log.lines().back().text, TimeoutText("ntp.example", 123));
      EXPECT_EQ(end.count(), start.ends + 1);
    }
  };
  // 47 and 48 lie on either side of the size of an NTP packet. The 68-byte datagram shows that
  // extra bytes do not spoil a reply, and the packet line reports the full size received.
  for (const Case c : {Case{47, false}, Case{48, true}, Case{68, true}}) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes");
    check(c);
  }
}

TEST_F(ReplyEvaluationTest, FailedReadIsNoReply) {
  // A failed read closes the socket without logging or ending anything. The armed timeout is what
  // is left to finish the exchange, as with a datagram that is too short.
  socket.Deliver(FakeUdpTransport::ReadFailure());
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(end.count(), 0);
  EXPECT_TRUE(replyTimeout.IsArmed());
}

TEST_F(ReplyEvaluationTest, PortErrorFromTheKernelOrAOneByteDatagram) {
  // A datagram of one byte is reported like a port error from the kernel and ends the exchange at
  // once. It is thus a case apart from the 47-byte one, which is dropped in silence until the
  // timeout.
  const std::pair<const char*, Arrival> cases[] = {
      {"from the kernel", FakeUdpTransport::PortUnreachable()},
      {"one byte", FakeUdpTransport::Datagram({0x24}, kServerIp, kServerPort)},
  };
  for (const auto& [name, arrival] : cases) {
    SCOPED_TRACE(name);
    // The entry names port 1234 so that the message must repeat the port the user asked for; the
    // default 123 would not match.
    const CaseStart start = StartCase("192.0.2.1:1234");
    socket.Deliver(arrival);
    EXPECT_EQ(log.lines().back().text, "接続ｴﾗｰ[ﾎﾟｰﾄ？]が発生しました！\r\n ┏ 192.0.2.1\r\n ┗ 1234番ﾎﾟｰﾄ");
    EXPECT_EQ(log.lines().back().kind, LogKind::kError);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(replyTimeout.IsArmed());
    EXPECT_EQ(end.count(), start.ends + 1);
    EXPECT_EQ(setter.calls().size(), start.sets);
  }
}

TEST_F(ReplyEvaluationTest, HeaderLineOfByte0) {
  // Byte 0 holds the leap indicator in its top two bits, the version in the next three and the
  // mode in the low three. 0xE4 is 11 100 100, so LI=3, Ver=4, mode 4; 0x1C is 00 011 100, so
  // LI=0, Ver=3, mode 4.
  const std::pair<ServerAnswer, const char*> cases[] = {
      {{.flags = 0x24}, "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20"},
      {{.flags = 0xE4}, "LI=3 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20"},
      {{.flags = 0x1C}, "LI=0 Ver=3 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20"},
      {{.precision = 0}, "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-256"},
  };
  const auto check = [this](const ServerAnswer& answer, const std::string& header) {
    const CaseStart start = StartCase();
    DeliverReply(answer);
    // ">>接続開始>>", the packet line, the header line, the response line.
    const std::vector<RecordingActivityLog::Line> lines = LinesSince(start);
    // The row with flags 0xE4 comes to four lines as well: such a reply is refused, and the
    // refusal takes the place of the response line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, header);
    EXPECT_EQ(lines[2].kind, LogKind::kHeader);
  };
  for (const auto& [answer, header] : cases) {
    SCOPED_TRACE(header);
    check(answer, header);
  }
}

// Both server times of a reply, as NTP writes them.
void SetServerTime(std::vector<std::uint8_t>& reply, const SYSTEMTIME& server) {
  // The same time goes into the receive and the transmit field, so the server seems to spend no
  // time on the request and both fields name the same moment.
  const NtpTimestamp t = SystemTimeToNtp(server);
  std::copy(t.begin(), t.end(), reply.begin() + NtpField::kReceiveTimestamp);
  std::copy(t.begin(), t.end(), reply.begin() + NtpField::kTransmitTimestamp);
}

TEST_F(ReplyEvaluationTest, RefusedRepliesLeaveTheClockAlone) {
  const SYSTEMTIME kToday = FakeUtcClock::Make(2026, 12, 20, 3, 0, 0, 0);  // the fixture's clock
  struct Case {
    const char* line;
    // Spoils an otherwise good reply in place, so that a row shows the effect of just the bytes it
    // touches.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    SYSTEMTIME local;  // the clock when the request leaves
  };
  // The flag bytes split as in the header line test: 0x23 is 00 100 011, mode 3; 0x04 is 00 000
  // 100, version 0; 0x3C is 00 111 100, version 7. The latter two keep mode 4, so the version is
  // their only fault.
  const Case cases[] = {
      {"無効な応答です。(発信時刻が要求と一致しません)",
       [](auto& r) { r[NtpField::kOriginateTimestamp + 7] ^= 1; }, kToday},
      {"無効な応答です。(KoD: DENY)",
       [](auto& r) {
         // In a stratum 0 reply bytes 12 to 15 may carry a four-letter code, which the message
         // repeats. With those bytes at zero the same stratum is reported as a server that is not
         // synchronised.
         r[1] = 0;
         r[12] = 'D', r[13] = 'E', r[14] = 'N', r[15] = 'Y';
       },
       kToday},
      // Stratum 0 with reference id 0 is a server without time, whatever its leap indicator.
      {"無効な応答です。(サーバが同期していません)", [](auto& r) { r[1] = 0; }, kToday},
      {"無効な応答です。(ﾓｰﾄﾞ=3)", [](auto& r) { r[0] = 0x23; }, kToday},
      {"無効な応答です。(サーバが同期していません)", [](auto& r) { r[0] = 0xE4; }, kToday},
      {"無効な応答です。(送信時刻が0です)",
       [](auto& r) { std::fill_n(r.begin() + NtpField::kTransmitTimestamp, 8, 0); }, kToday},
      // Every check failing at once: the first in order wins.
      {"無効な応答です。(発信時刻が要求と一致しません)",
       [](auto& r) {
         // The row also breaks the mode, the leap indicator, the stratum and the transmit time.
         // Reordering the engine's checks so that another one comes first would change the message
         // and fail here.
         r[NtpField::kOriginateTimestamp] ^= 1;
         // 0xE3 is 11 100 011: leap indicator 3, version 4, mode 3.
         r[0] = 0xE3;
         r[1] = 0;
         std::fill_n(r.begin() + NtpField::kTransmitTimestamp, 8, 0);
       },
       kToday},
      // Servers without a time source of their own yet.
      {"無効な応答です。(サーバが同期していません)",
       [](auto& r) {
         r[0] = 0xE4;
         r[1] = 0;
       },
       kToday},
      {"無効な応答です。(サーバが同期していません)",
       [](auto& r) {
         r[0] = 0xE4;
         r[1] = 0;
         // The code is text like DENY, yet the reply is reported as not synchronised and not as a
         // KoD. The leap indicator is 3 here as well, so this row alone does not tell which of the
         // two decides.
         r[12] = 'I', r[13] = 'N', r[14] = 'I', r[15] = 'T';
       },
       kToday},
      {"無効な応答です。(サーバが同期していません)", [](auto& r) { r[1] = 16; }, kToday},
      {"無効な応答です。(Ver=0)", [](auto& r) { r[0] = 0x04; }, kToday},
      {"無効な応答です。(Ver=7)", [](auto& r) { r[0] = 0x3C; }, kToday},
      {"無効な応答です。(受信時刻が0です)",
       [](auto& r) { std::fill_n(r.begin() + NtpField::kReceiveTimestamp, 8, 0); }, kToday},
      {"無効な応答です。(サーバの時刻が2026/12/01より前です)",
       [](auto& r) { SetServerTime(r, FakeUtcClock::Make(1970, 1, 1, 0, 0, 0, 0)); }, kToday},
      {"無効な応答です。(サーバの時刻が2026/12/01より前です)",
       [](auto& r) {
         // Only the receive time is old here, while the transmit time stays as ReplyBytes wrote
         // it. One of the two lying before the floor is enough for a refusal.
         const NtpTimestamp t = SystemTimeToNtp(FakeUtcClock::Make(1969, 12, 31, 23, 57, 52, 0));
         std::copy(t.begin(), t.end(), r.begin() + NtpField::kReceiveTimestamp);
       },
       kToday},
      // Seen from 2026 a 1900 time is 2036 and passes the floor; from a clock
      // that a server across the wrap once set back to 1900 it is 1900.
      {"無効な応答です。(サーバの時刻が2026/12/01より前です)",
       [](auto& r) { SetServerTime(r, FakeUtcClock::Make(1900, 1, 1, 0, 0, 1, 0)); },
       FakeUtcClock::Make(1900, 1, 1, 0, 0, 5, 0)},
  };
  const auto check = [this](const Case& c) {
    // The clock is set before the request leaves, because the server's era is judged from that
    // time. Each row sets its own, so the 1900 clock of one row cannot reach another.
    clock.Set(c.local);
    const CaseStart start = StartCase();
    // Built after StartCase, so that it answers this exchange's request. A reply to an earlier
    // request would fail the originate check, which comes first, and the row's own fault would
    // never be reached.
    std::vector<std::uint8_t> reply = ReplyBytes({});
    c.spoil(reply);
    DeliverBytes(reply);
    const std::vector<RecordingActivityLog::Line> lines = LinesSince(start);
    // Connect line, packet line, header line and refusal. A refused reply gets no response line,
    // but its packet and header are still logged.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text.rfind("受信ﾊﾟｹｯﾄ数48byte", 0), 0u);
    EXPECT_EQ(lines[2].kind, LogKind::kHeader);
    EXPECT_EQ(lines[3].text, c.line);
    EXPECT_EQ(lines[3].kind, LogKind::kError);
    EXPECT_EQ(log.pieces().size(), start.pieces);  // no entry
    EXPECT_EQ(setter.calls().size(), start.sets);
    EXPECT_EQ(end.count(), start.ends + 1);
  };
  // The index goes into the trace because several rows expect the same line and could not be told
  // apart by the text.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i << ": " << cases[i].line);
    check(cases[i]);
  }
}

// What other servers send and every client takes.
TEST_F(ReplyEvaluationTest, PlausibleRepliesStillSetTheClock) {
  struct Case {
    const char* name;
    ServerAnswer answer;
  };
  // These are the accepted neighbours of refused replies: stratum 15 passes where 16 does not.
  // 0x64 is 01 100 100, leap indicator 1, a warning that still sets the clock, unlike the value 3.
  const Case cases[] = {
      {"stratum 1", {.stratum = 1}},  {"stratum 15", {.stratum = 15}},        {"version 3", {.flags = 0x1C}},
      {"version 4", {.flags = 0x24}}, {"leap second ahead", {.flags = 0x64}}, {"68 bytes", {.size = 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseStart start = StartCase();
    DeliverReply(c.answer);
    EXPECT_EQ(log.TextLines().back(), "[1.25秒]遅れています (OK)");
    EXPECT_EQ(setter.calls().size(), start.sets + 1);
  }
}

// A server that reads 1900-01-01 00:00:01 is 2036-02-07 06:28:17 to a clock
// of 2026: one 9 years ahead, which the era rule lets through.
TEST_F(ReplyEvaluationTest, RawTimeOf1900FromA2026ClockIsTheNextEra) {
  std::vector<std::uint8_t> reply = ReplyBytes({});
  // The seconds field now holds 1. Read in the next era that is 2^32 + 1 seconds after the start
  // of 1900, which gives the 2036 date.
  SetServerTime(reply, FakeUtcClock::Make(1900, 1, 1, 0, 0, 1, 0));
  const SYSTEMTIME arrival = DeliverBytes(reply);
  ASSERT_EQ(setter.calls().size(), 1u);
  const std::int64_t ticks = setter.calls()[0].correctionTicks;
  // The ticks are cut to whole milliseconds before the comparison. This checks that the corrected
  // time and the correction agree with each other; the date is checked separately below.
  EXPECT_TRUE(SameTime(setter.calls()[0].corrected, PlusMs(arrival, ticks / 10'000)));
  EXPECT_EQ(setter.calls()[0].corrected.wYear, 2036);
  EXPECT_EQ(setter.calls()[0].corrected.wMonth, 2);
  EXPECT_EQ(setter.calls()[0].corrected.wDay, 7);
}

TEST_F(ReplyEvaluationTest, TimeoutEndsTheExchangeOnce) {
  // The constructor connected before this setting was changed, so the test connects again and
  // reads the interval from the new exchange.
  settings.allowedResponse = "7000";
  status.ShowStopped();
  Connect("ntp.example");
  EXPECT_EQ(replyTimeout.IntervalMs(), 7000);
  // Taken while the exchange is open, so the reply echoes the right request. When it comes late,
  // only the ended exchange can be the reason for ignoring it.
  const std::vector<std::uint8_t> reply = ReplyBytes({});
  const std::size_t linesBefore = log.lines().size();

  ASSERT_TRUE(replyTimeout.Fire());
  EXPECT_FALSE(replyTimeout.IsArmed());
  EXPECT_FALSE(socket.IsOpen());
  ASSERT_EQ(log.lines().size(), linesBefore + 1);
  EXPECT_EQ(log.lines().back().text, "接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！\r\n ┏ ntp.example\r\n ┗ 123番ﾎﾟｰﾄ");
  EXPECT_EQ(log.lines().back().kind, LogKind::kError);
  EXPECT_EQ(view.stateCaption(), "停止中");
  EXPECT_EQ(view.stateColor(), kRed);
  EXPECT_EQ(view.stopCaption(), "接続");
  EXPECT_EQ(end.count(), 1);

  // Neither the late reply nor a second firing may do anything: no further line, no clock set, and
  // above all no second end.
  DeliverBytes(reply);
  EXPECT_FALSE(replyTimeout.Fire());
  EXPECT_EQ(log.lines().size(), linesBefore + 1);
  EXPECT_TRUE(setter.calls().empty());
  EXPECT_EQ(end.count(), 1);
}

TEST_F(ReplyEvaluationTest, RefusedSetIsReportedWithItsReason) {
  // The refusal is arranged before the reply is delivered, because the setter is asked, and here
  // also answers, during that delivery.
  setter.RefuseWith("時刻を変更する権限がありません");
  DeliverReply();
  const std::vector<std::string> lines = log.TextLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "[1.25秒]遅れています (時刻を設定できません)");
  EXPECT_EQ(lines.back(), "理由: 時刻を変更する権限がありません");
  EXPECT_EQ(log.lines().back().kind, LogKind::kError);
  EXPECT_EQ(log.pieces().back(), (StyledRun{" (時刻を設定できません)\r\n", kRedStyle}));
  // One call means that a refused set is not tried again. The exchange still ends, once.
  EXPECT_EQ(setter.calls().size(), 1u);
  EXPECT_EQ(end.count(), 1);
}

TEST_F(ReplyEvaluationTest, RefusalAdviceFollowsTheReasonInALineOfItsOwn) {
  ClockSetResult refusal{false, "クライアントは要求された特権を保有していません。"};
  refusal.advice = "管理者として実行してください。";
  setter.AnswerWith(refusal);
  DeliverReply();
  const std::vector<std::string> text = log.TextLines();
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text[text.size() - 3], "[1.25秒]遅れています (時刻を設定できません)");
  EXPECT_EQ(text[text.size() - 2], "理由: クライアントは要求された特権を保有していません。");
  EXPECT_EQ(text.back(), "管理者として実行してください。");
  const auto& lines = log.lines();
  // The reason keeps the error kind and the advice after it is a notice, so the two differ in
  // colour.
  EXPECT_EQ(lines[lines.size() - 2].kind, LogKind::kError);
  EXPECT_EQ(lines.back().kind, LogKind::kNotice);
  EXPECT_EQ(end.count(), 1);
}

// Windows' advice comes in lines that fit the log's width: each a log line of
// its own, all in the advice's colour.
TEST_F(ReplyEvaluationTest, RefusalAdviceOfSeveralLinesKeepsItsLines) {
  ClockSetResult refusal{false, "クライアントは要求された特権を保有していません。"};
  refusal.advice = WindowsClockSetAdvice(kWin32PrivilegeNotHeld);
  setter.AnswerWith(refusal);
  DeliverReply();
  const std::vector<std::string> text = log.TextLines();
  // One line for the reason and three for the advice; the indexes below count back from the end
  // and need all four.
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text[text.size() - 4], "理由: クライアントは要求された特権を保有していません。");
  EXPECT_EQ(std::vector<std::string>(text.end() - 3, text.end()),
            (std::vector<std::string>{"時刻を設定するには、管理者として実行するか、",
                                      "インストーラで「ログオン時に起動」を選んで", "入れ直してください。"}));
  const auto& lines = log.lines();
  for (std::size_t i = lines.size() - 3; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].kind, LogKind::kNotice) << i;
}

// Notes how much of the log existed when the clock was asked to change.
class LogWatchingSetter : public RecordingClockSetter {
 public:
  explicit LogWatchingSetter(const RecordingActivityLog& log) : log_(log) {}
  void Request(const SYSTEMTIME& corrected, std::int64_t ticks, Completion done) override {
    // The count is taken before the request is passed on. The base class may answer at once, and
    // the answer makes the engine write the entry, which would inflate the number.
    linesAtRequest.push_back(log_.lines().size());
    RecordingClockSetter::Request(corrected, ticks, std::move(done));
  }
  std::vector<std::size_t> linesAtRequest;

 private:
  // Held by reference, so the log has to outlive this setter; the fixture's log does.
  const RecordingActivityLog& log_;
};

TEST_F(ReplyEvaluationTest, ClockIsAskedBeforeAnyLineOfTheReplyIsDrawn) {
  // Declared before the engine that uses it. Locals are destroyed in reverse order, so the engine
  // goes first and never outlives its setter.
  LogWatchingSetter watching(log);
  const std::unique_ptr<SyncEngine> watched = MakeEngine(watching);
  status.ShowStopped();
  view.SetServerEditText("ntp.example");
  watched->ConnectAction();
  // Taken after the request has left, so the connect line is included. An equal count at the set
  // request proves that no line of the reply came before it.
  const std::size_t linesAtSend = log.lines().size();
  DeliverReply();
  EXPECT_EQ(watching.linesAtRequest, std::vector<std::size_t>{linesAtSend});
  EXPECT_EQ(log.TextLines().back(), "[1.25秒]遅れています (OK)");
}

TEST_F(ReplyEvaluationTest, DeferredAnswerWritesTheEntryWholeWhenItComes) {
  setter.DeferAnswers(true);
  DeliverReply();
  EXPECT_EQ(log.lines().back().text, "応答時間=0.5秒 (OK)");
  // The response line is already there, but no piece of the entry is, since its verdict depends on
  // the setter's answer. The end of the exchange waits for that answer too.
  EXPECT_TRUE(log.pieces().empty());
  EXPECT_EQ(end.count(), 0);

  log.WriteLog("1分後に調整します - x", LogKind::kNotice);  // a line from elsewhere meanwhile
  ASSERT_TRUE(setter.Answer());
  const auto& events = log.events();
  // Without a user offset the entry has five pieces: bracket, number, bracket, direction, verdict.
  // They must be the last five events with no line among them, so the foreign line above cannot
  // split the entry.
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[events.size() - 5].text, "[");
  for (std::size_t i = events.size() - 5; i < events.size(); ++i) EXPECT_FALSE(events[i].isLine) << i;
  EXPECT_EQ(log.TextLines().back(), "[1.25秒]遅れています (OK)");
  EXPECT_EQ(end.count(), 1);
}

TEST_F(ReplyEvaluationTest, AnswerAfterShutdownOrDestructionIsIgnored) {
  {
    // This setter keeps the completion it is given, so the test can call it after the engine has
    // stopped. It is declared before the engine and therefore outlives it.
    CompletionKeepingSetter late;
    auto owned = MakeEngine(late);
    status.ShowStopped();
    view.SetServerEditText("ntp.example");
    owned->ConnectAction();
    DeliverReply();
    ASSERT_TRUE(late.held);
    const std::string textBefore = log.text();
    owned->Shutdown();
    EXPECT_EQ(late.cancels, 1);
    // Shutdown has cancelled the request, but a setter may already be on its way to answering.
    // Such an answer must write nothing and must not count as an end.
    late.held({true, ""});
    EXPECT_EQ(log.text(), textBefore);
    EXPECT_EQ(end.count(), 0);
  }
  CompletionKeepingSetter late;
  auto owned = MakeEngine(late);
  status.ShowStopped();
  owned->ConnectAction();
  DeliverReply();
  const std::string textBefore = log.text();
  owned.reset();
  EXPECT_EQ(late.cancels, 1);
  // Here the engine no longer exists. The completion must notice that by itself, since using the
  // engine would touch freed memory.
  late.held({true, ""});
  EXPECT_EQ(log.text(), textBefore);
  EXPECT_EQ(end.count(), 0);
}

TEST_F(ReplyEvaluationTest, SecondDatagramOfAnExchangeIsNotRead) {
  // The same good bytes are delivered twice, so the second copy can only be ignored because the
  // exchange is over, not because of its content.
  const std::vector<std::uint8_t> reply = ReplyBytes({});
  DeliverBytes(reply);
  const std::string textBefore = log.text();
  DeliverBytes(reply);
  EXPECT_EQ(log.text(), textBefore);
  EXPECT_EQ(setter.calls().size(), 1u);
  EXPECT_EQ(end.count(), 1);
}

}  // namespace
}  // namespace tokeiro::testing
