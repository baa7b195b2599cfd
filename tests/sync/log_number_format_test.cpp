// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sync/log_number_format.h"

namespace tokeiro {
namespace {

TEST(PlainDecimal, SevenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    float value;
    const char* expected;
  };
  const Case cases[] = {
      {1.25f, "1.25"},
      {0.5f, "0.5"},
      {6.25f, "6.25"},
      {-0.003f, "-0.003"},
      {0.1f + 0.0f, "0.1"},  // 0.100000001490116... in binary
      {1234567.0f, "1234567"},
      {12345678.0f, "12345680"},  // no exponent for large values
      {0.0f, "0"},
      {-0.0f, "0"},
      {5.0f, "5"},
      {3.75f, "3.75"},
      {-5.0f, "-5"},
      {0.2f, "0.2"},
      {0.001f, "0.001"},
      {1.0f / 3.0f, "0.3333333"},
      {9999999.5f, "10000000"},  // an exact half rounds away from zero, carrying into a new digit
      {1048576.5f, "1048577"},
      {-1048576.5f, "-1048577"},
      {1e-7f, "0.0000001"},
      {-3944678400.0f, "-3944678000"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainDecimal(c.value), c.expected) << c.value;
}

TEST(PlainDecimal, NonFiniteValuesAreNamed) {
  EXPECT_EQ(PlainDecimal(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(PlainDecimal(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(PlainDecimal(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(PlainDecimal(std::numeric_limits<float>::max()).size(), 39u);
  EXPECT_EQ(PlainDecimal(std::numeric_limits<float>::denorm_min()),
            "0.000000000000000000000000000000000000000000001401298");
}

TEST(FormatDecimals, FixedPatterns) {
  struct Case {
    double value;
    int minDecimals;
    int maxDecimals;
    const char* expected;
  };
  const Case cases[] = {
      {1.25, 1, 3, "1.25"},
      {0.5, 1, 3, "0.5"},
      {2.0, 1, 3, "2.0"},
      {0.0, 1, 3, "0.0"},
      {0.1234, 1, 3, "0.123"},
      {-0.003, 1, 3, "-0.003"},
      {0.0004, 1, 3, "0.0"},
      {-0.0004, 1, 3, "0.0"},  // no "-0.0"
      {0.0005, 1, 3, "0.001"},
      {1.0005, 1, 3, "1.001"},  // below the half in binary, a half as a decimal
      {-1.0005, 1, 3, "-1.001"},
      {2.0004999, 1, 3, "2.0"},
      {0.9996, 1, 3, "1.0"},
      {1234567.8915, 1, 3, "1234567.892"},
      {1e10, 1, 3, "10000000000.0"},
      {6.25, 2, 3, "6.25"},
      {3.75, 2, 3, "3.75"},
      {0.1, 2, 3, "0.10"},
      {0.0, 2, 3, "0.00"},
      {9.9996, 2, 3, "10.00"},
      {0.1235, 2, 3, "0.124"},
      {-0.0015, 2, 3, "-0.002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDecimals(c.value, c.minDecimals, c.maxDecimals), c.expected)
        << c.value << " (" << c.minDecimals << ", " << c.maxDecimals << ")";
  }
}

// A single-precision value rounds from the seven digits it shows, not from its binary expansion.
TEST(FormatDecimals, SinglePrecisionFromItsShownDigits) {
  struct Case {
    float value;
    int minDecimals;
    const char* expected;
  };
  const Case cases[] = {
      {1.0005f, 1, "1.001"},  // 1.000499963... in binary
      {std::fabs(-1.0005f), 2, "1.001"},
      {0.0015f, 2, "0.002"},
      {6.25f, 2, "6.25"},
      {0.1f, 2, "0.10"},
      {5.0f + 0.1f, 2, "5.10"},
      {0.0f, 2, "0.00"},
      {-0.0004f, 1, "0.0"},
      {1048576.5f, 2, "1048577.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDecimals(c.value, c.minDecimals, 3), c.expected) << c.value;
  EXPECT_EQ(FormatDecimals(static_cast<double>(1.0005f), 1, 3), "1.0");
}

}  // namespace
}  // namespace tokeiro
