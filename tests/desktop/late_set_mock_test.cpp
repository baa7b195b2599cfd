// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// timedated's mock holds SetTime's answer, as polkit does while the user is at
// the password prompt: one call at a time reaches it, and an answer that comes
// after its exchange was left is logged. And the reason an ordinary user reads
// when the service could not be asked at all.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "mock_timedated.h"
#include "platform/fallback_clock_setter.h"
#include "platform/qt/timedated_clock_setter.h"
#include "qt_event_loop.h"
#include "recording_clock_setter.h"
#include "sync/late_set_messages.h"

namespace tokeiro {
namespace {

using testing::MockTimedated;
using testing::RecordingClockSetter;
using testing::RunEventsUntil;

constexpr const char* kHoldSetTime = R"({"HoldSetTime": true})";
constexpr const char* kPrivilegeRefusal = "管理者権限が必要です。";
constexpr SYSTEMTIME kAnyTime{2024, 5, 3, 17, 12, 30, 45, 250};

TEST(TimedatedOneCallAtATimeTest, ARequestWhileOneIsUnansweredIsRefusedUnsentEvenAfterACancel) {
  MockTimedated mock;
  ASSERT_TRUE(mock.Start(MockTimedated::Service::kTimedated, kHoldSetTime)) << mock.error();
  TimedatedClockSetter setter(mock.Connect());
  int firstAnswers = 0;
  setter.Request(kAnyTime, 10'000'000, [&](const ClockSetResult&) { ++firstAnswers; });
  ASSERT_TRUE(RunEventsUntil([&] { return mock.HeldSetTimeCalls() == 1; })) << mock.error();

  const auto askAgain = [&] {
    std::optional<ClockSetResult> answer;
    setter.Request(kAnyTime, 20'000'000, [&](const ClockSetResult& result) { answer = result; });
    return answer;  // only an answer given during Request
  };
  const std::optional<ClockSetResult> second = askAgain();
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->accepted);
  EXPECT_EQ(second->reason, kEarlierSetOutstandingReason);

  // The first call's answer is dropped, but timedated may still carry it out.
  setter.CancelPending();
  const std::optional<ClockSetResult> third = askAgain();
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->reason, kEarlierSetOutstandingReason);
  EXPECT_EQ(mock.SetTimeCalls(), std::vector<std::string>{"SetTime 1000000 True True"});

  ASSERT_TRUE(mock.ReleaseSetTime()) << mock.error();
  ASSERT_TRUE(RunEventsUntil([&] { return !setter.awaitingAnswer(); }));
  EXPECT_EQ(firstAnswers, 0);
  std::optional<ClockSetResult> fourth;
  setter.Request(kAnyTime, 40'000'000, [&](const ClockSetResult& result) { fourth = result; });
  EXPECT_FALSE(fourth.has_value()) << "sent, since the first call is answered";
  ASSERT_TRUE(RunEventsUntil([&] { return mock.HeldSetTimeCalls() == 1; })) << mock.error();
  ASSERT_TRUE(mock.ReleaseSetTime());
  ASSERT_TRUE(RunEventsUntil([&] { return fourth.has_value(); }));
  EXPECT_TRUE(fourth->accepted);
  const std::vector<std::string> calls = {"SetTime 1000000 True True", "SetTime 4000000 True True"};
  EXPECT_EQ(mock.SetTimeCalls(), calls);
}

// A whole exchange as an ordinary user runs it: clock_settime is refused for
// lack of privilege (a fake answers so), and timedated's mock takes over.
class MockSyncTest : public testing::EngineTest {
 protected:
  void Use(const QDBusConnection& bus) {
    clockSettime_.AnswerWith({false, kPrivilegeRefusal, true});
    engine.reset();
    fallback_.reset();
    timedated_ = std::make_unique<TimedatedClockSetter>(bus);
    fallback_ = std::make_unique<FallbackClockSetter>(clockSettime_, *timedated_);
    engine = MakeEngine(*fallback_);
  }
  void TearDown() override { engine.reset(); }  // it holds the setters

  void ConnectAgain() {
    status.ShowStopped();
    Connect("ntp.example");
  }

  MockTimedated mock_;
  RecordingClockSetter clockSettime_;
  std::unique_ptr<TimedatedClockSetter> timedated_;
  std::unique_ptr<FallbackClockSetter> fallback_;
};

class LateSetThroughTimedatedTest : public MockSyncTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mock_.Start(MockTimedated::Service::kTimedated, kHoldSetTime)) << mock_.error();
    Use(mock_.Connect());
    ConnectAgain();
    DeliverReply();  // 1.25 s behind: a step of +1.25 s goes to timedated and waits there
    ASSERT_TRUE(RunEventsUntil([&] { return mock_.HeldSetTimeCalls() == 1; })) << mock_.error();
    ASSERT_EQ(view.stopCaption(), "切断");
    engine->ConnectAction();  // 切断
    ASSERT_EQ(view.stateCaption(), "停止中");
    ASSERT_EQ(view.stopCaption(), "接続");
    linesAfterLeaving_ = log.lines().size();
  }

  std::vector<std::string> LinesAfterLeaving() const {
    std::vector<std::string> lines;
    for (std::size_t i = linesAfterLeaving_; i < log.lines().size(); ++i)
      lines.push_back(log.lines()[i].text);
    return lines;
  }

  std::size_t linesAfterLeaving_ = 0;
};

