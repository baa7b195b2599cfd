// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Servers that misbehave, against the real engine and its real socket on
// loopback: silent, answering twice, late, in a flood, from the wrong place,
// not there at all. The servers are scripted step by step; the clock is a fake
// where the exchange only needs timestamps, and no setter ever sets anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chrony/chrony_server.h"
#include "fake_exchange_end.h"
#include "fake_host_resolver.h"
#include "fake_sync_view.h"
#include "fake_timer.h"
#include "fake_utc_clock.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "scripted_time_server.h"
#include "settings/settings_store.h"
#include "sync/engine_on_real_socket.h"
#include "sync/exchange_messages.h"
#include "sync/ntp_packet.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"
#include "watched_transport.h"

namespace tokeiro {
namespace {

using testing::kLoopbackIp;
using testing::QueuedBytes;
using testing::ReceivedRequest;
using testing::ReplyTo;
using testing::RunEventsUntil;
using testing::ScriptedTimeServer;

constexpr std::int64_t kTicksPerSecond = 10000000;  // 100-ns ticks
constexpr int kEventLimitMs = 10000;                // for what takes milliseconds on an idle machine

// Waits without running the event loop, so the engine cannot read meanwhile.
bool WaitWithoutEvents(const std::function<bool()>& done, int limitMs = kEventLimitMs) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fakes in place of the reply wait, the resolver and the clock.
struct FaultFakes {
  testing::FakeTimer fakeWait;
  testing::FakeHostResolver fakeResolver;
  testing::FakeUtcClock fakeClock;
};

// The engine on the real socket, every other part faked; reply wait and clock
// chosen by the test.
class EngineRig : public FaultFakes, public testing::EngineOnRealSocket {
 public:
  explicit EngineRig(Timer* replyTimeout = nullptr, UtcClock* clock = nullptr)
      : EngineOnRealSocket(std::string(),
                           Parts{.replyTimeout = replyTimeout != nullptr ? replyTimeout : &fakeWait,
                                 .resolver = &fakeResolver,
                                 .clock = clock != nullptr ? clock : &fakeClock,
                                 .nts = {}}) {
    settings.serverList.clear();
    // As the schedule step leaves the labels after an exchange.
    end.OnSchedule([this] { status.ShowWaiting(); });
  }

