// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/adjust_interval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tokeiro {
namespace {

TEST(AdjustIntervalTest, MinutesAndShownText) {
  struct Case {
    const char* setting;
    std::int32_t minutes;
    const char* shown;
  };
  const Case cases[] = {
      {"10", 10, "10"},
      {"1", 1, "1"},
      {"010", 10, "010"},  // shown as stored, counted as 10
      {"2.5", 2, "2.5"},   // halves to even
      {"1.5", 2, "1.5"},
      {" 7 ", 7, " 7 "},
      {"30001", 30001, "30001"},  // the dialog sets no upper limit
      {"abc", 10, "10"},          // no number: 10 minutes, and the line says so
      {"", 10, "10"},
      {"5分", 10, "10"},
      {"0", 10, "10"},  // would never reach exactly 0 again
      {"0.4", 10, "10"},
      {"0.5", 10, "10"},  // rounds to 0
      {"-3", 10, "10"},
      {"1e10", 2147483647, "2147483647"},  // beyond minutesLeft's 32 bits: clamped
      {"2147483647", 2147483647, "2147483647"},
  };
  for (const Case& c : cases) {
    const AdjustIntervalUse use = UseAdjustInterval(c.setting);
    EXPECT_EQ(use.minutes, c.minutes) << "setting \"" << c.setting << "\"";
    EXPECT_EQ(use.shownText, c.shown) << "setting \"" << c.setting << "\"";
  }
}

}  // namespace
}  // namespace tokeiro
