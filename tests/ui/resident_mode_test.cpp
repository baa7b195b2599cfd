// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/resident_mode.h"

#include <gtest/gtest.h>

#include "schedule_fakes.h"

namespace tokeiro::schedule_test {
namespace {

// The window after start-up: resident mode off, both boxes unchecked.
class ResidentModeTest : public ::testing::Test {
 protected:
  ResidentModeTest() { rig.settings.resident = kNo; }

  ResidentActions Actions() {
    return {[this] {
              ++connects;
              // What the connect action does to the timers before its exchange.
              rig.minuteTimer.Stop();
              rig.exitTimer.Stop();
            },
            [this] { ++closes; }, [this] { ++focusMoves; }};
  }

  ScheduleRig rig;
  ScheduleStep step{rig.deps()};
  ResidentMode mode{rig.deps(), step, Actions()};
  int connects = 0;
  int closes = 0;
  int focusMoves = 0;
};

TEST_F(ResidentModeTest, NotResidentClosesTheWindowOnceAfterTheExitTimer) {
  step.ScheduleNext();
  ASSERT_TRUE(rig.exitTimer.IsArmed());
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(rig.exitTimer.Fire());
  EXPECT_EQ(closes, 1);
  rig.exitTimer.Fire();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(connects, 0);
}

TEST_F(ResidentModeTest, SwitchingOnDuringTheExitWaitCancelsItAndStartsTheCountdown) {
  step.ScheduleNext();
  rig.log.Clear();

  mode.SetResidentChecked(true);

  EXPECT_EQ(rig.settings.resident, "する");
  EXPECT_FALSE(rig.exitTimer.IsArmed());
  EXPECT_FALSE(rig.exitTimer.Fire());
  EXPECT_EQ(closes, 0);
  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text, "10分後に調整します - 10min");
  EXPECT_EQ(rig.log.lines()[0].kind, LogKind::kNotice);
  EXPECT_EQ(rig.state.minutesLeft, 10);
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.minuteTimer.IntervalMs(), 60000);
  EXPECT_EQ(rig.view.stateCaption(), "待機中");
  EXPECT_EQ(rig.view.stopCaption(), "接続");
  EXPECT_EQ(rig.view.stateColor(), kGreen);
  EXPECT_EQ(focusMoves, 1);
}

TEST_F(ResidentModeTest, CountdownRunsTheConnectActionAfterExactlyTheInterval) {
  for (int interval : {1, 3}) {
    connects = 0;
    rig.settings.resident = kYes;
    rig.settings.adjustInterval = std::to_string(interval);
    step.ScheduleNext();
    for (int tick = 1; tick < interval; ++tick) {
      ASSERT_TRUE(rig.minuteTimer.Fire());
      EXPECT_EQ(connects, 0) << "interval " << interval << ", tick " << tick;
    }
    ASSERT_TRUE(rig.minuteTimer.Fire());
    EXPECT_EQ(connects, 1) << "interval " << interval;
    EXPECT_EQ(rig.state.minutesLeft, 0);
    EXPECT_FALSE(rig.minuteTimer.IsArmed());
    EXPECT_EQ(rig.minuteTimer.IntervalMs(), 0);
  }
}

TEST_F(ResidentModeTest, AnExchangeEndingInsideTheConnectActionArmsTheNextCountdown) {
  // A request that fails at once schedules the next round before the action returns.
  // This second instance takes over both timers' handlers.
  ResidentMode failing(rig.deps(), step,
                       {[this] {
                          ++connects;
                          step.ScheduleNext();
                        },
                        {},
                        {}});
  rig.settings.resident = kYes;
  rig.settings.adjustInterval = "1";
  step.ScheduleNext();
  ASSERT_TRUE(rig.minuteTimer.Fire());
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.state.minutesLeft, 1);
  ASSERT_TRUE(rig.minuteTimer.Fire());
  EXPECT_EQ(connects, 2);
}

TEST_F(ResidentModeTest, SwitchingOffStopsTheCountdownWithoutAnExit) {
  mode.SetResidentChecked(true);
  rig.log.Clear();

  mode.SetResidentChecked(false);

  EXPECT_EQ(rig.settings.resident, "しない");
  EXPECT_FALSE(rig.minuteTimer.IsArmed());
  EXPECT_FALSE(rig.exitTimer.IsArmed());
  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text, "常駐機能が無効です。");
  EXPECT_EQ(rig.log.lines()[0].kind, LogKind::kError);
  EXPECT_EQ(rig.view.stateCaption(), "停止中");
  EXPECT_EQ(rig.view.stopCaption(), "接続");
  EXPECT_EQ(rig.view.stateColor(), kRed);
  EXPECT_EQ(focusMoves, 2);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(connects, 0);
}

TEST_F(ResidentModeTest, NoLogLinesWhileTheWindowStartsUp) {
  rig.state.formReady = false;
  mode.SetResidentChecked(true);
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.state.minutesLeft, 10);
  EXPECT_EQ(rig.view.stateCaption(), "待機中");
  mode.SetResidentChecked(false);
  EXPECT_FALSE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.view.stateCaption(), "停止中");
  EXPECT_TRUE(rig.log.lines().empty());
  EXPECT_TRUE(rig.dueTime.requested.empty());
}

TEST_F(ResidentModeTest, UnchangedBoxStateRunsNothing) {
  mode.SetResidentChecked(false);  // both boxes start unchecked
  mode.SetOffsetChecked(false);
  EXPECT_EQ(rig.settings.resident, "しない");
  EXPECT_EQ(focusMoves, 0);

  mode.SetResidentChecked(true);
  rig.settings.adjustInterval = "5";
  mode.SetResidentChecked(true);
  EXPECT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.minuteTimer.armCount(), 1);
  EXPECT_EQ(rig.state.minutesLeft, 10);
  EXPECT_EQ(focusMoves, 1);
}

TEST_F(ResidentModeTest, SwitchingOnWithAnUnusableIntervalCountsTenMinutes) {
  rig.settings.adjustInterval = "0";
  mode.SetResidentChecked(true);
  EXPECT_EQ(rig.state.minutesLeft, 10);
  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text, "10分後に調整します - 10min");
}

TEST_F(ResidentModeTest, OffsetBoxSetsTheFlagAndMovesTheFocus) {
  mode.SetOffsetChecked(true);
  EXPECT_EQ(rig.settings.offsetEnabled, "する");
  EXPECT_EQ(focusMoves, 1);
  mode.SetOffsetChecked(false);
  EXPECT_EQ(rig.settings.offsetEnabled, "しない");
  EXPECT_EQ(focusMoves, 2);
  EXPECT_TRUE(rig.log.lines().empty());
  EXPECT_FALSE(rig.minuteTimer.IsArmed());
}

TEST_F(ResidentModeTest, SettingsCommandCancelsOnlyThePendingExit) {
  rig.minuteTimer.Arm(60000);
  step.ScheduleNext();
  mode.CancelPendingExit();
  EXPECT_FALSE(rig.exitTimer.IsArmed());
  EXPECT_FALSE(rig.exitTimer.Fire());
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
}

}  // namespace
}  // namespace tokeiro::schedule_test
