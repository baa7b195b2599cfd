// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The civil calendar of the Windows build against kernel32's own conversions.
// The program keeps the civil one there too: it gives a value for every input,
// where SystemTimeToFileTime and FileTimeToSystemTime fail and leave their
// result unset beyond the year 30827.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/system_time.h"

namespace tokeiro {
namespace {

constexpr std::uint64_t kTicksPerDay = 864'000'000'000;
// 30827-12-31 23:59:59.999, the last time FileTimeToSystemTime converts, in 100-ns ticks.
constexpr std::uint64_t kLastKernelTicks = 0x7FFF'35F4'F06C'58F0;

::testing::AssertionResult AgreesWithKernel32(std::uint64_t ticks) {
  const FILETIME ft = FileTimeFromTicks(ticks);
  SYSTEMTIME kernel{};
  if (!::FileTimeToSystemTime(&ft, &kernel))
    return ::testing::AssertionFailure() << "kernel32 refused " << ticks;
  const SYSTEMTIME civil = ToSystemTime(ft);
  if (civil.wYear != kernel.wYear || civil.wMonth != kernel.wMonth || civil.wDayOfWeek != kernel.wDayOfWeek ||
      civil.wDay != kernel.wDay || civil.wHour != kernel.wHour || civil.wMinute != kernel.wMinute ||
      civil.wSecond != kernel.wSecond || civil.wMilliseconds != kernel.wMilliseconds) {
    return ::testing::AssertionFailure()
           << "calendar time of " << ticks << ": " << civil.wYear << "-" << civil.wMonth << "-" << civil.wDay
           << ", kernel32 " << kernel.wYear << "-" << kernel.wMonth << "-" << kernel.wDay;
  }
  FILETIME back{};
  if (!::SystemTimeToFileTime(&kernel, &back))
    return ::testing::AssertionFailure() << "kernel32 refused back";
  if (FileTimeTicks(ToFileTime(kernel)) != FileTimeTicks(back)) {
    return ::testing::AssertionFailure() << "ticks of " << ticks << ": " << FileTimeTicks(ToFileTime(kernel))
                                         << ", kernel32 " << FileTimeTicks(back);
  }
  return ::testing::AssertionSuccess();
}

TEST(WindowsCalendar, EveryDayFrom1601To2401AgreesWithKernel32) {
  const std::uint64_t timeOfDay = ((13 * 60 + 7) * 60 + 30) * 10'000'000ull + 250 * 10'000ull + 9'999;
  for (std::uint64_t day = 0; day < 292'194; ++day) {
    ASSERT_TRUE(AgreesWithKernel32(day * kTicksPerDay + timeOfDay));
  }
}

TEST(WindowsCalendar, TimesUpToTheYear30827AgreeWithKernel32) {
  std::mt19937_64 random(20240229);
  std::uniform_int_distribution<std::uint64_t> anyTicks(0, kLastKernelTicks);
  for (int i = 0; i < 100'000; ++i) ASSERT_TRUE(AgreesWithKernel32(anyTicks(random)));
  EXPECT_TRUE(AgreesWithKernel32(0));
  EXPECT_TRUE(AgreesWithKernel32(kLastKernelTicks + 9'999));
}

TEST(WindowsCalendar, TheDayOfWeekIsNotConsulted) {
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 2;
  st.wDay = 29;
  for (WORD wrongDay : {0, 3, 6}) {
    st.wDayOfWeek = wrongDay;
    FILETIME kernel{};
    ASSERT_TRUE(::SystemTimeToFileTime(&st, &kernel));
    EXPECT_EQ(FileTimeTicks(ToFileTime(st)), FileTimeTicks(kernel));
  }
}

}  // namespace
}  // namespace tokeiro
