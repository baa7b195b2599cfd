// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mock_timedated.h"
#include "platform/clock_setter.h"
#include "platform/qt/timedated_clock_setter.h"
#include "platform/qt/timedated_time_service.h"
#include "qt_event_loop.h"

namespace tokeiro {
namespace {

using testing::MockTimedated;
using testing::RunEventsUntil;

constexpr const char* kRefused = "認証が拒否されました。";
constexpr const char* kAutomaticSync =
    "自動時刻同期が有効です。デスクトップの自動時刻設定を無効にしてください。";
constexpr const char* kNoService = "時刻設定サービスがありません。";

constexpr SYSTEMTIME kAnyTime{2024, 5, 3, 17, 12, 30, 45, 250};

// One request, answered later through the event loop.
struct Answer {
  std::optional<ClockSetResult> result;
  bool answeredDuringRequest = false;
};

Answer Ask(TimedatedClockSetter& setter, std::int64_t correctionTicks) {
  auto answer = std::make_shared<Answer>();
  bool requesting = true;
  setter.Request(kAnyTime, correctionTicks, [answer, &requesting](const ClockSetResult& result) {
    answer->result = result;
    answer->answeredDuringRequest = requesting;
  });
  requesting = false;
  RunEventsUntil([&] { return answer->result.has_value(); });
  return *answer;
}

class TimedatedSetterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mock_.Start()) << mock_.error(); }

  MockTimedated mock_;
};

TEST_F(TimedatedSetterTest, SendsTheCorrectionAsOneRelativeInteractiveStepInMicroseconds) {
  struct Case {
    std::int64_t ticks;  // 100 ns, positive = later
    const char* call;
  };
  const Case cases[] = {
      {32'500'000, "SetTime 3250000 True True"},  // +3.25 s
      {-15'000'000, "SetTime -1500000 True True"},
      {25, "SetTime 3 True True"},  // 2.5 µs rounds away from zero
      {-15, "SetTime -2 True True"},
      {4, "SetTime 0 True True"},
      {-1'234'567'891, "SetTime -123456789 True True"},
  };
  TimedatedClockSetter setter(mock_.Connect());
  for (const Case& c : cases) {
    const std::size_t before = mock_.SetTimeCalls().size();
    const Answer answer = Ask(setter, c.ticks);
    ASSERT_TRUE(answer.result.has_value()) << c.ticks;
    EXPECT_TRUE(answer.result->accepted) << c.ticks << ": " << answer.result->reason;
    EXPECT_FALSE(answer.answeredDuringRequest) << "the answer must not block the caller";
    const std::vector<std::string> calls = mock_.SetTimeCalls();
    ASSERT_EQ(calls.size(), before + 1) << c.ticks;
    EXPECT_EQ(calls.back(), c.call);
  }
}

TEST_F(TimedatedSetterTest, EachErrorGivesItsReason) {
  struct Case {
    const char* name;
    const char* message;
    std::string reason;
    bool unreachable = false;  // timedated itself never saw the call
  };
  const Case cases[] = {
      {"org.freedesktop.DBus.Error.AccessDenied", "Access denied", kRefused},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "Interactive authentication required.",
       kRefused},
      {"org.freedesktop.PolicyKit1.Error.Cancelled", "Authentication dialog was dismissed", kRefused},
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", "Automatic time synchronization is enabled",
       kAutomaticSync},
      {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable", kNoService, true},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", "Could not get owner of name", kNoService, true},
      {"org.freedesktop.DBus.Error.Spawn.ChildExited", "Launch helper exited with unknown return code 1",
       kNoService, true},
      {"org.freedesktop.systemd1.UnitMasked", "Unit systemd-timedated.service is masked.", kNoService, true},
      {"org.freedesktop.DBus.Error.Failed", "Failed to set time: Invalid argument",
       "Failed to set time: Invalid argument"},
      {"org.example.Error.Japanese", "時刻が範囲外です", "時刻が範囲外です"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mock_.FailSetTime(c.name, c.message)) << mock_.error();
    TimedatedClockSetter setter(mock_.Connect());
    const Answer answer = Ask(setter, 10'000'000);
    ASSERT_TRUE(answer.result.has_value()) << c.name;
    EXPECT_FALSE(answer.result->accepted) << c.name;
    EXPECT_EQ(answer.result->reason, c.reason) << c.name;
    EXPECT_EQ(answer.result->serviceUnreachable, c.unreachable) << c.name;
  }
}

