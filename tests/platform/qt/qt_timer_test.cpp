// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/qt_timer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "qt_event_loop.h"

namespace tokeiro {
namespace {

using testing::RunEventsUntil;

TEST(QtTimer, ArmAndStopFollowEnabledAndInterval) {
  testing::TestApplication();
  QtTimer timer;
  EXPECT_FALSE(timer.IsArmed());
  timer.Arm(60000);
  EXPECT_TRUE(timer.IsArmed());
  EXPECT_EQ(timer.IntervalMs(), 60000);
  timer.Arm(5000);
  EXPECT_TRUE(timer.IsArmed());
  EXPECT_EQ(timer.IntervalMs(), 5000);
  timer.Stop();
  EXPECT_FALSE(timer.IsArmed());
  EXPECT_EQ(timer.IntervalMs(), 0);
}

TEST(QtTimer, RepeatingTimerKeepsFiring) {
  testing::TestApplication();
  QtTimer timer;
  int fired = 0;
  timer.SetHandler([&] { ++fired; });
  timer.Arm(1);
  ASSERT_TRUE(RunEventsUntil([&] { return fired >= 3; }));
  EXPECT_TRUE(timer.IsArmed());
  timer.Stop();
}

TEST(QtTimer, SingleShotTimerDisarmsWhenItFires) {
  testing::TestApplication();
  QtTimer timer(QtTimer::Shots::kSingle);
  int fired = 0;
  bool armedInHandler = true;
  timer.SetHandler([&] {
    ++fired;
    armedInHandler = timer.IsArmed();
  });
  timer.Arm(1);
  ASSERT_TRUE(RunEventsUntil([&] { return fired > 0; }));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(armedInHandler);
  EXPECT_FALSE(timer.IsArmed());
}

TEST(QtTimer, HandlerMayStopAndThrowWithoutEndingTheProgram) {
  testing::TestApplication();
  QtTimer timer;
  int fired = 0;
  timer.SetHandler([&] {
    ++fired;
    timer.Stop();
    throw std::runtime_error("failing step");
  });
  timer.Arm(1);
  ASSERT_TRUE(RunEventsUntil([&] { return fired > 0; }));
  testing::DrainEvents();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.IsArmed());
}

}  // namespace
}  // namespace tokeiro
