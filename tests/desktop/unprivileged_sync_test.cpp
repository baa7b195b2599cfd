// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "mock_timedated.h"
#include "platform/fallback_clock_setter.h"
#include "platform/qt/timedated_clock_setter.h"
#include "qt_event_loop.h"
#include "recording_clock_setter.h"

namespace tokeiro {
namespace {

using testing::kRedStyle;
using testing::MockTimedated;
using testing::RecordingClockSetter;
using testing::RunEventsUntil;
using testing::StyledRun;

// A whole exchange as an ordinary user runs it: clock_settime is refused for
// lack of privilege (a fake answers so), and timedated's mock takes over.
class UnprivilegedSyncTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mock_.Start()) << mock_.error();
    bus_ = mock_.Connect();
    clockSettime_.AnswerWith({false, "管理者権限が必要です。", true});
    timedated_ = std::make_unique<TimedatedClockSetter>(bus_);
    setter_ = std::make_unique<FallbackClockSetter>(clockSettime_, *timedated_);
    engine.reset();
    engine = MakeEngine(*setter_);
    Connect("ntp.example");
  }
  void TearDown() override { engine.reset(); }  // it holds the setters

  bool EntryWritten() const {
    for (const std::string& line : log.TextLines()) {
      if (line.rfind("[1.25秒]", 0) == 0) return true;
    }
    return false;
  }

  MockTimedated mock_;
  QDBusConnection bus_{QString()};
  RecordingClockSetter clockSettime_;
  std::unique_ptr<TimedatedClockSetter> timedated_;
  std::unique_ptr<FallbackClockSetter> setter_;
};

TEST_F(UnprivilegedSyncTest, EndsInOkOnceTimedatedHasSteppedTheClockByTheMeasuredCorrection) {
  DeliverReply();  // 1.25 s behind
  EXPECT_FALSE(EntryWritten()) << "the entry waits for timedated's answer";
  EXPECT_EQ(end.count(), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return end.count() == 1; }));

  const std::vector<std::string> lines = log.TextLines();
  EXPECT_EQ(lines.back(), "[1.25秒]遅れています (OK)");
  ASSERT_EQ(clockSettime_.calls().size(), 1u);
  const std::int64_t ticks = clockSettime_.calls()[0].correctionTicks;
  EXPECT_NEAR(static_cast<double>(ticks), 12'500'000.0, 10.0);  // 100 ns
  const std::vector<std::string> expected = {"SetTime " + std::to_string(MicrosecondsFromTicks(ticks)) +
                                             " True True"};
  EXPECT_EQ(mock_.SetTimeCalls(), expected);
}

TEST_F(UnprivilegedSyncTest, ARefusedAuthorisationEndsTheEntryInRedWithItsReason) {
  ASSERT_TRUE(mock_.FailSetTime("org.freedesktop.DBus.Error.AccessDenied", "Access denied"));
  DeliverReply();
  ASSERT_TRUE(RunEventsUntil([&] { return end.count() == 1; }));

  const std::vector<std::string> lines = log.TextLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "[1.25秒]遅れています (時刻を設定できません)");
  EXPECT_EQ(log.pieces().back(), (StyledRun{" (時刻を設定できません)\r\n", kRedStyle}));
  EXPECT_EQ(lines.back(), "理由: 認証が拒否されました。");
  EXPECT_EQ(log.lines().back().kind, LogKind::kError);
  EXPECT_EQ(mock_.SetTimeCalls().size(), 1u);
}

TEST_F(UnprivilegedSyncTest, ClosingWhileTimedatedIsAskedDropsTheAnswer) {
  DeliverReply();
  engine->Shutdown();
  // Replies come in order on one connection: once this one is in, the
  // abandoned request's answer has been received too.
  TimedatedClockSetter later(bus_);
  bool answered = false;
  later.Request({}, 0, [&](const ClockSetResult&) { answered = true; });
  ASSERT_TRUE(RunEventsUntil([&] { return answered; }));
  EXPECT_FALSE(EntryWritten());
  EXPECT_EQ(end.count(), 0);
  EXPECT_EQ(mock_.SetTimeCalls().size(), 2u);
}

}  // namespace
}  // namespace tokeiro
