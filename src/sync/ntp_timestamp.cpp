// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/ntp_timestamp.h"

#include <cmath>
#include <cstdint>

namespace tokeiro {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kCountMask = (std::uint64_t{1} << 56) - 1;  // bytes 0-6 of a timestamp

static_assert(kTicks1601To1900 == 109'207LL * 86'400 * kTicksPerSecond);
static_assert(kTicks24PerTick == 16'777'216.0 / 10'000'000.0);
// The era ends 2^32 s after 1900, at 2036-02-07 06:28:16 UTC (day 49710); its 2^56
// counts fill bytes 0-6 exactly, so dropping the top byte wraps as NTP does.
static_assert(((49'710LL * 24 + 6) * 60 + 28) * 60 + 16 == std::int64_t{1} << 32);

// Nearest integer, halves to the even neighbour, as a 64-bit pattern; beyond
// the signed range only the low 56 bits are kept, which is all a timestamp holds.
std::uint64_t RoundToCount(double value) {
  const double rounded = std::nearbyint(value);
  if (std::fabs(rounded) < 9.2e18) return static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded));
  if (!std::isfinite(rounded)) return 0;
  constexpr double kEra = 72057594037927936.0;  // 2^56
  double low = std::fmod(rounded, kEra);        // exact; a multiple of 2^11 at this size
  if (low < 0) low += kEra;
  return static_cast<std::uint64_t>(low);
}

std::int64_t RoundToInt64(double value) { return static_cast<std::int64_t>(RoundToCount(value)); }

}  // namespace

NtpTimestamp SystemTimeToNtp(const SYSTEMTIME& utc) {
  // Ticks since 1900 (negative before); modular so that no input overflows.
  const auto sinceNtpEpoch = static_cast<std::int64_t>(FileTimeTicks(ToFileTime(utc)) -
                                                       static_cast<std::uint64_t>(kTicks1601To1900));
  const std::uint64_t count = RoundToCount(static_cast<double>(sinceNtpEpoch) * kTicks24PerTick) & kCountMask;
  NtpTimestamp timestamp{};
  for (int i = 0; i < 7; ++i) timestamp[i] = static_cast<std::uint8_t>(count >> (8 * (6 - i)));
  return timestamp;
}

Ticks24 NtpToTicks24(const NtpTimestamp& timestamp) {
  std::uint64_t count = 0;
  for (int i = 0; i < 7; ++i) count = (count << 8) | timestamp[i];
  return static_cast<Ticks24>(count);
}

Ticks24 TimestampDifference(const NtpTimestamp& later, const NtpTimestamp& earlier) {
  const std::uint64_t modular =
      (static_cast<std::uint64_t>(NtpToTicks24(later)) - static_cast<std::uint64_t>(NtpToTicks24(earlier))) &
      kCountMask;
  // Sign-extend from bit 55, the top bit of the seconds field.
  return static_cast<Ticks24>(modular << 8) >> 8;
}

Correction ComputeCorrection(const SYSTEMTIME& base, const NtpTimestamp& t1, const NtpTimestamp& t2,
                             const NtpTimestamp& t3, const NtpTimestamp& t4, std::int64_t adjustmentTicks) {
  // One era decision for both server times, taken at the arrival: two
  // independent differences near 2^31 s could land in different eras.
  const Ticks24 serverAhead = TimestampDifference(t3, t4);  // T3 - T4
  const Ticks24 holding = TimestampDifference(t3, t2);      // T3 - T2
  const Ticks24 roundTrip = TimestampDifference(t4, t1);    // T4 - T1
  // (T2 - T1) + (T3 - T4); within one era exactly the plain difference of the counts.
  const Ticks24 sum = (roundTrip - holding + serverAhead) + serverAhead;
  // Each step is rounded before the next one uses it; each difference is below 2^55, so nothing overflows.
  const std::int64_t half = RoundToInt64(static_cast<double>(sum) / 2);  // 2^-24 s
  Correction result{};
  result.offsetTicks = RoundToInt64(static_cast<double>(half) / kTicks24PerTick);
  result.roundTripTicks = RoundToInt64(static_cast<double>(roundTrip) / kTicks24PerTick);
  const std::uint64_t baseTicks = FileTimeTicks(ToFileTime(base));
  result.corrected =
      ToSystemTime(FileTimeFromTicks(baseTicks + static_cast<std::uint64_t>(result.offsetTicks) -
                                     static_cast<std::uint64_t>(adjustmentTicks)));
  return result;
}

std::uint8_t BitsToByte(std::string_view bits) {
  if (bits.size() > 8) bits.remove_prefix(bits.size() - 8);
  // Right-aligned: the last character is worth 1, missing positions on the left are "0".
  unsigned value = 0;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') value |= 1u << (bits.size() - 1 - i);
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace tokeiro
