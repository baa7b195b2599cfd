// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// SendTimeRequest through the engine: destination, request bytes, the order
// of lookup and clock reading, and every failure path.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "sync/exchange_messages.h"
#include "sync/exchange_state.h"
#include "sync/reply_wait.h"
#include "sync/time_request.h"

namespace tokeiro::testing {
namespace {

class TimeRequestTest : public EngineTest {};

TEST_F(TimeRequestTest, EntryWithPortSendsThereAndKeepsThePort) {
  Connect("192.0.2.1:1234");
  ASSERT_EQ(socket.opens().size(), 1u);
  EXPECT_EQ(socket.opens()[0].server, kServerIp);
  EXPECT_EQ(socket.opens()[0].port, 1234);
  EXPECT_EQ(engine->requestPort(), "1234");
  EXPECT_TRUE(socket.IsOpen());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, ">>接続開始>>");
  EXPECT_EQ(log.lines()[0].kind, LogKind::kPlain);
  EXPECT_EQ(view.stateCaption(), "動作中");
  EXPECT_EQ(view.stateColor(), kBlue);
  EXPECT_EQ(view.stopCaption(), "切断");
  EXPECT_TRUE(replyTimeout.IsArmed());
  EXPECT_EQ(replyTimeout.IntervalMs(), 5000);
  EXPECT_EQ(end.count(), 0);
}

TEST_F(TimeRequestTest, EntryWithoutPortUsesServerPort) {
  settings.serverPort = "10123";
  Connect("ntp.example");
  ASSERT_EQ(socket.opens().size(), 1u);
  EXPECT_EQ(socket.opens()[0].server, kServerIp);
  EXPECT_EQ(socket.opens()[0].port, 10123);
  EXPECT_EQ(engine->requestPort(), "10123");
  EXPECT_EQ(resolver.lookups(), std::vector<std::string>{"ntp.example"});
}

TEST_F(TimeRequestTest, RequestBytesForStratumZero) {
  Connect("ntp.example");
  ASSERT_EQ(socket.sent().size(), 1u);
  const std::vector<std::uint8_t>& request = socket.sent()[0];
  ASSERT_EQ(request.size(), 48u);
  EXPECT_EQ(request[0], 0x23);
  EXPECT_EQ(request[1], 0x00);
  for (std::size_t i = 2; i < 40; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
  const NtpTimestamp expected = SystemTimeToNtp(FakeUtcClock::Make(2026, 12, 20, 3, 0, 0, 0));
  EXPECT_EQ(SentTransmit(), expected);
  EXPECT_EQ(request[47], 0x00);
}

TEST_F(TimeRequestTest, StratumSettingGoesIntoByte1) {
  settings.stratum = "2.5";
  Connect("ntp.example");
  ASSERT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(socket.sent()[0][1], 2);
}

TEST_F(TimeRequestTest, ClockIsReadOnceAfterTheNameIsResolved) {
  std::vector<int> readsAtLookup;  // how often the clock had been read when the name was looked up
  resolver.OnLookup([&] { readsAtLookup.push_back(clock.reads()); });
  clock.SetStepPerReadMs(250);  // every reading is a different instant
  Connect("ntp.example");
  EXPECT_EQ(readsAtLookup, std::vector<int>{0});
  EXPECT_EQ(clock.reads(), 1);
  ASSERT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(SentTransmit(), SystemTimeToNtp(FakeUtcClock::Make(2026, 12, 20, 3, 0, 0, 0)));
}

TEST_F(TimeRequestTest, SecondRequestClosesTheFirstAndOnlyItsReplyCounts) {
  Connect("ntp.example");
  const std::vector<std::uint8_t> firstReply = ReplyBytes({});
  status.ShowWaiting();  // as the resident check box leaves it
  clock.AdvanceMs(1000);
  const int closesBefore = socket.closes();
  Connect("ntp.example");
  EXPECT_GT(socket.closes(), closesBefore);
  EXPECT_EQ(socket.opens().size(), 2u);
  EXPECT_NE(SentTransmit(), TimestampAt(firstReply.data(), NtpField::kOriginateTimestamp));

  DeliverBytes(firstReply);
  EXPECT_EQ(log.lines().back().text, "無効な応答です。(発信時刻が要求と一致しません)");
  EXPECT_TRUE(setter.calls().empty());
  EXPECT_EQ(end.count(), 1);
}

// The address before the NUL must not be what gets asked.
const std::string kHostWithNul("127.0.0.1\0junk", 14);

struct FailureCase {
  const char* name;
  std::string entry;
  std::function<void(EngineTest&)> arrange;
  std::string host;  // as the message shows it
  int port;
  bool sends = false;  // the datagram was handed to the socket
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class TimeRequestFailureTest : public EngineTest, public ::testing::WithParamInterface<FailureCase> {};

// Before each case a request to "nosuch.example:321" fails at the lookup, so
// that a failure before the destination is taken shows that one.
TEST_P(TimeRequestFailureTest, LogsTheAddressErrorAndSchedulesOnce) {
  const FailureCase& c = GetParam();
  Connect("nosuch.example:321");
  ASSERT_EQ(log.lines().back().text, AddressErrorText("nosuch.example", 321));
  const int endsBefore = end.count();
  const std::size_t sendsBefore = socket.sent().size();
  // The schedule step leaves resident mode's caption; the failure steps replace it.
  end.OnSchedule([this] { status.ShowWaiting(); });
  if (c.arrange) c.arrange(*this);

  Connect(c.entry);

  ASSERT_GE(log.lines().size(), 2u);
  const auto& lines = log.lines();
  EXPECT_EQ(lines[lines.size() - 2].text, ">>接続開始>>");
  EXPECT_EQ(lines.back().text, AddressErrorText(c.host, c.port));
  EXPECT_EQ(lines.back().kind, LogKind::kError);
  EXPECT_EQ(end.count(), endsBefore + 1);
  EXPECT_EQ(view.stateCaption(), "停止中");
  EXPECT_EQ(view.stateColor(), kRed);
  EXPECT_EQ(view.stopCaption(), "接続");
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(replyTimeout.IsArmed());
  EXPECT_EQ(socket.sent().size(), sendsBefore + (c.sends ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TimeRequestFailureTest,
    ::testing::Values(FailureCase{"EmptyPortText", "ntp.example:", nullptr, "nosuch.example", 321},
                      FailureCase{"TwoColonsNameTheHostWhole", "a:b:c", nullptr, "a:b:c", 123},
                      FailureCase{"PortZero", "ntp.example:0", nullptr, "nosuch.example", 321},
                      FailureCase{"PortTooLarge", "ntp.example:70000", nullptr, "nosuch.example", 321},
                      FailureCase{"PortLetters", "ntp.example:abc", nullptr, "nosuch.example", 321},
                      FailureCase{"ServerPortLetters", "ntp.example",
                                  [](EngineTest& t) { t.settings.serverPort = "ntp"; }, "nosuch.example",
                                  321},
                      FailureCase{"Unresolvable", "unknown.example", nullptr, "unknown.example", 123},
                      FailureCase{"EmptyHost", "", nullptr, "", 123},
                      FailureCase{"NulInHost", kHostWithNul, nullptr, kHostWithNul, 123},
                      FailureCase{"OpenFails", "192.0.2.1:1234",
                                  [](EngineTest& t) { t.socket.FailOpen(true); }, "192.0.2.1", 1234},
                      FailureCase{"SendFails", "ntp.example", [](EngineTest& t) { t.socket.FailSend(true); },
                                  "ntp.example", 123, true},
                      FailureCase{"StratumLetters", "ntp.example",
                                  [](EngineTest& t) { t.settings.stratum = "abc"; }, "ntp.example", 123},
                      FailureCase{"StratumTooLarge", "ntp.example",
                                  [](EngineTest& t) { t.settings.stratum = "256"; }, "ntp.example", 123}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The connect action always puts its entry first; only a list emptied
// otherwise reaches the request without a server.
TEST_F(TimeRequestTest, AnEmptyServerListFailsAndShowsThePreviousDestination) {
  Connect("nosuch.example:321");
  ASSERT_EQ(log.lines().back().text, AddressErrorText("nosuch.example", 321));
  ExchangeState state;
  state.remoteHost = "nosuch.example";
  state.remotePort = 321;
  SyncDependencies deps = Dependencies(setter);
  ReplyWait wait(deps, state);
  TimeRequest request(deps, state, wait);
  settings.serverList.clear();
  const int endsBefore = end.count();
  const std::size_t sendsBefore = socket.sent().size();

  EXPECT_EQ(request.SendTimeRequest(), RequestResult::kFailed);

  EXPECT_EQ(log.lines()[log.lines().size() - 2].text, ">>接続開始>>");
  EXPECT_EQ(log.lines().back().text, AddressErrorText("nosuch.example", 321));
  EXPECT_EQ(end.count(), endsBefore + 1);
  EXPECT_EQ(socket.sent().size(), sendsBefore);
  EXPECT_FALSE(replyTimeout.IsArmed());
}

TEST_F(TimeRequestTest, FirstFailureBeforeAnyDestinationShowsNone) {
  Connect("ntp.example:");
  EXPECT_EQ(log.lines().back().text, AddressErrorText("", 0));
  EXPECT_EQ(end.count(), 1);
}

TEST_F(TimeRequestTest, HostWithANulByteIsNeverLookedUp) {
  Connect(kHostWithNul);
  EXPECT_TRUE(resolver.lookups().empty());
  EXPECT_TRUE(socket.opens().empty());
  EXPECT_EQ(log.lines().back().text, AddressErrorText(kHostWithNul, 123));
}

TEST_F(TimeRequestTest, FailedStratumNeverReadsTheClock) {
  settings.stratum = "x";
  Connect("ntp.example");
  EXPECT_EQ(clock.reads(), 0);
  EXPECT_TRUE(socket.sent().empty());
}

}  // namespace
}  // namespace tokeiro::testing
