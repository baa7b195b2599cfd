// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/system_time.h"

namespace tokeiro {

// 8 bytes, big-endian: seconds since 1900-01-01 00:00:00 UTC, then the fraction in 2^-32 s.
using NtpTimestamp = std::array<std::uint8_t, 8>;
// A count of 2^-24 s since 1900-01-01 00:00:00 UTC, or the difference of two counts.
using Ticks24 = std::int64_t;

// Ticks (100 ns) from 1601-01-01 to 1900-01-01 UTC.
inline constexpr std::int64_t kTicks1601To1900 = 94354848000000000;
// Ticks24 units per 100-ns tick (2^24 / 10^7).
inline constexpr double kTicks24PerTick = 1.6777216;

// Byte 7 is always 0; times from 2036-02-07 06:28:16 UTC on wrap as NTP does.
NtpTimestamp SystemTimeToNtp(const SYSTEMTIME& utc);
// Bytes 0-6 as a 56-bit big-endian count; byte 7 is not read.
Ticks24 NtpToTicks24(const NtpTimestamp& timestamp);

// later - earlier in 2^-24 s, modulo 2^32 s as NTP takes it: the result lies in
// [-2^31 s, 2^31 s), right across the 2036 wrap and for clocks up to 68 years
// apart; a difference of exactly +2^31 s comes out as -2^31 s.
Ticks24 TimestampDifference(const NtpTimestamp& later, const NtpTimestamp& earlier);

struct Correction {
  SYSTEMTIME corrected;         // base time + offset - adjustment, truncated to ms
  std::int64_t offsetTicks;     // 100 ns; positive: the local clock is behind the server
  std::int64_t roundTripTicks;  // 100 ns; arrival minus origin, server holding time included
};

// t1..t4: origin, receive, transmit, arrival. adjustmentTicks (100 ns) is
// subtracted: pass -s * 10^7 to move the corrected time s seconds later.
// The server's times are placed in the era nearest the arrival t4, which is
// where the corrected time lands before the adjustment.
Correction ComputeCorrection(const SYSTEMTIME& base, const NtpTimestamp& t1, const NtpTimestamp& t2,
                             const NtpTimestamp& t3, const NtpTimestamp& t4, std::int64_t adjustmentTicks);

// The last 8 characters of "00000000" + bits; each "1" at position i (1 = left) adds 2^(8-i).
std::uint8_t BitsToByte(std::string_view bits);

}  // namespace tokeiro
