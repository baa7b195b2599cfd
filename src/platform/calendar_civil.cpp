// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <cstdint>

#include "platform/system_time.h"

namespace tokeiro {
namespace {

constexpr std::uint64_t kTicksPerMs = 10'000;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;

constexpr std::int64_t kDaysPer400Years = 146'097;
// Days from 0000-03-01 to 1601-01-01: four 400-year cycles to 1600-03-01, then 306 days.
constexpr std::int64_t kMarch0000To1601 = 4 * kDaysPer400Years + 306;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1601-01-01 to the given proleptic Gregorian date; a month outside
// 1-12 carries into the year and a day outside the month into the next months.
constexpr std::int64_t DaysFrom1601(std::int64_t year, std::int64_t month, std::int64_t day) {
  year += FloorDiv(month - 1, 12);
  month -= 12 * FloorDiv(month - 1, 12);
  // Count from 1 March so that the leap day ends the year.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPer400Years + dayOfEra - kMarch0000To1601 + (day - 1);
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr CivilDate DateFrom1601(std::int64_t days) {
  const std::int64_t z = days + kMarch0000To1601;
  const std::int64_t era = FloorDiv(z, kDaysPer400Years);
  const std::int64_t dayOfEra = z - era * kDaysPer400Years;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(DaysFrom1601(1601, 1, 1) == 0);
static_assert(DaysFrom1601(1900, 1, 1) == 109'207);
static_assert(DaysFrom1601(1970, 1, 1) == 134'774);
static_assert(DateFrom1601(134'774).year == 1970 && DateFrom1601(134'774).month == 1);
static_assert(DateFrom1601(DaysFrom1601(2024, 2, 29)).day == 29);
static_assert(DaysFrom1601(2023, 13, 32) == DaysFrom1601(2024, 2, 1));

}  // namespace

FILETIME ToFileTime(const SYSTEMTIME& st) {
  const std::int64_t days = DaysFrom1601(st.wYear, st.wMonth, st.wDay);
  // Unsigned arithmetic: a time before 1601 wraps modulo 2^64 instead of overflowing.
  const std::uint64_t ticks = static_cast<std::uint64_t>(days) * kTicksPerDay +
                              st.wHour * (3'600 * kTicksPerSecond) + st.wMinute * (60 * kTicksPerSecond) +
                              st.wSecond * kTicksPerSecond + st.wMilliseconds * kTicksPerMs;
  return FileTimeFromTicks(ticks);
}

SYSTEMTIME ToSystemTime(const FILETIME& ft) {
  const std::uint64_t ticks = FileTimeTicks(ft);
  const auto days = static_cast<std::int64_t>(ticks / kTicksPerDay);
  const std::uint64_t msOfDay = ticks % kTicksPerDay / kTicksPerMs;  // sub-millisecond ticks dropped
  const CivilDate date = DateFrom1601(days);
  SYSTEMTIME st{};
  // Even 2^64 - 1 ticks lie in the year 60056, so every field fits.
  st.wYear = static_cast<std::uint16_t>(date.year);
  st.wMonth = static_cast<std::uint16_t>(date.month);
  st.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wDay = static_cast<std::uint16_t>(date.day);
  st.wHour = static_cast<std::uint16_t>(msOfDay / 3'600'000);
  st.wMinute = static_cast<std::uint16_t>(msOfDay / 60'000 % 60);
  st.wSecond = static_cast<std::uint16_t>(msOfDay / 1'000 % 60);
  st.wMilliseconds = static_cast<std::uint16_t>(msOfDay % 1'000);
  return st;
}

}  // namespace tokeiro
