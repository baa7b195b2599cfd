// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "fake_utc_clock.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro {
namespace {

using testing::FakeUtcClock;

// A timestamp whose bytes 0-6 hold count (2^-24 s), byte 7 as given.
NtpTimestamp FromCount(std::uint64_t count, std::uint8_t lowByte = 0) {
  NtpTimestamp t{};
  for (int i = 0; i < 7; ++i) t[i] = static_cast<std::uint8_t>(count >> (8 * (6 - i)));
  t[7] = lowByte;
  return t;
}

SYSTEMTIME Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return FakeUtcClock::Make(y, mo, d, h, mi, s, ms);
}

TEST(SystemTimeToNtp, KnownInstants) {
  struct Case {
    SYSTEMTIME utc;
    NtpTimestamp expected;
  };
  const Case cases[] = {
      {Utc(1900, 1, 1, 0, 0, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0}},
      {Utc(1900, 1, 1, 0, 0, 0, 500), {0, 0, 0, 0, 0x80, 0, 0, 0}},
      {Utc(2000, 1, 1, 0, 0, 0, 0), {0xBC, 0x17, 0xC2, 0, 0, 0, 0, 0}},  // 3,155,673,600 s
      // Before 1900 the count is negative; its low 56 bits are written.
      {Utc(1899, 12, 31, 23, 59, 59, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      // 2^32 s after 1900 the seconds field wraps to 0.
      {Utc(2036, 2, 7, 6, 28, 16, 0), {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc.wYear);
    EXPECT_EQ(SystemTimeToNtp(c.utc), c.expected);
  }
}

TEST(SystemTimeToNtp, WrapsAfter2036ToASmallTimestamp) {
  const Ticks24 count = NtpToTicks24(SystemTimeToNtp(Utc(2036, 2, 7, 6, 28, 17, 0)));
  // One second into the new era, give or take the few units the floating-point product may be off.
  EXPECT_NEAR(static_cast<double>(count), 16'777'216.0, 32.0);
}

// Every millisecond of one second: byte 7 stays 0 and the count is the exact
// 2^24 * ms / 1000 to within the floating-point product's few units.
TEST(SystemTimeToNtp, LowestByteIsAlwaysZero) {
  const Ticks24 second = NtpToTicks24(SystemTimeToNtp(Utc(2026, 12, 20, 3, 0, 0, 0)));
  Ticks24 previous = -1;
  for (int ms = 0; ms < 1000; ++ms) {
    const NtpTimestamp t = SystemTimeToNtp(Utc(2026, 12, 20, 3, 0, 0, ms));
    ASSERT_EQ(t[7], 0) << ms << " ms";
    const Ticks24 count = NtpToTicks24(t);
    EXPECT_NEAR(static_cast<double>(count - second), ms * 16'777.216, 16.0) << ms << " ms";
    EXPECT_GT(count, previous) << ms << " ms";
    previous = count;
  }
}

TEST(NtpToTicks24, ReadsBytesZeroToSixAndIgnoresTheLast) {
  const NtpTimestamp withFf = {0xC7, 0x4D, 0xFD, 0xB1, 0x80, 0x00, 0x00, 0xFF};
  const NtpTimestamp withZero = {0xC7, 0x4D, 0xFD, 0xB1, 0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(NtpToTicks24(withFf), 0xC74DFDB1800000);
  EXPECT_EQ(NtpToTicks24(withFf), NtpToTicks24(withZero));
  EXPECT_EQ(NtpToTicks24(FromCount(0xFFFFFFFFFFFFFF, 0xFF)), 0xFFFFFFFFFFFFFF);  // never negative
}

// The exchange of the log example: T2 = T3 1.5 s after T1, T4 0.5 s after T1.
class WorkedExchange : public ::testing::Test {
 protected:
  const NtpTimestamp t1 = {0xC7, 0x4D, 0xFD, 0xB0, 0x00, 0x00, 0x00, 0x00};
  const NtpTimestamp t2 = {0xC7, 0x4D, 0xFD, 0xB1, 0x80, 0x00, 0x00, 0x00};
  const NtpTimestamp t3 = t2;
  const NtpTimestamp t4 = {0xC7, 0x4D, 0xFD, 0xB0, 0x80, 0x00, 0x00, 0x00};
  const SYSTEMTIME base = Utc(2005, 12, 17, 3, 0, 0, 500);
};

TEST_F(WorkedExchange, OffsetRoundTripAndCorrectedTime) {
  const Correction c = ComputeCorrection(base, t1, t2, t3, t4, 0);
  EXPECT_EQ(c.offsetTicks, 12'500'000);    // 1.25 s
  EXPECT_EQ(c.roundTripTicks, 5'000'000);  // 0.5 s
  const SYSTEMTIME expected = Utc(2005, 12, 17, 3, 0, 1, 750);
  EXPECT_EQ(FileTimeTicks(ToFileTime(c.corrected)), FileTimeTicks(ToFileTime(expected)));
  EXPECT_EQ(c.corrected.wDayOfWeek, expected.wDayOfWeek);
}

TEST_F(WorkedExchange, AdjustmentIsSubtracted) {
  // A user offset of +5 s arrives as -5 * 10^7 ticks and moves the time later.
  const Correction later = ComputeCorrection(base, t1, t2, t3, t4, -50'000'000);
  EXPECT_EQ(FileTimeTicks(ToFileTime(later.corrected)),
            FileTimeTicks(ToFileTime(Utc(2005, 12, 17, 3, 0, 6, 750))));
  EXPECT_EQ(later.offsetTicks, 12'500'000);
  const Correction earlier = ComputeCorrection(base, t1, t2, t3, t4, 50'000'000);
  EXPECT_EQ(FileTimeTicks(ToFileTime(earlier.corrected)),
            FileTimeTicks(ToFileTime(Utc(2005, 12, 17, 2, 59, 56, 750))));
}

TEST_F(WorkedExchange, BaseTimeMayBeTheResultVariable) {
  SYSTEMTIME arrival = base;
  arrival = ComputeCorrection(arrival, t1, t2, t3, t4, 0).corrected;
  EXPECT_EQ(arrival.wSecond, 1);
  EXPECT_EQ(arrival.wMilliseconds, 750);
}

TEST(ComputeCorrection, CorrectedTimeDropsTicksBelowAMillisecond) {
  const NtpTimestamp t = FromCount(0xC74DFDB0000000);
  const SYSTEMTIME base = Utc(2005, 12, 17, 3, 0, 0, 500);
  EXPECT_EQ(ComputeCorrection(base, t, t, t, t, -9'999).corrected.wMilliseconds, 500);
  EXPECT_EQ(ComputeCorrection(base, t, t, t, t, -10'000).corrected.wMilliseconds, 501);
  EXPECT_EQ(ComputeCorrection(base, t, t, t, t, 1).corrected.wMilliseconds, 499);
}

// A server behind the local clock, across midnight at the end of a year.
TEST(ComputeCorrection, NegativeOffsetAndNegativeRoundTripAreKept) {
  const std::uint64_t a = 0xC74DFDB0000000;
  const std::uint64_t second = 1 << 24;
  const NtpTimestamp t1 = FromCount(a);
  const NtpTimestamp t2 = FromCount(a - 2 * second);
  const NtpTimestamp t4 = FromCount(a + second / 2);
  const Correction c = ComputeCorrection(Utc(2006, 1, 1, 0, 0, 1, 0), t1, t2, t2, t4, 0);
  EXPECT_EQ(c.offsetTicks, -22'500'000);  // ((-2) + (-2.5)) / 2 s
  EXPECT_EQ(c.roundTripTicks, 5'000'000);
  const SYSTEMTIME expected = Utc(2005, 12, 31, 23, 59, 58, 750);
  EXPECT_EQ(FileTimeTicks(ToFileTime(c.corrected)), FileTimeTicks(ToFileTime(expected)));
  EXPECT_EQ(c.corrected.wDayOfWeek, expected.wDayOfWeek);

  // Arrival stamped before origin: the round trip comes out negative.
  const Correction back = ComputeCorrection(Utc(2006, 1, 1, 0, 0, 1, 0), t4, t2, t2, t1, 0);
  EXPECT_EQ(back.roundTripTicks, -5'000'000);
}

// Each step rounds to the nearest integer, halves to even, before the next uses it.
TEST(ComputeCorrection, RoundsEachStepHalvesToEven) {
  struct Case {
    std::int64_t sum;                 // (T2 - T1) + (T3 - T4), 2^-24 s
    std::int64_t arrivalMinusOrigin;  // T4 - T1, 2^-24 s
    std::int64_t offsetTicks;
    std::int64_t roundTripTicks;
  };
  const Case cases[] = {
      // sum 5 -> half 2.5 -> 2 (even) -> 1.19 ticks -> 1; rounding 2.5 up would give 2
      {5, 0, 1, 0},
      {-5, 0, -1, 0},
      // sum 7 -> 3.5 -> 4 -> 2.38 -> 2
      {7, 0, 2, 0},
      // the round trip rounds too: 1 unit is 0.596 ticks -> 1; 3 units 1.79 -> 2
      {0, 1, 0, 1},
      {0, 3, 0, 2},
  };
  const std::uint64_t origin = 0xC74DFDB0000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sum << ", " << c.arrivalMinusOrigin);
    const NtpTimestamp t1 = FromCount(origin);
    const NtpTimestamp t2 = FromCount(origin + c.sum);  // T3 = T4 leaves T2 - T1 as the sum
    const NtpTimestamp t4 = FromCount(origin + c.arrivalMinusOrigin);
    const Correction r = ComputeCorrection(Utc(2005, 12, 17, 3, 0, 0, 500), t1, t2, t4, t4, 0);
    EXPECT_EQ(r.offsetTicks, c.offsetTicks);
    EXPECT_EQ(r.roundTripTicks, c.roundTripTicks);
  }
}

// Times as NTP writes them, counted from the wrap of 2036-02-07 06:28:16 UTC.
constexpr double kUnitsPerSecond = 16'777'216.0;      // 2^-24 s
constexpr double kFrom2026ToWrapSec = 288'242'896.0;  // 2026-12-20 03:00:00 UTC to the wrap
constexpr double kHalfEraSec = 2'147'483'648.0;       // 2^31 s

NtpTimestamp FromWrap(double seconds) {
  return FromCount(static_cast<std::uint64_t>(std::llround(seconds * kUnitsPerSecond)) & 0xFFFFFFFFFFFFFF);
}

SYSTEMTIME UtcFromWrap(double seconds) {
  const std::uint64_t wrap = FileTimeTicks(ToFileTime(Utc(2036, 2, 7, 6, 28, 16, 0)));
  return ToSystemTime(FileTimeFromTicks(wrap + static_cast<std::uint64_t>(std::llround(seconds * 1e7))));
}

std::int64_t TicksOf(const SYSTEMTIME& t) { return static_cast<std::int64_t>(FileTimeTicks(ToFileTime(t))); }

// T1 sent, T2 = T3 half the round trip later plus the server's lead, T4 a
// round trip after T1; the arrival T4 is also the base time.
TEST(ComputeCorrection, OffsetAndRoundTripHoldAcrossTheEraWrap) {
  struct Case {
    const char* name;
    double sentFromWrapSec;  // T1, negative before the wrap
    double serverAheadSec;   // positive: the local clock is behind
    double roundTripSec;
    SYSTEMTIME corrected;
  };
  const Case cases[] = {
      {"both before the wrap", -100, 5, 0.5, Utc(2036, 2, 7, 6, 26, 41, 500)},
      {"both after the wrap", 100, 5, 0.5, Utc(2036, 2, 7, 6, 30, 1, 500)},
      {"server ahead, past the wrap", -2, 5, 0.5, Utc(2036, 2, 7, 6, 28, 19, 500)},
      {"server behind, before the wrap", 2, -5, 0.5, Utc(2036, 2, 7, 6, 28, 13, 500)},
      {"local clock wraps during the exchange", -0.25, 1.25, 0.5, Utc(2036, 2, 7, 6, 28, 17, 500)},
      {"local clock wraps, server behind", -0.25, -1.25, 0.5, Utc(2036, 2, 7, 6, 28, 15, 0)},
      {"server 68 years ahead", -kFrom2026ToWrapSec, kHalfEraSec - 1, 0.5, Utc(2095, 1, 7, 6, 14, 7, 500)},
      {"server 68 years behind", -kFrom2026ToWrapSec, -(kHalfEraSec - 1), 0.5,
       Utc(1958, 12, 1, 23, 45, 53, 500)},
      {"server 20 years ahead, past the wrap", -kFrom2026ToWrapSec, 7'305 * 86'400.0, 0.5,
       Utc(2046, 12, 20, 3, 0, 0, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double serverSec = c.sentFromWrapSec + c.roundTripSec / 2 + c.serverAheadSec;
    const double arrivalSec = c.sentFromWrapSec + c.roundTripSec;
    const NtpTimestamp t1 = FromWrap(c.sentFromWrapSec);
    const NtpTimestamp t23 = FromWrap(serverSec);
    const NtpTimestamp t4 = FromWrap(arrivalSec);
    const Correction r = ComputeCorrection(UtcFromWrap(arrivalSec), t1, t23, t23, t4, 0);
    // The large offsets go through double precision: a few ticks either way.
    EXPECT_NEAR(static_cast<double>(r.offsetTicks), c.serverAheadSec * 1e7, 8);
    EXPECT_EQ(r.roundTripTicks, std::llround(c.roundTripSec * 1e7));
    EXPECT_NEAR(static_cast<double>(TicksOf(r.corrected)), static_cast<double>(TicksOf(c.corrected)), 10'000);
  }
}

// T3 and T1 + 2^31 s name one and the same timestamp as T1 - 2^31 s; the
// server is then taken to be behind, as NTP's signed difference takes it.
TEST(ComputeCorrection, HalfAnEraApartReadsAsBehind) {
  const NtpTimestamp t = FromWrap(-kFrom2026ToWrapSec);
  const SYSTEMTIME base = Utc(2026, 12, 20, 3, 0, 0, 0);
  const NtpTimestamp halfEra = FromWrap(-kFrom2026ToWrapSec + kHalfEraSec);
  EXPECT_EQ(halfEra, FromWrap(-kFrom2026ToWrapSec - kHalfEraSec));
  const Correction behind = ComputeCorrection(base, t, halfEra, halfEra, t, 0);
  EXPECT_EQ(behind.offsetTicks, -21'474'836'480'000'000);
  EXPECT_EQ(TicksOf(behind.corrected), TicksOf(Utc(1958, 12, 1, 23, 45, 52, 0)));

  const NtpTimestamp lessASecond = FromWrap(-kFrom2026ToWrapSec + kHalfEraSec - 1);
  const Correction ahead = ComputeCorrection(base, t, lessASecond, lessASecond, t, 0);
  EXPECT_EQ(ahead.offsetTicks, 21'474'836'470'000'000);
  EXPECT_EQ(TicksOf(ahead.corrected), TicksOf(Utc(2095, 1, 7, 6, 14, 7, 0)));
}

TEST(TimestampDifference, SignedModuloAnEra) {
  const std::int64_t second = std::int64_t{1} << 24;
  const std::int64_t era = std::int64_t{1} << 56;
  struct Case {
    std::int64_t later, earlier, expected;  // counts of 2^-24 s
  };
  const Case cases[] = {
      {5 * second, 2 * second, 3 * second}, {2 * second, 5 * second, -3 * second},
      {second, era - second, 2 * second},                            // across the wrap
      {era - second, second, -2 * second},  {era / 2, 0, -era / 2},  // exactly 2^31 s: behind
      {era / 2 - 1, 0, era / 2 - 1},        {era / 2 + 1, 0, -era / 2 + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimestampDifference(FromCount(static_cast<std::uint64_t>(c.later)),
                                  FromCount(static_cast<std::uint64_t>(c.earlier))),
              c.expected)
        << c.later << " - " << c.earlier;
  }
}

TEST(BitsToByte, RightAlignedDigits) {
  struct Case {
    std::string_view bits;
    int expected;
  };
  const Case cases[] = {
      {"", 0},           {"1", 1},           {"11", 3},          {"100", 4},
      {"10000000", 128}, {"111111111", 255}, {"011111111", 255}, {"12", 2},
      {"00100100", 36},  {"11100100", 228},
  };
  for (const Case& c : cases) EXPECT_EQ(BitsToByte(c.bits), c.expected) << '"' << c.bits << '"';
}

}  // namespace
}  // namespace tokeiro