  // The connect label clicked with `entry` in the server box.
  void Connect(const std::string& entry) {
    view.SetServerEditText(entry);
    engine->ConnectAction();
  }
  void Click() { engine->ConnectAction(); }
  bool WaitForEnds(int count) {
    return RunEventsUntil([&] { return end.count() >= count; }, kEventLimitMs);
  }
  // The log's lines from line `first` (0-based) on.
  std::vector<std::string> LinesFrom(std::size_t first) const {
    const std::vector<std::string> lines = log.TextLines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end()};
  }
  std::size_t LineCount() const { return log.TextLines().size(); }
  std::vector<std::int64_t> Corrections() const {
    std::vector<std::int64_t> ticks;
    for (const auto& call : recorder.calls()) ticks.push_back(call.correctionTicks);
    return ticks;
  }
};

// The lines of one reply evaluated from `server` with the fake clock: no
// round trip, the offset exactly as the server gave it.
std::vector<std::string> EvaluatedLines(const ScriptedTimeServer& server, const char* correction) {
  return {"受信ﾊﾟｹｯﾄ数48byte " + server.Entry(), "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=2 Poll=0 精度=-20",
          "応答時間=0秒 (OK)", correction};
}

std::vector<std::string> ErrorLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find(kCrLf); end != std::string::npos; end = text.find(kCrLf, start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

class ServerFaultTest : public ::testing::Test {
 protected:
  explicit ServerFaultTest(bool realWait = false) : rig_(realWait ? &realWait_ : nullptr) {}
  void SetUp() override { ASSERT_TRUE(server_.bound()); }

  // Sends a request to server_ and takes it there. Each request a second
  // later than the last, so that their transmit timestamps differ.
  std::optional<ReceivedRequest> Request() {
    rig_.fakeClock.AdvanceMs(1000);
    rig_.Connect(server_.Entry());
    return server_.NextRequest();
  }
  // One whole exchange that server_ answers with offsetSec (s); its log lines.
  std::vector<std::string> AnsweredExchange(double offsetSec) {
    const std::size_t first = rig_.LineCount();
    const int ends = rig_.end.count();
    const std::optional<ReceivedRequest> request = Request();
    if (!request) return {"no request reached the server"};
    if (!server_.SendTo(*request, ReplyTo(*request, offsetSec))) return {"the answer was not sent"};
    if (!rig_.WaitForEnds(ends + 1)) return {"the exchange did not end"};
    return rig_.LinesFrom(first);
  }
  std::vector<std::string> Evaluated(const char* correction) const {
    return Joined({kConnectStartLine}, EvaluatedLines(server_, correction));
  }
  std::vector<std::string> TimedOut() const {
    return Joined(
        {kConnectStartLine},
        ErrorLines(TimeoutText(Endpoint::FromIpv4(server_.address()).AddressText(), server_.port())));
  }

 private:
  bool appReady_ = (testing::TestApplication(), true);

 protected:
  ScriptedTimeServer server_;
  QtTimer realWait_{QtTimer::Shots::kSingle};
  EngineRig rig_;
};

const char* const kTwoSecondsSet = "[2.00秒]遅れています (OK)";
const char* const kThreeSecondsSet = "[3.00秒]遅れています (OK)";
const std::vector<std::int64_t> kTwoThenThreeSeconds = {2 * kTicksPerSecond, 3 * kTicksPerSecond};

// The reply wait on a real timer: the engine's own minimum of 5 s, once.
class ServerFaultRealWaitTest : public ServerFaultTest {
 protected:
  ServerFaultRealWaitTest() : ServerFaultTest(true) {}
};

TEST_F(ServerFaultRealWaitTest, ASilentServerEndsTheExchangeOnceWhenTheWaitRunsOut) {
  const std::optional<ReceivedRequest> request = Request();
  ASSERT_TRUE(request);
  // Bounded well beyond the wait.
  ASSERT_TRUE(RunEventsUntil([&] { return rig_.end.count() > 0; }, 30000));
  EXPECT_EQ(rig_.LinesFrom(0), TimedOut());
  EXPECT_EQ(rig_.view.stopCaption(), kConnectCaption);
  EXPECT_FALSE(rig_.udp.IsOpen());
  EXPECT_FALSE(realWait_.IsArmed());

  // The answer comes after all; the next exchange shows that it was never read.
  ASSERT_TRUE(server_.SendTo(*request, ReplyTo(*request, 30)));
  EXPECT_EQ(AnsweredExchange(2), Evaluated(kTwoSecondsSet));
  EXPECT_EQ(rig_.end.count(), 2);
  EXPECT_EQ(rig_.Corrections(), std::vector<std::int64_t>{2 * kTicksPerSecond});
  EXPECT_EQ(rig_.socket.arrivals().size(), 1u);
}

TEST_F(ServerFaultTest, AnAnswerWaitingInTheSocketWhenTheWaitRunsOutIsNeverRead) {
  const std::optional<ReceivedRequest> request = Request();
  ASSERT_TRUE(request);
  const std::uint16_t localPort = rig_.udp.LocalPort();
  ASSERT_TRUE(server_.SendTo(*request, ReplyTo(*request, 30)));
  ASSERT_TRUE(WaitWithoutEvents([&] { return QueuedBytes(localPort) > 0; }));
  ASSERT_TRUE(rig_.fakeWait.Fire());
  // The socket would announce the waiting answer at the first look.
  testing::DrainEvents();
  EXPECT_TRUE(rig_.socket.arrivals().empty());
  EXPECT_EQ(rig_.LinesFrom(0), TimedOut());
  EXPECT_EQ(rig_.end.count(), 1);

  EXPECT_EQ(AnsweredExchange(2), Evaluated(kTwoSecondsSet));
  EXPECT_EQ(rig_.end.count(), 2);
  EXPECT_EQ(rig_.Corrections(), std::vector<std::int64_t>{2 * kTicksPerSecond});
  EXPECT_EQ(rig_.socket.arrivals().size(), 1u);
}

TEST_F(ServerFaultTest, OnlyTheFirstOfTwoAnswersIsEvaluated) {
  const std::optional<ReceivedRequest> request = Request();
  ASSERT_TRUE(request);
  ASSERT_TRUE(server_.SendTo(*request, ReplyTo(*request, 2)));
  ASSERT_TRUE(server_.SendTo(*request, ReplyTo(*request, 40)));
  ASSERT_TRUE(rig_.WaitForEnds(1));
  EXPECT_EQ(rig_.LinesFrom(0), Evaluated(kTwoSecondsSet));
  EXPECT_FALSE(rig_.fakeWait.IsArmed());

  // Were the second answer still about, the next exchange would meet it.
  EXPECT_EQ(AnsweredExchange(3), Evaluated(kThreeSecondsSet));
  EXPECT_EQ(rig_.end.count(), 2);
  EXPECT_EQ(rig_.Corrections(), kTwoThenThreeSeconds);
  EXPECT_EQ(rig_.socket.arrivals().size(), 2u);
}

TEST_F(ServerFaultTest, AFloodOfAnswersIsEvaluatedOnceAndNoneReachesTheNextExchange) {
  constexpr int kFlood = 10000;
  const std::optional<ReceivedRequest> request = Request();
  ASSERT_TRUE(request);
  const std::vector<std::uint8_t> answer = ReplyTo(*request, 2);
  std::atomic<int> sent{0};
  // The engine reads while the flood is still coming in.
  std::thread flood([&] {
    for (int i = 0; i < kFlood; ++i) {
      if (server_.SendTo(*request, answer)) ++sent;
    }
  });
  const bool ended = rig_.WaitForEnds(1);
  flood.join();
  ASSERT_TRUE(ended);
  EXPECT_EQ(sent.load(), kFlood);
  EXPECT_EQ(rig_.LinesFrom(0), Evaluated(kTwoSecondsSet));
  EXPECT_FALSE(rig_.fakeWait.IsArmed());

  EXPECT_EQ(AnsweredExchange(3), Evaluated(kThreeSecondsSet));
  EXPECT_EQ(rig_.end.count(), 2);
  EXPECT_EQ(rig_.Corrections(), kTwoThenThreeSeconds);
  EXPECT_EQ(rig_.socket.arrivals().size(), 2u);
}

// How the first exchange ended before the second request went out.
enum class FirstEnd { kTimedOut, kCancelled };

class LateAnswerFaultTest : public ServerFaultTest, public ::testing::WithParamInterface<FirstEnd> {
 protected:
  // Ends the pending exchange as the parameter says and checks what it wrote.
  void EndFirstExchange() {
    if (GetParam() == FirstEnd::kTimedOut) {
      ASSERT_TRUE(rig_.fakeWait.Fire());
      EXPECT_EQ(rig_.LinesFrom(0), TimedOut());
      EXPECT_EQ(rig_.end.count(), 1);
    } else {
      rig_.Click();  // the connect label reads 切断 while a request is pending
      EXPECT_EQ(rig_.LinesFrom(0), std::vector<std::string>{kConnectStartLine});
      EXPECT_EQ(rig_.end.count(), 0);
    }
    EXPECT_FALSE(rig_.udp.IsOpen());
  }
};

TEST_P(LateAnswerFaultTest, TheFirstRequestsLateAnswerIsNotEvaluatedTheSecondsIs) {
  const std::optional<ReceivedRequest> first = Request();
  ASSERT_TRUE(first);
  EndFirstExchange();
  const std::size_t secondLines = rig_.LineCount();
  const int ends = rig_.end.count();
  const std::optional<ReceivedRequest> second = Request();
  ASSERT_TRUE(second);
  // The next test covers an old answer that meets the new socket.
  if (second->clientPort == first->clientPort) GTEST_SKIP() << "the kernel gave both requests one port";

  ASSERT_TRUE(server_.SendTo(*first, ReplyTo(*first, 40)));
  ASSERT_TRUE(server_.SendTo(*second, ReplyTo(*second, 3)));
  ASSERT_TRUE(rig_.WaitForEnds(ends + 1));
  EXPECT_EQ(rig_.LinesFrom(secondLines), Evaluated(kThreeSecondsSet));
  EXPECT_EQ(rig_.end.count(), ends + 1);
  EXPECT_EQ(rig_.Corrections(), std::vector<std::int64_t>{3 * kTicksPerSecond});
  EXPECT_EQ(rig_.socket.arrivals().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FirstExchange, LateAnswerFaultTest,
                         ::testing::Values(FirstEnd::kTimedOut, FirstEnd::kCancelled),
                         [](const ::testing::TestParamInfo<FirstEnd>& info) {
                           return std::string(info.param == FirstEnd::kTimedOut ? "TimedOut" : "Cancelled");
                         });

TEST_F(ServerFaultTest, AnOldRequestsAnswerThatMeetsTheNewSocketIsRefusedAndSetsNothing) {
  const std::optional<ReceivedRequest> first = Request();
  ASSERT_TRUE(first);
  ASSERT_TRUE(rig_.fakeWait.Fire());
  const std::size_t secondLines = rig_.LineCount();
  const std::optional<ReceivedRequest> second = Request();
  ASSERT_TRUE(second);
  ReceivedRequest misdirected = *first;
  misdirected.clientPort = second->clientPort;
  ASSERT_TRUE(server_.SendTo(misdirected, ReplyTo(*first, 40)));
  ASSERT_TRUE(rig_.WaitForEnds(2));
  EXPECT_EQ(rig_.LinesFrom(secondLines),
            (std::vector<std::string>{kConnectStartLine, "受信ﾊﾟｹｯﾄ数48byte " + server_.Entry(),
                                      "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=2 Poll=0 精度=-20",
                                      "無効な応答です。(発信時刻が要求と一致しません)"}));
  EXPECT_TRUE(rig_.recorder.calls().empty());
  EXPECT_EQ(rig_.end.count(), 2);
}

struct WrongSource {
  const char* name;
  Ipv4Address address;
  bool serversPort;  // the same port number as the server's, else a free one
};

void PrintTo(const WrongSource& source, std::ostream* out) { *out << source.name; }

class WrongSourceFaultTest : public ServerFaultTest, public ::testing::WithParamInterface<WrongSource> {};

TEST_P(WrongSourceFaultTest, AnAnswerFromAnotherSourceIsNeverDeliveredAndTheWaitRunsOut) {
  ScriptedTimeServer stranger(GetParam().address, GetParam().serversPort ? server_.port() : 0);
  ASSERT_TRUE(stranger.bound());
  const std::optional<ReceivedRequest> request = Request();
  ASSERT_TRUE(request);
  ASSERT_TRUE(stranger.SendTo(*request, ReplyTo(*request, 40)));
  // Then a datagram from the server itself: it shows that the stranger's had
  // its chance, and it is too short to be an answer, so the wait goes on.
  ASSERT_TRUE(server_.SendTo(*request, {0x24, 0x00}));
  ASSERT_TRUE(RunEventsUntil([&] { return !rig_.socket.arrivals().empty(); }, kEventLimitMs));
  testing::DrainEvents();
  ASSERT_EQ(rig_.socket.arrivals().size(), 1u);
  const Arrival& arrival = rig_.socket.arrivals()[0];
  EXPECT_EQ(arrival.sender.ipv4(), server_.address());
  EXPECT_EQ(arrival.sender.port, server_.port());
  EXPECT_EQ(arrival.bytes.size(), 2u);
  EXPECT_EQ(rig_.end.count(), 0);

  ASSERT_TRUE(rig_.fakeWait.Fire());
  EXPECT_EQ(rig_.LinesFrom(0), TimedOut());
  EXPECT_EQ(rig_.end.count(), 1);
  EXPECT_TRUE(rig_.recorder.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Stranger, WrongSourceFaultTest,
                         ::testing::Values(WrongSource{"AnotherPort", kLoopbackIp, false},
                                           WrongSource{"AnotherAddressSamePort", 0x7F000002, true},
                                           WrongSource{"AnotherAddressAndPort", 0x7F000002, false}),
                         [](const ::testing::TestParamInfo<WrongSource>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ServerFaultTest, AClosedPortGivesThePortErrorOnce) {
  const std::uint16_t closed = testing::FreeLoopbackUdpPort();
  ASSERT_NE(closed, 0);
  rig_.Connect("127.0.0.1:" + std::to_string(closed));
  ASSERT_TRUE(rig_.WaitForEnds(1));
  testing::DrainEvents();
  EXPECT_EQ(rig_.LinesFrom(0), Joined({kConnectStartLine}, ErrorLines(PortErrorText("127.0.0.1", closed))));
  EXPECT_EQ(rig_.end.count(), 1);
  EXPECT_FALSE(rig_.fakeWait.IsArmed());
  EXPECT_FALSE(rig_.udp.IsOpen());
  EXPECT_TRUE(rig_.recorder.calls().empty());
}

struct UnknownName {
  const char* entry;
  const char* host;
  int port;  // shown in the message
};

void PrintTo(const UnknownName& name, std::ostream* out) { *out << name.entry; }

class UnknownNameFaultTest : public ServerFaultTest, public ::testing::WithParamInterface<UnknownName> {};

TEST_P(UnknownNameFaultTest, ANameThatDoesNotResolveGivesTheAddressErrorOnce) {
  const UnknownName name = GetParam();
  rig_.Connect(name.entry);
  EXPECT_EQ(rig_.LinesFrom(0),
            Joined({kConnectStartLine}, ErrorLines(AddressErrorText(name.host, name.port))));
  EXPECT_EQ(rig_.end.count(), 1);
  EXPECT_EQ(rig_.fakeResolver.lookups(), std::vector<std::string>{name.host});
  EXPECT_TRUE(rig_.socket.sent().empty());
  EXPECT_FALSE(rig_.udp.IsOpen());
  EXPECT_FALSE(rig_.fakeWait.IsArmed());
  EXPECT_EQ(rig_.view.stopCaption(), kConnectCaption);
  testing::DrainEvents();
  EXPECT_EQ(rig_.end.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Resolver, UnknownNameFaultTest,
                         ::testing::Values(UnknownName{"time.unknown.invalid", "time.unknown.invalid", 123},
                                           UnknownName{"time.unknown.invalid:4123", "time.unknown.invalid",
                                                       4123},
                                           UnknownName{"127.0.0.256:123", "127.0.0.256", 123}));

// chronyd itself, 2.5 s ahead.
class ChronyServerFaultTest : public testing::ChronyServerTest {
 protected:
  std::string ServerShift() const override { return "+2.5"; }

  std::unique_ptr<UtcClock> systemClock_ = MakeSystemUtcClock();
  EngineRig rig_{nullptr, systemClock_.get()};
};

TEST_F(ChronyServerFaultTest, AnAnswerLeftInACancelledRequestsSocketNeverReachesTheNextRequest) {
  const std::string entry = "127.0.0.1:" + std::to_string(server_.port());
  rig_.Connect(entry);
  const std::uint16_t firstPort = rig_.udp.LocalPort();
  // chronyd's answer waits in the first socket, unread.
  ASSERT_TRUE(WaitWithoutEvents([&] { return QueuedBytes(firstPort) > 0; }));
  rig_.Click();
  EXPECT_FALSE(rig_.udp.IsOpen());
  testing::DrainEvents();  // the socket would announce the waiting answer at the first look
  EXPECT_TRUE(rig_.socket.arrivals().empty());
  rig_.Connect(entry);
  ASSERT_TRUE(rig_.WaitForEnds(1));
  testing::DrainEvents();

  ASSERT_EQ(rig_.socket.sent().size(), 2u);
  ASSERT_EQ(rig_.socket.arrivals().size(), 1u);
  const Arrival& arrival = rig_.socket.arrivals()[0];
  ASSERT_GE(arrival.bytes.size(), kNtpPacketSize);
  EXPECT_EQ(TimestampAt(arrival.bytes.data(), NtpField::kOriginateTimestamp),
            TimestampAt(rig_.socket.sent()[1].data(), NtpField::kTransmitTimestamp));
  const std::vector<std::string> lines = rig_.LinesFrom(0);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], kConnectStartLine);
  EXPECT_EQ(lines[1], kConnectStartLine);
  EXPECT_EQ(lines[2], "受信ﾊﾟｹｯﾄ数48byte " + entry);
  EXPECT_EQ(lines[3].rfind("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=8 ", 0), 0u);
  EXPECT_NE(lines[5].find("遅れています (OK)"), std::string::npos);
  EXPECT_EQ(rig_.end.count(), 1);
  ASSERT_EQ(rig_.recorder.calls().size(), 1u);
  // Near the shift; the end-to-end tests hold the accuracy to account.
  EXPECT_NEAR(static_cast<double>(rig_.recorder.calls()[0].correctionTicks), 2.5 * kTicksPerSecond,
              0.25 * kTicksPerSecond);
}

}  // namespace
}  // namespace tokeiro
