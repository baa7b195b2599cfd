// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tokeiro {

#ifdef _WIN32
using ::FILETIME;
using ::SYSTEMTIME;
#else
// A UTC calendar time with millisecond resolution, laid out as the Windows SYSTEMTIME.
struct SYSTEMTIME {
  std::uint16_t wYear;
  std::uint16_t wMonth;      // 1-12
  std::uint16_t wDayOfWeek;  // 0 = Sunday
  std::uint16_t wDay;        // 1-31
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

// 100-ns ticks since 1601-01-01 00:00:00 UTC, split as the Windows FILETIME.
struct FILETIME {
  std::uint32_t dwLowDateTime;
  std::uint32_t dwHighDateTime;
};
#endif

inline std::uint64_t FileTimeTicks(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

inline FILETIME FileTimeFromTicks(std::uint64_t ticks) {
  FILETIME ft{};
  ft.dwLowDateTime = static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<std::uint32_t>(ticks >> 32);
  return ft;
}

// Proleptic Gregorian calendar; the day of week is not consulted.
FILETIME ToFileTime(const SYSTEMTIME& st);
// Ticks below one millisecond are dropped; the day of week is filled in.
SYSTEMTIME ToSystemTime(const FILETIME& ft);

}  // namespace tokeiro
