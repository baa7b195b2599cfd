// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/schedule_step.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "schedule_fakes.h"

namespace tokeiro::schedule_test {
namespace {

class ScheduleStepTest : public ::testing::Test {
 protected:
  ScheduleRig rig;
  ScheduleStep step{rig.deps()};
};

TEST_F(ScheduleStepTest, NotResidentArmsTheExitAndShowsStopped) {
  rig.settings.resident = kNo;
  step.ScheduleNext();

  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text,
            "自動的に5秒後に終了します。\r\nキャンセルする時は常駐を有効にして下さい。");
  EXPECT_EQ(rig.log.lines()[0].kind, LogKind::kNotice);
  EXPECT_EQ(rig.log.TextLines(), (std::vector<std::string>{"自動的に5秒後に終了します。",
                                                           "キャンセルする時は常駐を有効にして下さい。"}));
  EXPECT_TRUE(rig.exitTimer.IsArmed());
  EXPECT_EQ(rig.exitTimer.IntervalMs(), 5000);
  EXPECT_FALSE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.view.stateCaption(), "停止中");
  EXPECT_EQ(rig.view.stopCaption(), "接続");
  EXPECT_EQ(rig.view.stateColor(), 0x0000FFu);
}

TEST_F(ScheduleStepTest, ResidentArmsTheCountdownAndShowsWaiting) {
  rig.settings.adjustInterval = "10";
  step.ScheduleNext();

  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text, "10分後に調整します - 10min");
  EXPECT_EQ(rig.log.lines()[0].kind, LogKind::kNotice);
  EXPECT_EQ(rig.state.minutesLeft, 10);
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.minuteTimer.IntervalMs(), 60000);
  EXPECT_FALSE(rig.exitTimer.IsArmed());
  EXPECT_EQ(rig.view.stateCaption(), "待機中");
  EXPECT_EQ(rig.view.stopCaption(), "接続");
  EXPECT_EQ(rig.view.stateColor(), 0x00FF00u);
}

TEST_F(ScheduleStepTest, CancellingStopsTheCountdownAndTheExitAndLeavesTheLabels) {
  rig.minuteTimer.Arm(60000);
  rig.exitTimer.Arm(5000);
  step.CancelSchedule();
  EXPECT_FALSE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.minuteTimer.IntervalMs(), 0);
  EXPECT_FALSE(rig.exitTimer.IsArmed());
  EXPECT_EQ(rig.exitTimer.IntervalMs(), 0);
  EXPECT_EQ(rig.status.labels(), (StatusLabels{"動作中", kBlue, "切断"}));
  EXPECT_TRUE(rig.log.lines().empty());
}

TEST_F(ScheduleStepTest, EveryWordButShinaiIsResident) {
  for (const char* word : {"yes", "", "しない ", "する"}) {
    rig.settings.resident = word;
    rig.minuteTimer.Stop();
    step.ScheduleNext();
    EXPECT_TRUE(rig.minuteTimer.IsArmed()) << "resident \"" << word << "\"";
    EXPECT_FALSE(rig.exitTimer.IsArmed()) << "resident \"" << word << "\"";
  }
}

TEST_F(ScheduleStepTest, AnnouncementShowsTheStoredTextUnlessReplaced) {
  struct Case {
    const char* interval;
    const char* line;
    std::int32_t minutes;
  };
  const Case cases[] = {
      {"010", "010分後に調整します - 10min", 10},
      {"2.5", "2.5分後に調整します - 2min", 2},
      {"abc", "10分後に調整します - 10min", 10},
      {"0", "10分後に調整します - 10min", 10},
  };
  for (const Case& c : cases) {
    rig.settings.adjustInterval = c.interval;
    rig.dueTime.requested.clear();
    step.ScheduleNext();
    EXPECT_EQ(rig.log.lines().back().text, c.line);
    EXPECT_EQ(rig.state.minutesLeft, c.minutes) << c.interval;
    EXPECT_EQ(rig.dueTime.requested, std::vector<std::int32_t>{c.minutes}) << c.interval;
  }
}

class FailingLog : public testing::RecordingActivityLog {
 public:
  void WriteLog(std::string_view, LogKind) override { throw std::runtime_error("log control failed"); }
};

TEST_F(ScheduleStepTest, AFailingLogWriteSkipsOnlyThatStep) {
  FailingLog log;
  ScheduleStep failingStep(
      {rig.settings, log, rig.status, rig.minuteTimer, rig.exitTimer, rig.state, rig.dueTime});
  rig.settings.resident = kNo;
  EXPECT_NO_THROW(failingStep.ScheduleNext());
  EXPECT_TRUE(rig.exitTimer.IsArmed());
  EXPECT_EQ(rig.view.stateCaption(), "停止中");

  rig.settings.resident = kYes;
  EXPECT_NO_THROW(failingStep.ScheduleNext());
  EXPECT_TRUE(rig.minuteTimer.IsArmed());
  EXPECT_EQ(rig.state.minutesLeft, 10);
  EXPECT_EQ(rig.view.stateCaption(), "待機中");
}

}  // namespace
}  // namespace tokeiro::schedule_test