TEST_F(TimedatedSetterTest, AfterARefusalLaterRequestsNoLongerAskForAPassword) {
  TimedatedClockSetter setter(mock_.Connect());
  ASSERT_TRUE(mock_.FailSetTime("org.freedesktop.DBus.Error.AccessDenied", "Access denied"));
  EXPECT_EQ(Ask(setter, 20'000'000).result->reason, kRefused);

  ASSERT_TRUE(mock_.ReplaceSetTime(""));  // authorised now
  EXPECT_TRUE(Ask(setter, 30'000'000).result->accepted);
  EXPECT_TRUE(Ask(setter, 40'000'000).result->accepted);
  const std::vector<std::string> expected = {"SetTime 2000000 True True", "SetTime 3000000 True False",
                                             "SetTime 4000000 True False"};
  EXPECT_EQ(mock_.SetTimeCalls(), expected);
}

TEST_F(TimedatedSetterTest, OtherRefusalsKeepAskingForAPassword) {
  TimedatedClockSetter setter(mock_.Connect());
  ASSERT_TRUE(mock_.FailSetTime("org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                                "Automatic time synchronization is enabled"));
  EXPECT_EQ(Ask(setter, 20'000'000).result->reason, kAutomaticSync);
  ASSERT_TRUE(mock_.FailSetTime("org.freedesktop.DBus.Error.Failed", "Failed to set time"));
  EXPECT_FALSE(Ask(setter, 20'000'000).result->accepted);
  ASSERT_TRUE(mock_.ReplaceSetTime(""));
  EXPECT_TRUE(Ask(setter, 20'000'000).result->accepted);
  // The last word is polkit's interactive flag.
  const std::vector<std::string> expected(3, "SetTime 2000000 True True");
  EXPECT_EQ(mock_.SetTimeCalls(), expected);
}

TEST_F(TimedatedSetterTest, ACancelledOrDestroyedRequestNeverAnswers) {
  const QDBusConnection bus = mock_.Connect();
  int abandonedAnswers = 0;
  TimedatedClockSetter setter(bus);
  setter.Request(kAnyTime, 10'000'000, [&](const ClockSetResult&) { ++abandonedAnswers; });
  setter.CancelPending();
  {
    TimedatedClockSetter closing(bus);
    closing.Request(kAnyTime, 20'000'000, [&](const ClockSetResult&) { ++abandonedAnswers; });
  }
  // Replies come in order on one connection: once this one is in, the two
  // above have been received and dropped.
  TimedatedClockSetter probe(bus);
  EXPECT_TRUE(Ask(probe, 30'000'000).result->accepted);
  EXPECT_EQ(abandonedAnswers, 0);
  EXPECT_EQ(mock_.SetTimeCalls().size(), 3u);
}

TEST(TimedatedSetterWithoutServiceTest, NoTimedatedOrNoBusMeansNoService) {
  MockTimedated bus;
  ASSERT_TRUE(bus.Start(MockTimedated::Service::kNone)) << bus.error();
  TimedatedClockSetter onEmptyBus(bus.Connect());
  const Answer empty = Ask(onEmptyBus, 10'000'000);
  ASSERT_TRUE(empty.result.has_value());
  EXPECT_FALSE(empty.result->accepted);
  EXPECT_EQ(empty.result->reason, kNoService);
  EXPECT_TRUE(empty.result->serviceUnreachable);

  TimedatedClockSetter withoutBus(QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/tokeiro/sys.sock"), QStringLiteral("tokeiro-no-bus")));
  const Answer none = Ask(withoutBus, 10'000'000);
  ASSERT_TRUE(none.result.has_value());
  EXPECT_FALSE(none.result->accepted);
  EXPECT_EQ(none.result->reason, kNoService);
  EXPECT_TRUE(none.result->serviceUnreachable);
}

TEST(TimedatedTimeServiceTest, ReportsAutomaticSynchronisationOnlyWhenTimedatedSaysNtpIsOn) {
  struct Case {
    MockTimedated::Service service;
    const char* parameters;
    bool active;
  };
  const Case cases[] = {
      {MockTimedated::Service::kTimedated, R"({"NTP": true})", true},
      {MockTimedated::Service::kTimedated, R"({"NTP": false})", false},
      {MockTimedated::Service::kNone, "", false},
  };
  for (const Case& c : cases) {
    MockTimedated bus;
    ASSERT_TRUE(bus.Start(c.service, c.parameters)) << bus.error();
    TimedatedTimeServiceStatus status(bus.Connect());
    EXPECT_EQ(status.AutomaticSyncActive(), c.active) << c.parameters;
  }
  TimedatedTimeServiceStatus withoutBus(QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/tokeiro/sys.sock"), QStringLiteral("tokeiro-no-bus-status")));
  EXPECT_FALSE(withoutBus.AutomaticSyncActive());
}

}  // namespace
}  // namespace tokeiro

int main(int argc, char** argv) {
  // No test may reach the machine's system bus, not even before its mock is up.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tokeiro/sys.sock", 1);
  tokeiro::testing::TestApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
