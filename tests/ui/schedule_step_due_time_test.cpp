// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The schedule step with the program's due-time source: the announcement
// line in the user's locale.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "platform/qt/due_time_qt.h"
#include "ui/schedule_fakes.h"
#include "ui/schedule_step.h"

namespace tokeiro::schedule_test {
namespace {

class ScheduleStepTest : public ::testing::Test {
 protected:
  ScheduleRig rig;
};

TEST_F(ScheduleStepTest, JapaneseDueTimeInTheAnnouncement) {
  QtDueTimeSource dueTime(QLocale("ja_JP"), [] { return QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0)); });
  ScheduleStep japaneseStep(
      {rig.settings, rig.log, rig.status, rig.minuteTimer, rig.exitTimer, rig.state, dueTime});
  japaneseStep.ScheduleNext();
  ASSERT_EQ(rig.log.lines().size(), 1u);
  EXPECT_EQ(rig.log.lines()[0].text, "10分後に調整します - 2026/12/20 12:10:00");
}

}  // namespace
}  // namespace tokeiro::schedule_test