TEST_F(LateSetThroughTimedatedTest, AnAcceptedLateSetIsLoggedWithItsStepAndNoSecondStepIsSent) {
  ConnectAgain();
  DeliverReply();  // timedated still holds the first step
  const std::vector<std::string> lines = log.TextLines();
  EXPECT_EQ(lines[lines.size() - 2], "[1.25秒]遅れています (時刻を設定できません)");
  EXPECT_EQ(lines.back(), "理由: 前回の時刻設定の応答を待っています。");
  EXPECT_EQ(end.count(), 1);
  const std::size_t linesBeforeAnswer = log.lines().size();

  ASSERT_TRUE(mock_.ReleaseSetTime()) << mock_.error();
  ASSERT_TRUE(RunEventsUntil([&] { return log.lines().size() > linesBeforeAnswer; }));
  EXPECT_EQ(log.lines().back().text, "中断した接続の時刻設定が完了しました。\r\n時刻を1.25秒進めました。");
  EXPECT_EQ(log.lines().back().kind, LogKind::kNotice);
  EXPECT_EQ(log.lines().size(), linesBeforeAnswer + 1);
  EXPECT_EQ(end.count(), 1);

  ASSERT_EQ(clockSettime_.calls().size(), 1u) << "the second exchange asked no setter at all";
  const std::vector<std::string> one = {
      "SetTime " + std::to_string(MicrosecondsFromTicks(clockSettime_.calls()[0].correctionTicks)) +
      " True True"};
  EXPECT_EQ(mock_.SetTimeCalls(), one);
  EXPECT_NEAR(static_cast<double>(clockSettime_.calls()[0].correctionTicks), 12'500'000.0, 10.0);  // 100 ns
}

TEST_F(LateSetThroughTimedatedTest, ARefusedLateSetSaysTheClockIsUnchanged) {
  ASSERT_TRUE(mock_.ReleaseSetTime("org.freedesktop.DBus.Error.AccessDenied", "Access denied"))
      << mock_.error();
  ASSERT_TRUE(RunEventsUntil([&] { return log.lines().size() == linesAfterLeaving_ + 2; }));
  const std::vector<std::string> expected = {kLateSetRefusedText, "理由: 認証が拒否されました。"};
  EXPECT_EQ(LinesAfterLeaving(), expected);
  EXPECT_EQ(log.lines().back().kind, LogKind::kError);
  EXPECT_EQ(end.count(), 0);
  EXPECT_EQ(view.stateCaption(), "停止中");
  EXPECT_EQ(view.stopCaption(), "接続");
  EXPECT_EQ(mock_.SetTimeCalls().size(), 1u);
}

class ReasonOfAnOrdinaryUserTest : public MockSyncTest {};

TEST_F(ReasonOfAnOrdinaryUserTest, ThePrivilegeWhereTheServiceCouldNotBeAskedElseTheServicesOwnText) {
  struct Case {
    const char* name;
    std::optional<MockTimedated::Service> service;  // none: no bus at all
    const char* errorName;                          // SetTime's answer; "" accepts
    const char* errorMessage;
    const char* reasonLine;
  };
  const Case cases[] = {
      {"nobody owns timedated's name", MockTimedated::Service::kNone, "", "", "理由: 管理者権限が必要です。"},
      {"no system bus", std::nullopt, "", "", "理由: 管理者権限が必要です。"},
      {"polkit refused", MockTimedated::Service::kTimedated, "org.freedesktop.DBus.Error.AccessDenied",
       "Access denied", "理由: 認証が拒否されました。"},
      {"automatic synchronisation", MockTimedated::Service::kTimedated,
       "org.freedesktop.timedate1.AutomaticTimeSyncEnabled", "Automatic time synchronization is enabled",
       "理由: 自動時刻同期が有効です。デスクトップの自動時刻設定を無効にしてください。"},
  };
  for (const Case& c : cases) {
    if (c.service) {
      ASSERT_TRUE(mock_.Start(*c.service)) << c.name << ": " << mock_.error();
      if (*c.errorName != '\0') {
        ASSERT_TRUE(mock_.FailSetTime(c.errorName, c.errorMessage)) << mock_.error();
      }
      Use(mock_.Connect());
    } else {
      mock_.Stop();
      Use(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tokeiro/sys.sock"),
                                        QStringLiteral("tokeiro-no-bus-reason")));
    }
    const int endsBefore = end.count();
    ConnectAgain();
    DeliverReply();
    ASSERT_TRUE(RunEventsUntil([&] { return end.count() == endsBefore + 1; })) << c.name;
    const std::vector<std::string> lines = log.TextLines();
    EXPECT_EQ(lines[lines.size() - 2], "[1.25秒]遅れています (時刻を設定できません)") << c.name;
    EXPECT_EQ(lines.back(), c.reasonLine) << c.name;
  }
}

}  // namespace
}  // namespace tokeiro
