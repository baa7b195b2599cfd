// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace tokeiro {
namespace {

TEST(SystemUtcClock, ReadsAPlausibleCalendarTime) {
  const SYSTEMTIME now = MakeSystemUtcClock()->Now();
  EXPECT_GE(now.wYear, 2024);
  EXPECT_LT(now.wMilliseconds, 1000);
  // A well-formed time survives the round trip, day of week included.
  const SYSTEMTIME again = ToSystemTime(ToFileTime(now));
  EXPECT_EQ(again.wYear, now.wYear);
  EXPECT_EQ(again.wMonth, now.wMonth);
  EXPECT_EQ(again.wDayOfWeek, now.wDayOfWeek);
  EXPECT_EQ(again.wDay, now.wDay);
  EXPECT_EQ(again.wMilliseconds, now.wMilliseconds);
}

}  // namespace
}  // namespace tokeiro
