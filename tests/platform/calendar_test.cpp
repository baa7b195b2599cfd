// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/system_time.h"

namespace tokeiro {
namespace {

SYSTEMTIME Civil(int y, int mo, int d, int h, int mi, int s, int ms, int dayOfWeek = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<std::uint16_t>(y);
  t.wMonth = static_cast<std::uint16_t>(mo);
  t.wDayOfWeek = static_cast<std::uint16_t>(dayOfWeek);
  t.wDay = static_cast<std::uint16_t>(d);
  t.wHour = static_cast<std::uint16_t>(h);
  t.wMinute = static_cast<std::uint16_t>(mi);
  t.wSecond = static_cast<std::uint16_t>(s);
  t.wMilliseconds = static_cast<std::uint16_t>(ms);
  return t;
}

void ExpectSameTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected) {
  EXPECT_EQ(actual.wYear, expected.wYear);
  EXPECT_EQ(actual.wMonth, expected.wMonth);
  EXPECT_EQ(actual.wDayOfWeek, expected.wDayOfWeek);
  EXPECT_EQ(actual.wDay, expected.wDay);
  EXPECT_EQ(actual.wHour, expected.wHour);
  EXPECT_EQ(actual.wMinute, expected.wMinute);
  EXPECT_EQ(actual.wSecond, expected.wSecond);
  EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr std::uint64_t kTicksPerDay = 864'000'000'000;

// Tick counts worked out independently, day of week 0 = Sunday.
TEST(CivilCalendar, KnownInstantsBothWays) {
  struct Case {
    SYSTEMTIME time;
    std::uint64_t ticks;
  };
  const Case cases[] = {
      {Civil(1601, 1, 1, 0, 0, 0, 0, 1), 0},
      {Civil(1601, 12, 31, 23, 59, 59, 999, 1), 315'359'999'990'000},
      {Civil(1899, 12, 31, 23, 59, 59, 999, 0), 94'354'847'999'990'000},
      {Civil(1900, 1, 1, 0, 0, 0, 0, 1), 94'354'848'000'000'000},
      {Civil(1900, 3, 1, 0, 0, 0, 0, 4), 94'405'824'000'000'000},  // 1900 has no 29 February
      {Civil(1970, 1, 1, 0, 0, 0, 0, 4), 116'444'736'000'000'000},
      {Civil(2000, 1, 1, 0, 0, 0, 0, 6), 125'911'584'000'000'000},
      {Civil(2000, 2, 29, 12, 34, 56, 789, 2), 125'963'012'967'890'000},
      {Civil(2005, 12, 17, 3, 0, 0, 500, 6), 127'792'620'005'000'000},
      {Civil(2024, 2, 29, 23, 59, 59, 999, 4), 133'537'247'999'990'000},
      {Civil(2036, 2, 7, 6, 28, 16, 0, 4), 137'304'520'960'000'000},
      {Civil(2100, 3, 1, 0, 0, 0, 0, 1), 157'520'160'000'000'000},
      {Civil(9999, 12, 31, 23, 59, 59, 999, 5), 2'650'467'743'999'990'000},
      // The largest tick count still names a date.
      {Civil(60056, 5, 28, 5, 36, 10, 955, 0), UINT64_MAX / 10'000 * 10'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(FileTimeTicks(ToFileTime(c.time)), c.ticks);
    ExpectSameTime(ToSystemTime(FileTimeFromTicks(c.ticks)), c.time);
  }
}

TEST(CivilCalendar, DayOfWeekIsNotConsultedAndSubMillisecondsAreDropped) {
  for (int wrongDay : {0, 3, 6, 42}) {
    EXPECT_EQ(FileTimeTicks(ToFileTime(Civil(2024, 2, 29, 0, 0, 0, 0, wrongDay))), 133'536'384'000'000'000u);
  }
  const std::uint64_t noon = 125'911'584'000'000'000 + kTicksPerDay / 2;
  ExpectSameTime(ToSystemTime(FileTimeFromTicks(noon + 9'999)), Civil(2000, 1, 1, 12, 0, 0, 0, 6));
  ExpectSameTime(ToSystemTime(FileTimeFromTicks(noon + 10'000)), Civil(2000, 1, 1, 12, 0, 0, 1, 6));
  ExpectSameTime(ToSystemTime(FileTimeFromTicks(noon - 1)), Civil(2000, 1, 1, 11, 59, 59, 999, 6));
}

// Walks every day from 1601 to 2401, a full 400-year cycle and then some, and
// checks each against the leap-year rule and a steadily advancing weekday.
TEST(CivilCalendar, EveryDayFrom1601FollowsTheGregorianRules) {
  int y = 1601, m = 1, d = 1, dayOfWeek = 1;
  std::uint64_t ticks = 0;
  const std::uint64_t timeOfDay = ((13 * 60 + 7) * 60 + 30) * 10'000'000ull + 250 * 10'000ull;
  while (y < 2401) {
    const SYSTEMTIME expected = Civil(y, m, d, 13, 7, 30, 250, dayOfWeek);
    const SYSTEMTIME actual = ToSystemTime(FileTimeFromTicks(ticks + timeOfDay));
    if (actual.wYear != y || actual.wMonth != m || actual.wDay != d || actual.wDayOfWeek != dayOfWeek ||
        FileTimeTicks(ToFileTime(expected)) != ticks + timeOfDay) {
      ADD_FAILURE() << "at " << y << "-" << m << "-" << d;
      ExpectSameTime(actual, expected);
      return;
    }
    ticks += kTicksPerDay;
    dayOfWeek = (dayOfWeek + 1) % 7;
    if (++d > DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

}  // namespace
}  // namespace tokeiro
